#pragma once

#include <string>
#include <vector>

namespace engine {

/// What one quality level asks of the renderer.
struct QualityLevel {
    const char* name;
    bool shadowMap;      ///< a real shadow map from the directional light; false: soft blobs under objects
    int shadowMapSize;   ///< texels along each side of the shadow map
    bool softShadows;    ///< five filtered lookups per pixel instead of one
    float shadowDistance; ///< metres in front of the camera that shadows reach
    float renderScale;   ///< the 3D scene is drawn at this fraction of the window's pixels (0.5..1)
    int msaa;            ///< samples per pixel of the 3D scene (0 = off), capped by what the GPU offers
    bool fxaa;           ///< a pass smoothing aliased edges (for levels without multisampling)
    bool bloom;          ///< bright things glow (a quarter-size pass and a composite)
};

/// The game's graphics quality, levels 0 ("Very Low") to 5 ("Ultra"), and vertical sync. The
/// renderer and the window read these every frame, so a change shows on the next one.
class QualitySettings {
public:
    static constexpr int kLevelCount = 6;
    static constexpr int kDefaultLevel = 2;

    /// Sets the level; one outside 0..5 is clamped into it with a logged warning.
    static void setQualityLevel(int level);
    static int qualityLevel();
    /// The settings of the current level.
    static const QualityLevel& current();
    /// The settings of `level` (clamped into 0..5).
    static const QualityLevel& level(int level);
    /// "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
    static std::vector<std::string> names();

    /// 0: present frames at once; 1: wait for every screen refresh; 2: every second one.
    static void setVSyncCount(int count);
    static int vSyncCount();

    /// The stored level and vsync count, for the component registry's static fields (a raw write is
    /// clamped when read).
    static int* qualityLevelField() { return &level_; }
    static int* vSyncCountField() { return &vSync_; }

private:
    static inline int level_ = kDefaultLevel;
    static inline int vSync_ = 1;
};

} // namespace engine
