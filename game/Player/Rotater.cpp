/*
 * Adds a small turn each frame, scaled by the frame time so the speed does not depend on the frame
 * rate.
 */
#include "game/Player/Rotater.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

void Rotater::update() {
    transform().rotate(rotationSpeed * Time::deltaTime());
}

void Rotater::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("rotationSpeed", rotationSpeed);
}
