#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// A parked helicopter: the rotor turns a fixed step every frame and the body sways in yaw and pitch,
/// one small step per rendered frame, so both run faster on faster frame rates. The sway writes the
/// object's whole local rotation: put the component on a body under the placed root.
class Helicopter : public engine::Behaviour {
  public:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine YawSway();
    engine::Routine PitchSway();
    void ApplySway();

    engine::Handle<engine::GameObject> Blades; // the rotor
    float _bladeSpeed = 30.0f;                 // rotor turn per frame, tenths of a degree
    float _minrange = 0.0f;                    // sway amplitudes are drawn in [_minrange, _maxrange] degrees
    float _maxrange = 0.0f;
    float a = 0.0f; // yaw amplitude, degrees
    float b = 0.0f; // yaw counter: the yaw is b / 300 degrees
    float c = 0.0f; // pitch counter: the pitch is c / 300 degrees
    float d = 0.0f; // pitch amplitude, degrees
    engine::RoutineHandle _yaw, _pitch;
};
