#pragma once

#include "game/Shared/AccessibilityOptions.h"

/// The one place the look-and-feel effects ask how much motion and how many particles they may use.
/// The player's "less motion" choice (AccessibilityOptions) or `reducedMotion` (a scenario's switch)
/// calms them; the quality level decides the particle share.
class MotionSettings {
  public:
    /// Set: no camera shake, and squash, springs and sways play at a fraction of their size.
    static inline bool reducedMotion = false;

    static bool Reduced() { return reducedMotion || AccessibilityOptions::reducedMotion(); }
    /// Multiplier for squash, bone springs and sways: 1, or 0.25 with reduced motion.
    static float MotionScale() { return Reduced() ? 0.25f : 1.0f; }
    /// Multiplier for camera shake: 1, or 0 with reduced motion.
    static float ShakeScale() { return Reduced() ? 0.0f : 1.0f; }
    /// The share of an effect's particles the current quality level affords (0.35 at Very Low, 0.6 at
    /// Low, all from Medium up): software GL pays for every quad.
    static float ParticleShare();
    /// `count` scaled by ParticleShare(), never below 1 when `count` is above 0.
    static int ScaledCount(int count);
};
