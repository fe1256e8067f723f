/*
 * Emits, moves and ages the particles of one effect on the CPU. simulate() advances the living
 * particles first, then walks the emission clock through start delay, bursts and steady rate, and
 * each new particle goes through emitOne(). Two flags hold the state: emitting_ means new
 * particles may still appear, while playing_ stays set after emission runs out until the last
 * particle dies. Going live registers the system with the Renderer and may start it; leaving
 * clears it.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

template <> struct EnumNames<ParticleSystem::Shape> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Sphere", "Cone"};
};
template <> struct EnumNames<ParticleSystem::SimulationSpace> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Local", "World"};
};
template <> struct EnumNames<ParticleSystem::BlendMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Alpha", "Additive"};
};

void ParticleBurst::visitFields(FieldVisitor& v) {
    v("time", time, rules::kSeconds);
    v("count", count, rules::kCount);
    v("cycles", cycles, rules::kCount);
    v("interval", interval, rules::kSeconds);
}

// Returns a value in [0, 1). The state is seeded on the first draw, from randomSeed or else from
// the object's instance id, so a fixed seed repeats the same sequence as long as the draws keep
// their order.
float ParticleSystem::random01() {
    if (rng_ == 0) {
        // Its own generator, so effects never shift the game's random sequence.
        const uint64_t base = randomSeed != 0 ? static_cast<uint64_t>(randomSeed)
                                              : static_cast<uint64_t>(gameObject().instanceId()) * 0x9E3779B97F4A7C15ull;
        rng_ = base ^ 0xD1B54A32D192ED03ull;
        // A xorshift generator never leaves zero, and zero also marks the unseeded state here.
        if (rng_ == 0) rng_ = 1;
    }
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The top 24 bits fit a float exactly, so dividing by 2^24 cannot round up to 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::play() {
    // A system that has finished emitting but still has living particles can start again; they are
    // kept.
    if (playing_ && emitting_) return;
    time_ = 0.0f;
    delayLeft_ = std::max(startDelay, 0.0f);
    emitCarry_ = 0.0f;
    playing_ = emitting_ = true;
}

// Living particles stay, and simulate() goes on ageing them.
void ParticleSystem::stop() { playing_ = emitting_ = false; }

void ParticleSystem::stopAndClear() {
    stop();
    particles_.clear();
}

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

void ParticleSystem::emitOne() {
    // At the limit new particles are dropped; none of the old ones gives way.
    if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
    const float radius = std::max(shapeRadius, 0.0f);
    glm::vec3 position(0.0f), direction(0.0f, 0.0f, 1.0f);
    if (shape == Shape::Sphere) {
        // A uniform height with a uniform angle spreads directions evenly over the sphere; picking
        // two angles would crowd the poles.
        const float z = random01() * 2.0f - 1.0f;
        const float a = random01() * glm::two_pi<float>();
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {s * std::cos(a), s * std::sin(a), z};
        // The cube root fills the volume evenly, since volume grows with the cube of the radius: a
        // draw of 0.125 lands at half the radius.
        position = direction * radius * std::cbrt(random01());
    } else {
        // A point on the base disc; its direction leans out with its distance from the axis, so the
        // spray fans out at shapeAngle at the rim (any angle up to it from a point source).
        const float a = random01() * glm::two_pi<float>();
        // The square root does the same for the disc's area: a draw of 0.25 lands at half the
        // radius. With a shapeAngle of 30, that particle leans out by 15 degrees.
        const float r = std::sqrt(random01());
        position = {radius * r * std::cos(a), radius * r * std::sin(a), 0.0f};
        const float lean = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * (radius > 0.0f ? r : random01());
        direction = {std::sin(lean) * std::cos(a), std::sin(lean) * std::sin(a), std::cos(lean)};
    }
    // Converted once, at birth, so a world-space particle keeps its path when the object moves on.
    if (simulationSpace == SimulationSpace::World) {
        position = transform().transformPoint(position);
        direction = transform().transformDirection(direction);
    }
    auto between = [this](const glm::vec2& range) { return range.x + (range.y - range.x) * random01(); };
    Particle p;
    p.position = position;
    p.velocity = direction * between(startSpeed);
    p.startColor = glm::mix(startColor, startColorMax, random01());
    p.startSize = std::max(between(startSize), 0.0f);
    // The minimum keeps colorOf() and sizeOf() from dividing by zero.
    p.lifetime = std::max(between(startLifetime), 1e-3f);
    particles_.push_back(p);
}

// Fires the bursts due in [from, to). Leaving out the end makes a burst on the border of two steps
// fire once, in the later one; includeEnd takes it in for the last step of a system that does not
// loop.
void ParticleSystem::fireBursts(float from, float to, bool includeEnd) {
    for (const auto& b : bursts)
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            // A burst at time 1 with 3 cycles and interval 0.5 fires at 1, 1.5 and 2.
            const float t = b.time + static_cast<float>(c) * std::max(b.interval, 0.0f);
            if (t >= from && (t < to || (includeEnd && t <= to))) emit(b.count);
        }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return; // time scale 0 freezes effects too
    glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Local particles store their velocity in the object's space, so world-down gravity is turned
    // into that space.
    if (simulationSpace == SimulationSpace::Local) gravity = transform().inverseTransformDirection(gravity);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back(); // order does not matter: they are sorted when drawn
            particles_.pop_back();
            // `i` stays put because the particle moved into this place has not been advanced yet.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    float step = dt;
    // Only what the delay leaves over is used for emission: with 0.1 s of delay left and a dt of
    // 0.25, 0.15 s still emits.
    if (emitting_ && delayLeft_ > 0.0f) {
        const float used = std::min(delayLeft_, step);
        delayLeft_ -= used;
        step -= used;
    }
    // The minimum keeps a looping system with zero duration from taking steps of no length, which
    // would never use up `step`.
    const float cycle = std::max(duration, 0.01f);
    // A long frame may cross the end of a cycle (or several): each piece emits its own share.
    while (emitting_ && step > 0.0f) {
        const float room = cycle - time_;
        const float advance = std::min(step, room);
        const bool reachesEnd = advance >= room;
        fireBursts(time_, time_ + advance, reachesEnd && !looping);
        // Fractions carry over so low rates still emit: at 30 per second and steps of 0.05 s, the
        // sum is 1.5, giving one particle and leaving 0.5, then 2.0, giving two.
        emitCarry_ += std::max(rateOverTime, 0.0f) * advance;
        const int n = static_cast<int>(emitCarry_);
        emitCarry_ -= static_cast<float>(n);
        emit(n);
        time_ += advance;
        step -= advance;
        if (reachesEnd) {
            if (looping)
                time_ = 0.0f;
            else
                emitting_ = false;
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

glm::vec4 ParticleSystem::colorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // The colour over lifetime multiplies the start colour channel by channel, alpha included.
    return p.startColor * glm::mix(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

float ParticleSystem::sizeOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // With a start size of 0.5 and sizeOverLifetime (1, 0), a particle halfway through its life
    // measures 0.25.
    return p.startSize * glm::mix(sizeOverLifetime.x, sizeOverLifetime.y, t);
}

void ParticleSystem::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("duration", duration, rules::kSeconds);
    v("looping", looping);
    v("playOnAwake", playOnAwake);
    v("startDelay", startDelay, rules::kSeconds);
    v("startLifetime", startLifetime, rules::kSeconds);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startColor", startColor);
    v("startColorMax", startColorMax);
    v("gravityModifier", gravityModifier);
    v("simulationSpace", simulationSpace);
    v("maxParticles", maxParticles, FieldRule::range(0, 10000));
    v("rateOverTime", rateOverTime, FieldRule::range(0, 10000));
    v("bursts", bursts);
    v("shape", shape);
    v("shapeRadius", shapeRadius, FieldRule::range(0, 1e4));
    v("shapeAngle", shapeAngle);
    v("colorOverLifetimeStart", colorOverLifetimeStart);
    v("colorOverLifetimeEnd", colorOverLifetimeEnd);
    v("sizeOverLifetime", sizeOverLifetime);
    v("blendMode", blendMode);
    v("texture", texture);
    v("randomSeed", randomSeed);
    // Run-time state, for scenarios: writing isPlaying plays or stops; particleCount is read-only.
    v.property<bool>("isPlaying", [this] { return playing_; }, [this](bool on) { on ? play() : stop(); });
    v.property<int>("particleCount", [this] { return particleCount(); }, [](int) {});
}

void ParticleSystem::onLiveChanged(bool live) {
    World& world = gameObject().world();
    if (live) {
        world.system<Renderer>().add(*this);
        if (playOnAwake) {
            // Without this, play() would return early on a system already playing, and old
            // particles would linger.
            stopAndClear();
            play();
        }
    } else {
        // Unlike the branch above, this one copes with a world that has no Renderer.
        if (auto* r = world.findSystem<Renderer>()) r->remove(*this);
        stopAndClear();
    }
}

} // namespace engine
