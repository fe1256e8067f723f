/*
 * Writes the level's labels, switches its panels, and turns button presses into time scale
 * changes, scene loads and ad requests. Totals are read from LvlManager at each counter update,
 * while rewards are passed on to GameManager. Timed hints run as routines on this object, so
 * pausing or clearing for an end panel can stop them together. Panels and labels are reached
 * through handles, and an unset one is mostly logged once by field name rather than stopping the
 * game. Every way out of the level restores the time scale before loading.
 */
#include "game/GameSCripts/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/Cutscenes/IntroSkip.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/ReplayManager.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace engine;

namespace {

// Like the three helpers below, this falls back to 0 when no LvlManager is registered, so a
// counter can still be written, for example as 0 / 0.
int TotalCollectibles() {
    LvlManager* level = LvlManager::Instance.get();
    return level ? level->gettotalcollectibles() : 0;
}
int DestroyedProps() {
    LvlManager* level = LvlManager::Instance.get();
    return level ? level->DesCount : 0;
}
int PropsToDestroy() {
    LvlManager* level = LvlManager::Instance.get();
    return level ? level->BreakableItems : 0;
}
int TotalEnemies() {
    LvlManager* level = LvlManager::Instance.get();
    return level ? level->gettotalenemy() : 0;
}

// Returns nullptr after logging which call needed the manager, so callers test the result before
// using it.
GameManager* Game(const char* call) {
    GameManager* game = GameManager::Instance.get();
    if (!game) Log::error(std::string("UIManager: no GameManager for ") + call);
    return game;
}

// The ad manager decides whether an ad actually shows; the scene load never waits for it.
void ShowInterstitialAd() {
    if (AdManager* ads = AdManager::Instance.get()) ads->ShowInterstitialAd();
}

// `reward` runs only when the ad was watched to its reward; every caller passes the name "".
void ShowRewardedAd(std::function<void()> reward) {
    if (AdManager* ads = AdManager::Instance.get()) ads->ShowRewardedAd(std::move(reward), std::string());
}

// Scene numbers passed to the loading screen, or straight to the SceneManager when there is none.
constexpr int kGameplayScene = 3;
constexpr int kMainMenuScene = 1;

} // namespace

void UIManager::awake() {
    // Registered before any start: the level setup writes the counters from its own start.
    Instance = this;
}

void UIManager::start() {
    Instance = this;
    ShowLevelNumber();
}

void UIManager::ShowLevelNumber() {
    // The selected level id counts from 0, so id 4 is shown as 5.
    i = AppController::SelectedLevelId + 1;
    if (Text* t = Label(LevelNumber, "LevelNumber")) t->text = std::to_string(i);
}

// Switches a panel on or off. The field name is part of the log key, so each unset field is
// reported once, even when a hint sequence keeps asking for it.
void UIManager::Show(const Handle<GameObject>& panel, const char* field, bool active) {
    if (GameObject* o = panel.get()) {
        o->setActive(active);
        return;
    }
    Log::errorOnce(std::string("UIManager.") + field, std::string("UIManager: ") + field + " is not set");
}

// Finds a label for writing and reports an unset one as Show does. Callers must handle nullptr.
Text* UIManager::Label(const Handle<Text>& label, const char* field) {
    if (Text* t = label.get()) return t;
    Log::errorOnce(std::string("UIManager.") + field, std::string("UIManager: ") + field + " is not set");
    return nullptr;
}

void UIManager::PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(name);
}

void UIManager::StopSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopSound(name);
}

// ---- counters ------------------------------------------------------------------------------------

void UIManager::UpdateCounter(int count) {
    if (Text* t = Label(Counter, "Counter"))
        t->text = std::to_string(count) + " / " + std::to_string(TotalCollectibles());
}

// With 2 of 3 props destroyed the label reads 2 / 3. Both numbers come from LvlManager, so its
// count must be raised before this call.
void UIManager::UpdateDesCounter(int /*count*/) {
    if (Text* t = Label(CurrentDesObj, "CurrentDesObj"))
        // Smashing on past the goal is allowed (and counts), but "4 / 3" reads as a broken counter.
        t->text = std::to_string(std::min(DestroyedProps(), PropsToDestroy())) + " / " + std::to_string(PropsToDestroy());
}

void UIManager::UpdateGoatCounter(int killcount) {
    // Checked before the label lookup, so the other environments do not log an error for a label
    // they leave unset.
    if (AppController::SelectedEnvironment != 1) return;
    if (Text* t = Label(GoatEnemyCounter, "GoatEnemyCounter"))
        t->text = std::to_string(killcount) + " / " + std::to_string(TotalEnemies());
}

// The type is used directly as an index and the entry's cT is not compared, so the list must be in
// the order of the CollectableType values. This only switches icons on; nothing here hides the one
// shown before.
void UIManager::UpdateCollectibleImage(int type) {
    if (type < 0 || static_cast<size_t>(type) >= collectibles.size()) {
        Log::error("UIManager: no collectible icon for kind " + std::to_string(type) + " (" +
                   std::to_string(collectibles.size()) + " set)");
        return;
    }
    Show(collectibles[static_cast<size_t>(type)].Collectible, "collectibles", true);
}

