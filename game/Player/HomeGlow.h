#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

#include <glm/vec4.hpp>

class PlayerPickUps;

/// The home spot's glow: a soft column and a ring that breathe, brighter and quicker while the player
/// carries a toy, so home reads from across the room when it matters.
class HomeGlow : public engine::Behaviour {
  public:
    engine::Handle<engine::MeshRenderer> column;
    engine::Handle<engine::MeshRenderer> ring;
    engine::Handle<engine::ParticleSystem> motes; ///< rising specks; their rate follows the glow
    float pulseHz = 0.6f;        ///< breaths per second at rest
    float carryPulseHz = 1.4f;   ///< breaths per second while a toy is carried
    float carryBoost = 2.0f;     ///< brightness multiplier while a toy is carried
    float moteRate = 6.0f;       ///< specks per second at rest
    bool carrying = false;       ///< the player holds a toy (refreshed here)

    /// The glow's brightness 0..1 at `phase` breaths, before the carry boost.
    static float Breath(float phase);

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Shine(engine::MeshRenderer* r, const glm::vec4& base, const glm::vec4& glow, float level);
    bool PlayerCarries();

    glm::vec4 _columnColor{1.0f}, _columnGlow{0.0f}, _ringColor{1.0f}, _ringGlow{0.0f};
    engine::Handle<PlayerPickUps> _player;
    float _phase = 0.0f;
    float _lookIn = 0.0f;
    float _boost = 1.0f;
};
