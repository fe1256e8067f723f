#pragma once

#include "app/BotPerception.h"

#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <vector>

namespace engine {
class NavMesh;
}

namespace app {

/// What the autopilot wants this frame: a world direction to run in and whether to jump.
struct BotCommand {
    enum class Goal { None, Toy, Home, Prop, Goat, Pickup };
    glm::vec3 direction{0.0f}; ///< on the ground plane, length 0 (stand) to 1 (full stick)
    bool jump = false;
    Goal goal = Goal::None;
    glm::vec3 target{0.0f}; ///< where the goal is (meaningless for None)
};

/// Picks the autopilot's goal and steers toward it along the navigation mesh. Baby side: the nearest
/// toy or standing prop (props only until the destroy target is met, and none with a human by it),
/// home while carrying a toy. With a human within reach it plays a ring of headings a moment forward
/// and runs the safest way that still leads on (props in the way count as walls then: a smash holds
/// the character still); a human at its heels makes it run off, goal or not. Human side: the nearest
/// goat. A roamer (an enemy that wanders and bites on contact, the guard dog) is given a berth on the
/// way and run from only at close range. On the baby side a coin or speed ball lying a few metres off the way ahead (a health pickup
/// only when right on it, a hand-held item when a short run away) is taken on the way, unless a human
/// is about or the clock is short. The path's corners are widened and walls kept off for a character wider than the
/// mesh's agent. Without a mesh it runs straight at the goal. When the character makes no headway it
/// taps jump and takes a short detour; a goal it keeps getting stuck on, one beyond the mesh's reach,
/// or one it stands on that does not go, is left alone for a while.
class BotPlanner {
  public:
    struct Settings {
        float replanSeconds = 0.4f; ///< a path is recomputed at least this often
        float cornerReach = 0.6f;   ///< metres: a path corner this close is passed
        float directRange = 2.0f;   ///< metres: this close, run straight at the goal itself
        float threatRadius =
            12.0f;              ///< metres: humans closer than this (they chase from 12 m) steer the dodge
        float humanPace = 5.0f; ///< m/s a human is reckoned to chase at
        float safeGap = 3.5f;   ///< metres kept between the character's side and a human
        float fleeRange = 4.5f; ///< metres: a human this close makes the character run from it, goal or not
        float chasedRange = 6.0f; ///< metres: a human this close keeps the stick up while turning
        float chasedTurnStick = 0.6f; ///< stick kept while turning with a human that close
        float smashSafeDistance = 10.0f; ///< metres: a prop with a human this close to it is left for later
        float roamerRadius = 6.0f; ///< metres: a roamer (the guard dog) closer than this steers the dodge
        float roamerPace = 2.6f;   ///< m/s a roamer is reckoned to close in at, at worst
        float roamerGap = 2.0f;    ///< metres kept between the character's side and a roamer
        float roamerFlee = 2.0f;   ///< metres: a roamer this close makes the character run from it
        float roamerReach = 6.0f;  ///< metres round a goal where a roamer makes it dearer
        float threatPenalty =
            4.0f; ///< metres of detour a goal costs per metre a human stands inside 9 m of it
        float keepGoalMargin =
            3.0f; ///< metres: a new goal must be this much cheaper to replace the current one
        float stuckSeconds = 1.2f;    ///< how long to watch for headway
        float stuckDistance = 0.5f;   ///< metres the character must cover in that time while running
        float detourSeconds = 0.8f;   ///< length of the sideways dodge after getting stuck
        int stucksBeforeGivingUp = 3; ///< stuck this often on one goal: ignore it for `giveUpSeconds`
        float giveUpSeconds = 10.0f;
        float reachSlack = 2.0f;   ///< metres past the character's side a goal may lie beyond the mesh's end
        float arrivedReach = 0.5f; ///< metres past the character's side where a goal counts as reached
        float arrivedSeconds = 2.5f; ///< a reached goal still there after this long is left alone for a while
        float minTurnStick = 0.15f;  ///< stick kept while turning round, so the character still turns
        float meshAgentRadius = 0.4f; ///< metres the mesh keeps clear of walls (NavMeshSurface's default)
        float wallMargin = 0.6f;      ///< metres more kept between the character's side and a wall
        // Detours for pickups.
        float pickupReach = 2.5f;        ///< metres off the way a coin or speed ball may lie
        float onRouteReach = 1.0f;       ///< metres off the way a health pickup may lie
        float itemReach = 12.0f;         ///< metres from the character a hand-held item may lie
        float pickupAhead = 14.0f;       ///< metres along the way ahead a pickup may lie
        float pastGoalReach = 1.5f;      ///< metres past the goal a pickup may lie
        float pickupRise = 1.2f;         ///< metres above or below the way a pickup may lie
        float pickupHumanDistance = 16.0f; ///< metres: a pickup with a human this close is left alone
        float pickupCalmRadius = 16.0f;  ///< metres: no detour with a human this close to the character
        float pickupMinTimeLeft = 40.0f; ///< seconds on the clock below which no detour is taken
        float pickupMaxSeconds = 5.0f;   ///< a detour taking longer is given up
        float pickupTouch = 0.6f;        ///< metres: this close to a pickup that stays, it has been taken
    };

