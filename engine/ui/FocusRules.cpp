/*
 * Chooses where focus goes from the rects' geometry alone, keeping no state between calls. Rects
 * are named by their index in the caller's vector, and -1 stands for no choice. A directional move
 * scores each rect ahead of the focus and keeps the lowest score, while nearestTo walks the rects
 * in readingOrder so that near ties fall to the earlier one.
 */
#include "engine/ui/FocusRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::focusrules {
namespace {

// One pixel of sideways gap costs as much as three pixels of travel.
constexpr float kSideWeight = 3.0f;
constexpr float kOffsetWeight = 0.1f; // among rects level with each other, the best aligned wins

// The axis a direction moves along (0 x, 1 y) and its sign in window pixels.
int axisOf(FocusDirection d) { return d == FocusDirection::Left || d == FocusDirection::Right ? 0 : 1; }
float signOf(FocusDirection d) { return d == FocusDirection::Left || d == FocusDirection::Up ? -1.0f : 1.0f; }

// The gap between two spans on one axis; 0 when they overlap.
float gapBetween(float aMin, float aMax, float bMin, float bMax) {
    // At most one of the two differences is positive: spans 0..100 and 130..200 give 30.
    return std::max(0.0f, std::max(bMin - aMax, aMin - bMax));
}

} // namespace

int nearestInDirection(const std::vector<UiRect>& rects, int from, FocusDirection direction) {
    if (from < 0 || from >= static_cast<int>(rects.size())) return -1;
    const UiRect& here = rects[static_cast<size_t>(from)];
    const int along = axisOf(direction);
    const int side = 1 - along;
    const float sign = signOf(direction);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (static_cast<int>(i) == from) continue;
        const UiRect& there = rects[i];
        const float ahead = (there.center()[along] - here.center()[along]) * sign;
        if (ahead < 1.0f) continue; // level with or behind the focus
        // Edge to edge along the way: a wide button just past the focus is near even if its middle is not.
        const float nearEdge = sign > 0 ? there.min[along] - here.max[along] : here.min[along] - there.max[along];
        const float sideGap = gapBetween(here.min[side], here.max[side], there.min[side], there.max[side]);
        const float offset = std::abs(there.center()[side] - here.center()[side]);
        // With the focus at x 0..100, a rect straight below across a gap of 40 scores 40; one only
        // 20 below but at x 110..210 scores 20 + 3 * 10 + 0.1 * 110 = 61 and loses. Overlapping
        // rects make nearEdge negative, so it is held at 0 and overlap earns no bonus.
        const float score = std::max(0.0f, nearEdge) + kSideWeight * sideGap + kOffsetWeight * offset;
        // Strictly less, so equal scores keep the lower index.
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<int> readingOrder(const std::vector<UiRect>& rects) {
    std::vector<int> byTop(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) byTop[i] = static_cast<int>(i);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return rects[static_cast<size_t>(a)].center().y < rects[static_cast<size_t>(b)].center().y;
    });
    std::vector<int> order;
    order.reserve(rects.size());
    size_t rowStart = 0;
    while (rowStart < byTop.size()) {
        // The sort by centre y makes each row one contiguous run, and its first rect alone sets
        // the limit: with that rect at y 0..40, a centre at 35 joins and one at 45 opens the next
        // row.
        const UiRect& first = rects[static_cast<size_t>(byTop[rowStart])];
        size_t rowEnd = rowStart + 1;
        while (rowEnd < byTop.size() && rects[static_cast<size_t>(byTop[rowEnd])].center().y <= first.max.y) ++rowEnd;
        std::vector<int> row(byTop.begin() + static_cast<std::ptrdiff_t>(rowStart),
                             byTop.begin() + static_cast<std::ptrdiff_t>(rowEnd));
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) {
            return rects[static_cast<size_t>(a)].center().x < rects[static_cast<size_t>(b)].center().x;
        });
        order.insert(order.end(), row.begin(), row.end());
        rowStart = rowEnd;
    }
    return order;
}

int nearestTo(const std::vector<UiRect>& rects, glm::vec2 point) {
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int i : readingOrder(rects)) {
        const glm::vec2 d = rects[static_cast<size_t>(i)].center() - point;
        const float distance = d.x * d.x + d.y * d.y;
        // A later rect must win by more than this margin in squared pixels, so rounding noise
        // cannot overturn reading order.
        if (distance < bestDistance - 1e-3f) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

} // namespace engine::focusrules
