/*
 * Drives a camera pivot. The player's heading is copied once in start; after that each update
 * copies only the position and adds horizontal look input to the pivot's own rotation, so the
 * player turning does not turn the pivot.
 */
#include "game/Player/CamAssistant.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

#include <glm/gtc/quaternion.hpp>

void CamAssistant::start() {
    engine::GameObject* player = Player.get();
    if (!player) {
        engine::Log::errorOnce("CamAssistant.Player." + gameObject().path(),
                               "CamAssistant: Player is not set on " + gameObject().path());
        setEnabled(false);
        return;
    }
    // Keep the heading, drop the tilt: only the quaternion's y and w survive.
    glm::quat q = player->transform().rotation();
    q.x = 0.0f;
    q.z = 0.0f;
    // Zeroing x and z leaves a quaternion shorter than unit length, so it is rescaled. When y and
    // w are both near zero, as for a half roll about z, no heading is left and identity avoids the
    // division by zero.
    const float n = glm::length(q);
    transform().setRotation(n > 1e-6f ? q / n : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void CamAssistant::update() {
    engine::GameObject* player = Player.get();
    if (!player) return;
    transform().setPosition(player->transform().position());
    // Scaled by frame time: an axis value of 0.5 over 0.02 s turns the pivot 0.8 degrees.
    transform().rotate(
        glm::vec3(0.0f, engine::Input::getAxis("Mouse X") * 80.0f * engine::Time::deltaTime(), 0.0f));
}

void CamAssistant::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Player", Player);
}
