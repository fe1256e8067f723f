#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "game/GameSCripts/Scriptables/CollectableType.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

/// A toy's look and its carried form: picks a random mesh or material for its kind whenever it is
/// switched on, and turns the toy into a carried object when a character picks it up.
class RandomizeSkin : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> ParEffect; ///< the highlight; the pickup components switch it off
    std::vector<engine::Material> PickSkins;      ///< for Pumpkin and Wood
    std::vector<std::string> PickMesh;            ///< mesh names for Ball and Car ("sphere", "box", …)

    /// Called once the toy is a child of its carrier: drops the rigid body and the finder target,
    /// disables the box collider, hides the glow and sets the local pose (Rot in Euler degrees).
    void PickedDone(const glm::vec3& Pos, const glm::vec3& Rot);

    CollectableType kind() const { return collectableType; }
    engine::GameObject* detector() const { return Detector.get(); }
    engine::GameObject* glow() const { return GlowPar.get(); }

    void onEnable() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    CollectableType collectableType = CollectableType::Ball;
    engine::Handle<engine::GameObject> Detector; ///< what finder arrows point at
    engine::Handle<engine::GameObject> GlowPar;
};
