#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class DailyReward;
class RewardBox;

/// The seven-day daily reward: a claim every 24 hours, day 1 again after 48 hours or after day 7,
/// the countdown to the next claim, and the claim itself, which the reward chest pays out.
/// Saved in "lastReward" (the last day claimed, -1 for none) and "lastRewardTime" (local time).
class DailyRewardManager : public engine::Behaviour {
  public:
    int lastReward = -1;
    engine::LocalDateTime lastRewardTime;
    int availableReward = -1; ///< the day the claim button grants
    engine::Handle<engine::Text> TimeRemainingText;
    engine::Handle<engine::GameObject> reaminigTime; ///< the countdown, while nothing is claimable
    engine::Handle<engine::GameObject> ClaimBtn;
    std::vector<engine::Handle<DailyReward>> _dailyRewards;
    engine::Handle<RewardBox> _Rewardbox;

    /// True when a day can be claimed now (setting availableReward); otherwise writes the countdown.
    bool isRewardAvailable();
    void Claim();
    /// "HH H mm m ss s " for a wait of `seconds`, held to 0..24 hours whatever the clock did.
    static std::string CountdownText(double seconds);

    void start() override;
    void fixedUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void RefreshTiles();
    void ShowButtons();
};
