/*
 * Runs the apartment intro from a human actor made at start to the hand-over to play. A "Humans"
 * collider entering the trigger starts one of two routines, which share BreakIn, Chase and
 * FadeAndHandOver and differ in their pauses and objective hints. Skipping stops whichever is
 * running, clears what it may have left on show and joins at the count-in. Missing scene
 * references are mostly logged and stepped over, so the sequence still reaches play.
 */
#include "game/Cutscenes/CutSceneGoat.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/packages/PathFollower.h"
#include "engine/physics/Collider.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"
#include "game/Cutscenes/IntroSupport.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/UIManager.h"

using engine::WaitSeconds;

int CutSceneGoat::ActorIndex() const {
    const int playerType = engine::PrefsStore::instance().getInt("_PlayerType", 0);
    // With _PlayerType 0 the saved character is ignored. On the other side, SelectedPlayerNum 2 in
    // a list of three gives 2, while 3 is out of range and falls back to 0.
    const int wanted = playerType != 0 ? PlayerSelManager::SelectedPlayerNum : 0;
    const int count = static_cast<int>(CutSceneHumans.size());
    if (count == 0) return -1;
    if (wanted < 0 || wanted >= count) {
        engine::Log::error("CutSceneGoat: no human actor " + std::to_string(wanted) + " in CutSceneHumans (" +
                           std::to_string(count) + " there); using actor 0");
        return 0;
    }
    return wanted;
}

void CutSceneGoat::start() {
    skip_ = IntroSkip::Attach(gameObject(), [this] { SkipToPlay(); });
    const int index = ActorIndex();
    // The intro still plays without an actor: HumanAnimator() gives null and the steps that need
    // the human are passed over.
    if (index < 0) {
        engine::Log::errorOnce("CutSceneGoat.CutSceneHumans", "CutSceneGoat: CutSceneHumans is empty; the intro has no human");
        return;
    }
    // The actor belongs to the set, so it goes with it behind the fade.
    engine::GameObject* set = CutSceneObj.get();
    // With no set, the actor hangs under this object instead and won't vanish with the set;
    // FadeAndHandOver and SkipToPlay therefore also hide it themselves.
    engine::Transform* parent = set ? &set->transform() : &transform();
    engine::GameObject* human = engine::Instantiate::fromTemplate(CutSceneHumans[static_cast<size_t>(index)], parent);
    if (!human) return; // the loader logged why
    if (engine::GameObject* spawn = SpawnCutPlayer.get()) {
        human->transform().setPosition(spawn->transform().position());
        human->transform().setRotation(spawn->transform().rotation());
    } else {
        engine::Log::errorOnce("CutSceneGoat.SpawnCutPlayer", "CutSceneGoat: SpawnCutPlayer is not set; the human starts at the set's root");
    }
    InstatiatedHuman = human;
}

bool CutSceneGoat::Skipped() const {
    const IntroSkip* skip = skip_.get();
    return skip && skip->skipped;
}

// The intro's own steps stop where they are; the hand-over picks up from the count-in.
void CutSceneGoat::SkipToPlay() {
    // Goes first, since it would also stop the hand-over routine started at the end.
    stopAllRoutines();
    // The skip may land between BreakIn and Chase, with this effect still on; Chase, which
    // normally turns it off, will no longer run.
    IntroSupport::SetActive(Angry_par, false, Who(), "Angry_par");
    if (engine::VirtualCamera* cam = othercam.get()) cam->gameObject().setActive(false);
    if (engine::GameObject* human = InstatiatedHuman.get()) human->setActive(false);
    startRoutine(IntroSupport::SkipToCountIn(CutSceneObj, MainGoat, Who()));
}

void CutSceneGoat::onTriggerEnter(engine::Collider& other) {
    if (Skipped() || !other.owner().compareTag("Humans")) return;
    IntroSupport::Trigger(Goat_Anim, "Attack", Who(), "Goat_Anim");
    // The environment picks the routine, while ActorIndex picks the actor from the saved player
    // type; the two choices are independent.
    startRoutine(AppController::SelectedEnvironment == 0 ? Cutsceneoff() : HumanCutsceneoff());
}

// Looked up on each call and null when there is no actor or it has no Animator, so callers test
// the result.
engine::Animator* CutSceneGoat::HumanAnimator() const {
    engine::GameObject* human = InstatiatedHuman.get();
    return human ? human->getComponentInChildren<engine::Animator>(true) : nullptr;
}

