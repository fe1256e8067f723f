#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/Cutscenes/IntroSkip.h"
#include "engine/packages/VirtualCamera.h"
#include "engine/packages/WaypointPath.h"

#include <string>
#include <vector>

/// The apartment intro: a human actor looks at a picture, the goat smashes it, the human falls, gets
/// up and flees along a path with a camera on its heels; then the objective hints, the fade, the
/// count-in and the hand-over to play. Starts on the first "Humans" collider in its trigger volume.
class CutSceneGoat : public engine::Behaviour {
  public:
    engine::Handle<engine::Animator> Goat_Anim;
    engine::Handle<engine::GameObject> MainGoat;
    engine::Handle<engine::GameObject> Des_Par; ///< strike effect, inactive until the strike
    engine::Handle<engine::GameObject> SpawnCutPlayer;
    /// Human actor templates, one per human character in catalogue order ("templates/…json").
    std::vector<std::string> CutSceneHumans;
    engine::Handle<engine::GameObject> InstatiatedHuman; ///< the actor made at start
    engine::Handle<engine::GameObject> Picture;
    engine::Handle<engine::GameObject> CrackPicture;
    engine::Handle<engine::GameObject> CutSceneObj; ///< the set, put away behind the fade
    engine::Handle<engine::GameObject> Angry_par;
    engine::Handle<engine::VirtualCamera> vcamG;    ///< follows the fleeing human
    engine::Handle<engine::VirtualCamera> othercam; ///< the opening shot
    engine::Handle<engine::WaypointPath> pathManager;

    /// Which actor the saved side asks for: SelectedPlayerNum on the human side ("_PlayerType" != 0),
    /// else 0; an index past `CutSceneHumans` is logged and gives 0 (-1 when the list is empty).
    int ActorIndex() const;

    engine::Routine Cutsceneoff();      ///< baby/goat side: 31.8 s from the contact to play
    engine::Routine HumanCutsceneoff(); ///< human side: 14.3 s

    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Handle<IntroSkip> skip_;
    bool Skipped() const;
    void SkipToPlay();
    void BreakIn();
    void Chase();
    engine::Routine FadeAndHandOver();
    engine::Animator* HumanAnimator() const;
    std::string Who() const { return "CutSceneGoat"; }
};
