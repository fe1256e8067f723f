#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

/// The solid chunks of a smash burst: each child of the object flies out, tumbles, bounces once or
/// twice on the floor and shrinks away. Moved by hand rather than by physics: a burst costs a few
/// transforms a frame and nothing in the physics world. Starts again whenever its object is
/// switched on (the pool reuses the effect).
class ChunkSpray : public engine::Behaviour {
  public:
    float speedMin = 2.5f;   ///< m/s outwards
    float speedMax = 5.0f;
    float upSpeed = 3.5f;    ///< m/s added upwards
    float spin = 540.0f;     ///< degrees per second, at most, about a random axis
    float floorY = -1.0f;    ///< local height of the floor (the burst spawns 1 m above the prop's foot)
    float bounce = 0.35f;    ///< share of the fall speed kept by a bounce
    float lifetime = 1.4f;   ///< seconds until the chunks are gone
    float gravity = 14.0f;   ///< m/s², a little more than real so the burst reads quickly

    /// Seconds since the burst began.
    float age() const { return _age; }

    void onEnable() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    struct Chunk {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        glm::vec3 axis{0.0f, 1.0f, 0.0f};
        glm::vec3 restScale{1.0f};
        float angle = 0.0f;
        float spin = 0.0f;
    };
    float Random01();
    void Place(size_t i, float shrink);

    std::vector<Chunk> _chunks;
    float _age = 0.0f;
    uint64_t _rng = 0;
};
