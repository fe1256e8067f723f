/*
 * Runs a gameplay level from its start to its result panel. start switches on the mode object of
 * the selected map, and SpawnPlayers creates the character that the cameras, the minimap, the
 * boosts and the end sequences then use through ActivePlayer. Win and LvlFailed end the level;
 * `_isGameRunning`, `_levelWon` and `_levelLost` decide which of them, or a revive, may still act.
 * Anything that takes time runs as a routine, so state can change at each wait and handles are
 * read again afterwards. Missing scene objects are skipped or logged, and the level carries on
 * without them.
 */
#include "game/GameSCripts/GameManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/AdNetwork.h"
#include "engine/packages/CameraBrain.h"
#include "engine/packages/Minimap.h"
#include "engine/packages/VirtualCamera.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/Cutscenes/IntroSkip.h"
#include "game/Enemies/EnemyCollectiveController.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/LateBound.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/StuckHelp.h"
#include "game/GameSCripts/UIManager.h"

#include <filesystem>

using namespace engine;

namespace {

constexpr int kGameplayScene = 3;
constexpr int kMainMenuScene = 1;

// ---- HUD -------------------------------------------------------------------------------------------

UIManager* Hud() {
    UIManager* hud = UIManager::Instance.get();
    if (!hud) Log::errorOnce("GameManager.UIManager", "GameManager: no UIManager in the scene; the HUD is left alone");
    return hud;
}

// Takes a pointer to member so that the panel is read from the live HUD at the moment of the call.
// A missing HUD is logged once; an empty panel handle is skipped silently.
void HudShow(Handle<GameObject> UIManager::*panel, bool active) {
    if (UIManager* hud = Hud())
        if (GameObject* o = (hud->*panel).get()) o->setActive(active);
}

void HudText(Handle<Text> UIManager::*label, const std::string& text) {
    if (UIManager* hud = Hud())
        if (Text* t = (hud->*label).get()) t->text = text;
}

void SetActive(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) o->setActive(active);
}

// The speed-boost sparkle rides on the character it boosts (a metre up, at the playable root's scale).
void AttachToRunner(const Handle<GameObject>& effect, const Handle<GameObject>& runner) {
    GameObject* fx = effect.get();
    GameObject* player = runner.get();
    if (!fx || !player) return;
    fx->transform().setParent(&player->transform(), false);
    // Dividing by the character's world scale cancels it: at scale 2 the local offset is 0.5 and
    // the local scale 0.5, which comes out as one metre up and normal size. The floor of 0.001
    // keeps a flattened axis from dividing by zero.
    const glm::vec3 scale = glm::max(glm::abs(player->transform().lossyScale()), glm::vec3(1e-3f));
    fx->transform().setLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f) / scale);
    fx->transform().setLocalScale(glm::vec3(1.0f) / scale);
}

// ---- sounds and coins ------------------------------------------------------------------------------

void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(name);
}

void StopSound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->StopSound(name);
}

CurrencyManager* Currency() {
    CurrencyManager* c = CurrencyManager::instance.get();
    if (!c) Log::errorOnce("GameManager.CurrencyManager", "GameManager: no CurrencyManager; the prize is not paid");
    return c;
}

void HideBannerAd() {
    if (AdManager* ads = AdManager::Instance.get()) ads->HideBannerAd();
}

// ---- the player characters, the allies squad, the camera rig and the minimap ----------------------
// The player controllers are built separately and reached by their registered names
// (PlayerController, HumanPlayerController, InvisiblePlayer): until one is there, its call does nothing.

Component* BabyPlayer(const Handle<GameObject>& player) { return LateBound::component(player.get(), "PlayerController"); }
Component* HumanPlayer(const Handle<GameObject>& player) { return LateBound::component(player.get(), "HumanPlayerController"); }

// Null when the field cannot be read or holds no live animator, so callers test the result before
// using it.
Animator* AnimatorField(Component* controller, const char* field) {
    auto anim = LateBound::get<Handle<Animator>>(controller, field);
    return anim ? anim->get() : nullptr;
}

