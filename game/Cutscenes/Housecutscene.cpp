/*
 * Runs the house intro, which waits for a trigger contact instead of scheduling a step of its own.
 * Contact with an object tagged Humans sets the animations and sounds off, then starts the routine
 * for the chosen side. That routine shows the objective hints and awaits IntroSupport::Ending; a
 * skip stops it and runs IntroSupport::SkipToCountIn instead.
 */
#include "game/Cutscenes/Housecutscene.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/Cutscenes/IntroSupport.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/UIManager.h"

namespace {
const char* const kWho = "Housecutscene";
}

void Housecutscene::start() { skip_ = IntroSkip::Attach(gameObject(), [this] { SkipToPlay(); }); }

bool Housecutscene::Skipped() const {
    const IntroSkip* skip = skip_.get();
    return skip && skip->skipped;
}

// The intro's own steps stop where they are; the hand-over picks up from the count-in.
void Housecutscene::SkipToPlay() {
    // This also ends a hint routine, since the hints are started on this component. No invoke is
    // ever scheduled here, so there is none to cancel.
    stopAllRoutines();
    startRoutine(IntroSupport::SkipToCountIn(Cutscene, MainGoat, kWho));
}

void Housecutscene::onTriggerEnter(engine::Collider& other) {
    // The skipped flag keeps a late contact from starting a second ending during the shortened
    // hand-over.
    if (Skipped() || !other.owner().compareTag("Humans")) return;
    IntroSupport::Trigger(Goat_Anim, "Attack", kWho, "Goat_Anim");
    IntroSupport::Sound("CutDie");
    IntroSupport::Trigger(MaleAnim, "DieHuman", kWho, "MaleAnim");
    IntroSupport::Trigger(FemaleAnim, "DieHuman", kWho, "FemaleAnim");
    IntroSupport::Trigger(Goat_Anim, "Idle", kWho, "Goat_Anim");
    IntroSupport::SetActive(Des_Par, true, kWho, "Des_Par");
    startRoutine(AppController::SelectedEnvironment == 0 ? Cutsceneoff() : HumanCutsceneoff());
}

// The house starts the HUD's hint routines itself, here, rather than through the HUD's starters.
engine::Routine Housecutscene::Cutsceneoff() {
    co_await engine::WaitSeconds(2);
    // The hints are started, not awaited, so they run beside the 14 s wait and their length does
    // not shift the ending: 2 + 14 + 8.5 = 24.5 s to play.
    if (UIManager* ui = IntroSupport::Hud(kWho)) startRoutine(ui->HouseObjPanels());
    co_await engine::WaitSeconds(14);
    co_await IntroSupport::Ending(Cutscene, MainGoat, 0.5f, kWho);
}

engine::Routine Housecutscene::HumanCutsceneoff() {
    if (UIManager* ui = IntroSupport::Hud(kWho)) startRoutine(ui->HumanObjective());
    co_await engine::WaitSeconds(2);
    co_await IntroSupport::Ending(Cutscene, MainGoat, 0.5f, kWho);
}

void Housecutscene::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("Goat_Anim", Goat_Anim);
    v("MainGoat", MainGoat);
    v("Des_Par", Des_Par);
    v("Cutscene", Cutscene);
    v("MaleAnim", MaleAnim);
    v("FemaleAnim", FemaleAnim);
}
