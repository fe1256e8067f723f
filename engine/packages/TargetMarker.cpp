#include "engine/packages/TargetMarker.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <numeric>

namespace engine {

namespace {

constexpr float kStep = 2.0f; // canvas units a candidate spot moves at a time
constexpr float kGap = 4.0f;  // canvas units kept between two looks

// The rectangle the edge markers ride on: the screen inset by the margin.
struct Ring {
    glm::vec2 lo{0.0f}, hi{0.0f};
    float w = 0.0f, h = 0.0f;
    float length() const { return 2.0f * (w + h); }
};

Ring ringOf(glm::vec2 size, float margin) {
    const glm::vec2 centre = size * 0.5f;
    const glm::vec2 half = glm::max(centre - glm::vec2(margin), glm::vec2(1.0f));
    Ring r;
    r.lo = centre - half;
    r.hi = centre + half;
    r.w = r.hi.x - r.lo.x;
    r.h = r.hi.y - r.lo.y;
    return r;
}

// Distance along the ring, anticlockwise from its bottom-left corner, of the side point nearest `p`.
float along(const Ring& r, glm::vec2 p) {
    p = glm::clamp(p, r.lo, r.hi);
    const float bottom = p.y - r.lo.y, right = r.hi.x - p.x, top = r.hi.y - p.y, left = p.x - r.lo.x;
    const float nearest = std::min({bottom, right, top, left});
    if (nearest == bottom) return p.x - r.lo.x;
    if (nearest == right) return r.w + (p.y - r.lo.y);
    if (nearest == top) return r.w + r.h + (r.hi.x - p.x);
    return 2.0f * r.w + r.h + (r.hi.y - p.y);
}

glm::vec2 pointAt(const Ring& r, float s) {
    const float total = r.length();
    s = std::fmod(s, total);
    if (s < 0.0f) s += total;
    if (s <= r.w) return {r.lo.x + s, r.lo.y};
    s -= r.w;
    if (s <= r.h) return {r.hi.x, r.lo.y + s};
    s -= r.h;
    if (s <= r.w) return {r.hi.x - s, r.hi.y};
    s -= r.w;
    return {r.lo.x, r.hi.y - s};
}

// Moves `p` just far enough that its box lies inside the canvas (the lower edge wins on a tiny one).
glm::vec2 keepOnScreen(glm::vec2 p, const TargetMarker::Placement& m, glm::vec2 size) {
    p = glm::min(p, size - m.boxMax);
    return glm::max(p, -m.boxMin);
}

struct Box {
    glm::vec2 lo, hi;
};

bool overlaps(const Box& a, const std::vector<Box>& placed) {
    return std::any_of(placed.begin(), placed.end(), [&](const Box& b) {
        return a.lo.x < b.hi.x + kGap && b.lo.x < a.hi.x + kGap && a.lo.y < b.hi.y + kGap && b.lo.y < a.hi.y + kGap;
    });
}

} // namespace

std::vector<glm::vec2> TargetMarker::layOut(const std::vector<Placement>& wanted, glm::vec2 size) {
    std::vector<glm::vec2> spots(wanted.size());
    std::vector<size_t> order(wanted.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return wanted[a].distance < wanted[b].distance; });
    std::vector<Box> placed;
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const Placement& m = wanted[order[rank]];
        glm::vec2 spot = m.point;
        if (rank > 0) {
            // The nearest free spot, trying both ways at each reach: along the edge (round the corners)
            // for an edge marker, up and down for one over the view.
            const Ring ring = ringOf(size, m.margin);
            const float start = along(ring, m.point);
            const float reach = m.onEdge ? ring.length() * 0.5f : size.y;
            bool found = false;
            for (float d = 0.0f; d <= reach && !found; d += kStep) {
                for (const float sign : {1.0f, -1.0f}) {
                    const glm::vec2 p = m.onEdge ? pointAt(ring, start + sign * d) : m.point + glm::vec2(0.0f, sign * d);
                    const glm::vec2 candidate = keepOnScreen(p, m, size);
                    if (!overlaps({candidate + m.boxMin, candidate + m.boxMax}, placed)) {
                        spot = candidate;
                        found = true;
                        break;
                    }
                    if (d == 0.0f) break; // one try at no distance
                }
            }
            if (!found) spot = keepOnScreen(m.point, m, size); // no room anywhere: at least on screen
        }
        spots[order[rank]] = spot;
        placed.push_back({spot + m.boxMin, spot + m.boxMax});
    }
    return spots;
}

