/*
 * Fills the engine's component registry with the game's types, so that they can be found by name.
 * A few types are added here directly, and the rest come from one register function per area,
 * which all receive the same registry. The presence of AppController marks the work as done, so a
 * repeated call changes nothing.
 */
#include "game/GameRegistry.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Ads/RegisterAds.h"
#include "game/Brawl/RegisterBrawl.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/Loading.h"
#include "game/GameSCripts/Splash.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/RegisterLevelSpine.h"
#include "game/GameSCripts/RegisterLevelUi.h"
#include "game/GameSCripts/RegisterMenus.h"
#include "game/GameSCripts/RegisterReplay.h"
#include "game/GameSCripts/RegisterShop.h"
#include "game/Cutscenes/RegisterCutscenes.h"
#include "game/Enemies/RegisterEnemies.h"
#include "game/Photo/RegisterPhoto.h"
#include "game/Player/RegisterPickups.h"
#include "game/Player/RegisterPlayer.h"
#include "game/Player/RegisterWorldProps.h"

void registerGameComponents() {
    auto& r = engine::ComponentRegistry::instance();
    // AppController is the first type added below, which makes it a fit marker; if it is ever
    // renamed or moved to an area's function, this test has to follow.
    if (r.find("AppController")) return; // once per process
    // Lives until the function returns, so it also spans the types added by the register functions
    // at the end. It has to stay ahead of the first add().
    const engine::ComponentRegistry::ModuleScope gameTypes(r, "game");

    // Each static field is given by its address, so access by name reaches the one process-wide
    // value, not a copy in some instance. The quoted names are separate from the C++ ones and do
    // not follow when a member is renamed.
    r.add<AppController>("AppController")
        .staticField("SelectedEnvironment", &AppController::SelectedEnvironment)
        .staticField("SelectedLevelId", &AppController::SelectedLevelId)
        .staticField("SelectedChapter", &AppController::SelectedChapter)
        .staticField("ischarunlock", &AppController::ischarunlock)
        .staticField("selectedweapon", &AppController::selectedweapon)
        .staticField("selectedcharacter", &AppController::selectedcharacter)
        .staticField("selectedchar", &AppController::selectedchar)
        .staticField("selectedMap", &AppController::selectedMap)
        .staticField("mode", &AppController::mode)
        .staticField("selectedlevel", &AppController::selectedlevel)
        .staticField("_mainMenuScene", &AppController::_mainMenuScene)
        .staticField("_characterSelectionScene", &AppController::_characterSelectionScene)
        .staticField("isgamestarted", &AppController::isgamestarted);

    r.add<Loading>("Loading").method("LoadScene", &Loading::LoadScene);
    r.add<Splash>("Splash");

    r.add<PlayerSelManager>("PlayerSelManager")
        .staticField("SelectedPlayerNum", &PlayerSelManager::SelectedPlayerNum)
        .staticField("AdsToWatchNum", &PlayerSelManager::AdsToWatchNum);

    registerLevelSpine(r);
    registerLevelUi(r);
    registerAds(r);
    registerMenus(r);
    registerShop(r);
    registerPlayer(r);
    registerPickups(r);
    registerWorldProps(r);
    registerEnemies(r);
    registerCutscenes(r);
    registerBrawl(r);
    registerPhoto(r);
    registerReplay(r);
}
