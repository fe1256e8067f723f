/*
 * Puts texts, a tint and button states handed in by the caller into one row's widgets. Each widget
 * is reached through a handle tested first, so one that is not linked is skipped and the rest
 * still update.
 */
#include "game/GameSCripts/Settings/ControlRow.h"

#include "engine/core/Fields.h"

namespace {

// The fourth number is alpha: a plain row is a faint white, a marked one a stronger red.
const glm::vec4 kPlain{1.0f, 1.0f, 1.0f, 0.08f};
const glm::vec4 kMarked{1.0f, 0.35f, 0.3f, 0.35f};

void setText(const engine::Handle<engine::Text>& handle, const std::string& text) {
    if (engine::Text* t = handle.get()) t->setText(text);
}

} // namespace

void ControlRow::Show(const std::string& keys, const std::string& pads, const std::string& noteText, bool marked) {
    setText(keyText, keys);
    setText(padText, pads);
    setText(note, noteText);
    // Written on each call, so a row that is no longer marked goes back to plain.
    if (engine::Image* image = back.get()) image->color = marked ? kMarked : kPlain;
}

void ControlRow::SetUsable(bool keys, bool pads) {
    if (engine::Button* b = keyButton.get()) b->setInteractable(keys);
    if (engine::Button* b = padButton.get()) b->setInteractable(pads);
}

void ControlRow::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("action", action);
    v("label", label);
    v("keyButton", keyButton);
    v("padButton", padButton);
    v("keyText", keyText);
    v("padText", padText);
    v("note", note);
    v("back", back);
}
