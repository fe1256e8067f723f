/*
 * Draws the live MinimapMarkers as a pool of UI dots around the target. Each lateUpdate works out
 * one View, runs the markers of its own World through place, and gives those that land on the map
 * pool dots in order; the rest of the pool is then hidden. mapPoint goes through the same view and
 * place, so its answers agree with where dots are drawn.
 */
#include "engine/packages/Minimap.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/packages/MinimapMarker.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

void Minimap::setCanvasEnabled(bool enabled) {
    if (auto* canvas = gameObject().getComponent<Canvas>()) canvas->setEnabled(enabled);
}

float Minimap::radius() const {
    const GameObject* frame = mapFrame.get();
    const auto* rect = frame ? frame->getComponent<RectTransform>() : nullptr;
    if (!rect) return 0.0f;
    // Before the first layout the rect is empty: its size is still what the frame asks for.
    glm::vec2 size = rect->size();
    if (size.x <= 0.0f || size.y <= 0.0f) size = rect->sizeDelta;
    // The shorter side decides, so the circle fits a frame that is not square: 200 by 160 gives
    // 80.
    return 0.5f * std::min(size.x, size.y);
}

std::optional<Minimap::View> Minimap::view() const {
    const GameObject* centre = target.get();
    if (!centre || range <= 0.0f) return std::nullopt;
    View v;
    v.centre = centre->transform().position();
    if (rotateWithTarget) {
        const glm::vec3 f = centre->transform().forward();
        // Heading from +Z towards +X. A target facing +X has yaw 90 degrees, so cos 0 and sin 1,
        // and place turns a point 10 m along +X into (0, 10), straight up the map.
        const float yaw = std::atan2(f.x, f.z);
        v.cos = std::cos(yaw);
        v.sin = std::sin(yaw);
    }
    // A frame radius of 90 and a range of 30 give 3 units per metre; the check above keeps the
    // divisor positive.
    v.scale = radius() / range;
    return v;
}

std::optional<glm::vec2> Minimap::place(const View& v, const glm::vec3& world, bool clamp) const {
    const glm::vec3 d = world - v.centre;
    // x right, z up on the map when north-up
    glm::vec2 p(v.cos * d.x - v.sin * d.z, v.sin * d.x + v.cos * d.z);
    // Distance is measured on the ground plane: height is left out of `p`.
    const float distance = glm::length(p);
    if (distance > range) {
        if (!clamp) return std::nullopt;
        // Shortens the offset without turning it: 60 m at range 30 is halved and lands on the rim.
        p *= range / distance;
    }
    return p * v.scale;
}

std::optional<glm::vec2> Minimap::mapPoint(const glm::vec3& world, bool clamp) const {
    const auto v = view();
    if (!v) return std::nullopt;
    return place(*v, world, clamp);
}

Image* Minimap::dot(size_t index) {
    GameObject* frame = mapFrame.get();
    if (!frame) return nullptr;
    // Appends until the slot exists, or refills it in place if its dot has been destroyed.
    while (dots_.size() <= index || !dots_[index]) {
        GameObject* o = gameObject().world().createObject("MinimapDot", &frame->transform());
        o->addComponent<RectTransform>();
        auto* image = o->addComponent<Image>();
        image->raycastTarget = false;
        if (index < dots_.size())
            dots_[index] = o;
        else
            dots_.emplace_back(o);
    }
    GameObject* o = dots_[index].get();
    return o ? o->getComponent<Image>() : nullptr;
}

void Minimap::lateUpdate() {
    size_t shown = 0;
    const auto v = view();
    if (v && mapFrame) {
        for (const auto& h : MinimapMarker::all()) {
            MinimapMarker* marker = h.get();
            if (!marker || &marker->gameObject().world() != &gameObject().world()) continue;
            auto p = place(*v, marker->transform().position(), marker->clampToEdge);
            if (!p) continue;
            Image* image = dot(shown);
            if (!image) break;
            auto* rect = image->gameObject().getComponent<RectTransform>();
            // Slots follow drawing order, so this dot may have served another marker last frame:
            // everything taken from the marker is written again.
            rect->anchorMin = rect->anchorMax = glm::vec2(0.5f);
            rect->anchoredPosition = *p;
            rect->sizeDelta = glm::vec2(marker->size);
            image->color = marker->color;
            image->cornerRadius = marker->shape == MinimapMarker::Shape::Square ? marker->size * 0.12f : marker->size * 0.5f;
            image->gameObject().setActive(true);
            ++shown;
        }
    }
    // With no view or no frame `shown` is still 0, so this hides the whole map's dots.
    for (size_t i = shown; i < dots_.size(); ++i)
        if (GameObject* o = dots_[i].get(); o && o->activeSelf()) o->setActive(false);
    visibleDots_ = static_cast<int>(shown);
}

void Minimap::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("target", target);
    v("mapFrame", mapFrame);
    v("range", range);
    v("rotateWithTarget", rotateWithTarget);
}

} // namespace engine
