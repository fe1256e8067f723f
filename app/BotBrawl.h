#pragma once

#include "app/BotPerception.h"

#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace engine {
class World;
class GameObject;
}

namespace app {

/// What the autopilot sees of a brawl, read from the stage's and the fighters' registered fields.
struct BrawlView {
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool down = false;      ///< the bot's own fighter lies in its ragdoll
    bool swinging = false;  ///< its attack is playing
    struct Rival {
        glm::vec3 position{0.0f};
        bool down = false;
        bool hittable = true;
    };
    std::vector<Rival> rivals; ///< opponents still in (not out)
};

/// The stick and the button of one frame of brawling.
struct BrawlMove {
    glm::vec3 direction{0.0f}; ///< ground direction, length 0..1
    bool punch = false;        ///< press "Fire1" this frame
};

/// Plays a brawl: goes for the nearest rival on its feet, punches once in reach and facing it,
/// steps out of a crowd of two or more, and asks to get up when knocked down.
class BotBrawl {
public:
    static constexpr float kReach = 1.1f;       ///< metres at which a punch lands
    static constexpr float kCrowd = 1.8f;       ///< rivals closer than this count as crowding
    static constexpr double kPunchEvery = 0.3;  ///< seconds between presses

    /// The brawl's view when a brawl stage is live in `world`.
    std::optional<BrawlView> read(engine::World& world, BotPerception& perception);
    /// One decision; `seconds` of game time passed since the last.
    BrawlMove step(const BrawlView& view, double seconds);

private:
    double clock_ = 0.0;
    double nextPunch_ = 0.0;
};

} // namespace app
