#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

/// On the menu's showcase character: its animation switches a particle effect on and off.
class MainMenuPalyer : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> _particle;

    void ActiveBullets();
    void DeActiveBullets();
    void visitFields(engine::FieldVisitor& v) override;
};