bool TargetMarker::aim(Placement& out) {
    GameObject* aimAt = target.get();
    GameObject* eye = camera.get();
    const Camera* cam = eye ? eye->getComponent<Camera>() : nullptr;
    const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
    if (!aimAt || !cam || !canvas || !gameObject().getComponent<RectTransform>()) return false;

    const glm::vec3 world = aimAt->transform().position();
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
    wanted_ = p;
    const GameObject* from = player ? player.get() : eye;
    out.point = p;
    out.distance = glm::distance(from->transform().position(), world);
    out.onEdge = !onScreen_;
    out.margin = edgeMargin;
    canvasSize_ = size;
    return true;
}

bool TargetMarker::footprint(glm::vec2& boxMin, glm::vec2& boxMax) const {
    const auto* rect = gameObject().getComponent<RectTransform>();
    const glm::vec2 own = rect->anchorMin == rect->anchorMax ? rect->sizeDelta : glm::vec2(0.0f);
    boxMin = -own * rect->pivot;
    boxMax = own * (glm::vec2(1.0f) - rect->pivot);
    const auto& children = transform().children();
    bool shown = children.empty();
    for (const Transform* child : children) {
        const GameObject& o = child->gameObject();
        if (!o.activeSelf()) continue;
        shown = true;
        const auto* r = o.getComponent<RectTransform>();
        if (!r) continue;
        boxMin = glm::min(boxMin, (r->anchorMin - rect->pivot) * own + r->offsetMin());
        boxMax = glm::max(boxMax, (r->anchorMax - rect->pivot) * own + r->offsetMax());
    }
    return shown;
}

void TargetMarker::place(glm::vec2 p) {
    point_ = p;
    auto* rect = gameObject().getComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    rect->anchoredPosition = p;
}

void TargetMarker::showDistance() {
    GameObject* label = distanceText.get();
    auto* text = label ? label->getComponent<Text>() : nullptr;
    if (!text || !player || !target) return;
    text->text =
        std::to_string(static_cast<int>(glm::distance(player->transform().position(), target->transform().position()))) +
        " m";
}

void TargetMarker::lateUpdate() {
    // The first marker of a group to run lays out all of them for this frame.
    const int64_t frame = Time::frameCount();
    if (laidOutFrame_ == frame) return;
    std::vector<TargetMarker*> group;
    if (const Transform* parent = transform().parent()) {
        for (const Transform* child : parent->children())
            if (auto* m = child->gameObject().getComponent<TargetMarker>(); m && m->isActiveAndEnabled())
                group.push_back(m);
    } else {
        group.push_back(this);
    }
    std::vector<Placement> wishes;
    std::vector<TargetMarker*> shown;
    glm::vec2 size(0.0f);
    for (TargetMarker* m : group) {
        m->laidOutFrame_ = frame;
        Placement wish;
        if (!m->aim(wish)) continue;
        m->showDistance();
        size = m->canvasSize_;
        if (!m->footprint(wish.boxMin, wish.boxMax)) {
            m->place(wish.point); // hidden: takes no room, but keeps following its target
            continue;
        }
        wishes.push_back(wish);
        shown.push_back(m);
    }
    const std::vector<glm::vec2> spots = layOut(wishes, size);
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->place(spots[i]);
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
