#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <string>

/// Help for a player who keeps failing a level: after two losses in a row on it, the failure panel
/// offers a relaxed retry (more time, a smaller prize) that the player may take or leave, and the
/// next tries start with a hint of what to do, the toys marked on the map. A win ends the streak.
class StuckHelp : public engine::Behaviour {
  public:
    static inline engine::Handle<StuckHelp> Instance;

    static constexpr int kLossesForHelp = 2;
    static constexpr float kRelaxedTimeFactor = 1.5f;  ///< times the level's time limit
    static constexpr float kRelaxedPrizeFactor = 0.5f; ///< times the coins a win pays

    engine::Handle<engine::GameObject> _offer; ///< on the failure panel: the relaxed retry
    engine::Handle<engine::GameObject> _hint;  ///< shown as play starts while the streak lasts
    engine::Handle<engine::Text> _hintText;
    float hintSeconds = 8.0f;

    /// Losses in a row on the level being played (side and level; kept in the store).
    static int LossStreak();
    /// The level was lost (once per run of it): the streak grows; at two the offer shows.
    static void LevelLost();
    /// The level was won: the streak is over.
    static void LevelWon();
    /// True once for the level start that follows an accepted offer for that same level.
    static bool TakeRelaxed();
    /// `text` with the time limit `before` ("3:00") written as `after` wherever it appears.
    static std::string WithTimeLimit(std::string text, float before, float after);
    /// The offer's button: plays the level again with the relaxed timer.
    void AcceptRelaxed();

    void awake() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    static std::string StreakKey();
    static int LevelKey();
    void ShowHint();
    void MarkToysOnTheMap();

    static inline int relaxedLevel_ = -1; ///< the level an accepted offer is for
    bool hintShown_ = false;
    float hintLeft_ = 0.0f;
};
