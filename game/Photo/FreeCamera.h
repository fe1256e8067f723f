#pragma once

#include "engine/core/Fields.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

/// The flying camera of photo mode: turns by yaw and pitch, moves on the level's plane and up and
/// down, and never leaves a cylinder round the spot it was started for (the player), so a photo
/// cannot wander out of the place or under its floor.
class FreeCamera {
  public:
    struct Bounds {
        glm::vec3 centre{0.0f}; ///< the cylinder's axis at floor height
        float radius = 20.0f;   ///< metres across the floor from the centre
        float lowest = 0.25f;   ///< metres over the centre's height, at least (the floor is about there)
        float highest = 12.0f;  ///< metres over it, at most
        void visitFields(engine::FieldVisitor& v) {
            v("centre", centre);
            v("radius", radius);
            v("lowest", lowest);
            v("highest", highest);
        }
    };

    static constexpr float kMaxPitch = 85.0f; ///< degrees up or down; straight up or down would spin

    float moveSpeed = 5.0f; ///< metres a second at full input
    float liftSpeed = 3.0f; ///< metres a second up or down at full input

    /// Starts at a pose (clamped into the bounds), looking the way `rotation` looks, without roll.
    void reset(const glm::vec3& position, const glm::quat& rotation, const Bounds& bounds);
    /// Turns by degrees: +yaw to the right, +pitch down.
    void turn(float yawDegrees, float pitchDegrees);
    /// Moves for `seconds` by input -1..1: x to the right, y up, z forward (along the floor).
    void move(const glm::vec3& input, float seconds);
    /// Rises by `metres` (negative: sinks), as far as the bounds allow.
    void lift(float metres);

    glm::vec3 position() const { return position_; }
    glm::quat rotation() const;
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    const Bounds& bounds() const { return bounds_; }

    void visitFields(engine::FieldVisitor& v);

  private:
    glm::vec3 clamped(glm::vec3 p) const;

    Bounds bounds_;
    glm::vec3 position_{0.0f};
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
};