void ActivateField(Component* controller, const char* field) {
    if (auto object = LateBound::get<Handle<GameObject>>(controller, field))
        if (GameObject* o = object->get()) o->setActive(true);
}

void SetSpeed(Component* controller, float speed) { LateBound::write(controller, "speed", speed); }

// The allies squad fills SpawnPos[1..] with extra babies.
void SpawnEnemies(const Handle<GameObject>& controller, const std::vector<Handle<GameObject>>& spawnPos) {
    GameObject* o = controller.get();
    auto* squad = o ? o->getComponent<EnemyCollectiveController>() : nullptr;
    // The squad may sit on another object than the one given, so the registered one is the
    // fallback.
    if (!squad) squad = EnemyCollectiveController::Instance.get();
    if (!squad) {
        // Position 0 belongs to the player, so a missing squad matters only when there are further
        // positions to fill.
        if (spawnPos.size() > 1)
            Log::errorOnce("GameManager.SpawnEnemies", "GameManager: no allies squad; no extra babies spawned");
        return;
    }
    squad->SpawnEnemies(spawnPos);
}

// The rig's virtual cameras both follow and aim at the character; a camera object without one is left.
void SetCameraTargets(const Handle<GameObject>& camera, GameObject* target) {
    if (GameObject* o = camera.get())
        if (auto* rig = o->getComponent<engine::VirtualCamera>()) rig->setTarget(target);
}
void EnableCameraBrain(const Handle<GameObject>& mainCam) {
    if (GameObject* o = mainCam.get())
        if (auto* brain = o->getComponent<engine::CameraBrain>()) brain->setEnabled(true);
}

// The minimap object carries the canvas and the map; without one the level simply has no minimap.
void SetMinimapCanvas(const Handle<GameObject>& minimap, bool enabled) {
    if (GameObject* o = minimap.get())
        if (auto* map = o->getComponentInChildren<engine::Minimap>(true)) map->setCanvasEnabled(enabled);
}
void SetMinimapTarget(const Handle<GameObject>& minimap, GameObject* target) {
    if (GameObject* o = minimap.get())
        if (auto* map = o->getComponentInChildren<engine::Minimap>(true)) map->setTarget(target);
}

// Copies position and rotation only; the object keeps its own scale and parent.
void MoveTo(const Handle<GameObject>& object, const Transform& to) {
    if (GameObject* o = object.get()) {
        o->transform().setPosition(to.position());
        o->transform().setRotation(to.rotation());
    }
}

bool TemplateExists(const std::string& path) {
    // The error_code overload makes a file system error read as "no such template" instead of
    // throwing in the middle of a spawn.
    std::error_code ec;
    auto file = Assets::resolve(path);
    return file && std::filesystem::is_regular_file(*file, ec);
}

} // namespace

// ---- lifecycle ---------------------------------------------------------------------------------------

void GameManager::awake() {
    // Published before any start: the level setup and the timer look for it from theirs.
    Instance = this;
    // A map with no mode object would leave the scene without a level: play map 0 instead.
    const int side = AppController::SelectedEnvironment;
    // The negative test comes first because the cast would turn -1 into a huge index. An empty
    // list is left alone here, since there is no map 0 to fall back on, and start logs it.
    if (!_gameModes.empty() && (side < 0 || static_cast<size_t>(side) >= _gameModes.size())) {
        Log::error("GameManager: no mode object for map " + std::to_string(side) + " (" +
                   std::to_string(_gameModes.size()) + " set); playing map 0");
        AppController::SelectedEnvironment = 0;
    }
}

void GameManager::onEnable() {
    // Clearing first keeps this manager at one subscription, so that one time-up cannot start two
    // failure sequences. `this` is the owner key by which the handler is found again.
    B_Timer::OnTimeUp.unsubscribeAll(this);
    B_Timer::OnTimeUp.subscribe([this] { TimesUp(); }, this);
}

// OnTimeUp is static and outlives the scene, while the handler captures `this`; left subscribed,
// it would call into a destroyed manager.
void GameManager::onDisable() { B_Timer::OnTimeUp.unsubscribeAll(this); }

