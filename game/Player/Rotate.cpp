/*
 * Advances an angle on each physics step and writes it out as a fresh rotation about y.
 */
#include "game/Player/Rotate.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

using namespace engine;

void Rotate::start() {
    y = 0.0f;
    // Both fields are set again here, so values given before the start do not last.
    rotationSpeed = 75.0f;
}

void Rotate::fixedUpdate() {
    y += Time::fixedDeltaTime() * rotationSpeed;
    // A step of 0.02 s adds 1.5 degrees: 359.5 becomes 361 and then 0, while exactly 360 stays.
    if (y > 360.0f) y = 0.0f;
    transform().setLocalRotation(glm::angleAxis(glm::radians(y), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void Rotate::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("y", y);
    v("rotationSpeed", rotationSpeed);
}
