/*
 * Enters the player controllers, the cameras and the motion effects in the component registry
 * under string names. The controllers also expose functions by name, while most effects need only
 * their type. The last entry is a static setting and not a component.
 */
#include "game/Player/RegisterPlayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Player/CamAssistant.h"
#include "game/Player/BoostTrail.h"
#include "game/Player/CameraShake.h"
#include "game/Player/CarrySway.h"
#include "game/Player/ChunkSpray.h"
#include "game/Player/CoinGlints.h"
#include "game/Player/FootDust.h"
#include "game/Player/HomeGlow.h"
#include "game/Player/InvisibleShimmer.h"
#include "game/Player/MotionSettings.h"
#include "game/Player/ParticleBudget.h"
#include "game/Player/SecondaryMotion.h"
#include "game/Player/SmashReaction.h"
#include "game/Player/SquashStretch.h"
#include "game/Player/FreeLookCamControl.h"
#include "game/Player/HumanPlayerController.h"
#include "game/Player/PlayerController.h"

void registerPlayer(engine::ComponentRegistry& r) {
    // PlayerController is the first entry added below and stands for the whole list, so the check
    // and that entry must keep the same name.
    if (r.find("PlayerController")) return; // once per process

    r.add<PlayerController>("PlayerController")
        .method("Die", &PlayerController::Die)
        .method("GoatJump", &PlayerController::GoatJump)
        .method("JumpController", &PlayerController::JumpController)
        .method("WinController", &PlayerController::WinController)
        .method("PlayFootSound", &PlayerController::PlayFootSound);

    // GoatJump and WinController are also bound on PlayerController. The names do not clash
    // because each is chained to its own type's entry and points at that class's function.
    r.add<HumanPlayerController>("HumanPlayerController")
        .method("KillGoats", &HumanPlayerController::KillGoats)
        .method("GoatJump", &HumanPlayerController::GoatJump)
        .method("WinController", &HumanPlayerController::WinController)
        .method("PlayHumanFootSound", &HumanPlayerController::PlayHumanFootSound);

    r.add<FreeLookCamControl>("FreeLookCamControl");
    r.add<CamAssistant>("CamAssistant");

    // The look and feel: effects and motion on top of what the game does.
    r.add<SquashStretch>("SquashStretch");
    r.add<FootDust>("FootDust");
    r.add<SmashReaction>("SmashReaction");
    r.add<ChunkSpray>("ChunkSpray");
    r.add<ParticleBudget>("ParticleBudget");
    r.add<CoinGlints>("CoinGlints");
    r.add<HomeGlow>("HomeGlow");
    r.add<SecondaryMotion>("SecondaryMotion");
    r.add<CarrySway>("CarrySway");
    r.add<BoostTrail>("BoostTrail");
    r.add<InvisibleShimmer>("InvisibleShimmer");
    // AddTrauma is the one function bound by name in this group; the other effects here are
    // registered by type alone.
    r.add<CameraShake>("CameraShake").method("AddTrauma", &CameraShake::AddTrauma);
    // There is no object to hold this flag, so it is registered by owner name, field name and
    // address. The codec's type has to match the field, here bool.
    r.addStatic("MotionSettings", "reducedMotion", &MotionSettings::reducedMotion, engine::codecFor<bool>());
}
