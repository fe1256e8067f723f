#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

/// The one seedable generator of the game (--seed). Its own arithmetic, so a seed gives the same
/// numbers on every standard library.
class Random {
public:
    static void seed(uint64_t seed);
    /// Integer in [low, high); returns low when the range is empty.
    static int range(int low, int high);
    /// Float in [low, high], both ends included.
    static float range(float low, float high);
    /// Float in [0, 1].
    static float value();
    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 onUnitSphere();

private:
    static uint64_t next();
    static inline uint64_t state_ = 0x853c49e6748fea9bULL;
};

} // namespace engine
