#pragma once

#include "engine/scene/BoundCall.h"
#include "engine/ui/Selectable.h"

#include <string>

namespace engine {

/// A clickable control: runs its bound calls when clicked while usable.
class Button : public Selectable {
  public:
    BoundEvent onClick;
    /// Keyboard and gamepad: the input button ("Cancel", "Jump", "Fire1"…) and/or key ("e") that
    /// click this button as the pointer would, when it could be clicked and nothing covers it. Empty:
    /// none. One button takes a name per frame, so Escape on a pause panel resumes without pausing again.
    std::string shortcutButton;
    std::string shortcutKey;

    /// A click as the pointer makes it; false (and nothing happens) when the button cannot be used.
    bool click();
    /// Active in the hierarchy, enabled, interactable and not locked by a CanvasGroup.
    bool isUsable() const;

    void onPointerClick(const PointerEvent& e) override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace engine
