#pragma once

#include "app/BotBrawl.h"
#include "app/BotPerception.h"
#include "app/BotPlanner.h"
#include "engine/core/WorldSystem.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace engine {
class World;
}

namespace app {

/// The autopilot (--bot, the scenario's `bot on`): plays the player's side by writing the same named
/// input a player does. Each frame it reads the level (BotPerception), decides where to run
/// (BotPlanner) and holds "Horizontal"/"Vertical" at that direction as seen from the main camera;
/// it taps "Jump" (the jump button's shortcut) to get unstuck. Caught, it taps the revive offer's
/// button on screen and watches the rewarded ad to its end, as a player wanting to go on would; it
/// takes "No thanks" only once the revive button is gone. It never calls game code. A World
/// system: get it with World::system<Bot>(); it does nothing until switched on. Its input shows one
/// frame later, as a player's would (it writes at step 1, after the frame's input picture).
/// In a brawl (a live BrawlStage) it fights instead: BotBrawl picks the stick and taps "Fire1".
/// While on, it also keeps the run's record (the characters' PlayerRunStats and the level's result),
/// sampled each frame so it outlives the level, for the summary line that ends a --bot run.
class Bot : public engine::WorldSystem {
  public:
    explicit Bot(engine::World& world);
    ~Bot() override;
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    /// Switches the autopilot on or off. Off hands every scripted axis and button back to the
    /// devices (scenario-held input included).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    /// Step 1: one look, one decision, the input for the next frame.
    void beginFrame(float unscaledDt) override;

    /// The stick (x "Horizontal", y "Vertical") that makes the controllers run along `direction`
    /// (ground plane, length 0..1), given the main camera's flattened axes, as the controllers combine
    /// them: direction = Vertical · cameraForward + Horizontal · cameraRight. The stick's length is
    /// the direction's.
    static glm::vec2 axesFor(const glm::vec3& direction, const glm::vec3& cameraForward,
                             const glm::vec3& cameraRight);

    /// What the player's characters did in the run, summed over every level played.
    struct RunCounts {
        int toys = 0, props = 0, coins = 0, speedballs = 0, health = 0, collectibles = 0, deaths = 0;
        RunCounts& operator+=(const RunCounts& o);
    };
    RunCounts runCounts() const;
    /// "won", "lost" or "running": how the last level played stands (or stood, once left).
    const std::string& runResult() const { return result_; }
    /// Levels begun in the run; a retry counts again (each brings a new character).
    int levelsPlayed() const { return levels_; }
    /// Takes a last look, then the run's one summary line: "bot summary: result=won|lost|running
    /// toys=N props=N coins=N speedballs=N health=N collectibles=N deaths=N levels=N".
    std::string summary();

    const BotPlanner& planner() const { return planner_; }
    const BotView& lastView() const { return view_; }
    /// Times it tapped "Jump".
    int jumps() const { return jumps_; }
    /// Times it tapped "Fire1" in a brawl.
    int punches() const { return punches_; }
    /// Taps on on-screen buttons and full-screen ads closed.
    int taps() const { return taps_; }

    /// Where the revive offer's buttons live, and how long to wait between taps on them.
    static constexpr const char* kRevivePanel = "HUD/RevivePanel";
    static constexpr double kRetapSeconds = 3.0;

  private:
    void release();
    /// Reads the live character's record and the level's result, when they are there.
    void sampleRun();
    /// Answers an ad on show or the revive offer; true while one holds the game (no running then).
    bool answerScreens(float unscaledDt);
    /// Taps the button named `name` below `panel` with a finger at its centre; false when it is not
    /// there, not usable or something else lies over it.
    bool tap(engine::GameObject& panel, const char* name);
    /// Holds the stick in `direction` as seen from the main camera.
    void steer(const glm::vec3& direction);
    /// Fights the brawl when one is on; false when there is none.
    bool brawl(float unscaledDt);

    engine::World& world_;
    BotPerception perception_;
    BotPlanner planner_;
    BotBrawl brawl_;
    BotView view_;
    bool enabled_ = false;
    bool jumpHeld_ = false;
    bool punchHeld_ = false;
    int punches_ = 0;
    int playerId_ = 0;
    BotCommand::Goal lastGoal_ = BotCommand::Goal::None;
    glm::vec3 lastTarget_{0.0f};
    int jumps_ = 0;
    int taps_ = 0;
    double screenClock_ = 0.0; // real seconds the bot has run
    double nextTap_ = 0.0;     // no tap on the revive offer before this
    // The run's record: counts of the characters already left behind, and of the live one.
    RunCounts banked_;
    RunCounts current_;
    int statsOwner_ = 0; // the object holding the live PlayerRunStats
    int levels_ = 0;
    std::string result_ = "running";
};

} // namespace app