void GameManager::onDestroy() { B_Timer::OnTimeUp.unsubscribeAll(this); }

void GameManager::start() {
    HideBannerAd();
    Instance = this;
    // The map's canvas stays off until SpawnPlayers has a character for it to follow.
    SetMinimapCanvas(MiniMapObj, false);
    if (AudioManager::instance) {
        StopSound("MainMenu");
        PlaySound("Game");
    }
    // The HIDE and SPEED boosts cost no ad and have no limit: a number on their badges (Adcounter,
    // Adcounter2) read as uses left that never went down, so the badges keep their scene text.
    const int side = AppController::SelectedEnvironment;
    // The range is checked again because awake corrects it only when the list has entries; an
    // empty handle in the list ends in the error below as well.
    if (side >= 0 && static_cast<size_t>(side) < _gameModes.size() && _gameModes[static_cast<size_t>(side)])
        _gameModes[static_cast<size_t>(side)]->setActive(true);
    else
        Log::error("GameManager: no mode object for map " + std::to_string(side) + "; no level is set up");
    startRoutine(TimeToStart());
}

// Shows "00 : 05" down to "00 : 00", one second each, six in all. It drives the label only: no
// other step waits for it, and it leaves `_isGameRunning` alone.
Routine GameManager::TimeToStart() {
    SetActive(MainTImeImg, true);
    for (int i = 5; i >= 0; --i) {
        if (TimeStart) TimeStart->text = "00 : 0" + std::to_string(i);
        co_await WaitSeconds(1);
    }
}

// ---- time up -----------------------------------------------------------------------------------------

void GameManager::TimesUp() { startRoutine(TimesComp()); }
void GameManager::TimeDone() { TimesUp(); }

// The level is not lost until the 2 s notice is over. A win inside that time stands, because
// LvlFailed ignores a level already won.
Routine GameManager::TimesComp() {
    SetActive(Timesuppanel, true);
    SetActive(Joystick, false);
    co_await WaitSeconds(2);
    SetActive(Timesuppanel, false);
    LvlFailed();
}

// ---- winning -----------------------------------------------------------------------------------------

void GameManager::LvlComplete() { Win(false); }
void GameManager::HumanLevelComp() { Win(true); }

// The flags, the unlock of the next level and the StuckHelp call are settled here at once, and
// only the show is left to the routine, so leaving during its waits does not lose the progress.
// While a revive offer is open `_isGameRunning` is false too, so a win reported then is dropped.
void GameManager::Win(bool humanSide) {
    if (!_isGameRunning) return; // at most once, and never after a loss
    _isGameRunning = false;
    _levelWon = true;
    // One line a run can be judged by (soak runs and a person reading the log).
    Log::info("GameManager: level " + std::to_string(AppController::SelectedLevelId) + " of map " +
              std::to_string(AppController::SelectedEnvironment) + " won");
    _checkLevelCompletePref();
    StuckHelp::LevelWon();
    SetActive(hitBtn, false);
    startRoutine(humanSide ? _HumanlevelWinco() : _levelCompleteCo());
    StopSound("Deaths");
}

// The stored number is the newest unlocked level, and a missing key reads as 0. With 3 stored,
// winning level 3 stores 4, while winning level 1 changes nothing.
void GameManager::_checkLevelCompletePref() {
    PrefsStore& prefs = PrefsStore::instance();
    const std::string key = LevelsKey(AppController::SelectedEnvironment);
    // Only the newest unlocked level unlocks the next one; replaying an older level stores nothing.
    if (prefs.getInt(key, 0) == AppController::SelectedLevelId) prefs.setInt(key, AppController::SelectedLevelId + 1);
}

// Only places Wincam at the character; the win routines switch it on a second later. vcamera1
// takes over the main camera's pose first, so the shot begins from the current view.
void GameManager::WinCameraShot() {
    if (GameObject* player = ActivePlayer.get()) MoveTo(Wincam, player->transform());
    if (GameObject* cam = MainCam.get()) MoveTo(vcamera1, cam->transform());
    SetActive(vcamera1, true);
    EnableCameraBrain(MainCam);
}

