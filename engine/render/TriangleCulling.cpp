#include "engine/render/TriangleCulling.h"

namespace engine::culling {
namespace {

// Beyond one clip plane with every corner: that plane alone removes the whole triangle.
bool outside(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c) {
    const auto beyond = [&](int axis, float side) {
        return side * a[axis] > a.w && side * b[axis] > b.w && side * c[axis] > c.w;
    };
    return beyond(0, 1.0f) || beyond(0, -1.0f) || beyond(1, 1.0f) || beyond(1, -1.0f) || beyond(2, 1.0f) ||
           beyond(2, -1.0f);
}

// Share of the screen (in normalised device units squared) below which a triangle counts as
// edge-on and is left to GL: a quarter of a pixel's area even at 4K.
constexpr float kEdgeOnArea = 1e-7f;

} // namespace

bool hidden(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, bool frontClockwise) {
    if (outside(a, b, c)) return true;
    // Behind the eye a corner flips the projected winding; GL clips such triangles first.
    if (a.w <= 0.0f || b.w <= 0.0f || c.w <= 0.0f) return false;
    // The determinant of the corners' (x, y, w) is twice the projected area (counter-clockwise
    // positive) times the three w, all positive here: its sign is the winding on screen.
    const float det = a.x * (b.y * c.w - b.w * c.y) - a.y * (b.x * c.w - b.w * c.x) + a.w * (b.x * c.y - b.y * c.x);
    const float threshold = kEdgeOnArea * a.w * b.w * c.w;
    return frontClockwise ? det > threshold : det < -threshold;
}

bool hidden(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c) { return hidden(a, b, c, true); }

} // namespace engine::culling