// ---- objective hints -----------------------------------------------------------------------------

void UIManager::ObjFun() {
    // Started on this HUD, as the other intros are, so that stopAllRoutines in Pausebtn and
    // ClearForEndPanel reaches it.
    startRoutine(ObjPanels());
}
void UIManager::BeachObjFun() {
    startRoutine(BeachPanels());
}
void UIManager::FArmObjFun() {
    startRoutine(FarmObjPanels());
}
void UIManager::HouseObjFun() {
    startRoutine(HouseObjPanels());
}
void UIManager::HumanObj() {
    startRoutine(HumanObjective());
}

Routine UIManager::ObjPanels() {
    // The numbers are pairs: the delay before a panel, then how long it stays. Here the panels
    // show at 2 to 4, 6 to 8, 9 to 10.5 and 12 to 14 seconds.
    return FourHints({2, 2, 2, 2, 1, 1.5f, 1.5f, 2});
}
Routine UIManager::BeachPanels() {
    // Panels show at 2.5 to 3.5, 6 to 8, 9 to 10 and 11.5 to 13.5 seconds.
    return FourHints({2.5f, 1, 2.5f, 2, 1, 1, 1.5f, 2});
}
Routine UIManager::HouseObjPanels() {
    // Panels show at 3 to 4.5, 7 to 8.5, 9.5 to 11 and 12.5 to 14.5 seconds. FarmObjPanels uses
    // the same waits, so a change to one does not reach the other.
    return FourHints({3, 1.5f, 2.5f, 1.5f, 1, 1.5f, 1.5f, 2});
}
Routine UIManager::FarmObjPanels() {
    return FourHints({3, 1.5f, 2.5f, 1.5f, 1, 1.5f, 1.5f, 2});
}

// The waits are taken by value because a coroutine keeps its own copy of such parameters. A
// reference would dangle once the calling function had returned and its temporary array was gone.
Routine UIManager::FourHints(std::array<float, 8> waits) {
    struct Hint {
        Handle<GameObject>* panel;
        const char* field;
    };
    // Holds pointers to the handles, so each panel is looked up when its turn comes and not when
    // the sequence starts.
    const Hint hints[] = {{&PickThingsPanel, "PickThingsPanel"},
                          {&HomePanel, "HomePanel"},
                          {&DestroyThingsPanel, "DestroyThingsPanel"},
                          {&EnemyPanel, "EnemyPanel"}};
    for (size_t h = 0; h < 4; ++h) {
        // Hint h uses waits 2h and 2h + 1, so the third panel takes entries 4 and 5. An unset
        // panel is logged but its waits still pass, keeping the later hints on time.
        co_await WaitSeconds(waits[h * 2]);
        Show(*hints[h].panel, hints[h].field, true);
        co_await WaitSeconds(waits[h * 2 + 1]);
        Show(*hints[h].panel, hints[h].field, false);
    }
}

Routine UIManager::HumanObjective() {
    Show(GoatCatchPanel, "GoatCatchPanel", true);
    co_await WaitSeconds(2);
    Show(GoatCatchPanel, "GoatCatchPanel", false);
}

// ---- warnings ------------------------------------------------------------------------------------

void UIManager::DangerFun() {
    // Stays up until NotDangerFun or ClearForEndPanel hides it, as no timer runs for it.
    Show(DangerPanel, "DangerPanel", true);
}
void UIManager::NotDangerFun() {
    Show(DangerPanel, "DangerPanel", false);
}
void UIManager::LowTime() {
    // Within this class only ClearForEndPanel takes this warning down again.
    Show(LessTimePanel, "LessTimePanel", true);
}
void UIManager::PikupImage() {
    startRoutine(PickImage());
}

Routine UIManager::PickImage() {
    Show(PickUpImage, "PickUpImage", true);
    co_await WaitSeconds(2.5);
    Show(PickUpImage, "PickUpImage", false);
}

// ---- pause ---------------------------------------------------------------------------------------

void UIManager::Pausebtn() {
    // Tested before anything changes, so an intercepted press leaves the time scale, the hints and
    // the pause panel untouched.
    if (ReplayManager::Intercepted("Pausebtn")) return; // pausing a replay ends it
    _gamePaused = true;
    stopAllRoutines(); // not resumed: a hint on screen stays on screen
    Time::setTimeScale(0.0f);
    Show(_pausePanel, "_pausePanel", true);
}

void UIManager::resume() {
    if (ReplayManager::Intercepted("resume")) return;
    PlaySound("Btn1Sound");
    _gamePaused = false;
    // Goes to 1 whatever the scale was before the pause, since Pausebtn does not remember it.
    Time::setTimeScale(1.0f);
    Show(_pausePanel, "_pausePanel", false);
}

// ---- end panels ----------------------------------------------------------------------------------

