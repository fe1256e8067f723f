/*
 * Enters the two player controllers and two camera components into the registry, with the
 * controllers' methods reachable by name. The lookup of the first name guards all four entries.
 */
#include "game/Player/RegisterPlayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Player/CamAssistant.h"
#include "game/Player/FreeLookCamControl.h"
#include "game/Player/HumanPlayerController.h"
#include "game/Player/PlayerController.h"

void registerPlayer(engine::ComponentRegistry& r) {
    if (r.find("PlayerController")) return; // once per process

    r.add<PlayerController>("PlayerController")
        .method("Die", &PlayerController::Die)
        .method("GoatJump", &PlayerController::GoatJump)
        .method("JumpController", &PlayerController::JumpController)
        .method("WinController", &PlayerController::WinController)
        .method("PlayFootSound", &PlayerController::PlayFootSound);

    // GoatJump and WinController appear under both controllers. They don't clash, because each is
    // chained onto its own type's entry.
    r.add<HumanPlayerController>("HumanPlayerController")
        .method("KillGoats", &HumanPlayerController::KillGoats)
        .method("GoatJump", &HumanPlayerController::GoatJump)
        .method("WinController", &HumanPlayerController::WinController)
        .method("PlayHumanFootSound", &HumanPlayerController::PlayHumanFootSound);

    // The camera components expose no methods by name.
    r.add<FreeLookCamControl>("FreeLookCamControl");
    r.add<CamAssistant>("CamAssistant");
}
