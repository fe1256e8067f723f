/*
 * Exposes one size value to field visitors after the base fields.
 */
#include "game/Player/BloodController.h"

#include "engine/core/Fields.h"

void BloodController::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("Size", Size);
}
