#include "game/Player/BoneSpring.h"

#include <glm/common.hpp>

void BoneSpring::Step(const glm::vec3& target, float dt) {
    if (dt <= 0.0f) return;
    // Sub-steps keep a stiff spring stable through a long (clamped) frame.
    const int steps = dt > 0.02f ? static_cast<int>(dt / 0.02f) + 1 : 1;
    const float h = dt / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        _speed += (stiffness * (target - _angle) - damping * _speed) * h;
        _angle += _speed * h;
    }
    const glm::vec3 clamped = glm::clamp(_angle, glm::vec3(-limit), glm::vec3(limit));
    // Stopped at the limit it must not push on: the speed into the wall goes.
    for (int a = 0; a < 3; ++a)
        if (clamped[a] != _angle[a]) _speed[a] = 0.0f;
    _angle = clamped;
}
