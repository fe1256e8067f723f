#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Cutscenes/IntroSkip.h"

class Catapult;

/// The farm intro: 2 s in, the catapult flings the goat into two humans, who drop. Then the objective
/// hints, the fade, the count-in and the hand-over to play. It rides on the flying goat, whose
/// trigger volume meets the humans.
class FarmcutScene : public engine::Behaviour {
  public:
    engine::Handle<engine::Animator> Goat_Anim;
    engine::Handle<engine::GameObject> MainGoat;
    engine::Handle<engine::GameObject> Des_Par;
    engine::Handle<engine::GameObject> Cutscene; ///< the set, put away behind the fade
    engine::Handle<engine::Animator> MaleAnim;
    engine::Handle<engine::Animator> FemaleAnim;
    engine::Handle<Catapult> Cata_pulting;

    static constexpr double kShotDelay = 2.0; ///< seconds from start to the catapult's shot

    /// Plays "PewPew" and fires the catapult, which launches the goat it holds.
    void Shootinggoat();
    engine::Routine Cutsceneoff();      ///< baby/goat side: 28.5 s from the contact to play
    engine::Routine HumanCutsceneoff(); ///< human side: 11.4 s

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;
  private:
    engine::Handle<IntroSkip> skip_;
    bool Skipped() const;
    void SkipToPlay();
};
