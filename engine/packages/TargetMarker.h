#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <glm/vec2.hpp>

namespace engine {

/// An off-screen pointer: a HUD element (this object's RectTransform, inside a Canvas) that sits over
/// its target while the target is in view of `camera`, and at the screen's edge pointing towards it
/// when not. It needs a camera and a target; `player` only feeds the distance shown in `distanceText`.
class TargetMarker : public Behaviour {
public:
    Handle<GameObject> target;       ///< what it points at
    Handle<GameObject> player;       ///< distances are measured from here
    Handle<GameObject> camera;       ///< the object with the Camera that sees the scene
    Handle<GameObject> distanceText; ///< optional Text that shows the distance in metres
    float edgeMargin = 60.0f;        ///< canvas units kept free at the screen's edge

    /// Whether the target was in view at the last update.
    bool onScreen() const { return onScreen_; }
    /// The marker's place at the last update, canvas units from the canvas's bottom left.
    glm::vec2 canvasPoint() const { return point_; }

    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool onScreen_ = false;
    glm::vec2 point_{0.0f};
};

} // namespace engine
