/*
 * Adds no state, so a visitor sees only the base fields.
 */
#include "game/Player/Blades.h"

#include "engine/core/Fields.h"

void Blades::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
}
