#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

class PlayerSelManager;
class SpinWheel;

/// The game's ad-reward actions in one place, and three short notices: the reward was granted, the
/// ad was skipped, no ad could be shown. None of its methods shows an ad.
class RewardAdPanels : public engine::Behaviour {
  public:
    static inline engine::Handle<RewardAdPanels> instance;

    engine::Handle<engine::GameObject> reward;
    engine::Handle<engine::GameObject> skipped;
    engine::Handle<engine::GameObject> failed;
    engine::Handle<PlayerSelManager> _playerSelManager; ///< not used by the code
    engine::Handle<SpinWheel> Wheel;
    int RewardNum = 0; ///< which reward CheckAndGiveReward grants

    void CheckAndGiveReward();
    void FreeCoinsAddMainMenu();
    void FreeCoinsAddGamePLay();
    void DoubleReward();
    void ExtraLife();
    void UnlockWithAd();
    void _1FreeSpin();
    void FreeSpin();
    void PlayerFast();
    void PlayerRocket();
    void TrippleReward() {}
    void DoubleRewardFreeM() {}
    void ExtraTime() {}
    void Reward(int) {}
    void RewardSuccess();
    void SkippedAd();
    void NoAdAvailable();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine Notice(engine::Handle<engine::GameObject> panel);
    engine::Routine DoubledReward();
    engine::Routine SpinRoutine();
    void AddCoins(int coins);
};
