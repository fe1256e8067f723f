#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

class HitController;

/// The brawl of a level: the player's fighter against the opponents tagged "Enemy", in a ring.
///
/// Rules: an opponent knocked down `knockdownsToOut` times stays down (out); every opponent out wins
/// the level. The player loses when its own fighter has been knocked down `knockdownsToLose` times,
/// or when the clock runs out. A fighter down gets up by itself once it lies still, or sooner with the
/// attack button.
///
/// The stage takes the player's side over from the spawned character: that one is put away and the
/// game manager, the camera and the minimap follow the fighter instead.
class BrawlStage : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> PlayerFighter;
    std::vector<engine::Handle<engine::GameObject>> Opponents;
    engine::Handle<engine::GameObject> PlayerCameraTarget; ///< what the camera follows (the fighter's shoulders)
    engine::Handle<engine::GameObject> RingCentre;
    glm::vec2 ringHalfSize{4.2f, 4.2f}; ///< metres from the centre to the ropes, x and z
    int knockdownsToOut = 2;
    int knockdownsToLose = 3;
    engine::Handle<engine::GameObject> BrawlHud; ///< the brawl's own counters, shown while it is played
    engine::Handle<engine::GameObject> BrawlButtons; ///< punch and run on screen, shown while the brawl is played
    engine::Handle<engine::Text> KnockoutText;   ///< "2 / 4": opponents out
    engine::Handle<engine::Text> LivesText;      ///< one heart for each knock-down the player can still take

    /// The side's objective hint (the HUD's goat-catch panel) says the brawl's instead.
    std::string hintTitle = "Knock them down!";
    std::string hintBody = "Punch every rival down twice: Ctrl, a click or pad A. Hold Shift to run.";
    std::string hintIcon = "\u270A";

    int opponentsOut = 0;
    int playerKnockdowns = 0;
    bool ended = false;

    int OpponentCount() const { return static_cast<int>(Opponents.size()); }
    int LivesLeft() const { return knockdownsToLose - playerKnockdowns; }

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    void TakeOverPlayer();
    void RewordHint();
    void ShowButtons(bool playing);
    void CountKnockdowns();
    void KeepInRing(engine::GameObject* fighter);
    void PutOut(engine::GameObject& opponent);
    void ShowCounters();
    void Finish(bool won);

    std::vector<int> knockdowns_; // per opponent
    std::vector<bool> wasDown_;   // per opponent, then the player's last
    bool played_ = false;
    int shownOut_ = -1;   // what the counters show now
    int shownLives_ = -1;
};
