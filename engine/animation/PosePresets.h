#pragma once

#include "engine/animation/Pose.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Built-in poses that controller files and clips name instead of listing every part.
/// Axes: +Y up, +Z forward, +X right. Parts: "Body" (pivot at the hips; the other parts are best
/// its children), "Head", "ArmL"/"ArmR" (the front legs of a four-legged character), "LegL"/"LegR",
/// "Tail". Each part's pivot should sit at its joint (shoulder, hip, neck, tail root).
/// Positive rotation about X swings a hanging limb backwards and tips the body forwards; raising an
/// arm sideways is -Z for ArmL and +Z for ArmR.
/// Presets: rest, idle, walk, run, jump, fly, attack, stun, dead, fellDown, win, celebrate.
class PosePresets {
public:
    /// The preset called `name`, or nullptr.
    static const Pose* find(std::string_view name);
    static std::vector<std::string> names();
};

} // namespace engine
