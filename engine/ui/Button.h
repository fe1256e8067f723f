#pragma once

#include "engine/scene/BoundCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A clickable control: runs its bound calls when clicked while usable.
class Button : public Selectable {
  public:
    BoundEvent onClick;

    /// A click as the pointer makes it; false (and nothing happens) when the button cannot be used.
    bool click();
    /// Active in the hierarchy, enabled, interactable and not locked by a CanvasGroup.
    bool isUsable() const;

    void onPointerClick(const PointerEvent& e) override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace engine
