/*
 * Binds the menu, reward and level-selection components to string names, so that a type, its
 * callable methods and its shared statics can be reached by text. One guarded pass makes a chain
 * per type: add names the component, and the method and staticField calls hung on it attach a
 * string to a member's address. Nothing here creates a component or calls a bound method. The
 * order of the chains matters in one respect: the guard at the top looks for the name that the
 * first chain adds.
 */
#include "game/GameSCripts/RegisterMenus.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/GameSCripts/LevelSelection/ChapterBtn.h"
#include "game/GameSCripts/LevelSelection/LevelSelectBtn.h"
#include "game/GameSCripts/LevelSelection/LevelSelectionManager.h"
#include "game/GameSCripts/LevelSelection/LockedCue.h"
#include "game/GameSCripts/LevelSelection/MapSelectBtn.h"
#include "game/GameSCripts/Mainmenu/AvatarsSel.h"
#include "game/GameSCripts/Mainmenu/CharacterSelection.h"
#include "game/GameSCripts/Mainmenu/MainManager.h"
#include "game/GameSCripts/Mainmenu/MainMenuPalyer.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"
#include "game/GameSCripts/Mainmenu/PanelSwitch.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/GameSCripts/Mainmenu/PlayerStatus.h"
#include "game/GameSCripts/Mainmenu/ShowcaseTurn.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"
#include "game/GameSCripts/Rewards/DailyReward.h"
#include "game/GameSCripts/Rewards/DailyRewardManager.h"
#include "game/GameSCripts/Rewards/RewardAdPanels.h"
#include "game/GameSCripts/Rewards/RewardBox.h"
#include "game/GameSCripts/Rewards/SpinManager.h"
#include "game/GameSCripts/Rewards/SpinWheel.h"
#include "game/GameSCripts/Rewards/WheelRim.h"

