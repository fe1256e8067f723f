#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Rewards/BC_Reward.h"
#include "game/GameSCripts/Rewards/EaseCurve.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"

#include <functional>
#include <vector>

/// The prize wheel: draws its slots, picks the result by weighted chance, turns the wheel (its
/// object's rotation about z) and grants the prize. Slot i is under the pointer at i × anglePerItem.
///
/// A spin is settled as one save: its price (a paid spin's coins, or what the spin screen hands in
/// for a free spin) and its prize are written together when the wheel stops, then flushed once, so
/// quitting mid-spin neither charges nor pays.
class SpinWheel : public engine::Behaviour {
  public:
    /// Coins a paid spin costs.
    static constexpr int kSpinPrice = 100;
    /// Told how a spin ended: true when its prize was granted, false when the spin was dropped.
    using Settle = std::function<void(bool granted)>;

    std::vector<CatalogueRef<BC_Reward>> prize;
    std::vector<EaseCurve> animationCurves;
    bool spinning = false;
    float anglePerItem = 0.0f;
    int randomTime = 0;
    int itemNumber = 0;
    std::vector<engine::Handle<engine::Image>> _rewardSprites;
    std::vector<engine::Handle<engine::Text>> _rewardTexts;
    std::vector<engine::Handle<engine::Text>> _rewardIcons; ///< glyph on each slot picture
    engine::Handle<engine::GameObject> rewardPanel;
    engine::Handle<engine::Image> rewardPanelsprite;
    engine::Handle<engine::Text> rewardPaneltext;
    engine::Handle<engine::Text> rewardPanelIcon;
    std::vector<int> _probabilityList;
    /// Shown for a second when a paid spin is asked for without the coins.
    engine::Handle<engine::GameObject> _coinWarning;
    engine::Handle<engine::Text> _coinWarningText;

    /// 0: a free spin; 1: a paid spin (refused, with the warning, below kSpinPrice coins).
    void Spin(int paid);
    /// As Spin; `settle` (may be empty) is called as the spin ends. False when nothing started: a spin
    /// is running, there are no prizes, or a paid spin lacks the coins.
    bool TrySpin(int paid, Settle settle);
    /// A spin still turning stops at its result now and grants it (the screen is being closed).
    void FinishNow();
    /// The prize panel's button.
    void HideRewardPanel();
    /// A slot index drawn from the table; -1 when the table is empty.
    int GetRewardNumber();
    void initProbaility();
    /// The wheel's angle about z now, in degrees.
    float CurrentAngle() const;

    void awake() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Routine SpinRoutine(float duration, float target);
    engine::Routine CoinWarning();
    void SetAngle(float degrees);
    void GiveReward();
    void DrawSlots();

    engine::RoutineHandle _spin, _warning;
    float _targetAngle = 0.0f;
    int _paid = 0;
    Settle _settle;
};
