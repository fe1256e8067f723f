#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Loading.h"
#include "game/GameSCripts/Mainmenu/MenuNotice.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"
#include "game/GameSCripts/Scriptables/LevelCardList.h"

#include <vector>

class MapSelectBtn;
class ChapterBtn;
class LevelSelectBtn;

/// The level-selection screen: a map, optionally a chapter, and a level, then the gameplay scene.
/// The choice goes to the gameplay scene in AppController.SelectedEnvironment and SelectedLevelId.
class LevelSelectionManager : public engine::Behaviour {
  public:
    static inline engine::Handle<LevelSelectionManager> Instance;

    engine::Handle<engine::GameObject> _modePanel, _levelsPanel, _chapterPanel;
    std::vector<engine::Handle<MapSelectBtn>> _mapBtns;
    engine::Handle<engine::GameObject> _levelBtn, _adBtn;        ///< not used by the code
    engine::Handle<Loading> _loading, _loadingScreen;            ///< the start button uses _loadingScreen
    std::vector<engine::Handle<LevelSelectBtn>> _levelselctBtns; ///< in level order: place = level id
    std::vector<engine::Handle<engine::GameObject>> _fingerImages;
    /// The tutorial pointer that goes onto the level start would play (it keeps its place on the card).
    engine::Handle<engine::GameObject> _levelFinger;
    bool isclicked = false; ///< a level was clicked on this screen
    engine::Handle<engine::Text> BreifDiscriptiontext, ShortHeadingText; ///< not filled by the code
    CatalogueRef<LevelCardList> my_LevelCardList;                        ///< not read
    int SelectedEnvironment = 0;
    int CrntPage = 0; ///< not used
    /// Tells the player the address of a store page that could not be opened.
    engine::Handle<MenuNotice> _linkNotice;

    void SelectMap(int id);
    void MapOk(MapSelectBtn& _MSB);
    /// MapOk for the map button with this id (buttons bind by number).
    void MapOk(int mapId);
    void SelectChapter(ChapterBtn& _cb);
    void SelectChapter(int chapterId);
    void ChapterNextBtn(ChapterBtn& _cb);
    void ChapterNextBtn(int chapterId);
    void SelectLevel(int _id);
    /// Starts the chosen level (or the first one not completed) through the loading screen.
    void StartBtn();
    /// Back to the main menu at once.
    void BackBtn();
    /// From the levels back to the maps: opens every map whose previous map has two completed levels.
    void BackBtn1();
    void ADLink();
    void Tutorial();
    void UpdateOutlineOnStart(int id);
    void UpdateSlider();
    /// Refreshes every level button for the selected map.
    void initLevelsUiWithoutSpawning();

    void awake() override;
    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    ChapterBtn* FindChapter(int chapterId) const;
    void PointAtNextLevel();
};
