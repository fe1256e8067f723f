/*
 * Turns the quality level into a particle share and scales counts by it.
 */
#include "game/Player/MotionSettings.h"

#include "engine/render/QualitySettings.h"

#include <algorithm>
#include <cmath>

float MotionSettings::ParticleShare() {
    switch (engine::QualitySettings::qualityLevel()) {
    case 0: return 0.35f;
    case 1: return 0.6f;
    default: return 1.0f;
    }
}

int MotionSettings::ScaledCount(int count) {
    if (count <= 0) return 0;
    // With a share of 0.35, a count of 1 rounds to 0 and is raised back to 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(count) * ParticleShare())));
}
