#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

/// An off-screen pointer: a HUD element (this object's RectTransform, inside a Canvas) that sits over
/// its target while the target is in view of `camera`, and at the screen's edge pointing towards it
/// when not. It needs a camera and a target; `player` only feeds the distance shown in `distanceText`.
///
/// Markers that share a parent are laid out together each frame so their looks never overlap: the
/// one whose target is nearest keeps its exact place, the others slide aside (along the screen's
/// edge, or up and down over the view) to the nearest free spot, all kept on screen. A marker whose
/// children are all hidden takes no room.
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
    /// Where it would stand with no other marker about (canvas units), at the last update.
    glm::vec2 wantedPoint() const { return wanted_; }

    /// One marker's wish for the layout: its spot, the box its look covers round that spot and how
    /// far its target is (nearer ones are placed first).
    struct Placement {
        glm::vec2 point{0.0f};    ///< canvas units from the bottom left
        glm::vec2 boxMin{0.0f};   ///< the look's extent, relative to `point`
        glm::vec2 boxMax{0.0f};
        float distance = 0.0f;    ///< metres to the target
        bool onEdge = false;      ///< pinned to the screen's edge (slides along it) rather than over the view
        float margin = 60.0f;     ///< the edge's inset, canvas units
    };
    /// Spots for `wanted` (same order) inside a canvas of `size` units such that no two boxes overlap
    /// (given room): the nearest keeps its place, each next one takes the nearest free spot.
    static std::vector<glm::vec2> layOut(const std::vector<Placement>& wanted, glm::vec2 size);

    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    /// Works out this frame's wish; false when it cannot be placed (no target, camera or canvas).
    bool aim(Placement& out);
    /// The look's extent round the marker's spot: its own rect and its active children's; false when
    /// every child is hidden.
    bool footprint(glm::vec2& boxMin, glm::vec2& boxMax) const;
    void place(glm::vec2 p);
    void showDistance();

    bool onScreen_ = false;
    glm::vec2 point_{0.0f};
    glm::vec2 wanted_{0.0f};
    glm::vec2 canvasSize_{0.0f};
    int64_t laidOutFrame_ = -1;
};

} // namespace engine
