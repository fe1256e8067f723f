/*
 * Visits the base Behaviour's fields first, then the fighter's own two.
 */
#include "game/Brawl/CharController.h"

#include "engine/core/Fields.h"

void CharController::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("isAttacking", isAttacking);
    v("TeamNum", TeamNum);
}