    BotPlanner() = default;
    explicit BotPlanner(Settings settings) : settings_(settings) {}

    /// One decision. `mesh` may be null; `dt` is the frame's scaled time in seconds.
    BotCommand step(const BotView& view, const engine::NavMesh* mesh, float dt);
    /// Forgets the goal, the path and the stuck state (a new level, the bot switched back on).
    void reset();

    /// The pickup worth a detour off `route` (the character's position, then the corners to its goal),
    /// among `pickups`: the one lying nearest the way among those ahead within reach of it, not past
    /// the goal (a hand-held item: within reach of the character), away from humans, with no human
    /// chasing and the clock not short; nullopt when none is. With `mesh`, the way across to it must be
    /// open ground.
    static std::optional<BotPickup> detourFor(const BotView& view, const std::vector<BotPickup>& pickups,
                                              const std::vector<glm::vec3>& route, const Settings& settings,
                                              const engine::NavMesh* mesh = nullptr);

    /// The goal (a pickup on the way is not one: see onDetour()).
    BotCommand::Goal goal() const { return goal_; }
    /// The character is off its way for a pickup.
    bool onDetour() const { return pickupId_ != 0; }
    /// The path being followed, corners from the character to the goal; empty without a mesh.
    const std::vector<glm::vec3>& path() const { return path_; }
    /// How often the character got stuck since the last reset.
    int stuckCount() const { return stuckCount_; }

  private:
    struct Candidate {
        BotCommand::Goal goal;
        BotThing thing;
    };
    void chooseGoal(const BotView& view, const engine::NavMesh* mesh);
    void chooseMainGoal(const BotView& view, const engine::NavMesh* mesh);
    void updateDetour(const BotView& view, const engine::NavMesh* mesh);
    void endDetour(const BotView& view);
    /// Ends the detour and leaves that pickup alone for the rest of the level.
    void dropPickup(const BotView& view);
    bool detourStillWise(const BotView& view, const BotPickup& pickup) const;
    std::vector<BotPickup> pickupsNotIgnored(const BotView& view) const;
    float cost(const BotView& view, const engine::NavMesh* mesh, const glm::vec3& target) const;
    void replan(const BotView& view, const engine::NavMesh* mesh);
    void widenCorners(const engine::NavMesh& mesh, float clearance);
    glm::vec3 followPath(const BotView& view);
    float clearance(const BotView& view) const;
    glm::vec3 keepOffWalls(const BotView& view, const engine::NavMesh& mesh, glm::vec3 direction) const;
    glm::vec3 avoidThreats(const BotView& view, const engine::NavMesh* mesh, glm::vec3 direction) const;
    void watchArrival(const BotView& view, float dt);
    void watchHeadway(const BotView& view, const glm::vec3& direction, float dt, BotCommand& command);

    Settings settings_;
    double clock_ = 0.0; // scaled seconds since the last reset
    BotCommand::Goal goal_ = BotCommand::Goal::None;
    int goalId_ = 0;
    glm::vec3 target_{0.0f};
    std::vector<glm::vec3> path_;
    size_t corner_ = 0;
    glm::vec3 plannedTarget_{0.0f};
    double nextReplan_ = 0.0;
    double nextChoice_ = 0.0;
    // Headway.
    glm::vec3 anchor_{0.0f};
    float watched_ = 0.0f;
    float detourLeft_ = 0.0f;
    glm::vec3 detour_{0.0f};
    int detourSign_ = 1;
    int stuckCount_ = 0;
    float arrivedFor_ = 0.0f;
    std::map<int, int> stucksOnGoal_;    // object id → times stuck while heading for it
    std::map<int, double> ignoredUntil_; // object id → clock time it may be chosen again
    // Detour.
    int pickupId_ = 0; // the pickup steered for, 0 for none
    BotPickup::Kind pickupKind_ = BotPickup::Kind::Coin;
    double pickupSince_ = 0.0;
    double nextDetourCheck_ = 0.0;
};

} // namespace app
