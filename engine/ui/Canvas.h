#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>

namespace engine {

/// A root of UI drawn over the 3D view: it and every active object below it are laid out for the
/// screen and drawn in hierarchy order (depth first, later siblings on top). Canvases with a higher
/// sortingOrder draw on top of lower ones; equal orders keep hierarchy order. A Canvas below another
/// one is drawn as part of it.
class Canvas : public Behaviour {
  public:
    int sortingOrder = 0;

    /// Window pixels per canvas unit at the last layout (see CanvasScaler; 1 without one).
    float scaleFactor() const { return scaleFactor_; }
    /// Size of the canvas in canvas units at the last layout (1920×1080 under the default scaler).
    glm::vec2 size() const { return size_; }
    /// Moves the canvas above (higher) or below (lower) other canvases.
    void setSortingOrder(int order) { sortingOrder = order; }

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;

  private:
    friend class UiSystem;
    float scaleFactor_ = 1.0f;
    glm::vec2 size_{0.0f};
};

} // namespace engine
