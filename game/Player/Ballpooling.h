#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"

#include <glm/vec3.hpp>
#include <string>

/// A cannon: every 2 s it takes a "ball" from the tagged pool at its muzzle and pushes it along the
/// muzzle's forward axis.
class Ballpooling : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> Canon; ///< the muzzle
    std::string ballParticle;                 ///< template of the effect BallPar makes
    engine::Handle<engine::Rigidbody> rb;     ///< the ball fired last
    float x = 500.0f;                         ///< force of each push, newtons (over one physics step)

    /// Makes a new copy of ballParticle at world `point`, unrotated (not pooled).
    engine::GameObject* BallPar(const glm::vec3& point);
    /// Fires one ball now.
    void Fire();

    void start() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine Shoot();
    engine::RoutineHandle _shooting;
};