// Camera move for 1 s, celebration for 3 s, then the result panel and the prize. ActivePlayer is
// looked up after the first wait, not before it, because a raw component pointer kept across a
// wait could outlive its object.
Routine GameManager::_levelCompleteCo() {
    StopSound("Game");
    PlaySound("Wins");
    HudShow(&UIManager::LessTimePanel, false);
    HudShow(&UIManager::DangerPanel, false);
    HudShow(&UIManager::OverallUi, false);
    WinCameraShot();
    co_await WaitSeconds(1);

    SetActive(Wincam, true);
    Component* player = BabyPlayer(ActivePlayer);
    LateBound::call(player, "WinController");
    ActivateField(player, "GrafftiParticle");
    co_await WaitSeconds(3);

    if (AppController::SelectedLevelId == 1) UnlockCharacter(0);
    if (AppController::SelectedLevelId == 2) HudShow(&UIManager::NewModeUnlockPanel, true);
    ShowEndPanel(&UIManager::LevelCompletePanel);
    PayPrize();
    co_await WaitSeconds(1);
}

// The same timeline as _levelCompleteCo for the human controller: it also fires the animator's
// "Win" trigger, its unlock goes to side 1, and it announces no new mode.
Routine GameManager::_HumanlevelWinco() {
    StopSound("Game");
    PlaySound("Wins");
    HudShow(&UIManager::OverallUi, false);
    HudShow(&UIManager::LessTimePanel, false);
    WinCameraShot();
    co_await WaitSeconds(1);

    SetActive(Wincam, true);
    Component* player = HumanPlayer(ActivePlayer);
    if (Animator* anim = AnimatorField(player, "HumanAnim")) anim->setTrigger("Win");
    LateBound::call(player, "WinController");
    ActivateField(player, "GrafftiParticle");
    co_await WaitSeconds(3);

    if (AppController::SelectedLevelId == 1) UnlockCharacter(1);
    ShowEndPanel(&UIManager::LevelCompletePanel);
    PayPrize();
    co_await WaitSeconds(1);
}

// The key joins the side and the character index: side 0 gives "0Cars1", side 1 gives "1Cars1".
// The closing 1 matches the catalogue entry read below, so the two must change together.
void GameManager::UnlockCharacter(int side) {
    PrefsStore& prefs = PrefsStore::instance();
    const std::string key = std::to_string(side) + "Cars1";
    if (prefs.getInt(key, 0) != 0) return; // already owned: no panel
    // Stored before the catalogue is checked, so the character is owned even when its panel cannot
    // be shown.
    prefs.setInt(key, 1);
    const auto* list = My_PlayerCardList ? &My_PlayerCardList->side(side) : nullptr;
    if (!list || list->size() < 2) {
        Log::error("GameManager: the player catalogue has no character 1 for side " + std::to_string(side) +
                   "; the unlock panel is not shown");
        return;
    }
    const PlayerCardList::PlayerData& unlocked = (*list)[1];
    if (UIManager* hud = Hud()) {
        if (Image* img = hud->UnlockedCharImg.get()) img->sprite = unlocked.PlayerIcon;
        if (Text* name = hud->UnlockedCharName.get()) name->text = PlayerTypeName(unlocked.Name);
        if (GameObject* panel = hud->CharacterUnlocked.get()) panel->setActive(true);
    }
}

// Sets TotalCoins afresh, and MultiplyReward later builds on that value, so this has to come
// first. A roll of 700 with a LevelPrize of 300 gives 1000; a relaxed level scales the whole sum,
// roll included, and drops the fraction. Without a level setup the roll alone is paid.
void GameManager::PayPrize() {
    LvlManager* level = LvlManager::Instance.get();
    if (!level) Log::errorOnce("GameManager.LvlManager", "GameManager: no level setup; the prize has no level part");
    TotalCoins = Random::range(500, 1000) + (level ? level->LevelPrize : 0);
    // A relaxed retry (more time) pays less.
    if (level && level->relaxed) TotalCoins = static_cast<int>(TotalCoins * StuckHelp::kRelaxedPrizeFactor);
    HudText(&UIManager::TotalPrizeText, std::to_string(TotalCoins));
    if (CurrencyManager* c = Currency()) c->AddCurrency(c->_coinsPref, TotalCoins);
}

