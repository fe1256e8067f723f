/*
 * Spins its object by a frame-time-scaled step: at 30 degrees per second, a 0.5 s frame turns it
 * 15 degrees.
 */
#include "game/GameSCripts/Mainmenu/ShowcaseTurn.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

void ShowcaseTurn::update() {
    const float radians = glm::radians(degreesPerSecond * engine::Time::deltaTime());
    auto& t = transform();
    // Multiplying on the left turns about the parent's Y axis, whatever tilt the object has.
    t.setLocalRotation(glm::angleAxis(radians, glm::vec3(0.0f, 1.0f, 0.0f)) * t.localRotation());
}

void ShowcaseTurn::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("degreesPerSecond", degreesPerSecond);
}
