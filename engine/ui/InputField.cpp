/*
 * Edits one line of text and keeps it within its content type and length limit. Typing and
 * deleting both build a complete new string and pass it to setText, which filters it, stores it,
 * updates the display and raises onValueChanged if the result differs. Focus is requested from
 * UiSystem, while setFocused records the change and raises onEndEdit when focus is lost.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

template <> struct EnumNames<InputField::ContentType> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Standard", "Alphanumeric", "Name"};
};

namespace {

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
// Changes ASCII letters only; any other character, such as an accented letter, comes back as it
// was.
char32_t upper(char32_t c) {
    return c >= U'a' && c <= U'z' ? c - 32 : c;
}
char32_t lower(char32_t c) {
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

} // namespace

std::string InputField::filtered(std::string_view value) const {
    std::string out;
    size_t count = 0;
    char32_t previous = 0;
    for (char32_t c : utf8Decode(value)) {
        // Counts the characters kept so far, not bytes or dropped characters; a limit of zero or
        // less means none.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        if (c < 0x20 || c == 0x7F) continue; // control characters (newlines too: one line)
        switch (contentType) {
        case ContentType::Standard:
            break;
        case ContentType::Alphanumeric:
            // Inside the switch, continue moves on to the next character of the loop, so a
            // rejected one is neither counted nor remembered as previous.
            if (!isAsciiLetter(c) && !isDigit(c)) continue;
            break;
        case ContentType::Name:
            // Letters (any script), single spaces and apostrophes; each word starts with a capital.
            if (c == U' ' || c == U'\'') {
                // A separator can't come first or follow another one. One at the end is kept, so
                // that the next word can be typed after it.
                if (count == 0 || previous == U' ' || previous == U'\'') continue;
            } else if (isDigit(c) || (c < 0x80 && !isAsciiLetter(c))) {
                continue;
            } else {
                // Only a space starts a new word, not an apostrophe: "anna  o'NEIL" becomes "Anna
                // O'neil", with the second space dropped.
                c = (count == 0 || previous == U' ') ? upper(c) : lower(c);
            }
            break;
        }
        utf8Append(out, c);
        previous = c;
        ++count;
    }
    return out;
}

void InputField::setText(const std::string& value) {
    const std::string next = filtered(value);
    if (next == text) {
        // The display is brought up to date even without a change, since the public text field may
        // have been written directly.
        syncDisplay();
        return;
    }
    // Text and display are updated before the event, so listeners that read the field see the new
    // value.
    text = next;
    syncDisplay();
    onValueChanged.invoke(text);
}

void InputField::insertText(std::string_view utf8) {
    if (!isInteractable()) return;
    // Filtering the whole keeps Name capitals and the limit right across what was typed before.
    setText(text + std::string(utf8));
}

void InputField::backspace() {
    if (!isInteractable() || text.empty()) return;
    std::string shorter = text;
    utf8PopBack(shorter);
    setText(shorter);
}

void InputField::activateInputField() {
    if (!isInteractable()) return;
    gameObject().world().system<UiSystem>().setFocus(this);
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    if (auto* ui = gameObject().world().findSystem<UiSystem>()) ui->setFocus(nullptr);
}

void InputField::setFocused(bool focused) {
    // Repeating the current state does nothing, so onEndEdit is raised once for each loss of
    // focus.
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) {
        focusedAt_ = Time::unscaledTime();
    } else {
        onEndEdit.invoke(text);
    }
}

void InputField::syncDisplay() {
    if (Text* t = textComponent.get())
        if (t->text != text) t->text = text;
    if (Text* p = placeholder.get())
        if (p->enabled() != text.empty()) p->setEnabled(text.empty());
}

void InputField::onPointerDown(const PointerEvent& e) {
    // The base call records the pointer as down, which the pressed state relies on;
    // activateInputField then checks for itself whether the control is interactable.
    Selectable::onPointerDown(e);
    activateInputField();
}

void InputField::visitFields(FieldVisitor& v) {
    Selectable::visitFields(v);
    v("text", text);
    v("characterLimit", characterLimit);
    v("contentType", contentType);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("caretBlinkRate", caretBlinkRate);
    v("caretWidth", caretWidth);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
}

} // namespace engine