void GameManager::Reward2x() { startRoutine(MultiplyReward(2)); }
void GameManager::Reward3x() { startRoutine(MultiplyReward(3)); }

// For a prize of 800 tripled, 1600 is added to the 800 already paid, and TotalCoins becomes 2400.
Routine GameManager::MultiplyReward(int factor) {
    // The balance takes the difference at once: leaving the scene during the wait must not lose the
    // prize already paid, and a refused subtraction must not pay it twice. The label follows 1 s later.
    if (CurrencyManager* c = Currency()) c->AddCurrency(c->_coinsPref, TotalCoins * (factor - 1));
    TotalCoins *= factor;
    co_await WaitSeconds(1);
    HudText(&UIManager::TotalPrizeText, std::to_string(TotalCoins));
}

// ---- losing ------------------------------------------------------------------------------------------

void GameManager::LvlFailed() {
    // Tested before anything else, so a late call leaves the win's cameras, panels and sounds
    // untouched.
    if (_levelWon) {
        // A late failure (a delayed hazard) must not turn a won level into a lost one.
        Log::info("GameManager: LvlFailed after the level was won; ignored");
        return;
    }
    // Several paths lead here, such as the timer, a declined revive or a hazard. This flag keeps
    // the log line and the StuckHelp count to one per level.
    if (!_levelLost) {
        Log::info("GameManager: level " + std::to_string(AppController::SelectedLevelId) + " of map " +
                  std::to_string(AppController::SelectedEnvironment) + " lost");
        StuckHelp::LevelLost();
    }
    GameObject* player = ActivePlayer.get();
    SetActive(Wincam, true);
    // The character may be gone by now; the camera moves are then skipped, but the level still
    // ends.
    if (player) MoveTo(Wincam, player->transform());
    SetCameraTargets(vcamera1, player);
    if (player) MoveTo(vcamera1, player->transform());
    SetActive(vcamera1, true);
    // From here on Win does nothing, and the flag on the next line makes GetRevive refuse as well.
    _isGameRunning = false;
    _levelLost = true;
    // The offer is over however the level was lost: its panel must not wait on under the failure.
    stopRoutine(_reviveRoutine);
    SetActive(RevivePanel, false);
    HudShow(&UIManager::OverallUi, false);
    HudShow(&UIManager::DangerPanel, false);
    startRoutine(_levelFailed());
    PlaySound("YouLose");
    StopSound("YouWin");
}

// Leaves 5 s for the failure shot before the panel; the game music, unless already stopped, plays
// until then.
Routine GameManager::_levelFailed() {
    HudShow(&UIManager::LessTimePanel, false);
    co_await WaitSeconds(5);
    ShowEndPanel(&UIManager::LevelFailedPanel);
    StopSound("Game");
}

void GameManager::ShowEndPanel(Handle<GameObject> UIManager::*panel) {
    SetActive(RevivePanel, false);
    SetActive(Timesuppanel, false);
    SetActive(MainTImeImg, false);
    // The minimap's canvas draws above the HUD's: it goes, or it would stick out beside the panel.
    SetActive(MiniMapObj, false);
    if (UIManager* hud = Hud()) hud->ClearForEndPanel();
    // Comes last, so that none of the clearing above can take the requested panel down again.
    HudShow(panel, true);
}

// ---- revive ------------------------------------------------------------------------------------------

void GameManager::RevPanel() {
    StopSound("Game");
    stopRoutine(_reviveRoutine);
    _reviveRoutine = startRoutine(_RevivePlayer());
}

// Without an ad system no ad can be on screen, so the answer is false and the decline countdown
// runs normally.
bool GameManager::FullScreenAdOnShow() const {
    auto* ads = gameObject().world().findSystem<engine::AdNetwork>();
    return ads && ads->fullScreenOnShow() != nullptr;
}

