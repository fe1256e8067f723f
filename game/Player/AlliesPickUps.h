#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// An extra baby's hands: knocks props over, picks up one toy at a time and delivers it at the home
/// point. Reaches its AIMovement by registered name (field "ToyHunger"; methods "PickedUp",
/// "EnemyAgentStop").
class AlliesPickUps : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> SodaCans; ///< the toy carried, or none
    engine::Handle<engine::Component> iMovement; ///< the extra baby's AIMovement, found at start
    bool CanPick = true;                         ///< cleared when the extra baby is caught

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Component* Movement();
    void KnockOver(engine::GameObject& prop, const char* effect);
    void HeadHome(engine::GameObject& toy);
};
