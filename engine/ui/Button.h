#pragma once

#include "engine/core/Behaviour.h"
#include "engine/scene/BoundCall.h"

namespace engine {

/// A clickable control: runs its bound calls when clicked while active and interactable.
class Button : public Behaviour {
public:
    bool interactable = true;
    BoundEvent onClick;

    /// A click as the pointer makes it; false (and nothing happens) when the button cannot be used.
    bool click();
    /// Active in the hierarchy, enabled and interactable.
    bool isUsable() const;
    void visitFields(FieldVisitor& v) override;
};

} // namespace engine
