/*
 * Draws every random number from one shared 64-bit state that next() advances, so results depend
 * on the seed and on how many draws came before. The shape helpers retry until a point fits and
 * use a varying number of draws.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

void Random::seed(uint64_t seed) { state_ = seed ^ 0x9e3779b97f4a7c15ULL; }

// splitmix64: tiny, fast and statistically good enough for gameplay.
uint64_t Random::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

int Random::range(int low, int high) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (high <= low) return low;
    // The subtraction is done in 64 bits because it can exceed int: -2000000000 to 2000000000
    // spans 4000000000.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low);
    return static_cast<int>(low + static_cast<int64_t>(next() % span));
}

float Random::value() {
    // 24 bits give every float step in [0, 1]; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float low, float high) { return low + (high - low) * value(); }

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    for (;;) {
        glm::vec2 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len = glm::length(p);
        // A point almost at the centre is redrawn, since dividing by its tiny length would give no
        // usable direction.
        if (len > 1e-4f) return p / len;
    }
}

} // namespace engine
