#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

#include <array>
#include <vector>

#include <glm/vec3.hpp>

/// A soft red glow on the screen's edge nearest each human after the player that the camera does
/// not see (the bottom edge for one behind), stronger the closer it is. Built under its own object
/// (a full-screen rect of the HUD) as strips that fade away from the edge.
class DangerEdgeTint : public engine::Behaviour {
  public:
    enum Edge { Left, Right, Bottom, Top };

    float nearDistance = 4.0f;  ///< metres: full strength at or inside this
    float farDistance = 30.0f;  ///< metres: nothing beyond this
    float maxAlpha = 0.55f;     ///< the strip at the very edge at full strength
    float thickness = 150.0f;   ///< canvas units the glow reaches into the screen
    float fadePerSecond = 3.0f; ///< how fast an edge follows its target strength
    /// Strength of each edge now, 0..1: left, right, bottom, top (read by scenarios).
    std::vector<float> edges{0.0f, 0.0f, 0.0f, 0.0f};
    int strongestEdge = -1; ///< the edge glowing most now, -1 for none

    /// Which edge a viewport point belongs to, or -1 when it is on screen in front of the camera.
    static int EdgeFor(const glm::vec3& viewport);
    /// 1 at nearDistance or closer, falling to 0 at farDistance.
    float StrengthAt(float metres) const;

    void start() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    static constexpr int kStrips = 12;
    void Build();
    void Paint();

    std::array<std::array<engine::Handle<engine::Image>, kStrips>, 4> strips_;
};
