#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <vector>

/// The home point's trigger volume (tagged "TargetMission"): lays delivered toys out on its free
/// drop spots, one spot per delivery.
class HomeTrigger : public engine::Behaviour {
  public:
    std::vector<engine::Handle<engine::GameObject>> Sodacans; ///< delivered so far, in order
    std::vector<engine::Handle<engine::GameObject>> Points;   ///< free drop spots

    /// Makes `g` a child of the home point and moves it to a random free spot, using that spot up.
    /// With no spot left it is laid at the home point itself (logged once).
    void Home(engine::GameObject* g);

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine AttachGlow();
};
