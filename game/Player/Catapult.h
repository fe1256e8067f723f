#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Animation;
}

/// A loadable catapult that launches a goat: its legacy clips "Load", "Fire" and "Load_and_Fire"
/// swing the arm, and 0.17 s into a shot the goat leaves the arm with an impulse along `CataDir`.
/// The farm intro only calls shoot(); the rider operations are there for a catapult a player works.
class Catapult : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> GoatCatapulter; ///< the goat model shown loaded in the catapult
    engine::Handle<engine::Animation> _animation;      ///< found on this object at start
    bool inCatapult = false;
    engine::Handle<engine::GameObject> MainGoat; ///< the goat launched; it carries a Rigidbody
    float lastClick = 0.0f;                      ///< game time of the last entry, seconds
    glm::vec2 shootVector{0.0f, 0.5f};           ///< y: how far the arm was drawn back at the shot (0..1)
    engine::Handle<engine::GameObject> CataDir;  ///< its forward axis is the launch direction
    engine::Handle<engine::GameObject> CameraPosition;
    engine::Handle<engine::GameObject> LookPosition;
    engine::Handle<engine::GameObject> ShortPosition;
    bool isInside = false;

    static constexpr float kLaunchDelay = 0.17f;     ///< seconds from shoot() to the launch
    static constexpr float kLaunchImpulse = 1000.0f; ///< N·s along CataDir's forward axis
    static constexpr float kLoadedPose = 0.37f;      ///< "Load" time of a full draw, seconds

    /// Fires: the arm swings from the draw it holds and the goat is launched 0.17 s later.
    void shoot();
    /// A rider gets in: stamps lastClick and holds the full-draw pose.
    void enterObject();
    /// A rider gets out: the loaded goat is hidden.
    void exitObject();
    /// Shows the loaded goat and holds the "Load" pose at full draw.
    void ride();
    /// Hides the loaded goat.
    void exitRide();
    /// Aims: stick.x turns the catapult (30 °/s at full deflection), stick.y sets the draw
    /// (full up 0.1855 s into "Load", full down 0.3695 s).
    void controllVehicleMain(glm::vec2 stick);
    /// The catapult has no throttle.
    void controllVehicleThrottle(glm::vec2 stick);
    /// The launch itself: the goat leaves the arm. Scheduled by shoot().
    void shootRagdoll();

    /// World positions of the three camera placements offered to a rider ((0, 0, 0) when one is missing).
    glm::vec3 getCameraPosition() const;
    glm::vec3 getLookPosition() const;
    glm::vec3 getShortPosition() const;
    /// The placements themselves (nullptr when missing).
    engine::GameObject* getCamera() const { return CameraPosition.get(); }
    engine::GameObject* getLook() const { return LookPosition.get(); }
    engine::GameObject* getShort() const { return ShortPosition.get(); }
    bool getInside() const { return isInside; }
    void setInside(bool inside) { isInside = inside; }
    /// The catapult itself.
    engine::Transform& getPosition() const { return transform(); }
    /// A catapult never dies.
    bool isDead() const { return false; }
    void killObject() {}

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void performShot();
    void ShowLoadedGoat(bool show);
};