void CutSceneGoat::BreakIn() {
    IntroSupport::Sound("GlassBroke");
    IntroSupport::Sound("HumanShout");
    IntroSupport::SetActive(Angry_par, true, Who(), "Angry_par");
    if (engine::Animator* anim = HumanAnimator()) anim->setTrigger("Felldown");
    IntroSupport::SetActive(Des_Par, true, Who(), "Des_Par");
    IntroSupport::SetActive(Picture, false, Who(), "Picture");
    IntroSupport::SetActive(CrackPicture, true, Who(), "CrackPicture");
    IntroSupport::Trigger(Goat_Anim, "Running", Who(), "Goat_Anim");
}

void CutSceneGoat::Chase() {
    // Turning off the opening camera is what lets the shot pass to the one that follows the human.
    if (engine::VirtualCamera* cam = othercam.get())
        cam->gameObject().setActive(false);
    else
        engine::Log::errorOnce("CutSceneGoat.othercam", "CutSceneGoat: othercam is not set; that step is skipped");
    IntroSupport::SetActive(Angry_par, false, Who(), "Angry_par");
    engine::GameObject* human = InstatiatedHuman.get();
    if (engine::VirtualCamera* cam = vcamG.get())
        cam->setTarget(human);
    else
        engine::Log::errorOnce("CutSceneGoat.vcamG", "CutSceneGoat: vcamG is not set; that step is skipped");
    // The camera steps above are done even without an actor; the rest needs one.
    if (!human) return;
    if (engine::Animator* anim = HumanAnimator()) anim->setTrigger("Run");
    auto* follower = human->getComponentInChildren<engine::PathFollower>(true);
    if (!follower) {
        engine::Log::warningOnce("CutSceneGoat.PathFollower",
                                 "CutSceneGoat: the human actor has no PathFollower; one is added for the chase");
        follower = human->addComponent<engine::PathFollower>();
    }
    if (!pathManager)
        engine::Log::errorOnce("CutSceneGoat.pathManager", "CutSceneGoat: pathManager is not set; the human stays put");
    follower->setPath(pathManager.get());
    // Enabled only with a path, and after the path is set, so the follower never starts without a
    // route.
    follower->setEnabled(static_cast<bool>(pathManager));
}

// Play starts 2 + 1.5 + 0.3 + 4 = 7.8 s after the call; the goat and the human are put away one
// second later.
engine::Routine CutSceneGoat::FadeAndHandOver() {
    IntroSupport::Fade(true, Who());
    co_await WaitSeconds(2);
    // Waits for the 2 s fade so the set doesn't vanish in view. Routines stop with their object,
    // so this component has to sit outside CutSceneObj or the remaining steps would not run.
    IntroSupport::SetActive(CutSceneObj, false, Who(), "CutSceneObj");
    co_await WaitSeconds(1.5);
    IntroSupport::Fade(false, Who());
    co_await WaitSeconds(0.3);
    IntroSupport::CountIn(true, Who());
    co_await WaitSeconds(4);
    IntroSupport::CountIn(false, Who());
    IntroSupport::StartPlay(Who());
    co_await WaitSeconds(1);
    IntroSupport::SetActive(MainGoat, false, Who(), "MainGoat");
    if (engine::GameObject* human = InstatiatedHuman.get()) human->setActive(false);
}

// Takes 0.5 + 4 + 3.5 + 16 = 24 s up to the fade, plus 7.8 s to play: the 31.8 s given in the
// header. Change a wait and that figure changes too.
engine::Routine CutSceneGoat::Cutsceneoff() {
    co_await WaitSeconds(0.5);
    BreakIn();
    co_await WaitSeconds(4);
    Chase();
    co_await WaitSeconds(3.5);
    if (UIManager* ui = IntroSupport::Hud(Who())) ui->ObjFun();
    co_await WaitSeconds(16);
    co_await FadeAndHandOver();
}

// The hint comes up as the chase begins, not 3.5 s into it, and the fade follows 2 s later: 6.5 +
// 7.8 = 14.3 s to play.
engine::Routine CutSceneGoat::HumanCutsceneoff() {
    co_await WaitSeconds(0.5);
    BreakIn();
    co_await WaitSeconds(4);
    if (UIManager* ui = IntroSupport::Hud(Who())) ui->HumanObj();
    Chase();
    co_await WaitSeconds(2);
    co_await FadeAndHandOver();
}

// InstatiatedHuman is visited too, though start() overwrites it once an actor has been made; skip_
// is not.
void CutSceneGoat::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("Goat_Anim", Goat_Anim);
    v("MainGoat", MainGoat);
    v("Des_Par", Des_Par);
    v("SpawnCutPlayer", SpawnCutPlayer);
    v("CutSceneHumans", CutSceneHumans);
    v("InstatiatedHuman", InstatiatedHuman);
    v("Picture", Picture);
    v("CrackPicture", CrackPicture);
    v("CutSceneObj", CutSceneObj);
    v("Angry_par", Angry_par);
    v("vcamG", vcamG);
    v("othercam", othercam);
    v("pathManager", pathManager);
}
