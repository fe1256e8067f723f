/*
 * Runs the map, chapter and level choice and hands the result to the gameplay scene through
 * AppController's static fields. Confirming a map opens the levels panel and refreshes its buttons
 * from the stored progress of that map. A click on a level reaches SelectLevel, which records the
 * id and sets isclicked; StartBtn then keeps that choice or derives a level from the completed
 * count, and loads scene 3. The map must be selected before the buttons are refreshed, because
 * both sides look up progress by AppController::SelectedEnvironment.
 */
#include "game/GameSCripts/LevelSelection/LevelSelectionManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/SceneManager.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/LevelSelection/ChapterBtn.h"
#include "game/GameSCripts/LevelSelection/LevelSelectBtn.h"
#include "game/GameSCripts/LevelSelection/MapSelectBtn.h"
#include "game/GameSCripts/Mainmenu/MainManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"

#include <algorithm>

using engine::Log;
using engine::PrefsStore;

namespace {
int completed(int map) {
    return PrefsStore::instance().getInt("uLevels" + std::to_string(map), 0);
}
} // namespace

void LevelSelectionManager::awake() {
    Instance = this;
}

// Begins with map 0 selected and no level clicked, so StartBtn derives the level until SelectLevel
// runs. The tutorial test is for the key's presence, so a stored value of 0 also counts as done.
void LevelSelectionManager::start() {
    isclicked = false;
    SelectMap(0);
    if (!PrefsStore::instance().hasKey("TutorialDone")) Tutorial();
}

void LevelSelectionManager::SelectMap(int id) {
    menu::PlaySound("Btn2Sound");
    // Both copies of the map id are written before the map buttons refresh, so an outline drawn
    // from either one follows the new map.
    AppController::SelectedEnvironment = id;
    SelectedEnvironment = id;
    for (const auto& b : _mapBtns)
        if (b) b->RefreshOutline();
}

void LevelSelectionManager::MapOk(MapSelectBtn& _MSB) {
    // Has to precede the level refresh below, which reads the completed count of whichever map is
    // selected at that moment.
    SelectMap(_MSB.id);
    Log::warning("AppController.SelectedEnvironment : " + std::to_string(AppController::SelectedEnvironment));
    menu::SetActive(_levelsPanel, true);
    menu::SetActive(_modePanel, false);
    initLevelsUiWithoutSpawning();
}

// The error is reached only when no button carries the id; the selected map and the panels then
// stay as they were.
void LevelSelectionManager::MapOk(int mapId) {
    for (const auto& b : _mapBtns)
        if (b && b->id == mapId) return MapOk(*b);
    Log::error("LevelSelectionManager: no map button " + std::to_string(mapId));
}

// A missing panel gives nullptr silently, while an id that no button carries is logged as well.
// The overloads that take an id do nothing on nullptr.
ChapterBtn* LevelSelectionManager::FindChapter(int chapterId) const {
    if (!_chapterPanel) return nullptr;
    for (auto* c : _chapterPanel->getComponentsInChildren<ChapterBtn>(true))
        if (c->id == chapterId) return c;
    Log::error("LevelSelectionManager: no chapter button " + std::to_string(chapterId));
    return nullptr;
}

void LevelSelectionManager::SelectChapter(ChapterBtn& _cb) {
    menu::PlaySound("Btn2Sound");
    AppController::SelectedChapter = _cb.id;
    Log::info("AppController.SelectedChapter : " + std::to_string(_cb.id));
}

void LevelSelectionManager::SelectChapter(int chapterId) {
    if (ChapterBtn* c = FindChapter(chapterId)) SelectChapter(*c);
}

// Unlike SelectChapter, this also moves on to the levels panel. It does not refresh the level
// buttons, which keep the state of their last UpdateUI.
void LevelSelectionManager::ChapterNextBtn(ChapterBtn& _cb) {
    menu::SetActive(_chapterPanel, false);
    menu::SetActive(_levelsPanel, true);
    menu::PlaySound("Btn2Sound");
    AppController::SelectedChapter = _cb.id;
    Log::info("AppController.SelectedChapter : " + std::to_string(_cb.id));
}

void LevelSelectionManager::ChapterNextBtn(int chapterId) {
    if (ChapterBtn* c = FindChapter(chapterId)) ChapterNextBtn(*c);
}

void LevelSelectionManager::SelectLevel(int _id) {
    // Tells StartBtn to keep this level instead of deriving one from progress.
    isclicked = true;
    menu::PlaySound("Btn1Sound");
    AppController::SelectedLevelId = _id;
    // All buttons are told, not just the clicked one, because each compares the id with its own
    // and so the previous outline goes out.
    for (const auto& b : _levelselctBtns)
        if (b) b->UpdateOutline(_id);
}