void registerMenus(engine::ComponentRegistry& r) {
    // MainManager stands for the whole set: the first call does not find it and goes on to
    // register it, a second call finds it and returns before adding anything. PlayerSelManager
    // could not serve as this key, because it already has an entry on the first call and the
    // function would return with nothing registered. The key must stay a name that nothing
    // registers earlier.
    if (r.find("MainManager")) return; // once per process

    using MM = MainManager;
    // String and member pointer are tied only by standing side by side. Renaming a C++ method
    // breaks the build at its pointer, but a changed string still compiles and no longer matches a
    // lookup by the old name, so a leading underscore or an odd spelling is part of the name.
    r.add<MainManager>("MainManager")
        .method("PlayBtn", &MM::PlayBtn)
        .method("CharacterSelection", &MM::CharacterSelection)
        .method("PlayerSelspanel", &MM::PlayerSelspanel)
        .method("BackButton", &MM::BackButton)
        .method("Settingbtn", &MM::Settingbtn)
        .method("BackBtn", &MM::BackBtn)
        .method("DailyReward", &MM::DailyReward)
        .method("Rateus", &MM::Rateus)
        .method("RateInGame", &MM::RateInGame)
        .method("MoreGames", &MM::MoreGames)
        .method("TutorialFn", &MM::TutorialFn)
        .method("ShowRewardedFreeCoinsAd", &MM::ShowRewardedFreeCoinsAd)
        .method("FreeCoinsAddMainMenu", &MM::FreeCoinsAddMainMenu)
        .method("ShowRewardedFreeSpinAd", &MM::ShowRewardedFreeSpinAd)
        .method("_1FreeSpin", &MM::_1FreeSpin)
        .staticField("Instance", &MM::Instance)
        .staticField("_fromMainMenu", &MM::_fromMainMenu);

    // Listing a static does more than name it: registered statics count in the state hash that a
    // playback must reproduce, which is why the replay manager registers none. A static added to
    // these chains should hold the same value whether a run is being played or watched.
    r.add<AvatarsSel>("AvatarsSel")
        .method("SelectAvatar", &AvatarsSel::SelectAvatar)
        .method("SaveName", &AvatarsSel::SaveName)
        .method("LoadStats", &AvatarsSel::LoadStats)
        .method("ChangeName", &AvatarsSel::ChangeName)
        .staticField("selectedAvatar", &AvatarsSel::selectedAvatar);
    r.add<MainMenuPalyer>("MainMenuPalyer")
        .method("ActiveBullets", &MainMenuPalyer::ActiveBullets)
        .method("DeActiveBullets", &MainMenuPalyer::DeActiveBullets);
    r.add<PanelSwitch>("PanelSwitch").method("Switch", &PanelSwitch::Switch);
    // Registered by type name alone; with no method bound, there is nothing on it to call by text.
    r.add<ShowcaseTurn>("ShowcaseTurn");
    // openerProgram is declared by StoreLinks, which gets no entry of its own here, so it is filed
    // under MenuNotice and has to be looked up there.
    r.add<MenuNotice>("MenuNotice")
        .method("Close", &MenuNotice::Close)
        .staticField("openerProgram", &StoreLinks::openerProgram);

    r.add<DailyRewardManager>("DailyRewardManager").method("Claim", &DailyRewardManager::Claim);
    r.add<DailyReward>("DailyReward").method("UpdateInfo", &DailyReward::UpdateInfo);
    r.add<RewardBox>("RewardBox")
        .method("GiveCash", &RewardBox::GiveCash)
        .method("GiveXP", &RewardBox::GiveXP)
        .method("OK", &RewardBox::OK);
    r.add<SpinManager>("SpinManager")
        .method("UseFreeSpin", &SpinManager::UseFreeSpin)
        .method("UsePaidSpin", &SpinManager::UsePaidSpin)
        .method("OpenSpinPanel", &SpinManager::OpenSpinPanel)
        .method("CloseSpinPanel", &SpinManager::CloseSpinPanel)
        .method("UpdateText", &SpinManager::UpdateText);
    r.add<SpinWheel>("SpinWheel")
        .method("Spin", &SpinWheel::Spin)
        .method("FinishNow", &SpinWheel::FinishNow)
        .method("HideRewardPanel", &SpinWheel::HideRewardPanel)
        .method("initProbaility", &SpinWheel::initProbaility);
    r.add<WheelRim>("WheelRim").method("Arrange", &WheelRim::Arrange);
    using RAP = RewardAdPanels;
    // FreeCoinsAddMainMenu and _1FreeSpin are bound on MainManager too, and UnlockWithAd on
    // PlayerSelManager below. A method string belongs to the type named in add, so the component
    // type decides which one is meant. The static is "instance" here but "Instance" on
    // MainManager: each string follows its member's own case.
    r.add<RewardAdPanels>("RewardAdPanels")
        .method("CheckAndGiveReward", &RAP::CheckAndGiveReward)
        .method("FreeCoinsAddMainMenu", &RAP::FreeCoinsAddMainMenu)
        .method("FreeCoinsAddGamePLay", &RAP::FreeCoinsAddGamePLay)
        .method("DoubleReward", &RAP::DoubleReward)
        .method("ExtraLife", &RAP::ExtraLife)
        .method("UnlockWithAd", &RAP::UnlockWithAd)
        .method("_1FreeSpin", &RAP::_1FreeSpin)
        .method("FreeSpin", &RAP::FreeSpin)
        .method("PlayerFast", &RAP::PlayerFast)
        .method("PlayerRocket", &RAP::PlayerRocket)
        .method("TrippleReward", &RAP::TrippleReward)
        .method("DoubleRewardFreeM", &RAP::DoubleRewardFreeM)
        .method("ExtraTime", &RAP::ExtraTime)
        .method("Reward", &RAP::Reward)
        .method("RewardSuccess", &RAP::RewardSuccess)
        .method("SkippedAd", &RAP::SkippedAd)
        .method("NoAdAvailable", &RAP::NoAdAvailable)
        .staticField("instance", &RAP::instance);

    // The game's registry adds PlayerSelManager with its two selection statics first; this adds the rest.
    using PS = PlayerSelManager;
    // This relies on add extending an entry that already exists; if it started a fresh one, the
    // statics bound earlier would be lost. SelectedPlayerNum also matters to replays: it is the
    // last of the seven numbers in a recording's selection and the player part of the best run's
    // file name.
    r.add<PlayerSelManager>("PlayerSelManager")
        .method("nextPlayer", &PS::nextPlayer)
        .method("PreviousPlayer", &PS::PreviousPlayer)
        .method("ChangePlayerType", &PS::ChangePlayerType)
        .method("OpenSide", &PS::OpenSide)
        .method("UpdatePlayer", &PS::UpdatePlayer)
        .method("UpdateStats", &PS::UpdateStats)
        .method("CheckPlayerStatus", &PS::CheckPlayerStatus)
        .method("Buy", &PS::Buy)
        .method("UnlockWithAd", &PS::UnlockWithAd)
        .method("PlayerUnlockingWithCoins", &PS::PlayerUnlockingWithCoins)
        .method("PlayerUnlockingUiWithAd", &PS::PlayerUnlockingUiWithAd)
        .method("UnlockWithAdFun", &PS::UnlockWithAdFun)
        .method("UnlockWithCoinsFun", &PS::UnlockWithCoinsFun)
        .method("UnlockWithLevelsFun", &PS::UnlockWithLevelsFun)
        .method("SelectButtonFn", &PS::SelectButtonFn)
        .method("SelectBtn2", &PS::SelectBtn2)
        .method("WatchAdToUnlock", &PS::WatchAdToUnlock)
        .staticField("Instance", &PS::Instance)
        .staticField("SelectedPlayerNum", &PS::SelectedPlayerNum)
        .staticField("AdsToWatchNum", &PS::AdsToWatchNum);
    r.add<PlayerStatus>("PlayerStatus");
    r.add<CharacterSelection>("CharacterSelection").staticField("Instance", &CharacterSelection::Instance);

    using LSM = LevelSelectionManager;
    // The casts on MapOk, SelectChapter and ChapterNextBtn pick the version that takes one int.
    // For an overloaded name, a bare member address does not tell the compiler which function is
    // meant.
    r.add<LevelSelectionManager>("LevelSelectionManager")
        .method("SelectMap", &LSM::SelectMap)
        .method("MapOk", static_cast<void (LSM::*)(int)>(&LSM::MapOk))
        .method("SelectChapter", static_cast<void (LSM::*)(int)>(&LSM::SelectChapter))
        .method("ChapterNextBtn", static_cast<void (LSM::*)(int)>(&LSM::ChapterNextBtn))
        .method("SelectLevel", &LSM::SelectLevel)
        .method("StartBtn", &LSM::StartBtn)
        .method("BackBtn", &LSM::BackBtn)
        .method("BackBtn1", &LSM::BackBtn1)
        .method("ADLink", &LSM::ADLink)
        .method("Tutorial", &LSM::Tutorial)
        .method("UpdateOutlineOnStart", &LSM::UpdateOutlineOnStart)
        .method("UpdateSlider", &LSM::UpdateSlider)
        .staticField("Instance", &LSM::Instance);
    r.add<MapSelectBtn>("MapSelectBtn").method("Refresh", &MapSelectBtn::Refresh);
    r.add<ChapterBtn>("ChapterBtn").method("Refresh", &ChapterBtn::Refresh);
    r.add<LockedCue>("LockedCue").method("Play", &LockedCue::Play);
    r.add<LevelSelectBtn>("LevelSelectBtn")
        .method("SelectLevel", &LevelSelectBtn::SelectLevel)
        .method("UpdateOutlineCrntLevel", &LevelSelectBtn::UpdateOutlineCrntLevel)
        .method("UpdateOutline", &LevelSelectBtn::UpdateOutline)
        .method("ChangeUI", &LevelSelectBtn::ChangeUI);
}
