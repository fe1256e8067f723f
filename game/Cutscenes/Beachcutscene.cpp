#include "game/Cutscenes/Beachcutscene.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/Cutscenes/IntroSupport.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/UIManager.h"

namespace {
const char* const kWho = "Beachcutscene";
}

void Beachcutscene::onTriggerEnter(engine::Collider& other) {
    if (!other.owner().compareTag("Humans")) return;
    IntroSupport::Trigger(Goat_Anim, "Attack", kWho, "Goat_Anim");
    IntroSupport::Sound("GirlScream");
    IntroSupport::Trigger(HumanAnim, "Felldown", kWho, "HumanAnim");
    IntroSupport::SetActive(Des_Par, true, kWho, "Des_Par");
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
