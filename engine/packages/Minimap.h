#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Image;
class MinimapMarker;

/// A round radar in a corner of the HUD: the target (the player) at its centre, heading up, and one
/// dot for every live MinimapMarker within `range` metres (or at the rim, beyond it). The component
/// sits on an object with a Canvas; the map draws into `mapFrame` (a RectTransform with an Image),
/// creating its dots below it as they are needed.
class Minimap : public Behaviour {
public:
    Handle<GameObject> target;   ///< the map's centre and heading; none: the map shows no dots
    Handle<GameObject> mapFrame; ///< the round frame the dots are placed in
    float range = 30.0f;         ///< metres from the centre to the rim (typical 20-60)
    bool rotateWithTarget = true; ///< heading up (true) or north (+Z) up

    /// Sets the map's centre; typical caller: the level manager once the player is spawned.
    void setTarget(GameObject* newTarget) { target = newTarget; }
    /// Shows or hides the map by switching the Canvas on this object.
    void setCanvasEnabled(bool enabled);
    /// Where a world point lands on the map: offset from the frame's centre in canvas units (x right,
    /// y up), clamped to the rim; nullopt without a target, or beyond the range when `clamp` is false.
    std::optional<glm::vec2> mapPoint(const glm::vec3& world, bool clamp) const;
    /// Dots shown at the last refresh.
    int visibleDots() const { return visibleDots_; }

    void lateUpdate() override;
    void visitFields(FieldVisitor& v) override;

private:
    // The centre, heading and scale of one refresh, worked out once for all its dots.
    struct View {
        glm::vec3 centre{0.0f};
        float cos = 1.0f, sin = 0.0f;
        float scale = 0.0f; // canvas units per metre
    };
    std::optional<View> view() const;
    std::optional<glm::vec2> place(const View& v, const glm::vec3& world, bool clamp) const;
    Image* dot(size_t index);
    float radius() const; // the frame's radius in canvas units

    std::vector<Handle<GameObject>> dots_;
    int visibleDots_ = 0;
};

} // namespace engine
