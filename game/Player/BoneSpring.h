#pragma once

#include <glm/vec3.hpp>

/// A damped spring on three angles (degrees): the secondary motion of a part that lags behind what
/// drives it and settles again. Semi-implicit Euler, stable for the frame times we clamp to.
class BoneSpring {
  public:
    float stiffness = 120.0f; ///< 1/s², how hard it pulls to the target
    float damping = 9.0f;     ///< 1/s; about 2·sqrt(stiffness) settles without a wobble
    float limit = 35.0f;      ///< degrees any angle may reach

    /// Moves the angles toward `target` over `dt` seconds.
    void Step(const glm::vec3& target, float dt);
    /// Adds an instant kick (degrees per second) to the angular speed.
    void Kick(const glm::vec3& angularSpeed) { _speed += angularSpeed; }
    void Reset() { _angle = glm::vec3(0.0f); _speed = glm::vec3(0.0f); }
    const glm::vec3& angle() const { return _angle; }
    const glm::vec3& speed() const { return _speed; }

  private:
    glm::vec3 _angle{0.0f};
    glm::vec3 _speed{0.0f};
};
