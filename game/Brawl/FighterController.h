#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Rigidbody.h"
#include "game/Brawl/CharController.h"

#include <glm/vec3.hpp>
#include <vector>

class HitController;

/// A brawler steered from the stick: walks relative to the camera, turns towards its target, swings
/// on "Fire1" (and, when down, asks to stand up with it), runs while "Fire3" is held. A fighter with
/// `aiControlled` takes the same commands from its AI instead (in world space, not the camera's).
class FighterController : public CharController {
public:
    engine::Handle<engine::GameObject> target; ///< what it turns to and looks at; set through ChangeTarget
    glm::vec3 lookAtPos{0.0f};
    float lookAtTimer = 0.0f; ///< seconds left of the 2 s blend of the look-at point
    bool lookAt = false; ///< head look-at at `lookAtPos`: kept for an animator with a look-at pass (ours poses none)
    std::vector<engine::Handle<engine::GameObject>> targets; ///< candidates: the objects tagged "Enemy"
    engine::Handle<engine::Animator> animator;
    bool aiControlled = false; ///< commands come from Steer/PressAttack/HoldRun, not the input axes
    float moveSpeed = 3.2f;    ///< m/s at full stick
    float runSpeed = 5.5f;     ///< m/s at full stick while running
    float attackMoveShare = 0.25f; ///< share of the speed kept while swinging

    void ChangeTarget(engine::GameObject* newTarget);
    void WinAnimation();
    void Die() override {}

    /// AI commands: the stick (world x, z in -1..1), one attack press, the run button held or not.
    void Steer(float h, float v);
    void PressAttack() { aiAttack_ = true; }
    void HoldRun(bool held) { aiRun_ = held; }

    bool IsWon() const { return Win; }
    bool IsRunning() const { return isRun; }
    const glm::vec3& InputDirection() const { return inputDirection; }

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    struct Commands {
        float h = 0.0f, v = 0.0f;
        bool attackDown = false, runDown = false, runUp = false;
    };
    Commands ReadCommands();
    void FindTarget();
    void UpdateLookAt();

    glm::vec3 inputDirection{0.0f};
    float inputVelocity = 0.0f;
    engine::Handle<engine::Rigidbody> rb;
    engine::Handle<HitController> hitController;
    engine::Handle<engine::GameObject> cam;
    float findTargetTimer = 0.0f;
    bool isRun = false;
    bool Win = false;
    float aiH_ = 0.0f, aiV_ = 0.0f;
    bool aiAttack_ = false, aiRun_ = false;
};
