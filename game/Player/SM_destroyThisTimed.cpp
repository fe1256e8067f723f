/*
 * Passes field visits on to the base class and adds no fields.
 */
#include "game/Player/SM_destroyThisTimed.h"

#include "engine/core/Fields.h"

void SM_destroyThisTimed::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
}
