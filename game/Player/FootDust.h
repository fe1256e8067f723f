#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/Player/AirborneWatch.h"
#include "game/Player/MotionSample.h"

#include <glm/vec3.hpp>

/// Dust at the character's feet: a puff when it lands (bigger after a longer fall) and a thin trail
/// of kicked-up dust while it runs on the ground.
class FootDust : public engine::Behaviour {
  public:
    engine::Handle<engine::ParticleSystem> runDust;  ///< looping, world space; its rate is set here
    engine::Handle<engine::ParticleSystem> landDust; ///< world space; emitted in one go on landing
    float runRate = 16.0f;     ///< particles per second at `fullSpeed`
    float minSpeed = 1.5f;     ///< m/s on the ground below which no dust rises
    float fullSpeed = 8.0f;    ///< m/s
    int landCount = 16;        ///< particles of a landing from a 6 m/s fall
    int landMin = 5;           ///< particles of the softest landing that still puffs
    int landings = 0;          ///< landings puffed so far

    /// Particles a landing at `impact` m/s throws, before the quality share.
    int LandingCount(float impact) const;
    /// Dust per second at ground speed `speed` m/s, before the quality share.
    float RunRate(float speed) const;

    void start() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Handle<engine::Rigidbody> _rb;
    AirborneWatch _watch;
    MotionSample _motion;
};
