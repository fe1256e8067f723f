/*
 * Sets up one level, then counts progress until it is won. In start the objectives are applied
 * first, a relaxed retry then changes the time, and the timer, HUD, environment, sky and pickups
 * follow, while GetSpecPlayer brings in the player after its delay. ToyCollector, DesCoollector
 * and EnemyKiller each update a count, show it and call WinChk, which reports a win to the
 * GameManager. AppController::SelectedEnvironment decides which side is played (0 is the baby
 * side), while the level's own SelectEnviornment picks the scenery and the squad record.
 */
#include "game/GameSCripts/LvlManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneFile.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/B_Timer.h"
#include "game/GameSCripts/StuckHelp.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"
#include "game/GameSCripts/Mainmenu/PlayerSelManager.h"
#include "game/Shared/GameFieldRules.h"

#include <limits>

using namespace engine;

namespace {

UIManager* Hud() {
    UIManager* hud = UIManager::Instance.get();
    if (!hud) Log::errorOnce("LvlManager.UIManager", "LvlManager: no UIManager in the scene; the counters are not shown");
    return hud;
}

// The scene's sky is its RenderSettings' skybox ("Day", "Sunset", "Night", "Overcast").
void SetSceneSky(const std::string& sky) {
    auto* settings = World::current().findObjectOfType<RenderSettings>();
    if (!settings) {
        Log::warningOnce("LvlManager.RenderSettings", "LvlManager: no RenderSettings in the scene; the sky stays as it is");
        return;
    }
    settings->setSkyboxByName(sky);
}

// The allies squad controller is built separately and reached by its registered name.
// The squad's object stays switched off until the game manager spawns the player, so look among
// inactive objects too: its delays are read before that.
Component* AlliesSquad() {
    if (Component* live = LateBound::first("EnemyCollectiveController")) return live;
    if (GameObject* o = World::current().find("My_EnemyCollectiveController", true))
        return LateBound::component(o, "EnemyCollectiveController");
    return nullptr;
}

// The whole-second wait before the player comes, from the squad's record for `env`; 0 when there is none.
int SpawnDelay(Component* squad, int env, bool babySide) {
    auto lists = LateBound::read(squad, "HumanLists");
    // A squad without the list, or an env outside it, means no wait. The negative test stands
    // before the cast, which would turn -1 into a huge index.
    if (!lists || !lists->is_array() || env < 0 || static_cast<size_t>(env) >= lists->size()) {
        Log::warningOnce("LvlManager.HumanLists", "LvlManager: no allies squad record for environment " +
                                                      std::to_string(env) + "; the player comes at once");
        return 0;
    }
    const Json& record = (*lists)[static_cast<size_t>(env)];
    const char* key = babySide ? "delay" : "Mode2delay";
    // With delay 3 and Mode2delay 5 in the record, the baby side waits 3 seconds and the human
    // side 5. A missing key or a value that is not an integer, such as 2.5, gives 0.
    return record.contains(key) && record[key].is_number_integer() ? record[key].get<int>() : 0;
}

} // namespace

void LvlManager::awake() {
    // Published before the HUD's counters are written, which read this level's targets.
    Instance = this;
}

