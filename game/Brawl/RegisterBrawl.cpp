/*
 * Makes the brawl components known to the engine's registry under fixed string names, together
 * with the methods that can be reached by name.
 */
#include "game/Brawl/RegisterBrawl.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Brawl/BrawlStage.h"
#include "game/Brawl/BrawlerAI.h"
#include "game/Brawl/CharController.h"
#include "game/Brawl/FighterController.h"
#include "game/Brawl/FistStrike.h"
#include "game/Brawl/HitController.h"

void registerBrawl(engine::ComponentRegistry& r) {
    // HitController stands for the whole set, so it has to remain among the types added below, or
    // the guard would stop working.
    if (r.find("HitController")) return; // once per process

    r.add<CharController>("CharController").method("Die", &CharController::Die);
    // The base is given as a string and has to match the name CharController is registered under
    // above.
    r.add<FighterController>("FighterController")
        .base("CharController")
        .method("WinAnimation", &FighterController::WinAnimation)
        .method("PressAttack", &FighterController::PressAttack);
    r.add<HitController>("HitController")
        .staticField("hit", &HitController::hit)
        .method("Attack", &HitController::Attack)
        .method("Revive", &HitController::Revive)
        .method("Die", &HitController::Die)
        .method("UpdateCanHit", &HitController::UpdateCanHit)
        .method("UpdateTeamColour", &HitController::UpdateTeamColour);
    r.add<FistStrike>("FistStrike");
    r.add<BrawlerAI>("BrawlerAI");
    r.add<BrawlStage>("BrawlStage");
}
