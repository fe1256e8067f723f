#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Enemies/HumanPace.h"
#include "game/GameSCripts/ModeManager.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"
#include "game/GameSCripts/Scriptables/CollectableType.h"
#include "game/GameSCripts/Scriptables/LevelObjectives.h"
#include "game/GameSCripts/UIManager.h"

#include <cstdint>
#include <string>
#include <vector>

/// One level's setup, on its level object: loads the level's time into the timer, resets the HUD
/// counters, switches on its environment and sky, places the collectibles, spawns the chosen player
/// after the environment's delay, and counts progress until the objective is met, when it tells the
/// game manager the level is won.
class LvlManager : public engine::Behaviour {
public:
    enum class Enviornments : int32_t { Enviornment1 = 0, Enviornment2 = 1, Enviornment3 = 2, Enviornment4 = 3, Enviornment5 = 4 };
    enum class Skybox : int32_t { Skybox1 = 0, Skybox2 = 1, Skybox3 = 2, Skybox4 = 3 };

    ModeManager::_mode Mode = ModeManager::_mode::_1v1; ///< not read
    Enviornments SelectEnviornment = Enviornments::Enviornment1;
    Skybox SelectSkybox = Skybox::Skybox1;
    int LevelPrize = 0;                                  ///< fixed part of the coin prize
    /// Element [collectableType]'s Collectible is copied onto every pickup point.
    std::vector<UIManager::Collectibles> TotalCans;
    int DesCount = 0;       ///< props destroyed so far
    int GoatEnemyCount = 0; ///< extra babies that died so far
    int BreakableItems = 5; ///< props to destroy (baby side)
    float totaltime = 100.0f; ///< time limit in seconds
    engine::Handle<engine::GameObject> HomeTrigger; ///< where collectibles are delivered
    std::string CollectTextObj;                     ///< objective text for the HUD
    HumanPace humanPace; ///< how keen this level's humans are (from the objectives when set)
    bool relaxed = false; ///< a relaxed retry after losses in a row: more time, a smaller prize

    static inline engine::Handle<LvlManager> Instance;

    /// A collectible reached home (always 1): counts, refreshes the collect counter, checks the win.
    void ToyCollector(int x);
    /// A prop was destroyed (always 1): counts, refreshes the destroy counter, checks the win.
    void DesCoollector(int y);
    /// An extra baby died (always 1): counts, refreshes the catch counter, checks the win.
    void EnemyKiller(int z);
    /// Human side: won once every extra baby is caught; baby side: every collectible home and at
    /// least BreakableItems props destroyed.
    void WinChk();
    int gettotalcollectibles() const { return static_cast<int>(PickupPos.size()); }
    int gettotalenemy() const { return static_cast<int>(SpawnPos.size()) - 1; }
    int toyCount() const { return toycount; }
    /// Waits the environment's delay, then has the game manager spawn character `PT` and the allies
    /// squad switch on (or hide) the environment's humans.
    engine::Routine GetSpecPlayer(int PT);
    /// Copies TotalCans[collectableType].Collectible onto every pickup point.
    void SpawnPickups();

    void awake() override;
    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    void ApplyObjectives();

    std::vector<engine::Handle<engine::GameObject>> SpawnPos;  ///< [0] the player, [1..] extra babies
    std::vector<engine::Handle<engine::GameObject>> PickupPos; ///< one collectible each
    std::vector<engine::Handle<engine::GameObject>> _enviornments; ///< in Enviornments order
    std::vector<std::string> _skyboxes; ///< sky names ("Day", "Sunset", …), in Skybox order
    CollectableType collectableType = CollectableType::Ball;
    int toycount = 0;
    /// Optional: when set, this level's entry (map, level index) gives totaltime, LevelPrize,
    /// BreakableItems and CollectTextObj, overriding the scene's values.
    CatalogueRef<LevelObjectives> _levelObjectives;
};

template <> struct engine::EnumNames<LvlManager::Enviornments> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Enviornment1", "Enviornment2", "Enviornment3", "Enviornment4", "Enviornment5"};
};
template <> struct engine::EnumNames<LvlManager::Skybox> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Skybox1", "Skybox2", "Skybox3", "Skybox4"};
};