void LvlManager::start() {
    Instance = this;
    // Comes before the relaxed step, which scales the totaltime and rewrites the CollectTextObj
    // set here; the other way round, the catalogue's values would overwrite the relaxed ones.
    ApplyObjectives();
    relaxed = StuckHelp::TakeRelaxed();
    if (relaxed) {
        const float before = totaltime;
        totaltime *= StuckHelp::kRelaxedTimeFactor;
        // The objective names its time limit ("… within 3:00."): it names the new one.
        CollectTextObj = StuckHelp::WithTimeLimit(CollectTextObj, before, totaltime);
    }

    if (B_Timer* timer = B_Timer::instance.get()) {
        if (totaltime > 0.0f)
            timer->setStartTime(totaltime); // the label shows the level's time at once
        else
            Log::error("LvlManager: totaltime " + std::to_string(totaltime) + " is not above 0; the timer keeps " +
                       std::to_string(timer->_time) + " s");
    } else {
        Log::errorOnce("LvlManager.B_Timer", "LvlManager: no B_Timer in the scene; the level has no clock");
    }

    if (UIManager* hud = Hud()) {
        hud->UpdateCounter(0);
        hud->UpdateDesCounter(0);
        hud->UpdateGoatCounter(0);
    }

    // Enum values start at 0, so Enviornment2 picks _enviornments[1], and the message adds 1 back
    // to match the name. A negative value becomes a huge size_t and fails the range test. Only the
    // chosen entry is switched on; the others stay as the scene has them.
    const auto env = static_cast<size_t>(SelectEnviornment);
    if (env < _enviornments.size() && _enviornments[env])
        _enviornments[env]->setActive(true);
    else
        Log::error("LvlManager: no environment object for Enviornment" + std::to_string(env + 1) + " (" +
                   std::to_string(_enviornments.size()) + " set)");

    if (UIManager* hud = Hud()) hud->UpdateCollectibleImage(collectableType);

    const auto sky = static_cast<size_t>(SelectSkybox);
    if (sky < _skyboxes.size())
        SetSceneSky(_skyboxes[sky]);
    else
        Log::warning("LvlManager: no sky for Skybox" + std::to_string(sky + 1));

    // start does not wait for this: with a delay above 0, the pickups and the objective text are
    // in place before the player comes.
    startRoutine(GetSpecPlayer(PlayerSelManager::SelectedPlayerNum));
    SpawnPickups();

    if (UIManager* hud = Hud())
        if (Text* t = hud->CollectObjective.get()) t->text = CollectTextObj;
}

void LvlManager::ApplyObjectives() {
    // Without a catalogue the level keeps the values set in the scene, and nothing is logged.
    if (!_levelObjectives) return;
    const int map = AppController::SelectedEnvironment;
    const int level = AppController::SelectedLevelId;
    const ObjectiveInfo* o = _levelObjectives->find(map, level);
    if (!o) {
        Log::error("LvlManager: " + _levelObjectives.path() + " has no level " + std::to_string(level + 1) +
                   " of map " + std::to_string(map) + "; the level keeps its own time, prize and objective");
        return;
    }
    totaltime = o->totaltime;
    LevelPrize = o->LevelPrize;
    BreakableItems = o->BreakableItems;
    CollectTextObj = o->ObjectiveText;
    humanPace = HumanPace{o->HumanSightScale, o->HumanChaseSpeed, o->CalmSeconds};
}

Routine LvlManager::GetSpecPlayer(int PT) {
    const bool babySide = AppController::SelectedEnvironment == 0;
    Log::debug(babySide ? "Chal gaya if" : "Chal gaya else");
    const int env = static_cast<int>(SelectEnviornment);
    Component* squad = AlliesSquad();
    if (!squad)
        Log::warningOnce("LvlManager.AlliesSquad", "LvlManager: no allies squad controller; the player comes at once");
    const int delay = squad ? SpawnDelay(squad, env, babySide) : 0;
    if (delay > 0) co_await WaitSeconds(delay);

    if (GameManager* gm = GameManager::Instance.get())
        gm->SpawnPlayers(SpawnPos, PT);
    else
        Log::error("LvlManager: no GameManager; the player is not spawned");
    // The squad is looked up again because the wait and the spawn lie between, and the earlier raw
    // pointer may no longer hold. The call follows SpawnPlayers, since the squad's object stays
    // switched off until then.
    LateBound::call(AlliesSquad(), "Actiavte", std::to_string(env));
}

void LvlManager::SpawnPickups() {
    const auto kind = static_cast<size_t>(collectableType);
    GameObject* original = kind < TotalCans.size() ? TotalCans[kind].Collectible.get() : nullptr;
    if (!original) {
        // A level without pickup points needs no template, so the error is logged only when there
        // are points to fill.
        if (!PickupPos.empty())
            Log::error("LvlManager: no collectible template for kind " + std::to_string(kind) + " (" +
                       std::to_string(TotalCans.size()) + " in TotalCans); no collectibles placed");
        return;
    }
    for (const auto& point : PickupPos) {
        if (!point) continue;
        GameObject* copy = Instantiate::clone(*original, point->transform().position(), point->transform().rotation());
        if (copy) copy->setActive(true); // the template may be kept switched off in the scene
    }
}

