#pragma once

#include "app/BotPerception.h"
#include "app/BotPlanner.h"
#include "engine/core/WorldSystem.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class World;
}

namespace app {

/// The autopilot (--bot, the scenario's `bot on`): plays the player's side by writing the same named
/// input a player does. Each frame it reads the level (BotPerception), decides where to run
/// (BotPlanner) and holds "Horizontal"/"Vertical" at that direction as seen from the main camera;
/// it taps "Jump" (the jump button's shortcut) to get unstuck. It never calls game code. A World
/// system: get it with World::system<Bot>(); it does nothing until switched on. Its input shows one
/// frame later, as a player's would (it writes at step 1, after the frame's input picture).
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

    const BotPlanner& planner() const { return planner_; }
    const BotView& lastView() const { return view_; }
    /// Times it tapped "Jump".
    int jumps() const { return jumps_; }

  private:
    void release();

    engine::World& world_;
    BotPerception perception_;
    BotPlanner planner_;
    BotView view_;
    bool enabled_ = false;
    bool jumpHeld_ = false;
    int playerId_ = 0;
    BotCommand::Goal lastGoal_ = BotCommand::Goal::None;
    glm::vec3 lastTarget_{0.0f};
    int jumps_ = 0;
};

} // namespace app
