#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/packages/MinimapMarker.h"
#include "game/Enemies/GrimanceMovement.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

/// Shows what a chasing human is doing, with more than colour: over its head a yellow "!" when it
/// has just noticed the player, a big red "!" that pulses while it chases, three grey dots while it
/// looks for a player that got away, nothing on patrol; its minimap dot turns into a larger square
/// while it is after the player.
class AlertIcon : public engine::Behaviour {
  public:
    float height = 2.25f; ///< metres above the feet

    /// Humans that have noticed the player or are chasing, across the level (for the danger warning).
    static int Chasers() { return chasers_; }
    /// Where those humans stand now (for the screen's edge tint).
    static std::vector<glm::vec3> ChaserPositions();

    void start() override;
    void lateUpdate() override;
    void onDisable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::GameObject* MakePart(engine::GameObject& parent, const char* name, const char* mesh, glm::vec3 at,
                                 glm::vec3 size, glm::vec4 color);
    void Show(GrimanceMovement::Alert alert);
    void Face();

    engine::Handle<GrimanceMovement> human_;
    engine::Handle<engine::MinimapMarker> marker_;
    engine::Handle<engine::GameObject> root_, bang_, dots_;
    glm::vec4 markerColor_{1.0f};
    float markerSize_ = 14.0f;
    GrimanceMovement::Alert shown_ = GrimanceMovement::Alert::Patrolling;
    float pulse_ = 0.0f;
    bool counted_ = false;
    static inline int chasers_ = 0;
    static inline std::vector<engine::Handle<AlertIcon>> after_;
    void Count(bool after);
};
