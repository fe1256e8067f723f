#pragma once

#include "engine/core/Behaviour.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

class FieldVisitor;

/// `count` particles at `time` seconds into each cycle, repeated `cycles` times `interval` apart.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
    void visitFields(FieldVisitor& v);
};

/// A CPU particle effect (dust, sparks, smoke, the shield's glow): particles emitted over time and in
/// bursts from a sphere or a cone, moving with a start speed and gravity, fading in colour and size
/// over their life, drawn as camera-facing soft discs. Simulated with the scaled frame time at step 5
/// of every frame, also in headless runs, so game code can ask isPlaying() and particleCount().
class ParticleSystem : public Behaviour {
public:
    enum class Shape { Sphere, Cone };
    enum class SimulationSpace { Local, World };
    enum class BlendMode { Alpha, Additive };

    struct Particle {
        glm::vec3 position{0.0f}; ///< in the simulation space
        glm::vec3 velocity{0.0f}; ///< metres per second, in the simulation space
        glm::vec4 startColor{1.0f};
        float startSize = 1.0f;
        float age = 0.0f;         ///< seconds
        float lifetime = 1.0f;    ///< seconds
    };

    float duration = 5.0f;        ///< seconds of one emission cycle
    bool looping = true;
    bool playOnAwake = true;      ///< starts afresh whenever the object becomes active (pooled effects rely on it)
    float startDelay = 0.0f;      ///< seconds between play() and the first emission
    glm::vec2 startLifetime{1.0f, 1.0f}; ///< seconds, random in [x, y]
    glm::vec2 startSpeed{5.0f, 5.0f};    ///< metres per second, random in [x, y]
    glm::vec2 startSize{1.0f, 1.0f};     ///< metres across, random in [x, y]
    glm::vec4 startColor{1.0f};          ///< RGBA; each particle takes a random mix of startColor and startColorMax
    glm::vec4 startColorMax{1.0f};
    float gravityModifier = 0.0f; ///< times 9.81 m/s² downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    int maxParticles = 1000;
    float rateOverTime = 10.0f;   ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    Shape shape = Shape::Cone;
    float shapeRadius = 1.0f;     ///< metres: the sphere, or the cone's base disc
    float shapeAngle = 25.0f;     ///< degrees between the cone's axis (+Z) and its side
    glm::vec4 colorOverLifetimeStart{1.0f}; ///< multiplies the colour at birth, blending to ...End at death
    glm::vec4 colorOverLifetimeEnd{1.0f};
    glm::vec2 sizeOverLifetime{1.0f, 1.0f}; ///< size multiplier at birth (x) and at death (y)
    BlendMode blendMode = BlendMode::Alpha;
    std::string texture;          ///< asset path of a sprite; empty draws a soft round disc
    int randomSeed = 0;           ///< 0: a seed of its own from the object

    /// Starts (or restarts after stop) emitting from the beginning of a cycle; particles alive stay.
    void play();
    /// Stops emitting; particles alive live out their lifetime.
    void stop();
    /// Stops and removes every particle at once.
    void stopAndClear();
    /// Removes every particle, keeps playing.
    void clear();
    /// Emits `count` particles now, playing or not.
    void emit(int count);
    /// Emitting, or a non-looping cycle that ended while its particles still live; false after stop().
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    /// Any particle alive, or playing.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    /// The colour and size of `p` now, over-lifetime curves applied.
    glm::vec4 colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;

    /// Advances the effect by `dt` seconds (the renderer calls this each frame).
    void simulate(float dt);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;

private:
    void emitOne();
    void fireBursts(float from, float to, bool includeEnd);
    float random01();

    std::vector<Particle> particles_;
    float time_ = 0.0f;
    float delayLeft_ = 0.0f;
    float emitCarry_ = 0.0f;
    uint64_t rng_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

} // namespace engine
