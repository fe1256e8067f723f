#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// Shadow maps only from Medium up: they are the biggest cost under software GL. Render scale trades
// sharpness for fill rate on the lowest levels. A post pass costs a fifth of a Medium frame on
// software GL whatever it does, so High takes edge smoothing and bloom together, far cheaper than
// multisampling, which only the top two levels add.
constexpr std::array<QualityLevel, QualitySettings::kLevelCount> kLevels{{
    {"Very Low", false, 0, false, 25.0f, 0.5f, 0, false, false},
    {"Low", false, 0, false, 30.0f, 0.75f, 0, false, false},
    {"Medium", true, 1024, false, 40.0f, 1.0f, 0, false, false},
    {"High", true, 2048, true, 50.0f, 1.0f, 0, true, true},
    {"Very High", true, 2048, true, 70.0f, 1.0f, 4, false, true},
    {"Ultra", true, 4096, true, 90.0f, 1.0f, 8, false, true},
}};

int clampLevel(int level) { return std::clamp(level, 0, QualitySettings::kLevelCount - 1); }

} // namespace

void QualitySettings::setQualityLevel(int level) {
    if (level != clampLevel(level))
        Log::warning("Quality level " + std::to_string(level) + " does not exist; using " +
                     std::to_string(clampLevel(level)) + " (levels are 0.." + std::to_string(kLevelCount - 1) + ")");
    level_ = clampLevel(level);
}

int QualitySettings::qualityLevel() { return clampLevel(level_); }
const QualityLevel& QualitySettings::current() { return kLevels[static_cast<size_t>(qualityLevel())]; }
const QualityLevel& QualitySettings::level(int level) { return kLevels[static_cast<size_t>(clampLevel(level))]; }

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : kLevels) out.emplace_back(l.name);
    return out;
}

void QualitySettings::setVSyncCount(int count) {
    if (count < 0 || count > 2) Log::warning("VSync count " + std::to_string(count) + " is not 0, 1 or 2; clamped");
    vSync_ = std::clamp(count, 0, 2);
}

int QualitySettings::vSyncCount() { return std::clamp(vSync_, 0, 2); }

} // namespace engine
