/*
 * Makes the intro components known to the registry by name.
 */
#include "game/Cutscenes/RegisterCutscenes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Cutscenes/Beachcutscene.h"
#include "game/Cutscenes/CutSceneGoat.h"
#include "game/Cutscenes/FarmcutScene.h"
#include "game/Cutscenes/Housecutscene.h"

void registerCutscenes(engine::ComponentRegistry& r) {
    // The first name registered stands for the whole group, so further intros belong below this
    // check.
    if (r.find("CutSceneGoat")) return; // once per process
    r.add<CutSceneGoat>("CutSceneGoat");
    r.add<Beachcutscene>("Beachcutscene");
    // Shootinggoat is also registered by name, besides being scheduled in FarmcutScene::start().
    r.add<FarmcutScene>("FarmcutScene").method("Shootinggoat", &FarmcutScene::Shootinggoat);
    r.add<Housecutscene>("Housecutscene");
}
