/*
 * Runs the farm intro from a delayed catapult shot through to the start of play. start() schedules
 * the shot and attaches the skip component; contact with an object tagged Humans drops the actors
 * and starts the routine for the chosen side. Both routines finish in IntroSupport::Ending, while
 * a skip replaces whatever is still pending with IntroSupport::SkipToCountIn.
 */
#include "game/Cutscenes/FarmcutScene.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/Cutscenes/IntroSupport.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/UIManager.h"
#include "game/Player/Catapult.h"

namespace {
const char* const kWho = "FarmcutScene";
}

void FarmcutScene::start() {
    invoke(&FarmcutScene::Shootinggoat, kShotDelay);
    skip_ = IntroSkip::Attach(gameObject(), [this] { SkipToPlay(); });
}

bool FarmcutScene::Skipped() const {
    const IntroSkip* skip = skip_.get();
    return skip && skip->skipped;
}

// The intro's own steps stop where they are; the hand-over picks up from the count-in.
void FarmcutScene::SkipToPlay() {
    // Stopping has to come first: a hand-over routine started before this call would be stopped
    // with the rest.
    stopAllRoutines();
    // A skip in the first 2 s finds the shot still scheduled; it would otherwise fire during the
    // count-in.
    cancelInvoke();
    startRoutine(IntroSupport::SkipToCountIn(Cutscene, MainGoat, kWho));
}


void FarmcutScene::Shootinggoat() {
    IntroSupport::Sound("PewPew");
    if (Catapult* catapult = Cata_pulting.get())
        catapult->shoot();
    else
        engine::Log::errorOnce("FarmcutScene.Cata_pulting", "FarmcutScene: Cata_pulting is not set; the goat is not launched");
}

void FarmcutScene::onTriggerEnter(engine::Collider& other) {
    // A goat already in flight can still hit the humans after a skip, which would start a full
    // ending beside the shortened one.
    if (Skipped() || !other.owner().compareTag("Humans")) return;
    IntroSupport::Sound("BoxHit");
    IntroSupport::Sound("CutDie");
    IntroSupport::Trigger(MaleAnim, "DieHuman", kWho, "MaleAnim");
    IntroSupport::Trigger(FemaleAnim, "DieHuman", kWho, "FemaleAnim");
    IntroSupport::Trigger(Goat_Anim, "Idle", kWho, "Goat_Anim");
    IntroSupport::SetActive(Des_Par, true, kWho, "Des_Par");
    startRoutine(AppController::SelectedEnvironment == 0 ? Cutsceneoff() : HumanCutsceneoff());
}

// Play starts after 5.1 + 15 + 8.4 = 28.5 s, the last part being spent inside Ending. A missing
// HUD drops the hint but leaves the waits unchanged.
engine::Routine FarmcutScene::Cutsceneoff() {
    co_await engine::WaitSeconds(5.1);
    if (UIManager* ui = IntroSupport::Hud(kWho)) ui->FArmObjFun();
    co_await engine::WaitSeconds(15);
    co_await IntroSupport::Ending(Cutscene, MainGoat, 0.4f, kWho);
}

engine::Routine FarmcutScene::HumanCutsceneoff() {
    if (UIManager* ui = IntroSupport::Hud(kWho)) ui->HumanObj();
    co_await engine::WaitSeconds(3);
    co_await IntroSupport::Ending(Cutscene, MainGoat, 0.4f, kWho);
}

void FarmcutScene::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("Goat_Anim", Goat_Anim);
    v("MainGoat", MainGoat);
    v("Des_Par", Des_Par);
    v("Cutscene", Cutscene);
    v("MaleAnim", MaleAnim);
    v("FemaleAnim", FemaleAnim);
    v("Cata_pulting", Cata_pulting);
}
