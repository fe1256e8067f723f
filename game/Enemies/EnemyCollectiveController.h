#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/Enemies/HumanList.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"
#include "game/GameSCripts/Scriptables/EnemyCardList.h"

#include <vector>

/// The allies squad: puts the extra babies on the level's spawn points once the player is placed,
/// and switches the environment's humans on (baby side) or hides them (human side).
class EnemyCollectiveController : public engine::Behaviour {
public:
    static inline engine::Handle<EnemyCollectiveController> Instance;

    std::vector<HumanList> HumanLists;    ///< one record per environment, in Enviornments order
    CatalogueRef<EnemyCardList> TemplateList; ///< the allies drawn from

    static constexpr float kSpawnInterval = 0.1f; ///< seconds between two extra babies

    /// One extra baby on each of SpawnPos[1..], 0.1 s apart (SpawnPos[0] is the player's).
    void SpawnEnemies(const std::vector<engine::Handle<engine::GameObject>>& SpawnPos);
    /// Baby side (0): switches on the humans of environment `EnvNum` at the level's pace; side 1: hides them; others: nothing.
    void Actiavte(int EnvNum);
    /// The humans of environment `EnvNum`: its record's list, or, when that is empty or missing, the
    /// movements found under "Enviornments/Enviornment<EnvNum + 1>/Place/Humans".
    std::vector<GrimanceMovement*> HumansOf(int EnvNum) const;

    /// Keeps the AI out of a level that a scenario or a test plays by hand: every chasing human and
    /// extra baby of the scene stops (its movement and catch volume switched off), and babies spawned
    /// or humans switched on later stay that way.
    void StandDown();

    void awake() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    engine::Routine SpawnENemiesCo(std::vector<engine::Handle<engine::GameObject>> SpawnPos);

    bool _standDown = false;
};
