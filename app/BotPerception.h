#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
struct ComponentType;
}

namespace app {

/// One thing the autopilot can see: where it stands and which object it is (for hysteresis).
struct BotThing {
    glm::vec3 position{0.0f};
    int id = 0; ///< the object's instance id
};

/// Something the character takes by running through it, worth a small detour.
struct BotPickup {
    enum class Kind { Coin, SpeedBall, Health, Collectible };
    glm::vec3 position{0.0f};
    int id = 0; ///< the object's instance id
    Kind kind = Kind::Coin;
};

/// What the autopilot knows about the level this frame, read from tags, transforms, active flags and
/// a few registered fields; nothing here comes from game code.
struct BotView {
    bool hasPlayer = false;
    int playerId = 0; ///< the player object's instance id
    glm::vec3 playerPosition{0.0f};
    glm::vec3 playerForward{0.0f, 0.0f, 1.0f};
    float playerRadius = 0.5f; ///< metres, from the player's widest solid collider
    /// The main camera's forward and right axes flattened onto the ground (not normalised, as the
    /// controllers use them); world +z and +x without a main camera.
    glm::vec3 cameraForward{0.0f, 0.0f, 1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    bool running = true;        ///< "GameManager._isGameRunning"; true when there is no game manager
    int side = 0;               ///< "AppController.SelectedEnvironment": 0 the baby side, else the human side
    bool carrying = false;      ///< a toy hangs below the player's object
    bool stunned = false;       ///< "shield.CloseRun": the character is held still
    std::vector<BotThing> toys; ///< toys lying in the level (not carried, not delivered)
    std::vector<BotThing> props;      ///< smashable props still standing
    std::vector<BotThing> threats;    ///< humans and hazards
    /// Enemies that roam their own way and bite on contact without giving chase (the guard dog)
    std::vector<BotThing> roamers;
    std::vector<BotThing> goats;      ///< extra babies to catch
    std::vector<BotPickup> pickups;   ///< coins, speed balls, health, hand-held items still to take
    std::optional<glm::vec3> home;    ///< the delivery point
    std::optional<float> timeLeft;    ///< "B_Timer._time" while it counts down
    std::optional<int> destroyed;     ///< "LvlManager.DesCount"
    std::optional<int> destroyTarget; ///< "LvlManager.BreakableItems"

    /// More props are still to be smashed (true when the counts cannot be read).
    bool needsProps() const { return !destroyed || !destroyTarget || *destroyed < *destroyTarget; }
};

/// Reads a BotView out of a World. Keeps weak handles to the components whose fields it reads, so a
/// frame costs one walk of the active hierarchy.
class BotPerception {
  public:
    /// The toy tags, one per kind of collectible.
    static const std::vector<std::string>& toyTags();
    /// Tags of the props that count toward the destroy target.
    static const std::vector<std::string>& propTags();

    /// This frame's view of `world`.
    BotView read(engine::World& world);

    /// The named field of the first live component of the registered type `type` (or its static
    /// field), as JSON; nullopt when the type, the component or the field is not there.
    std::optional<engine::Json> field(engine::World& world, const std::string& type, const std::string& name);
    /// The named fields of the first live component of the registered type `type`, read in one pass
    /// (no static fields), each nullopt when it or the component is not there.
    std::vector<std::optional<engine::Json>> fields(engine::World& world, const std::string& type,
                                                    const std::vector<std::string_view>& names);
    /// The instance id of the object holding the first live `type`, or 0 when there is none.
    int ownerOf(engine::World& world, const std::string& type);

  private:
    struct Cached {
        std::string type;
        engine::Handle<engine::Component> component;
        int missesLeft = 0; // frames to wait before looking for a missing component again
    };
    struct Known {
        engine::Handle<engine::GameObject> object;
        BotPickup::Kind kind;
    };
    engine::Component* liveComponent(engine::World& world, const std::string& type);
    void notePickup(engine::GameObject& o, const engine::ComponentType* coin,
                    const engine::ComponentType* health);
    void addUntaggedPickups(BotView& view) const;
    std::vector<Cached> cache_;
    // Coins and health pickups carry no tag, so finding them means asking every object for its
    // components: done every few frames, the objects found are kept and checked each frame.
    std::vector<Known> untaggedPickups_;
    int framesToPickupScan_ = 0;
};

} // namespace app
