/*
 * Passes field visits on to the base class and adds no fields.
 */
#include "game/Player/lookatcamera.h"

#include "engine/core/Fields.h"

void lookatcamera::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
}
