/*
 * Exposes the marker's two fields to visitors, after those of the base class.
 */
#include "game/Player/Spinner.h"

#include "engine/core/Fields.h"

void Spinner::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("rotationSpeed", rotationSpeed);
    v("lastPosition", lastPosition);
}
