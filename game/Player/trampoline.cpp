/*
 * Exposes the cloth handle to field visitors, after the base class's fields.
 */
#include "game/Player/trampoline.h"

#include "engine/core/Fields.h"

void trampoline::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("cloth", cloth);
}
