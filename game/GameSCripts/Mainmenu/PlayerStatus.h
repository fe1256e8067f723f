#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

/// Tells the character-selection screen how a character is unlocked, each time its object is enabled.
class PlayerStatus : public engine::Behaviour {
  public:
    enum class UnlockStates { UnlockWithAd = 0, UnlockByCoins = 1, UnlockByLevles = 2 };

    UnlockStates CurrentUnlockState = UnlockStates::UnlockWithAd;
    int AdsToWatch = 2;

    void onEnable() override;
    void visitFields(engine::FieldVisitor& v) override;
};

template <> struct engine::EnumNames<PlayerStatus::UnlockStates> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"UnlockWithAd", "UnlockByCoins", "UnlockByLevles"};
};