// One revive offer from start to finish. RevPanel keeps its handle in `_reviveRoutine` so that
// accepting, losing or a newer offer can stop it at any wait; if none does, it declines by itself.
Routine GameManager::_RevivePlayer() {
    co_await WaitSeconds(1);
    _isGameRunning = false;
    SetActive(Joystick, false);
    // Each offer starts whole, whatever an earlier one left behind.
    SetActive(RevBtn, true);
    SetActive(NothanksBtn, false);
    if (ReviveFillImage) ReviveFillImage->setFillAmount(1.0f);
    SetActive(RevivePanel, true);
    // Seconds left on the ring; times 0.5 that is the fill, so 2.0 is a full ring. "No thanks"
    // appears once x is down to 0.8 (fill 0.4), about 1.2 s in, and the revive button goes when x
    // reaches 0.
    float x = 2.0f;
    // The ring drains with play time: at time scale 0 the frames pass but x stays.
    do {
        x -= Time::deltaTime();
        co_await NextFrame{};
        if (ReviveFillImage) ReviveFillImage->setFillAmount(x * 0.5f);
    } while (x > 0.8f);
    SetActive(NothanksBtn, true);
    while (x > 0.0f) {
        x -= Time::deltaTime();
        co_await NextFrame{};
        if (ReviveFillImage) ReviveFillImage->setFillAmount(x * 0.5f);
    }
    SetActive(RevBtn, false);

    // Only "No thanks" is left: an offer nobody answers must not hold the level for ever. A
    // rewarded ad still on screen may yet revive, so its time does not count, and the wait
    // starts again once it has gone (its reward arrives a frame or two after it closes).
    float left = _reviveDeclineAfter;
    // A `_reviveDeclineAfter` of 0 or less skips the wait and declines at once.
    while (left > 0.0f) {
        co_await NextFrame{};
        left = FullScreenAdOnShow() ? _reviveDeclineAfter : left - Time::deltaTime();
    }
    Log::info("GameManager: the revive offer ran out");
    // Must stay the last statement: it leads to LvlFailed, which stops this very routine.
    NoThanks();
}

void GameManager::GetRevive() {
    if (_levelWon || _levelLost) {
        // A reward that arrives after the level ended must not restart the clock.
        Log::info("GameManager: GetRevive after the level ended; ignored");
        return;
    }
    stopRoutine(_reviveRoutine); // revived: the offer must not run out and decline itself
    SetActive(RevivePanel, false);
    Component* player = BabyPlayer(ActivePlayer);
    ActivateField(player, "RebornEffect");
    if (Animator* anim = AnimatorField(player, "PlayerAnim")) anim->setBool("Idle", true);
    // Lets Win count again after the offer had switched it off.
    _isGameRunning = true;
    SetActive(UIBtnPan, true);
    SetActive(Joystick, true);
}

// A declined offer is an ordinary loss, whether it was turned down or ran out.
void GameManager::NoThanks() { LvlFailed(); }

// ---- spawning ----------------------------------------------------------------------------------------