void LevelSelectionManager::StartBtn() {
    AdManager::Instance->ShowInterstitialAd();
    menu::PlaySound("Btn2Sound");
    MainManager::_fromMainMenu = false;
    const int u = completed(AppController::SelectedEnvironment);
    // With nothing completed, level 0 is the one open level, so it is used whether or not a level
    // was clicked.
    if (u == 0) {
        AppController::SelectedLevelId = 0;
    } else if (!isclicked) {
        // The first level not yet completed; a map played to its end replays its last level.
        const int last = _levelselctBtns.empty() ? u : static_cast<int>(_levelselctBtns.size()) - 1;
        // The count doubles as the id of the next level: 4 completed gives id 4. With 30 buttons
        // and 30 completed, the limit gives id 29. An empty list uses the count itself as the
        // limit, which avoids an id of -1.
        AppController::SelectedLevelId = std::min(u, last);
    }
    if (Loading* loading = _loadingScreen.get()) {
        loading->LoadScene(3);
    } else {
        Log::errorOnce("LevelSelectionManager._loadingScreen",
                       "LevelSelectionManager: _loadingScreen is not set; switching directly");
        engine::SceneManager::instance().loadScene(3);
    }
}

void LevelSelectionManager::BackBtn() {
    engine::SceneManager::instance().loadScene(1);
    menu::PlaySound("Btn3Sound");
}

void LevelSelectionManager::BackBtn1() {
    auto& store = PrefsStore::instance();
    for (const auto& b : _levelselctBtns) {
        if (!b) continue;
        if (completed(b->id - 1) >= 2) store.setInt("Mode" + std::to_string(b->id), 1);
    }
    menu::PlaySound("Btn3Sound");
}

void LevelSelectionManager::ADLink() {
    MenuNotice::OpenLink(_linkNotice.get(), StoreLinks::OtherAppUrl(StoreLinks::Load()));
}

void LevelSelectionManager::Tutorial() {
    for (const auto& f : _fingerImages)
        menu::SetActive(f, true);
}

void LevelSelectionManager::UpdateOutlineOnStart(int id) {
    Log::info(std::to_string(completed(id) + 1));
}

void LevelSelectionManager::UpdateSlider() {}

// A button's place in the list becomes its id, and an empty entry still uses up its number.
// Outlines wait for a second pass because UpdateUI assigns the id they are compared with and hides
// the outline through ChangeUI.
void LevelSelectionManager::initLevelsUiWithoutSpawning() {
    for (size_t i = 0; i < _levelselctBtns.size(); ++i)
        if (LevelSelectBtn* b = _levelselctBtns[i].get()) b->UpdateUI(static_cast<int>(i), *this);
    // Until a level is clicked, the outline marks the level start would play.
    for (const auto& b : _levelselctBtns)
        if (b) b->UpdateOutlineCrntLevel();
    PointAtNextLevel();
}

// Moves the finger under the button of the next level to play. The empty-list check comes first
// because the clamp needs an upper bound of at least 0; with 12 buttons and 12 completed levels,
// the finger rests on index 11. If that entry is empty, the finger stays where it was.
void LevelSelectionManager::PointAtNextLevel() {
    engine::GameObject* finger = _levelFinger.get();
    if (!finger || _levelselctBtns.empty()) return;
    const int last = static_cast<int>(_levelselctBtns.size()) - 1;
    const int next = std::clamp(completed(AppController::SelectedEnvironment), 0, last);
    if (LevelSelectBtn* b = _levelselctBtns[static_cast<size_t>(next)].get())
        finger->transform().setParent(&b->gameObject().transform(), false);
}

void LevelSelectionManager::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_modePanel", _modePanel);
    v("_levelsPanel", _levelsPanel);
    v("_chapterPanel", _chapterPanel);
    v("_mapBtns", _mapBtns);
    v("_levelBtn", _levelBtn);
    v("_adBtn", _adBtn);
    v("_loading", _loading);
    v("_loadingScreen", _loadingScreen);
    v("_levelselctBtns", _levelselctBtns);
    v("_fingerImages", _fingerImages);
    v("_levelFinger", _levelFinger);
    v("isclicked", isclicked);
    v("BreifDiscriptiontext", BreifDiscriptiontext);
    v("ShortHeadingText", ShortHeadingText);
    v("my_LevelCardList", my_LevelCardList);
    v("SelectedEnvironment", SelectedEnvironment);
    v("CrntPage", CrntPage);
    v("_linkNotice", _linkNotice);
}
