/*
 * Lights the screen edges that point towards hunting humans outside the picture. start() builds
 * twelve thin strips per edge and keeps handles to them in strips_. Each lateUpdate() takes the
 * positions from AlertIcon, picks an edge and a strength for each human, moves `edges` towards
 * those targets at a limited rate, and has Paint() turn the result into strip alphas. The Edge
 * values index `edges`, strips_ and the targets alike, so their order must stay in step with
 * Build().
 */
#include "game/Enemies/DangerEdgeTint.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/Enemies/AlertIcon.h"
#include "game/GameSCripts/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr glm::vec3 kRed{0.92f, 0.08f, 0.06f};

} // namespace

// Works from the offset to the screen's centre, where the picture spans -0.5 to 0.5 on both axes;
// the larger offset picks the side, and a tie goes to left or right. For example (1.3, 0.6, 5)
// gives offsets 0.8 and 0.1, hence Right.
int DangerEdgeTint::EdgeFor(const glm::vec3& viewport) {
    if (viewport.z < 0.0f) return Bottom; // behind the camera
    const float dx = viewport.x - 0.5f, dy = viewport.y - 0.5f;
    if (std::abs(dx) <= 0.5f && std::abs(dy) <= 0.5f) return -1;
    if (std::abs(dx) >= std::abs(dy)) return dx < 0.0f ? Left : Right;
    return dy < 0.0f ? Bottom : Top;
}

float DangerEdgeTint::StrengthAt(float metres) const {
    // Equal or swapped distances would divide by zero or turn the ramp round, so the strength
    // becomes a plain step at nearDistance. With the defaults, 17 m gives 13 / 26 = 0.5.
    if (farDistance <= nearDistance) return metres <= nearDistance ? 1.0f : 0.0f;
    return std::clamp((farDistance - metres) / (farDistance - nearDistance), 0.0f, 1.0f);
}

void DangerEdgeTint::start() {
    // `edges` is a visited field and may arrive with another length; Paint() and lateUpdate()
    // index four entries.
    edges.resize(4, 0.0f);
    Build();
    Paint();
}

void DangerEdgeTint::Build() {
    World& w = gameObject().world();
    // With the default thickness each strip is 150 / 12 = 12.5 units deep, and the innermost
    // starts 137.5 units in.
    const float step = thickness / kStrips;
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < kStrips; ++i) {
            GameObject* o = w.createObject("EdgeTint" + std::to_string(e) + "_" + std::to_string(i), &transform());
            auto* r = o->addComponent<RectTransform>();
            const float inset = step * static_cast<float>(i);
            // Anchored along its edge, the strip spans the whole side and sits `inset` in from it.
            switch (e) {
            case Left:
                r->anchorMin = {0.0f, 0.0f}, r->anchorMax = {0.0f, 1.0f}, r->pivot = {0.0f, 0.5f};
                r->anchoredPosition = {inset, 0.0f}, r->sizeDelta = {step, 0.0f};
                break;
            case Right:
                r->anchorMin = {1.0f, 0.0f}, r->anchorMax = {1.0f, 1.0f}, r->pivot = {1.0f, 0.5f};
                r->anchoredPosition = {-inset, 0.0f}, r->sizeDelta = {step, 0.0f};
                break;
            case Bottom:
                r->anchorMin = {0.0f, 0.0f}, r->anchorMax = {1.0f, 0.0f}, r->pivot = {0.5f, 0.0f};
                r->anchoredPosition = {0.0f, inset}, r->sizeDelta = {0.0f, step};
                break;
            default:
                r->anchorMin = {0.0f, 1.0f}, r->anchorMax = {1.0f, 1.0f}, r->pivot = {0.5f, 1.0f};
                r->anchoredPosition = {0.0f, -inset}, r->sizeDelta = {0.0f, step};
                break;
            }
            auto* image = o->addComponent<Image>();
            // The strips lie over the screen's borders and must not catch pointer input meant for
            // the controls.
            image->raycastTarget = false;
            image->color = glm::vec4(kRed, 0.0f);
            strips_[e][i] = image;
        }
}

void DangerEdgeTint::Paint() {
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < kStrips; ++i)
            if (Image* image = strips_[e][i].get()) {
                // Quadratic fall-off away from the edge reads as a soft glow rather than bands.
                const float t = 1.0f - static_cast<float>(i) / kStrips;
                // At full strength the outermost strip has alpha 0.55, and strip 6, where t is
                // 0.5, has 0.55 * 0.25 = 0.1375.
                image->color.a = maxAlpha * edges[e] * t * t;
                image->gameObject().setActive(edges[e] > 0.001f);
            }
}

void DangerEdgeTint::lateUpdate() {
    // Targets start at zero, so with no camera or no running game the glow fades out instead of
    // freezing.
    std::array<float, 4> target{};
    const Camera* cam = Camera::main();
    const GameManager* gm = GameManager::Instance.get();
    if (cam && gm && gm->_isGameRunning) {
        const glm::vec3 eye = cam->transform().position();
        for (const glm::vec3& feet : AlertIcon::ChaserPositions()) {
            // The body's middle: a human whose feet just leave the picture is still in sight.
            const glm::vec3 at = feet + glm::vec3(0.0f, 1.0f, 0.0f);
            const int edge = EdgeFor(cam->worldToViewportPoint(at));
            if (edge < 0) continue;
            // Several humans on one side don't add up: the closest one sets the strength.
            target[edge] = std::max(target[edge], StrengthAt(glm::length(at - eye)));
        }
    }
    // Unscaled time keeps the fade moving when game time is slowed or stopped. At 3 per second a
    // full fade takes a third of a second.
    const float step = fadePerSecond * Time::unscaledDeltaTime();
    for (int e = 0; e < 4; ++e) {
        const float d = target[e] - edges[e];
        // Clamping the remaining difference lets the edge land exactly on its target without
        // overshooting.
        edges[e] += std::clamp(d, -step, step);
    }
    const auto most = std::max_element(edges.begin(), edges.end());
    strongestEdge = *most > 0.001f ? static_cast<int>(most - edges.begin()) : -1;
    Paint();
}

void DangerEdgeTint::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("nearDistance", nearDistance);
    v("farDistance", farDistance);
    v("maxAlpha", maxAlpha);
    v("thickness", thickness);
    v("fadePerSecond", fadePerSecond);
    v("edges", edges);
    v("strongestEdge", strongestEdge);
}
