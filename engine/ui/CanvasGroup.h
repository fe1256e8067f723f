#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

/// Fades and locks a whole subtree of UI: alpha multiplies into everything below, and below a group
/// with interactable off no control reacts, with blocksRaycasts off no graphic takes the pointer.
/// Nested groups multiply alpha and AND the flags, unless a group ignores its parents.
class CanvasGroup : public Behaviour {
  public:
    float alpha = 1.0f; ///< 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Sets alpha, clamped to 0..1.
    void setAlpha(float value);
    /// Lets the controls below react (true) or locks them (false).
    void setInteractable(bool value) { interactable = value; }
    /// Lets the graphics below take the pointer (true) or lets it through (false).
    void setBlocksRaycasts(bool value) { blocksRaycasts = value; }

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
