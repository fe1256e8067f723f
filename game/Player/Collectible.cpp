/*
 * Adds the item kind to the fields a visitor sees.
 */
#include "game/Player/Collectible.h"

#include "engine/core/Fields.h"

void Collectible::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("type", type);
}
