#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Cutscenes/IntroSkip.h"

/// The house intro: two humans walk up to the goat, which strikes; both drop. Then the objective
/// hints, the fade, the count-in and the hand-over to play.
class Housecutscene : public engine::Behaviour {
  public:
    engine::Handle<engine::Animator> Goat_Anim;
    engine::Handle<engine::GameObject> MainGoat;
    engine::Handle<engine::GameObject> Des_Par;
    engine::Handle<engine::GameObject> Cutscene; ///< the set, put away behind the fade
    engine::Handle<engine::Animator> MaleAnim;
    engine::Handle<engine::Animator> FemaleAnim;

    engine::Routine Cutsceneoff();      ///< baby/goat side: 24.5 s from the contact to play
    engine::Routine HumanCutsceneoff(); ///< human side: 10.5 s

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;
  private:
    engine::Handle<IntroSkip> skip_;
    bool Skipped() const;
    void SkipToPlay();
};