void UIManager::ClearForEndPanel() {
    stopAllRoutines(); // a hint sequence still under way would bring its next hint back
    // Uses the handles directly instead of Show, so a panel that this level leaves unset is
    // skipped without an error. The pause panel and the end panels themselves are not in the list.
    for (const Handle<GameObject>* panel : {&PickThingsPanel, &HomePanel, &DestroyThingsPanel, &EnemyPanel,
                                            &GoatCatchPanel, &PickUpImage, &DangerPanel, &LessTimePanel})
        if (GameObject* o = panel->get()) o->setActive(false);
    for (const auto& hud : _levelHuds)
        if (GameObject* o = hud.get()) o->setActive(false);
}

// ---- leaving the level ---------------------------------------------------------------------------

void UIManager::LoadScene(int sceneNum) {
    if (Loading* loading = _loading.get()) {
        loading->LoadScene(sceneNum);
        return;
    }
    // Without a loading screen the player must still get out of the level.
    Log::errorOnce("UIManager._loading", "UIManager: _loading is not set; switching scenes directly");
    SceneManager::instance().loadScene(sceneNum);
}

// The selected level id is left as it is, so the gameplay scene comes up with the same level.
// StuckHelp::AcceptRelaxed relies on this when it restarts through here.
void UIManager::RestartBtn() {
    ShowInterstitialAd();
    PlaySound("Btn2Sound");
    StopSound("YouWin");
    StopSound("YouLose");
    IntroSkip::MarkRetry(); // the same level again: its intro was seen
    Time::setTimeScale(1.0f);
    LoadScene(kGameplayScene);
}

void UIManager::NextBtn() {
    ShowInterstitialAd();
    StopSound("YouWin");
    PlaySound("Btn2Sound");
    // Raised before the load so that the new scene starts with it. No upper limit is applied here;
    // ShowLevelNumber is called again once the level setup has corrected the id.
    AppController::SelectedLevelId += 1;
    // The loading screen's first wait is in scaled time: a load started while paused would never go on.
    Time::setTimeScale(1.0f);
    LoadScene(kGameplayScene);
}

void UIManager::HomeBtn() {
    ShowInterstitialAd();
    StopSound("YouWin");
    PlaySound("Btn3Sound");
    Time::setTimeScale(1.0f);
    LoadScene(kMainMenuScene);
}

// ---- rewarded ads --------------------------------------------------------------------------------

void UIManager::ShowRewardedExtraLifeAd() {
    // The reward may run after the HUD has been destroyed by a scene change. The callback
    // therefore captures a handle and looks the HUD up again instead of keeping a raw this; the
    // other two ads do the same.
    Handle<UIManager> self(this);
    ShowRewardedAd([self] {
        if (UIManager* hud = self.get()) hud->ExtraLife();
    });
}

void UIManager::ShowRewardedDoubleRewardAd() {
    Handle<UIManager> self(this);
    ShowRewardedAd([self] {
        if (UIManager* hud = self.get()) hud->DoubleRwrd();
    });
}

void UIManager::ShowRewardedTrippleRewardAd() {
    Handle<UIManager> self(this);
    ShowRewardedAd([self] {
        if (UIManager* hud = self.get()) hud->TrippleRwrd();
    });
}

void UIManager::ExtraLife() {
    // Only this reward asks ReplayManager first; the two prize rewards go straight to GameManager.
    if (ReplayManager::Intercepted("ExtraLife")) return;
    if (GameManager* game = Game("ExtraLife")) game->GetRevive();
}

void UIManager::DoubleRwrd() {
    if (GameManager* game = Game("DoubleRwrd")) game->Reward2x();
}

void UIManager::TrippleRwrd() {
    if (GameManager* game = Game("TrippleRwrd")) game->Reward3x();
}

// The private lists, the loading screen and the pause flag are visited along with the public
// references. Instance is left out because awake sets it.
void UIManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_pausePanel", _pausePanel);
    v("UI", UI);
    v("HumanControls", HumanControls);
    v("LevelCompletePanel", LevelCompletePanel);
    v("LevelFailedPanel", LevelFailedPanel);
    v("CharacterUnlocked", CharacterUnlocked);
    v("Counter", Counter);
    v("GoatEnemyCounter", GoatEnemyCounter);
    v("LevelNumber", LevelNumber);
    v("CurrentDesObj", CurrentDesObj);
    v("CollectObjective", CollectObjective);
    v("collectibles", collectibles);
    v("_levelHuds", _levelHuds);
    v("_loading", _loading);
    v("TotalPrizeText", TotalPrizeText);
    v("FadeImage", FadeImage);
    v("PickThingsPanel", PickThingsPanel);
    v("HomePanel", HomePanel);
    v("DestroyThingsPanel", DestroyThingsPanel);
    v("EnemyPanel", EnemyPanel);
    v("GoatCatchPanel", GoatCatchPanel);
    v("CountingPanel", CountingPanel);
    v("DangerPanel", DangerPanel);
    v("LessTimePanel", LessTimePanel);
    v("PickUpImage", PickUpImage);
    v("OverallUi", OverallUi);
    v("UnlockedCharImg", UnlockedCharImg);
    v("UnlockedCharName", UnlockedCharName);
    v("NewModeUnlockPanel", NewModeUnlockPanel);
    v("AdText", AdText);
    v("AdText2", AdText2);
    v("i", i);
    v("_gamePaused", _gamePaused);
}
