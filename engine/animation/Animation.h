#pragma once

#include "engine/animation/Pose.h"
#include "engine/animation/PoseRig.h"
#include "engine/core/Behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What a clip does at its end: stop (Once), start again (Loop), run back and forth (PingPong) or
/// hold the last frame while still playing (ClampForever).
enum class WrapMode { Once, Loop, PingPong, ClampForever };

template <> struct EnumNames<WrapMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"once", "loop", "pingPong", "clampForever"};
};

/// A key of a curve: at `time` seconds the value is `value` (metres, or Euler degrees for rotation).
struct AnimationKey {
    float time = 0.0f;
    glm::vec3 value{0.0f};
    void visitFields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
    }
    bool operator==(const AnimationKey&) const = default;
};

/// A named clip of the legacy player: a pose of the object's parts (a preset and/or parts, relative
/// to their rest pose) and curves for the object's own local position and rotation (absolute values,
/// linear between keys, held before the first and after the last key).
struct AnimationClip {
    std::string name;
    float length = 1.0f;               ///< seconds
    WrapMode wrapMode = WrapMode::Once;
    std::string pose;                  ///< a preset name (see PosePresets), or empty
    std::vector<PartPose> parts;       ///< parts added to (or replacing those of) the preset
    std::vector<AnimationKey> position;
    std::vector<AnimationKey> rotation;
    void visitFields(FieldVisitor& v);
    bool operator==(const AnimationClip&) const = default;
};

/// The play state of one clip: game code sets `time` and `speed` directly (a speed of 0 holds the pose).
struct AnimationState {
    std::string name;
    float time = 0.0f;   ///< seconds into the clip
    float speed = 1.0f;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    bool enabled = false; ///< playing

    float normalizedTime() const { return length > 0.0f ? time / length : 0.0f; }
    void setNormalizedTime(float t) { time = t * length; }
};

/// The legacy clip player (intros, the catapult): plays one named clip at a time on its object.
class Animation : public Behaviour {
public:
    std::string clip;              ///< the clip play() uses; empty = the first clip
    bool playAutomatically = true; ///< plays `clip` when the object first goes live

    const std::vector<AnimationClip>& clips() const { return clips_; }
    /// Replaces the clips; play states are rebuilt and references from state() become invalid.
    void setClips(std::vector<AnimationClip> clips);
    void addClip(AnimationClip clip);

    /// Plays the default clip.
    void play();
    /// Plays clip `name` (empty = the default) and stops the others; a clip already playing goes
    /// on from where it is, a stopped one starts from its state's time.
    void play(const std::string& name);
    /// Stops every clip and rewinds it; the pose stays where it is.
    void stop();
    void stop(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    /// The play state of clip `name`; an unknown name logs one warning and gives a scratch state.
    AnimationState& state(const std::string& name);
    /// The play state of clip `name`, or nullptr.
    AnimationState* findState(const std::string& name);

    /// Advances the playing clip by `dt` seconds and poses the object. Called by AnimationSystem.
    void advance(float dt);

    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

private:
    void rebuild();
    void sample(size_t clipIndex, float localTime);
    std::string playingName() const;
    void setPlayingName(const std::string& name);
    std::string where() const;

    std::vector<AnimationClip> clips_;
    std::vector<std::unique_ptr<AnimationState>> states_; // stable addresses for state()
    std::vector<Pose> poses_;
    std::vector<std::string> partPaths_;
    std::vector<bool> partFromPreset_;
    std::vector<PartDelta> deltas_;
    PoseRig rig_;
    AnimationState scratch_;
    bool wentLive_ = false;
    bool registered_ = false;
};

} // namespace engine
