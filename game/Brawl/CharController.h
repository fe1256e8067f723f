#pragma once

#include "engine/core/Behaviour.h"

/// The base of every brawler: whether it is swinging, its team, and what dying does (nothing here).
class CharController : public engine::Behaviour {
public:
    bool isAttacking = false; ///< the current animator state is an attack
    int TeamNum = 0;          ///< fighters of one team never hit each other

    virtual void Die() {}

    void visitFields(engine::FieldVisitor& v) override;
};
