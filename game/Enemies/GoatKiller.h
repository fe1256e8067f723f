#pragma once

#include "engine/core/Behaviour.h"

/// The human-side player's catch volume: an extra baby that enters it is caught (the human swings, the
/// goat dies and counts).
class GoatKiller : public engine::Behaviour {
public:
    void onTriggerEnter(engine::Collider& other) override;
};
