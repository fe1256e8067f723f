#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Player/Collectible.h"

/// Picks up hand-held items (a gun or a hammer) when the player defends, holding one at a time.
class PlayerCollections : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> handTransform;
    engine::Handle<Collectible> currentCollectible;
    engine::Handle<engine::GameObject> GunTrigger;
    engine::Handle<engine::GameObject> HammerTrigger;
    engine::Handle<engine::Animator> Ani;

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    /// The item just let go of for a new one: it lies where the hand was, inside the character's
    /// volumes, and is not taken back until the character has stepped off it.
    engine::Handle<Collectible> _dropped;
    void Collect(Collectible& item);
};
