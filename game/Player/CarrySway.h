#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Player/BoneSpring.h"
#include "game/Player/MotionSample.h"

#include <glm/gtc/quaternion.hpp>

class PlayerPickUps;

/// The carried toy sways: it bobs with the run, lags when the carrier starts or stops, swings out of
/// turns and settles when the carrier stands. Sits beside the carrier's PlayerPickUps and turns
/// only the toy, never the carrier's volumes.
class CarrySway : public engine::Behaviour {
  public:
    float gain = 0.2f;       ///< degrees per m/s² of the carrier's acceleration
    float turnGain = 0.06f;  ///< degrees per degree/s of turning
    float bob = 7.0f;        ///< degrees of the run's rock at full speed
    float bobHz = 2.6f;      ///< rocks per second at full speed
    float fullSpeed = 8.0f;  ///< m/s
    float stiffness = 90.0f; ///< 1/s²
    float damping = 7.0f;    ///< 1/s

    /// The degrees (about the toy's x, y, z) the toy swings toward.
    glm::vec3 Target(const glm::vec3& localAcceleration, float yawRate, float groundSpeed) const;

    void start() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Release();
    engine::Handle<PlayerPickUps> _pickUps;
    engine::Handle<engine::GameObject> _toy;
    engine::Handle<engine::GameObject> _carrier; ///< the character root, whose motion drives the sway
    BoneSpring _spring;
    MotionSample _motion;
    glm::quat _base{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat _applied{1.0f, 0.0f, 0.0f, 0.0f};
    float _phase = 0.0f;
};
