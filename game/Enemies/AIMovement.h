#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/navigation/NavMeshAgent.h"

#include <vector>

/// Drives an extra baby: roams the navigation mesh, goes for the toys and props its ToysSmeller
/// senses, carries toys home (the allies' pickup component does the carrying) and dies when caught.
class AIMovement : public engine::Behaviour {
public:
    engine::Handle<engine::GameObject> Home;       ///< the level's home point (LvlManager.HomeTrigger)
    engine::Handle<engine::Animator> AnimEnemy;    ///< first animator among the children
    engine::Handle<engine::GameObject> ExtraBabyMesh; ///< the extra baby's root (agent, box collider, body)
    engine::Handle<engine::GameObject> KillPar;    ///< death effect, normally inactive
    bool ToyHunger = false; ///< heading for a toy or carrying one home; roaming waits meanwhile
    engine::Handle<engine::GameObject> pk;          ///< the toy last sensed or carried
    std::vector<engine::Handle<engine::GameObject>> dk; ///< remembered props, oldest first, no duplicates

    /// A toy came into smelling range: head for it (also while carrying another one home).
    void PickupSmell(engine::GameObject* tr);
    /// A prop came into smelling range: remember it for later.
    void DestructibleSmell(engine::GameObject* tr);
    /// The pickup component took toy `GO` (did true: head home) or delivered it (did false).
    void PickedUp(bool did, engine::GameObject* GO);
    /// Bindable form of PickedUp for callers that reach this component by name: the toy is the one the
    /// pickup component carries (its SodaCans).
    void PickedUpCarried(bool did);
    /// Halts the agent for 0.8 s (knocking a prop over).
    void EnemyAgentStop();
    /// Lets the agent walk on after EnemyAgentStop.
    void EnemyNotStop();
    /// Caught: starts the death routine (effect, sound, count, body hidden 2.5 s later; 2.75 s with a toy).
    void ExtraBabyAiDeath();

    /// Tries up to a few random points near the baby; false when none was on the mesh (tried again
    /// next frame).
    bool MoveToRandomPosition();
    void Check();

    engine::NavMeshAgent* agent() const { return navMeshAgent.get(); }
    bool canRun() const { return CanRun; }
    bool desHunger() const { return DesHunger; }
    bool dying() const { return _dying; }

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

    /// How many random points one frame may try before it leaves the choice to the next frame.
    static constexpr int kMaxRedraws = 8;

private:
    engine::Routine Dye();
    engine::Component* PickUps() const;

    float moveRadius = 100.0f;
    engine::Handle<engine::NavMeshAgent> navMeshAgent;
    engine::Handle<engine::Component> My_AlliesPickUps;
    bool CanRun = false;
    bool DesHunger = false;
    bool _dying = false;
};
