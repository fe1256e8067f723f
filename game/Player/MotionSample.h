#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

/// How an object moves, sampled once a frame from its transform: what secondary motion reacts to.
/// Speed and acceleration are smoothed over a few frames, and a jump of the position (a teleport) is ignored.
class MotionSample {
  public:
    float teleportSpeed = 40.0f; ///< m/s above which a move is a teleport, not motion
    float smoothing = 0.1f;      ///< seconds over which speed and acceleration are averaged

    /// Takes the world position and rotation of this frame, `dt` seconds after the last one.
    void Feed(const glm::vec3& position, const glm::quat& rotation, float dt);
    void Reset() { _has = false; _velocity = _acceleration = glm::vec3(0.0f); _yawRate = 0.0f; }

    const glm::vec3& velocity() const { return _velocity; }   ///< m/s, world
    glm::vec3 localAcceleration() const;                       ///< m/s², in the object's own axes
    float yawRate() const { return _yawRate; }                 ///< degrees per second about up
    float groundSpeed() const;                                 ///< m/s, horizontal

  private:
    glm::vec3 _position{0.0f};
    glm::quat _rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _velocity{0.0f};
    glm::vec3 _acceleration{0.0f};
    float _yawRate = 0.0f;
    bool _has = false;
};
