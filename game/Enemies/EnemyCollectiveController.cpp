/*
 * Spawns the extra babies, and switches an environment's humans on or hides them according to
 * AppController::SelectedEnvironment. SpawnEnemies() hands the work to a routine that places one
 * baby per interval; Actiavte() acts on whatever HumansOf() finds, from the record or from the
 * scene. Both paths respect _standDown: once StandDown() has run, later babies are halted as they
 * appear and humans are left disabled. Nothing here clears that flag again.
 */
#include "game/Enemies/EnemyCollectiveController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/packages/MinimapMarker.h"
#include "engine/scene/SceneFile.h"
#include "game/Enemies/AIMovement.h"
#include "game/Enemies/HumansAttack.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/LvlManager.h"

using namespace engine;

namespace {

constexpr float kSpawnSearch = 5.0f; // metres: how far a spawn point may lie off the mesh

} // namespace

void EnemyCollectiveController::awake() { Instance = this; }

void EnemyCollectiveController::SpawnEnemies(const std::vector<Handle<GameObject>>& SpawnPos) {
    if (!gameObject().activeInHierarchy()) {
        Log::error("EnemyCollectiveController: SpawnEnemies on an inactive squad; no extra babies");
        return;
    }
    startRoutine(SpawnENemiesCo(SpawnPos));
}

// The list is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
Routine EnemyCollectiveController::SpawnENemiesCo(std::vector<Handle<GameObject>> SpawnPos) {
    for (size_t j = 1; j < SpawnPos.size(); ++j) {
        const std::string tmpl = TemplateList ? TemplateList->GetRandomAllyBabyData() : std::string();
        if (!TemplateList) Log::errorOnce("EnemyCollectiveController.TemplateList", "EnemyCollectiveController: TemplateList is not set; no extra babies");
        // The wait comes before the checks, so a skipped point still uses up its interval: point 3
        // is handled about 0.3 s after the start.
        co_await WaitSeconds(kSpawnInterval);
        GameObject* point = SpawnPos[j].get();
        if (!point) {
            Log::error("EnemyCollectiveController: spawn point " + std::to_string(j) + " is missing; skipped");
            continue;
        }
        if (tmpl.empty()) continue;
        GameObject* baby = Instantiate::fromTemplate(tmpl);
        if (!baby) continue; // logged by the loader
        baby->transform().setPosition(point->transform().position());
        baby->transform().setRotation(point->transform().rotation());
        // A spawn point a little off the mesh still gives a walking baby; far off, it stands there.
        auto& nav = gameObject().world().system<NavigationSystem>();
        if (nav.navMesh()) {
            // The baby already stands on the spawn point; a hit moves it onto the mesh, and a miss
            // leaves it where it is.
            if (auto hit = nav.samplePosition(point->transform().position(), kSpawnSearch))
                baby->transform().setPosition(hit->position);
            else
                Log::warning("EnemyCollectiveController: spawn point " + std::to_string(j) + " (" + point->name() +
                             ") is off the navigation mesh; its extra baby stands still");
        }
        if (AppController::SelectedEnvironment == 1)
            if (auto* marker = baby->getComponentInChildren<MinimapMarker>(true)) marker->setEnabled(true);
        // The baby has only just been created, so an earlier stand-down did not reach it; running
        // it again halts it too.
        if (_standDown) StandDown();
    }
}

// A missing record is logged and falls through to the scene search, as an empty list does. The
// result may be empty but holds no null pointers.
std::vector<GrimanceMovement*> EnemyCollectiveController::HumansOf(int EnvNum) const {
    std::vector<GrimanceMovement*> out;
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    const bool hasRecord = EnvNum >= 0 && static_cast<size_t>(EnvNum) < HumanLists.size();
    if (!hasRecord)
        Log::error("EnemyCollectiveController: no HumanLists record for environment " + std::to_string(EnvNum) + " (" +
                   std::to_string(HumanLists.size()) + " set); looking for its humans in the scene");
    if (hasRecord && !HumanLists[static_cast<size_t>(EnvNum)].Human.empty()) {
        // A list with entries is final: if all its handles are dead the result is empty, and the
        // scene is not searched.
        for (const auto& h : HumanLists[static_cast<size_t>(EnvNum)].Human)
            if (GrimanceMovement* human = h.get()) out.push_back(human);
        return out;
    }
    // An empty list: the environment's own "Humans" group, where the places keep them.
    const std::string path = "Enviornments/Enviornment" + std::to_string(static_cast<long long>(EnvNum) + 1) + "/Place/Humans";
    // EnvNum counts from 0 but the scene's groups count from 1, so environment 2 is looked up
    // under "Enviornment3". The misspelling is part of the path and must match the scene.
    if (GameObject* group = gameObject().world().find(path, true)) {
        for (Transform* child : group->transform().children())
            if (auto* human = child->gameObject().getComponent<GrimanceMovement>()) out.push_back(human);
    }
    if (out.empty())
        Log::warningOnce("EnemyCollectiveController.humans." + std::to_string(EnvNum),
                         "EnemyCollectiveController: no humans for environment " + std::to_string(EnvNum));
    return out;
}

void EnemyCollectiveController::Actiavte(int EnvNum) {
    const int side = AppController::SelectedEnvironment;
    if (side != 0 && side != 1) return; // the other maps neither use nor hide them
    const LvlManager* level = LvlManager::Instance.get();
    // Without a level manager the humans get a default-constructed pace.
    const HumanPace pace = level ? level->humanPace : HumanPace{};
    for (GrimanceMovement* human : HumansOf(EnvNum)) {
        if (side == 0) {
            // The pace is set before the movement is switched on, so it never starts at an old
            // pace.
            human->SetPace(pace);
            human->setEnabled(!_standDown);
        } else if (auto* attack = human->gameObject().getComponent<HumansAttack>()) {
            if (GameObject* body = attack->HumanMesh.get()) body->setActive(false);
        }
    }
}

void EnemyCollectiveController::StandDown() {
    // Set before the sweep and kept, as SpawnENemiesCo() and Actiavte() consult it later.
    _standDown = true;
    World& world = gameObject().world();
    // Switching the behaviour off stops its own updates, but the NavMeshAgent is a separate
    // component and has to be stopped as well.
    auto halt = [](Behaviour& b) {
        b.setEnabled(false);
        if (auto* agent = b.gameObject().getComponent<NavMeshAgent>()) agent->stop();
    };
    for (auto* human : world.findObjectsOfType<GrimanceMovement>(true)) halt(*human);
    for (auto* attack : world.findObjectsOfType<HumansAttack>(true)) attack->setEnabled(false);
    // A dying baby is left alone so that its movement component can finish the death.
    for (auto* baby : world.findObjectsOfType<AIMovement>(true))
        if (!baby->dying()) halt(*baby);
}

void EnemyCollectiveController::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("HumanLists", HumanLists);
    v("TemplateList", TemplateList);
    v("_standDown", _standDown);
}
