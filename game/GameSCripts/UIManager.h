#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Loading.h"
#include "game/GameSCripts/Scriptables/CollectableType.h"

#include <array>
#include <vector>

/// The level's screen layer: counters, objective hints, warnings, pause, the end panels' buttons and
/// the rewarded-ad buttons. It decides nothing about winning or losing; the level setup counts and the
/// game manager shows and hides the end panels through the references held here.
class UIManager : public engine::Behaviour {
  public:
    /// One collectible kind and its objective icon (the level setup's copy holds the template instead).
    struct Collectibles {
        CollectableType cT = CollectableType::Ball;
        engine::Handle<engine::GameObject> Collectible;
        void visitFields(engine::FieldVisitor& v) {
            v("cT", cT);
            v("Collectible", Collectible);
        }
    };

    static inline engine::Handle<UIManager> Instance;

    engine::Handle<engine::GameObject> _pausePanel;
    engine::Handle<engine::GameObject> UI; ///< baby-side controls
    engine::Handle<engine::GameObject> HumanControls;
    engine::Handle<engine::GameObject> LevelCompletePanel;
    engine::Handle<engine::GameObject> LevelFailedPanel;
    engine::Handle<engine::GameObject> CharacterUnlocked;
    engine::Handle<engine::Text> Counter;          ///< collect counter "3 / 4"
    engine::Handle<engine::Text> GoatEnemyCounter; ///< catch counter (human side)
    engine::Handle<engine::Text> LevelNumber;      ///< 1-based
    engine::Handle<engine::Text> CurrentDesObj;    ///< destroy counter
    engine::Handle<engine::Text> CollectObjective;
    engine::Handle<engine::Text> TotalPrizeText;
    engine::Handle<engine::Image> FadeImage;
    engine::Handle<engine::GameObject> PickThingsPanel;
    engine::Handle<engine::GameObject> HomePanel;
    engine::Handle<engine::GameObject> DestroyThingsPanel;
    engine::Handle<engine::GameObject> EnemyPanel;
    engine::Handle<engine::GameObject> GoatCatchPanel;
    engine::Handle<engine::GameObject> CountingPanel;
    engine::Handle<engine::GameObject> DangerPanel;
    engine::Handle<engine::GameObject> LessTimePanel;
    engine::Handle<engine::GameObject> PickUpImage;
    engine::Handle<engine::GameObject> OverallUi;
    engine::Handle<engine::Image> UnlockedCharImg;
    engine::Handle<engine::Text> UnlockedCharName;
    engine::Handle<engine::GameObject> NewModeUnlockPanel;
    engine::Handle<engine::Text> AdText;
    engine::Handle<engine::Text> AdText2;
    bool _gamePaused = false;

    /// Collect counter: count + " / " + the level's pickup points.
    void UpdateCounter(int count);
    /// Destroy counter from the level's own counts; the argument is ignored.
    void UpdateDesCounter(int count);
    /// Catch counter, on the human side with map 1 only: killcount + " / " + the extra babies.
    void UpdateGoatCounter(int killcount);
    /// Shows the objective icon of collectible kind `type` (its CollectableType value).
    void UpdateCollectibleImage(int type);
    void UpdateCollectibleImage(CollectableType type) { UpdateCollectibleImage(static_cast<int>(type)); }

    void ObjFun();      ///< goat intro: starts ObjPanels (14 s)
    void BeachObjFun(); ///< beach intro: starts BeachPanels (13.5 s)
    void FArmObjFun();  ///< farm intro: starts FarmObjPanels (14.5 s)
    void HouseObjFun(); ///< starts HouseObjPanels (14.5 s)
    void HumanObj();    ///< human-side intros: starts HumanObjective (2 s)
    engine::Routine ObjPanels();
    engine::Routine BeachPanels();
    engine::Routine HouseObjPanels();
    engine::Routine FarmObjPanels();
    engine::Routine HumanObjective();

    void DangerFun();
    void NotDangerFun();
    void LowTime();
    /// Starts the pickup hint (PickImage) on this HUD.
    void PikupImage();
    /// The pickup hint: PickUpImage for 2.5 s. Start it on this HUD, so pausing stops it.
    engine::Routine PickImage();

    /// Pauses: stops the HUD's own routines (hints stay as they are), time scale 0, pause panel shown.
    void Pausebtn();
    /// Resumes at time scale 1 and hides the pause panel.
    void resume();
    /// Replays the level (scene 3) through the loading screen, at time scale 1.
    void RestartBtn();
    /// Plays the next level (scene 3 with the level index + 1) through the loading screen.
    void NextBtn();
    /// Back to the main menu (scene 1) through the loading screen, at time scale 1.
    void HomeBtn();

    /// Clears what the level shows around a result or failure panel: the objective hints, the warnings,
    /// the pickup hint and the level's own counters (`_levelHuds`), which would stick out around it.
    void ClearForEndPanel();

    /// Rewarded ad whose reward revives the player (ExtraLife).
    void ShowRewardedExtraLifeAd();
    void ExtraLife();
    /// Rewarded ad whose reward doubles the level prize (DoubleRwrd).
    void ShowRewardedDoubleRewardAd();
    void DoubleRwrd();
    /// Rewarded ad whose reward triples the level prize (TrippleRwrd).
    void ShowRewardedTrippleRewardAd();
    void TrippleRwrd();

    void awake() override;
    void start() override;
    /// Shows the selected level (1-based) in `LevelNumber`; again after the level setup corrected it.
    void ShowLevelNumber();
    void visitFields(engine::FieldVisitor& v) override;

  private:
    /// The four baby-side hints in order, with the eight waits A-H between showing and hiding them.
    engine::Routine FourHints(std::array<float, 8> waits);
    void Show(const engine::Handle<engine::GameObject>& panel, const char* field, bool active);
    engine::Text* Label(const engine::Handle<engine::Text>& label, const char* field);
    void LoadScene(int sceneNum);
    void PlaySound(const char* name);
    void StopSound(const char* name);

    std::vector<Collectibles> collectibles;
    /// The map's counter canvases (toys, smashes, goats): they live with the map, not in the HUD.
    std::vector<engine::Handle<engine::GameObject>> _levelHuds;
    engine::Handle<Loading> _loading;
    int i = 0;
};
