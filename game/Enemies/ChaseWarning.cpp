/*
 * Polls the chaser count that AlertIcon keeps and rewrites the warning text only when the number
 * to show changes.
 */
#include "game/Enemies/ChaseWarning.h"

#include "engine/core/Fields.h"
#include "game/Enemies/AlertIcon.h"

#include <algorithm>

using namespace engine;

std::string ChaseWarning::MessageFor(int chasers) {
    if (chasers <= 1) return "A HUMAN IS CHASING YOU!";
    return std::to_string(chasers) + " HUMANS ARE CHASING YOU!";
}

void ChaseWarning::lateUpdate() {
    // With a floor of 1 the count can't equal shown_'s initial -1, so the first update sets the
    // text even with no chasers.
    const int chasers = std::max(1, AlertIcon::Chasers());
    if (chasers == shown_) return;
    shown_ = chasers;
    if (Text* t = _message.get()) t->setText(MessageFor(chasers));
}

void ChaseWarning::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_message", _message);
}
