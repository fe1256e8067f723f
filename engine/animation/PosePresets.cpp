/*
 * Builds a fixed table of named poses in code and hands out read-only access to it. Small helpers
 * assemble oscillations and parts, build fills a map with them, and the first lookup creates that
 * map for the rest of the process. The poses carry no slots yet and are shared by all callers, so
 * a user copies one and runs Pose::prepare on the copy before sampling it.
 */
#include "engine/animation/PosePresets.h"

#include <map>

namespace engine {
namespace {

// The rate stays at its per-loop default, so a preset speeds up or slows down with the length of
// the state that plays it.
Oscillation rot(glm::vec3 axis, float degrees, float frequency, float phase = 0.0f,
                PoseWave wave = PoseWave::Sine) {
    Oscillation o;
    o.channel = PoseChannel::Rotation;
    o.axis = axis;
    o.amplitude = degrees;
    o.frequency = frequency;
    o.phase = phase;
    o.wave = wave;
    return o;
}

// Reuses rot for the common fields; switching the channel makes the same amplitude count as metres
// instead of degrees.
Oscillation shift(glm::vec3 axis, float metres, float frequency, float phase = 0.0f, PoseWave wave = PoseWave::Sine) {
    Oscillation o = rot(axis, metres, frequency, phase, wave);
    o.channel = PoseChannel::Position;
    return o;
}

const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};

// Marks the part as coming from a preset, so a character without, say, a tail can use the pose
// without a warning.
PartPose part(std::string path, glm::vec3 rotation, std::vector<Oscillation> oscillate = {},
              glm::vec3 position = glm::vec3(0.0f)) {
    PartPose p;
    p.path = std::move(path);
    p.rotation = rotation;
    p.position = position;
    p.oscillate = std::move(oscillate);
    p.fromPreset = true;
    return p;
}

// A part that a pose leaves out is set to rest by Pose::sample; it does not keep its place from an
// earlier pose.
std::map<std::string, Pose, std::less<>> build() {
    std::map<std::string, Pose, std::less<>> m;
    const glm::vec3 none(0.0f);
    // One-shot poses use a frequency of 0.5 per loop: a half sine that rises and is back at rest
    // when the state ends.
    m["rest"] = Pose{};
    // The arms have opposite signs about Z and so lift outwards together. The head's phase of 0.25
    // starts it at its full 3 degrees while the body starts at rest.
    m["idle"] = Pose{{
        part("Body", none, {shift(Y, 0.015f, 1.0f)}),
        part("Head", none, {rot(X, 3.0f, 1.0f, 0.25f)}),
        part("ArmL", none, {rot(Z, -3.0f, 1.0f)}),
        part("ArmR", none, {rot(Z, 3.0f, 1.0f)}),
        part("Tail", none, {rot(Y, 10.0f, 2.0f)}),
    }};
    // Diagonal pairs swing together: a biped's arm with the other leg, a four-legged trot.
    m["walk"] = Pose{{
        part("Body", none, {shift(Y, 0.03f, 2.0f, 0.0f, PoseWave::Bounce), rot(Z, 3.0f, 1.0f)}),
        part("Head", none, {rot(X, 3.0f, 2.0f)}),
        part("ArmL", none, {rot(X, 20.0f, 1.0f, 0.5f)}),
        part("ArmR", none, {rot(X, 20.0f, 1.0f)}),
        part("LegL", none, {rot(X, 25.0f, 1.0f)}),
        part("LegR", none, {rot(X, 25.0f, 1.0f, 0.5f)}),
        part("Tail", none, {rot(Y, 15.0f, 2.0f)}),
    }};
    // Two hops per loop give one per stride: at a quarter loop LegL is at +45 degrees, LegR at -45
    // and the body at its full 0.06 m.
    m["run"] = Pose{{
        part("Body", {10, 0, 0}, {shift(Y, 0.06f, 2.0f, 0.0f, PoseWave::Bounce)}),
        part("Head", {-5, 0, 0}, {rot(X, 4.0f, 2.0f)}),
        part("ArmL", none, {rot(X, 40.0f, 1.0f, 0.5f)}),
        part("ArmR", none, {rot(X, 40.0f, 1.0f)}),
        part("LegL", none, {rot(X, 45.0f, 1.0f)}),
        part("LegR", none, {rot(X, 45.0f, 1.0f, 0.5f)}),
        part("Tail", {-20, 0, 0}, {rot(Y, 20.0f, 2.0f)}),
    }};
    // The body's -5 degrees is a fixed offset held for the whole state. The limbs follow the half
    // sine: at half a loop cycles is 0.25, so the arms are out by the full 70 degrees.
    m["jump"] = Pose{{
        part("Body", {-5, 0, 0}),
        part("Head", none, {rot(X, -10.0f, 0.5f)}),
        part("ArmL", none, {rot(Z, -70.0f, 0.5f)}),
        part("ArmR", none, {rot(Z, 70.0f, 0.5f)}),
        part("LegL", none, {rot(X, -40.0f, 0.5f)}),
        part("LegR", none, {rot(X, -40.0f, 0.5f)}),
        part("Tail", none, {rot(X, -30.0f, 0.5f)}),
    }};
    // The opposite amplitudes mirror the wings: an eighth of a loop in, ArmL is at -80 + 10 = -70
    // and ArmR at 80 - 10 = 70. The head's -20 offsets most of the body's 25 when it hangs below
    // it.
    m["fly"] = Pose{{
        part("Body", {25, 0, 0}, {shift(Y, 0.05f, 1.0f)}),
        part("Head", {-20, 0, 0}),
        part("ArmL", {0, 0, -80}, {rot(Z, 10.0f, 2.0f)}),
        part("ArmR", {0, 0, 80}, {rot(Z, -10.0f, 2.0f)}),
        part("LegL", {30, 0, 0}, {rot(X, 8.0f, 4.0f)}),
        part("LegR", {30, 0, 0}, {rot(X, 8.0f, 4.0f, 0.5f)}),
        part("Tail", {-30, 0, 0}, {rot(Y, 20.0f, 4.0f)}),
    }};
    // A lunge with a head-butt and a forward swipe of the right arm.
    m["attack"] = Pose{{
        part("Body", none, {rot(X, 20.0f, 0.5f), shift(Z, 0.1f, 0.5f)}),
        part("Head", none, {rot(X, 35.0f, 0.5f)}),
        part("ArmL", none, {rot(X, 30.0f, 0.5f)}),
        part("ArmR", none, {rot(X, -100.0f, 0.5f)}),
        part("LegL", none, {rot(X, -15.0f, 0.5f)}),
        part("LegR", none, {rot(X, 15.0f, 0.5f)}),
    }};
    // The head sways at twice the body's frequency, so the two drift in and out of step within a
    // loop.
    m["stun"] = Pose{{
        part("Body", none, {rot(Z, 6.0f, 1.0f)}),
        part("Head", {10, 0, 0}, {rot(Z, 15.0f, 2.0f)}),
        part("ArmL", {0, 0, -25}, {rot(X, 10.0f, 1.0f)}),
        part("ArmR", {0, 0, 25}, {rot(X, 10.0f, 1.0f, 0.5f)}),
        part("Tail", {30, 0, 0}),
    }};
    // Lying on its side: the rest of the figure follows when it hangs below "Body".
    m["dead"] = Pose{{
        part("Body", {0, 0, 90}, {}, {0, -0.2f, 0}),
        part("Head", {0, 0, 10}),
        part("ArmL", {0, 0, -40}),
        part("ArmR", {0, 0, 40}),
        part("LegL", {0, 0, -15}),
        part("LegR", {0, 0, 15}),
        part("Tail", {30, 0, 0}),
    }};
    // Fallen onto the back, limbs up.
    m["fellDown"] = Pose{{
        part("Body", {-80, 0, 0}, {}, {0, -0.2f, 0}),
        part("Head", {-15, 0, 0}),
        part("ArmL", {0, 0, -60}),
        part("ArmR", {0, 0, 60}),
        part("LegL", {-30, 0, 0}),
        part("LegR", {-20, 0, 0}),
    }};
    // The arms wave in mirror image between 135 and 165 degrees.
    m["win"] = Pose{{
        part("Body", none, {shift(Y, 0.1f, 2.0f, 0.0f, PoseWave::Bounce)}),
        part("Head", {-10, 0, 0}),
        part("ArmL", {0, 0, -150}, {rot(Z, 15.0f, 2.0f)}),
        part("ArmR", {0, 0, 150}, {rot(Z, -15.0f, 2.0f)}),
        part("Tail", none, {rot(Y, 25.0f, 4.0f)}),
    }};
    // The half-cycle phase on ArmR makes the arms alternate: an eighth of a loop in, ArmL is at
    // -150 and ArmR at 90. With Bounce the legs only lift forwards, one at its peak while the
    // other is down.
    m["celebrate"] = Pose{{
        part("Body", none, {shift(Y, 0.05f, 2.0f, 0.0f, PoseWave::Bounce), rot(Y, 10.0f, 1.0f)}),
        part("Head", none, {rot(Z, 8.0f, 1.0f)}),
        part("ArmL", {0, 0, -120}, {rot(Z, -30.0f, 2.0f)}),
        part("ArmR", {0, 0, 120}, {rot(Z, 30.0f, 2.0f, 0.5f)}),
        part("LegL", none, {rot(X, -10.0f, 2.0f, 0.0f, PoseWave::Bounce)}),
        part("LegR", none, {rot(X, -10.0f, 2.0f, 0.5f, PoseWave::Bounce)}),
    }};
    return m;
}

// Built on first use and never changed afterwards, so pointers into it stay valid while the
// program runs.
const std::map<std::string, Pose, std::less<>>& presets() {
    static const auto m = build();
    return m;
}

} // namespace

// The map's transparent comparator lets a string_view be looked up without making a string.
const Pose* PosePresets::find(std::string_view name) {
    auto it = presets().find(name);
    return it == presets().end() ? nullptr : &it->second;
}

// The names come out sorted, since the map orders its keys, not in the order build adds them.
std::vector<std::string> PosePresets::names() {
    std::vector<std::string> out;
    for (const auto& [name, _] : presets()) out.push_back(name);
    return out;
}

} // namespace engine