void GameManager::SpawnPlayers(const std::vector<Handle<GameObject>>& SpawnPos, int x) {
    // `x` is the character's index in the catalogue of this side. SpawnPos[0] places the player,
    // and the whole list then goes on to the allies squad.
    const int side = AppController::SelectedEnvironment;
    const char* sideName = side != 0 ? "HumanData" : "BabyData";
    const PlayerCardList::PlayerData* entry = nullptr;
    if (!My_PlayerCardList) {
        Log::errorOnce("GameManager.My_PlayerCardList", "GameManager: My_PlayerCardList is not set; spawning a placeholder player");
    } else {
        const auto& list = My_PlayerCardList->side(side);
        // An empty catalogue also ends up here: x becomes 0, `entry` stays null, and a placeholder
        // named "Player" is spawned.
        if (x < 0 || static_cast<size_t>(x) >= list.size()) {
            Log::error("GameManager: no character " + std::to_string(x) + " in " + sideName + " (" +
                       std::to_string(list.size()) + " there); spawning character 0");
            x = 0;
        }
        if (!list.empty()) entry = &list[static_cast<size_t>(x)];
    }

    GameObject* player = nullptr;
    // The file is looked for first, so a missing template gives one warning and a placeholder. The
    // null test further down also covers a template that exists but yields no object.
    if (entry && TemplateExists(entry->Template)) {
        player = Instantiate::fromTemplate(entry->Template);
    } else if (entry) {
        Log::warningOnce("GameManager.template." + entry->Template,
                         "GameManager: no template \"" + entry->Template + "\"; spawning a placeholder " +
                             PlayerTypeName(entry->Name));
    }
    if (!player) {
        // A plain stand-in keeps the level playable: enemies and pickups look for the "Player" tag.
        player = gameObject().world().createObject(entry ? PlayerTypeName(entry->Name) : std::string("Player"));
        player->setTag("Player");
    }
    if (!SpawnPos.empty() && SpawnPos[0]) {
        player->transform().setPosition(SpawnPos[0]->transform().position());
        player->transform().setRotation(SpawnPos[0]->transform().rotation());
    } else {
        Log::error("GameManager: no spawn point 0; the player starts at the origin");
    }
    // Set before the squad, cameras and minimap are started. Winning, losing, reviving and the
    // boosts all find the character through this handle.
    ActivePlayer = player;

    // The squad's object is switched on before it is asked to spawn.
    SetActive(My_EnemyCollectiveController, true);
    SpawnEnemies(My_EnemyCollectiveController, SpawnPos);
    SetActive(PlayerFollowCam, true);
    SetCameraTargets(PlayerFollowCam, player);
    SetMinimapCanvas(MiniMapObj, true);
    SetActive(MiniMapObj, true);
    SetMinimapTarget(MiniMapObj, player);
}

// ---- boosts and buttons ------------------------------------------------------------------------------

void GameManager::InvisblePlayer() { LateBound::call(LateBound::first("InvisiblePlayer"), "Invisibility"); }
void GameManager::IncreasePlayersSpeed() { startRoutine(PlayerSpeeding()); }
// The baby, goat and general speed buttons share one routine, since all of them drive
// PlayerController; only the human has its own.
void GameManager::SpeedyBaby() { startRoutine(PlayerSpeeding()); }
void GameManager::SpeedyGoat() { startRoutine(PlayerSpeeding()); }
void GameManager::HumanSpeedyPlayer() { startRoutine(HumanPlayerSpeeding()); }
void GameManager::PlayerIsJumping() { startRoutine(PlayerJumping()); }

Routine GameManager::PlayerSpeeding() {
    // A copy, so that after the 4 s the speed is reset on the character that was boosted, even if
    // ActivePlayer has changed. The controller and animator are looked up again at each step
    // because either may be gone after the wait.
    Handle<GameObject> playerObject = ActivePlayer;
    SetSpeed(BabyPlayer(playerObject), 10.0f);
    if (Animator* anim = AnimatorField(BabyPlayer(playerObject), "PlayerAnim")) {
        anim->setFloat("SpeedMultipliers", 1.6f);
        anim->setBool("Charge", true);
    }
    AttachToRunner(FastRunParticle, playerObject);
    SetActive(FastRunParticle, true);
    co_await WaitSeconds(4);
    if (Animator* anim = AnimatorField(BabyPlayer(playerObject), "PlayerAnim")) anim->setBool("Charge", false);
    SetActive(FastRunParticle, false);
    // The boost ends on fixed values (1.2 here, speed 5 below), not on those found at its start,
    // so a new normal speed for the character has to be entered here too.
    if (Animator* anim = AnimatorField(BabyPlayer(playerObject), "PlayerAnim")) anim->setFloat("SpeedMultipliers", 1.2f);
    SetSpeed(BabyPlayer(playerObject), 5.0f);
}