// ---- counting ----------------------------------------------------------------------------------------

namespace {
// Counts move by what callers pass; a count held at the int limits beats wrapping round (undefined).
int addSaturated(int count, int by, const char* what) {
    // Added in long long so that the sum itself cannot overflow: 2147483647 + 1 gives 2147483648,
    // which is past the int limit, so 2147483647 is returned. The sign of the sum tells which
    // limit was passed.
    const long long sum = static_cast<long long>(count) + by;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min()) {
        Log::warningOnce(std::string("LvlManager.saturated.") + what,
                         std::string("LvlManager: the ") + what + " count cannot go past " +
                             std::to_string(sum > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min()) +
                             "; it stays there");
        return sum > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}
} // namespace

// The new count is stored before WinChk, which reads it from the field; a missing HUD skips the
// display but not the win check.
void LvlManager::ToyCollector(int x) {
    toycount = addSaturated(toycount, x, "toy");
    if (UIManager* hud = Hud()) hud->UpdateCounter(toycount);
    WinChk();
}

void LvlManager::DesCoollector(int y) {
    DesCount = addSaturated(DesCount, y, "destroyed prop");
    if (UIManager* hud = Hud()) hud->UpdateDesCounter(DesCount);
    WinChk();
}

void LvlManager::EnemyKiller(int z) {
    GoatEnemyCount = addSaturated(GoatEnemyCount, z, "caught goat");
    if (UIManager* hud = Hud()) hud->UpdateGoatCounter(GoatEnemyCount);
    WinChk();
}

void LvlManager::WinChk() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) {
        Log::errorOnce("LvlManager.GameManager", "LvlManager: no GameManager; the level cannot be won");
        return;
    }
    // At or past the target: a count that overshoots (a toy delivered twice) must not make the level unwinnable.
    if (AppController::SelectedEnvironment != 0) {
        // SpawnPos[0] is the player, so the + 1 leaves the extra babies as the target: with 4
        // spawn points, a count of 3 wins (3 + 1 >= 4). The sum is in long long because a count
        // held at the int maximum would overflow.
        if (static_cast<long long>(GoatEnemyCount) + 1 >= static_cast<long long>(SpawnPos.size())) gm->HumanLevelComp();
    } else if (static_cast<long long>(toycount) >= static_cast<long long>(PickupPos.size()) && DesCount >= BreakableItems) {
        // Both targets must be met: with 3 pickup points and BreakableItems at 5, 3 toys and 4
        // props are not enough. With no pickup points, a toy count of 0 already meets its part.
        gm->LvlComplete();
    }
}

// humanPace is not visited; in this code it gets its values from ApplyObjectives.
void LvlManager::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("SpawnPos", SpawnPos);
    v("PickupPos", PickupPos);
    v("Mode", Mode);
    v("_enviornments", _enviornments);
    v("_skyboxes", _skyboxes);
    v("collectableType", collectableType);
    v("SelectEnviornment", SelectEnviornment);
    v("SelectSkybox", SelectSkybox);
    v("LevelPrize", LevelPrize, game_rules::kPrize);
    v("TotalCans", TotalCans);
    v("toycount", toycount, rules::kCount);
    v("DesCount", DesCount, rules::kCount);
    v("GoatEnemyCount", GoatEnemyCount, rules::kCount);
    v("BreakableItems", BreakableItems, rules::kCount);
    v("totaltime", totaltime, game_rules::kTimeLimit);
    v("relaxed", relaxed);
    v("HomeTrigger", HomeTrigger);
    v("CollectTextObj", CollectTextObj);
    v("_levelObjectives", _levelObjectives);
}
