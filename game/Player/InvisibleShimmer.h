#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"

#include <glm/vec4.hpp>

class InvisiblePlayer;

/// What the invisible character looks like to its player: not only faded but wrapped in a faint,
/// breathing shell with glints running over it, so it stays easy to follow while enemies ignore it.
class InvisibleShimmer : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> shimmer; ///< shown while invisible: the shell and its glints
    engine::Handle<engine::MeshRenderer> shell; ///< its alpha and glow breathe
    float pulseHz = 1.2f;

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    engine::Handle<InvisiblePlayer> _invisible;
    glm::vec4 _color{1.0f};
    glm::vec4 _glow{0.0f};
    float _phase = 0.0f;
};
