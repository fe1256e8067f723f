#pragma once

#include <cstdint>

namespace engine {

/// Frame timing as game code reads it. The World advances it; nothing else writes it except the time
/// scale, which game code sets (pausing sets 0).
class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;   ///< seconds per physics step (50 Hz)
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f; ///< a longer frame is clamped to this

    static float deltaTime() { return deltaTime_; }                 ///< scaled seconds of this frame
    static float unscaledDeltaTime() { return unscaledDeltaTime_; } ///< real seconds of this frame
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static double time() { return time_; }                          ///< scaled seconds since start
    static double unscaledTime() { return unscaledTime_; }          ///< real seconds since start
    static double realtimeSinceStartup() { return unscaledTime_; }
    static double fixedTime() { return fixedTime_; }                ///< scaled time of the last fixed step
    static int64_t frameCount() { return frameCount_; }
    static float timeScale() { return timeScale_; }
    /// 0 freezes fixed steps and scaled waits; real-time waits go on. Negative values are taken as 0.
    static void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    /// True while the World runs fixed steps (deltaTime then reads the fixed step).
    static bool inFixedStep() { return inFixedStep_; }

private:
    friend class World;
    static void reset();

    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float frameDeltaTime_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1.0f;
    static inline bool inFixedStep_ = false;
};

} // namespace engine
