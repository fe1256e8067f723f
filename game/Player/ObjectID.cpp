/*
 * Visits just the base behaviour's fields, as the marker holds none.
 */
#include "game/Player/ObjectID.h"

#include "engine/core/Fields.h"

void ObjectID::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
}
