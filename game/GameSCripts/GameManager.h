#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Loading.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"
#include "game/GameSCripts/Scriptables/PlayerCardList.h"
#include "game/GameSCripts/teamtype.h"

#include <vector>

class UIManager;

/// The level hub of the gameplay scene: owns the running flag, shows the pre-level count, spawns the
/// chosen character, ends the level in a win or a loss, runs the revive offer, the short boosts and the
/// multiplied prize. Everything else asks it whether the level runs (`_isGameRunning`).
class GameManager : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> MainCam;         ///< main camera (carries the camera rig's brain)
    engine::Handle<engine::GameObject> PlayerFollowCam; ///< in-play orbit camera
    engine::Handle<engine::GameObject> Joystick;
    engine::Handle<engine::GameObject> hitBtn;
    engine::Handle<engine::GameObject> NothanksBtn;
    engine::Handle<engine::GameObject> RevBtn;
    engine::Handle<engine::Image> ReviveFillImage;
    engine::Handle<engine::GameObject> RevivePanel;
    engine::Handle<engine::GameObject> Timesuppanel;
    engine::Handle<engine::GameObject> UIBtnPan;
    engine::Handle<engine::Text> TimeStart;
    engine::Handle<engine::GameObject> MainTImeImg;
    engine::Handle<engine::GameObject> FastRunParticle;
    engine::Handle<engine::GameObject> MiniMapObj;
    engine::Handle<engine::GameObject> My_EnemyCollectiveController; ///< the allies squad controller's object
    teamtype PlayerTeam = teamtype::isAttacker;
    /// Scene data kept for the editor: the boost badges (UIManager AdText, AdText2) no longer show them.
    int Adcounter = 0;
    int Adcounter2 = 0;
    /// True only while the level is played: false in the intro, the revive offer and after the end.
    bool _isGameRunning = false;
    /// The spawned player character.
    engine::Handle<engine::GameObject> ActivePlayer;

    static inline engine::Handle<GameManager> Instance;

    void TimesUp();  ///< the timer ran out: time-up banner for 2 s, then the loss
    void TimeDone(); ///< button: as TimesUp
    /// Baby-side win: ignored unless the level is running, so a level is won at most once.
    void LvlComplete();
    /// Human-side win, guarded as LvlComplete.
    void HumanLevelComp();
    /// The loss: end cameras, failure panel 5 s later. Repeats on a second call; ignored after a win.
    void LvlFailed();
    /// Button: opens the revive offer 1 s later. Once its accept button has gone, the offer declines
    /// itself after `_reviveDeclineAfter` seconds of play with no full-screen ad up.
    void RevPanel();
    void GetRevive(); ///< revive reward: resumes the level (baby-side player); ignored once the level has ended
    void NoThanks();  ///< revive panel's decline button: the loss
    /// Spawns character `x` of the side at SpawnPos[0] and has the allies squad fill the other points.
    /// An index past the side's catalogue falls back to character 0 (logged); a missing template
    /// spawns a plain placeholder named after the character and tagged "Player".
    void SpawnPlayers(const std::vector<engine::Handle<engine::GameObject>>& SpawnPos, int x);
    void InvisblePlayer();
    void IncreasePlayersSpeed();
    void SpeedyBaby();
    void SpeedyGoat();
    void HumanSpeedyPlayer();
    void PlayerIsJumping();
    void GoatJumping();
    void HumanPlayerJumping();
    void AttackingGoat();
    void HumanAttack();
    void Reward2x(); ///< doubles the paid prize
    void Reward3x(); ///< triples the paid prize
    void Restart();  ///< time scale 1, reload the gameplay scene (3) at once
    void Selectunlockedchar();
    void Rocketabilityad() {}
    void Ruinfastad() {}

    /// The level's prize as paid (and after multiplying).
    int totalCoins() const { return TotalCoins; }
    /// The saved-progress key of side/map `side`: "uLevels0" …
    static std::string LevelsKey(int side) { return "uLevels" + std::to_string(side); }

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Routine TimeToStart();
    engine::Routine TimesComp();
    engine::Routine _levelCompleteCo();
    engine::Routine _HumanlevelWinco();
    engine::Routine _levelFailed();
    engine::Routine _RevivePlayer();
    engine::Routine PlayerSpeeding();
    engine::Routine HumanPlayerSpeeding();
    engine::Routine PlayerJumping();
    engine::Routine MultiplyReward(int factor);
    void Win(bool humanSide);
    void _checkLevelCompletePref();
    void WinCameraShot();
    void UnlockCharacter(int side);
    void PayPrize();
    /// Opens the result or failure panel alone: the revive offer, the minimap and the level's counters
    /// go, so nothing sticks out around it or shows through it.
    void ShowEndPanel(engine::Handle<engine::GameObject> UIManager::*panel);
    bool FullScreenAdOnShow() const;

    engine::Handle<engine::GameObject> vcamera1;
    engine::Handle<engine::GameObject> Wincam;
    CatalogueRef<PlayerCardList> My_PlayerCardList;
    std::vector<engine::Handle<engine::GameObject>> _gameModes;
    int TotalCoins = 0;
    engine::Handle<Loading> _loadingScreen;
    bool _levelWon = false;
    bool _levelLost = false;
    float _reviveDeclineAfter = 3.0f; ///< seconds of play the offer waits once only "No thanks" is left
    engine::RoutineHandle _reviveRoutine;
};
