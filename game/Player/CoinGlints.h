#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/ParticleSystem.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

class coin;

/// The idle glints of the coins lying about: one world-space particle system for all of them that
/// drops a short twinkle on a random coin near the camera every so often. One emitter keeps a level
/// with forty coins as cheap as a level with four. Each glint is a four-point sparkle (`sprite`, drawn
/// by tools/make_sparkle.py) rather than the round default dot.
class CoinGlints : public engine::Behaviour {
  public:
    engine::Handle<engine::ParticleSystem> glints; ///< world space, rate 0: emitted one at a time here
    float rate = 6.0f;      ///< glints per second over all coins in range
    float range = 30.0f;    ///< metres from the camera a coin may be to glint
    float height = 0.6f;    ///< metres above the coin's foot (the spinning disc)
    float spread = 0.25f;   ///< metres of random offset across the disc
    float towardCamera = 0.2f; ///< metres the glint comes out of the disc toward the camera, so the coin never hides it
    std::string sprite = "sprites/fx/sparkle.png"; ///< given to `glints` at start; empty keeps its own

    /// Coins the last refresh found in range.
    int coinsInRange() const { return static_cast<int>(_near.size()); }

    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void Refresh();
    glm::vec3 TowardCamera(const glm::vec3& at) const;
    float Random01();
    std::vector<engine::Handle<coin>> _near;
    float _refreshIn = 0.0f;
    float _carry = 0.0f;
    uint64_t _rng = 0;
};
