#include "game/GameSCripts/Rewards/EaseCurve.h"

#include <algorithm>
#include <cmath>

namespace {

// Slope at key i: zero at a peak or a flat part, else the harmonic mean of the two sides
// (Fritsch-Carlson), which keeps each piece monotone.
float slopeAt(const std::vector<glm::vec2>& k, size_t i) {
    auto side = [&](size_t a, size_t b) {
        const float dt = k[b].x - k[a].x;
        return dt > 0.0f ? (k[b].y - k[a].y) / dt : 0.0f;
    };
    if (i == 0) return side(0, 1);
    if (i + 1 == k.size()) return side(i - 1, i);
    const float left = side(i - 1, i), right = side(i, i + 1);
    if (left * right <= 0.0f) return 0.0f;
    return 2.0f * left * right / (left + right);
}

} // namespace

float EaseCurve::Evaluate(float t) const {
    if (keys.empty()) return t;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    const auto upper = std::upper_bound(keys.begin(), keys.end(), t,
                                        [](float x, const glm::vec2& key) { return x < key.x; });
    const size_t b = static_cast<size_t>(upper - keys.begin());
    const size_t a = b - 1;
    const float dt = keys[b].x - keys[a].x;
    if (dt <= 0.0f) return keys[b].y;
    const float s = (t - keys[a].x) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * keys[a].y + h10 * dt * slopeAt(keys, a) + h01 * keys[b].y + h11 * dt * slopeAt(keys, b);
}
