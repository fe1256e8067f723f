/*
 * Plays the beach intro from a trigger volume: a "Humans" collider sets off the strike, and one of
 * two timed routines then shows the objective and hands over through IntroSupport::Ending. A skip
 * can cut in at any point; it drops those routines and goes to the count-in.
 */
#include "game/Cutscenes/Beachcutscene.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/Cutscenes/IntroSupport.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/UIManager.h"

namespace {
const char* const kWho = "Beachcutscene";
}

void Beachcutscene::start() { skip_ = IntroSkip::Attach(gameObject(), [this] { SkipToPlay(); }); }

bool Beachcutscene::Skipped() const {
    const IntroSkip* skip = skip_.get();
    return skip && skip->skipped;
}

// The intro's own steps stop where they are; the hand-over picks up from the count-in.
void Beachcutscene::SkipToPlay() {
    // Has to come first: after startRoutine it would stop the hand-over as well.
    stopAllRoutines();
    startRoutine(IntroSupport::SkipToCountIn(Cutscene, MainGoat, kWho));
}

void Beachcutscene::onTriggerEnter(engine::Collider& other) {
    // Once skipped, a late contact must not start the intro again over the hand-over.
    if (Skipped() || !other.owner().compareTag("Humans")) return;
    IntroSupport::Trigger(Goat_Anim, "Attack", kWho, "Goat_Anim");
    IntroSupport::Sound("GirlScream");
    IntroSupport::Trigger(HumanAnim, "Felldown", kWho, "HumanAnim");
    IntroSupport::SetActive(Des_Par, true, kWho, "Des_Par");
    // Environment 0 waits 2 + 14 = 16 s before the ending, the others only 2 s.
    startRoutine(AppController::SelectedEnvironment == 0 ? Cutsceneoff() : HumanCutsceneoff());
}

engine::Routine Beachcutscene::Cutsceneoff() {
    co_await engine::WaitSeconds(2);
    if (UIManager* ui = IntroSupport::Hud(kWho)) ui->BeachObjFun();
    co_await engine::WaitSeconds(14);
    co_await IntroSupport::Ending(Cutscene, MainGoat, 0.5f, kWho);
}

engine::Routine Beachcutscene::HumanCutsceneoff() {
    if (UIManager* ui = IntroSupport::Hud(kWho)) ui->HumanObj();
    co_await engine::WaitSeconds(2);
    co_await IntroSupport::Ending(Cutscene, MainGoat, 0.5f, kWho);
}

void Beachcutscene::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("Goat_Anim", Goat_Anim);
    v("MainGoat", MainGoat);
    v("Des_Par", Des_Par);
    v("Cutscene", Cutscene);
    v("HumanAnim", HumanAnim);
}
