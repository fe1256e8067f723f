#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/BoundValueEvent.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace engine {

class Text;

/// A one-line text entry (the player's name): focused by a press or ActivateInputField, fed by the
/// UI's text input while focused, ended by Enter, Escape or a press elsewhere. Shows its text in
/// textComponent and the placeholder while empty.
class InputField : public Selectable {
  public:
    enum class ContentType { Standard, Alphanumeric, Name };

    std::string text;
    int characterLimit = 0; ///< characters (code points); 0 for no limit
    ContentType contentType = ContentType::Standard;
    Handle<Text> textComponent;
    Handle<Text> placeholder;
    float caretBlinkRate = 1.2f; ///< blinks per second; 0 keeps the caret on
    float caretWidth = 3.0f;     ///< canvas units
    BoundValueEvent<std::string> onValueChanged;
    BoundValueEvent<std::string> onEndEdit;

    /// Replaces the text, filtered by the content type and cut at the limit; onValueChanged if it changed.
    void setText(const std::string& value);
    /// Takes the keyboard focus (the UI's text input goes here until editing ends).
    void activateInputField();
    /// Ends editing (onEndEdit) if focused.
    void deactivateInputField();
    bool isFocused() const { return focused_; }

    /// Typed text: each character filtered by the content type, stopping at the limit.
    void insertText(std::string_view utf8);
    /// Removes the last character.
    void backspace();

    void onPointerDown(const PointerEvent& e) override;
    void visitFields(FieldVisitor& v) override;

  private:
    friend class UiSystem;
    /// What `value` becomes under the content type and the limit.
    std::string filtered(std::string_view value) const;
    /// Mirrors the text into textComponent and shows the placeholder only while empty.
    void syncDisplay();
    void setFocused(bool focused);

    bool focused_ = false;
    double focusedAt_ = 0.0;
};

} // namespace engine
