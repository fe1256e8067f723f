#pragma once

#include "engine/core/Fields.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Characters are built from primitive parts (child objects such as "Body", "Head", "ArmL") and posed
// by data: each part gets a fixed offset from its rest pose plus a few oscillations.

/// What an oscillation moves: the part's local rotation (degrees about `axis`) or position (metres along it).
enum class PoseChannel { Rotation, Position };
/// Sine swings both ways; Bounce is a row of hops (one per cycle) that never goes below the rest pose.
enum class PoseWave { Sine, Bounce };
/// Frequency in cycles per loop of the state (follows its length and speed) or in cycles per second.
enum class PoseRate { PerLoop, Hz };

template <> struct EnumNames<PoseChannel> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"rotation", "position"};
};
template <> struct EnumNames<PoseWave> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"sine", "bounce"};
};
template <> struct EnumNames<PoseRate> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"loop", "hz"};
};

/// One periodic motion of a part: amplitude × wave(2π (frequency × t + phase)) along or about `axis`.
struct Oscillation {
    PoseChannel channel = PoseChannel::Rotation;
    glm::vec3 axis{1.0f, 0.0f, 0.0f}; ///< local axis; normalised when the pose is prepared
    float amplitude = 0.0f;           ///< degrees for rotation, metres for position
    float frequency = 1.0f;           ///< cycles per loop (or per second with rate "hz")
    PoseRate rate = PoseRate::PerLoop;
    float phase = 0.0f;               ///< in cycles: 0.5 starts half a cycle later (the other leg)
    PoseWave wave = PoseWave::Sine;
    std::string scale;                ///< float parameter that multiplies the amplitude; empty = 1
    int scaleIndex = -1;              ///< `scale` resolved to a parameter index (not saved)

    void visitFields(FieldVisitor& v);
    bool operator==(const Oscillation&) const = default;
};

/// The pose of one part relative to its rest pose.
struct PartPose {
    std::string path;                 ///< child name (searched anywhere below) or a '/'-separated path
    glm::vec3 position{0.0f};         ///< metres added to the rest local position
    glm::vec3 rotation{0.0f};         ///< Euler degrees turned after the rest local rotation
    std::vector<Oscillation> oscillate;
    int slot = -1;                    ///< index in the owner's part list (not saved)
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f}; ///< `rotation` as a quaternion, made by prepare (not saved)
    bool fromPreset = false;          ///< came from a preset: a missing part is not worth a warning

    void visitFields(FieldVisitor& v);
    bool operator==(const PartPose&) const = default;
};

/// A part's offset from rest at one instant.
struct PartDelta {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A whole pose: one entry per part (each path at most once).
struct Pose {
    std::vector<PartPose> parts;

    /// Adds `part`, replacing an entry with the same path.
    void set(PartPose part);
    /// Removes the entry for `path`, if any.
    void remove(const std::string& path);
    /// Multiplies every oscillation's amplitude by `factor` and sets `scale` where none is set.
    void scaleOscillations(float factor, const std::string& scaleParameter);
    /// Normalises axes and gives every part its slot in `paths` (adding new paths at the end).
    void prepare(std::vector<std::string>& paths);

    /// Writes this pose at `loops` (progress in loops of the owning state or clip) and `seconds` into
    /// `out` (indexed by slot; entries of parts not in this pose are set to rest). `params` holds the
    /// float parameters that `scaleIndex` points into.
    void sample(double loops, double seconds, std::span<const float> params, std::vector<PartDelta>& out) const;
};

/// Blends `a` towards `b` by `weight` (0 = a, 1 = b) into `out`; all three have the same size.
void blendPoses(const std::vector<PartDelta>& a, const std::vector<PartDelta>& b, float weight,
                std::vector<PartDelta>& out);

} // namespace engine
