#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Player/AirborneWatch.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

/// A small shake of the gameplay follow camera when something big happens to the character it follows:
/// the blow of a smash, a hard landing, being caught or knocked down. Each cue adds trauma (0..1) that
/// decays; the shake is trauma² times a smooth noise, a few centimetres and a degree or two at most.
/// It sits after the CameraBrain on the main camera and only moves it while the brain shows a camera
/// that keeps to the character: photo mode's and the intros' cameras never shake. "Less motion" turns it
/// off. The shaken pose is taken back at the end of the frame, so only the picture shakes: steering,
/// markers and the replays' state never see it.
class CameraShake : public engine::Behaviour {
  public:
    float maxOffset = 0.05f;     ///< metres at full trauma
    float maxAngle = 1.5f;       ///< degrees of pitch, yaw and roll at full trauma
    float frequency = 12.0f;     ///< noise wobbles per second
    float decay = 1.4f;          ///< trauma lost per second
    float smashTrauma = 0.6f;    ///< a smash's blow
    float caughtTrauma = 0.9f;   ///< caught by a human, knocked down in the brawl
    float landingTrauma = 0.5f;  ///< a landing at twice `hardLanding`; half of it at `hardLanding`
    float hardLanding = 7.0f;    ///< m/s of fall from which a landing shakes
    float smashDelay = 0.6f;     ///< real seconds from a smash's touch to its blow

    float trauma = 0.0f;     ///< now (run-time)
    int cues = 0;            ///< events seen, shaking or not (run-time)
    float shakeOffset = 0.0f; ///< metres the camera is moved this frame (run-time)
    float peakOffset = 0.0f; ///< the most it was moved so far, metres (run-time)

    /// Adds `amount` of trauma (capped at 1); nothing with less motion on.
    void AddTrauma(float amount);
    /// Smooth noise in -1..1 over time `t` (any units); `channel` picks an independent curve.
    static float Noise(float t, int channel);
    /// The trauma a landing at `impact` m/s of fall adds: 0 below `hardLanding`.
    float LandingTrauma(float impact) const;

    void onEnable() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::GameObject* Followed() const;
    void Watch(engine::GameObject& character, float realDt);
    void Apply(float dt);
    engine::Routine Restore();

    engine::Handle<engine::GameObject> _watched;
    int _props = 0;
    int _deaths = 0;
    bool _knockedDown = false;
    std::vector<float> _blows; // real seconds until each pending smash lands
    AirborneWatch _air;
    float _time = 0.0f;
    bool _applied = false;
    glm::vec3 _basePosition{0.0f};
    glm::quat _baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
