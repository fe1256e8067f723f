#include "engine/packages/TargetMarker.h"

#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

void TargetMarker::lateUpdate() {
    GameObject* aim = target.get();
    GameObject* eye = camera.get();
    const Camera* cam = eye ? eye->getComponent<Camera>() : nullptr;
    auto* rect = gameObject().getComponent<RectTransform>();
    const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    if (!aim || !cam || !rect || !canvas) return;

    const glm::vec3 world = aim->transform().position();
    glm::vec3 screen = cam->worldToScreenPoint(world);
    const glm::vec4 pixels = cam->pixelRect();
    const float scale = canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // Before the canvas's first layout (or with no window) its size is the camera's view.
    glm::vec2 size = canvas->size();
    if (size.x <= 0.0f || size.y <= 0.0f) size = glm::vec2(pixels.z, pixels.w) / scale;
    // Window pixels to canvas units (both with the origin at the bottom left).
    glm::vec2 p((screen.x - pixels.x) / scale, (screen.y - pixels.y) / scale);
    const bool behind = screen.z < 0.0f;
    if (behind) p = size - p; // mirrored, so the pointer still leans the right way
    onScreen_ = !behind && p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
    if (!onScreen_) {
        // Along the line from the screen's centre, to the margin's edge.
        const glm::vec2 centre = size * 0.5f;
        glm::vec2 d = p - centre;
        if (glm::length(d) < 1e-3f) d = glm::vec2(0.0f, -1.0f);
        const glm::vec2 half = glm::max(centre - glm::vec2(edgeMargin), glm::vec2(1.0f));
        const float t = std::min(half.x / std::max(std::abs(d.x), 1e-3f), half.y / std::max(std::abs(d.y), 1e-3f));
        p = centre + d * t;
    }
    point_ = p;
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    rect->anchoredPosition = p;
    if (GameObject* label = distanceText.get())
        if (auto* text = label->getComponent<Text>(); text && player)
            text->text = std::to_string(static_cast<int>(glm::distance(player->transform().position(), world))) + " m";
}

void TargetMarker::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("target", target);
    v("player", player);
    v("camera", camera);
    v("distanceText", distanceText);
    v("edgeMargin", edgeMargin);
}

} // namespace engine