// As PlayerSpeeding, but on HumanPlayerController and its "HumanAnim", with a boosted speed of 9
// instead of 10.
Routine GameManager::HumanPlayerSpeeding() {
    Handle<GameObject> playerObject = ActivePlayer;
    SetSpeed(HumanPlayer(playerObject), 9.0f);
    if (Animator* anim = AnimatorField(HumanPlayer(playerObject), "HumanAnim")) {
        anim->setFloat("SpeedMultipliers", 1.6f);
        anim->setBool("Charge", true);
    }
    AttachToRunner(FastRunParticle, playerObject);
    SetActive(FastRunParticle, true);
    co_await WaitSeconds(4);
    if (Animator* anim = AnimatorField(HumanPlayer(playerObject), "HumanAnim")) anim->setBool("Charge", false);
    SetActive(FastRunParticle, false);
    if (Animator* anim = AnimatorField(HumanPlayer(playerObject), "HumanAnim")) anim->setFloat("SpeedMultipliers", 1.2f);
    SetSpeed(HumanPlayer(playerObject), 5.0f);
}

Routine GameManager::PlayerJumping() {
    PlaySound("Btn1Sound");
    LateBound::call(BabyPlayer(ActivePlayer), "JumpController");
    co_await WaitSeconds(0.1);
}

void GameManager::GoatJumping() {
    PlaySound("PewPew");
    LateBound::call(BabyPlayer(ActivePlayer), "GoatJump");
}

// Calls the same method name as GoatJumping, but on the human controller.
void GameManager::HumanPlayerJumping() {
    PlaySound("PewPew");
    LateBound::call(HumanPlayer(ActivePlayer), "GoatJump");
}

// Only fires the animation trigger; unlike HumanAttack, it calls no controller method.
void GameManager::AttackingGoat() {
    if (Animator* anim = AnimatorField(BabyPlayer(ActivePlayer), "PlayerAnim")) anim->setTrigger("AttackTrigger");
}

void GameManager::HumanAttack() { LateBound::call(HumanPlayer(ActivePlayer), "KillGoats"); }

// ---- leaving -----------------------------------------------------------------------------------------

void GameManager::Restart() {
    IntroSkip::MarkRetry(); // the same level again: its intro was seen
    // The time scale belongs to Time and not to the scene, so a value left by a pause would carry
    // over and hold up the waits of the new run. The selected map and level are static in
    // AppController, so the reload plays the same level.
    Time::setTimeScale(1.0f);
    SceneManager::instance().loadScene(kGameplayScene);
}

void GameManager::Selectunlockedchar() {
    // Static, so it outlasts this scene; it is set before either way of loading the menu.
    AppController::ischarunlock = true;
    if (Loading* loading = _loadingScreen.get()) {
        loading->LoadScene(kMainMenuScene);
        return;
    }
    Log::errorOnce("GameManager._loadingScreen", "GameManager: _loadingScreen is not set; switching scenes directly");
    SceneManager::instance().loadScene(kMainMenuScene);
}

// Besides the scene's references this exposes the run state, such as `_isGameRunning` and
// ActivePlayer. `_reviveRoutine` stays out, as it only refers to a routine in progress.
void GameManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("MainCam", MainCam);
    v("PlayerFollowCam", PlayerFollowCam);
    v("vcamera1", vcamera1);
    v("Wincam", Wincam);
    v("My_PlayerCardList", My_PlayerCardList);
    v("My_EnemyCollectiveController", My_EnemyCollectiveController);
    v("ActivePlayer", ActivePlayer);
    v("_gameModes", _gameModes);
    v("TotalCoins", TotalCoins);
    v("Joystick", Joystick);
    v("hitBtn", hitBtn);
    v("NothanksBtn", NothanksBtn);
    v("RevBtn", RevBtn);
    v("ReviveFillImage", ReviveFillImage);
    v("RevivePanel", RevivePanel);
    v("Timesuppanel", Timesuppanel);
    v("UIBtnPan", UIBtnPan);
    v("TimeStart", TimeStart);
    v("MainTImeImg", MainTImeImg);
    v("FastRunParticle", FastRunParticle);
    v("MiniMapObj", MiniMapObj);
    v("_loadingScreen", _loadingScreen);
    v("PlayerTeam", PlayerTeam);
    v("Adcounter", Adcounter);
    v("Adcounter2", Adcounter2);
    v("_isGameRunning", _isGameRunning);
    v("_levelWon", _levelWon);
    v("_levelLost", _levelLost);
    v("_reviveDeclineAfter", _reviveDeclineAfter);
}
