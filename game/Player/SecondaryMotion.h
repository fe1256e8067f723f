#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Player/BoneSpring.h"
#include "game/Player/MotionSample.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

/// Heads, ears, tails and beards that lag behind the character and settle: each named part gets a
/// spring on its local rotation, driven by how the character speeds up, slows down and turns. It
/// adds to whatever the animator poses, so the run and idle poses stay as they are.
class SecondaryMotion : public engine::Behaviour {
  public:
    /// One part that swings.
    struct Bone {
        std::string bone;           ///< part name below `look` (first match, depth first)
        float gain = 0.15f;         ///< degrees per m/s² of acceleration
        float turnGain = 0.04f;     ///< degrees per degree/s of turning
        float stiffness = 120.0f;   ///< 1/s²
        float damping = 10.0f;      ///< 1/s
        float limit = 25.0f;        ///< degrees
        void visitFields(engine::FieldVisitor& v);
    };

    engine::Handle<engine::GameObject> look; ///< the character model the parts are found in
    std::vector<Bone> bones;

    /// The angles (degrees about the part's x, y, z) a part swings toward for this motion.
    static glm::vec3 Target(const Bone& b, const glm::vec3& localAcceleration, float yawRate);
    /// Parts found at start (a name that matches nothing is logged once).
    int boundCount() const;

    void start() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    struct Live {
        engine::Handle<engine::GameObject> part;
        BoneSpring spring;
        glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat applied{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasApplied = false;
    };
    std::vector<Live> _live;
    MotionSample _motion;
};
