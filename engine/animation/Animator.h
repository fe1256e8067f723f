#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseRig.h"
#include "engine/core/Behaviour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A snapshot of one state of an animator, as game code checks it ("is it attacking, how far in?").
struct AnimatorStateInfo {
    std::string name;            ///< empty when the animator has no controller
    std::string tag;
    int32_t nameHash = 0;        ///< animatorHash(name)
    int32_t tagHash = 0;
    float normalizedTime = 0.0f; ///< loops played: 0.5 halfway through the first, 1.25 into the second
    float length = 0.0f;         ///< seconds of one loop at speed 1
    float speed = 1.0f;          ///< the state's speed × its speed parameter
    bool loop = false;

    bool isName(std::string_view n) const { return !name.empty() && n == name; }
    bool isTag(std::string_view t) const { return !name.empty() && t == tag; }
};

/// One parameter value as a field (bools and triggers as 0 or 1), for scenarios and dumps.
struct AnimatorParameterValue {
    std::string name;
    float value = 0.0f;
    void visitFields(FieldVisitor& v) {
        v("name", name);
        v("value", value);
    }
};

/// Plays an animator controller file: parameters drive transitions between states; the current
/// state's pose moves the object's parts; animation events call methods on the object or its parents.
/// Updated by the AnimationSystem once per frame after routines, with scaled time × `speed`.
/// A parameter the controller lacks logs one warning per name and is otherwise ignored.
class Animator : public Behaviour {
public:
    float speed = 1.0f; ///< multiplies the frame time; 0 freezes the animator

    Animator();
    ~Animator() override;

    /// The controller file (relative to the assets folder, e.g. "animators/baby.json"); empty = none.
    const std::string& controller() const { return controllerPath_; }
    /// Switches controller: parts go back to rest, parameters to their defaults, the default state plays.
    void setController(const std::string& path);
    /// The loaded controller, or nullptr when none is set.
    const AnimatorController* controllerData() const;

    /// Sets a trigger; it stays set until a transition that tests it fires (or resetTrigger).
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    void setInteger(const std::string& name, int value);
    bool getBool(const std::string& name) const;
    float getFloat(const std::string& name) const;
    int getInteger(const std::string& name) const;
    /// True when the controller declares `name` (no warning either way).
    bool hasParameter(const std::string& name) const;

    /// The state playing on `layer` (only layer 0 exists); during a transition, the one being left.
    AnimatorStateInfo currentStateInfo(int layer = 0) const;
    /// During a transition, the state being entered; otherwise an empty info.
    AnimatorStateInfo nextStateInfo(int layer = 0) const;
    bool isInTransition(int layer = 0) const;

    /// Jumps to `state` at once (no blend), from its start.
    void play(const std::string& state);
    /// Jumps to `state` at `normalizedTime` (0..1 of a loop).
    void play(const std::string& state, float normalizedTime);
    /// Blends to `state` over `durationSeconds`, entering it at `normalizedTime`.
    void crossFade(const std::string& state, float durationSeconds, float normalizedTime = 0.0f);
    /// Bindable forms: set a bool parameter true or false by name.
    void setBoolTrue(const std::string& name) { setBool(name, true); }
    void setBoolFalse(const std::string& name) { setBool(name, false); }
    /// Puts the posed parts back at rest and captures their rest pose again on the next update
    /// (after a character builder has added or moved parts).
    void rebind();

    /// Advances by `dt` seconds of scaled time (the animator's `speed` is applied here), fires
    /// transitions and events and, when `poseParts`, poses the parts. Called by AnimationSystem.
    void advance(float dt, bool poseParts = true);

    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

private:
    struct Playback {
        int state = -1;
        double time = 0.0;     // normalised, counting loops
        double previous = 0.0; // normalised time before the last advance
        double seconds = 0.0;  // seconds spent in the state (× its speed)
        bool fresh = true;     // just entered: a mark exactly at `time` still counts as crossed
    };

    bool ensureController() const;
    void resetState();
    int parameterFor(const std::string& name, const char* use) const;
    const AnimatorState* stateOf(const Playback& p) const;
    AnimatorStateInfo infoOf(const Playback& p) const;
    float stateSpeed(const AnimatorState& s) const;
    void step(Playback& p, float dt);
    bool fireEvents(Playback p, const std::shared_ptr<const AnimatorController>& c);
    void callEvent(const AnimatorEvent& e, const AnimatorState& s);
    bool conditionsHold(const AnimatorTransition& t, const Playback& p) const;
    int chooseTransition() const;
    void startTransition(int state, float duration, float offset);
    void samplePlayback(const Playback& p, std::vector<PartDelta>& out) const;
    void applyPose();
    std::string where() const;
    std::string currentStateName() const;
    void setStateByName(const std::string& name);
    std::vector<AnimatorParameterValue> parameterValues() const;
    void setParameterValues(const std::vector<AnimatorParameterValue>& values);

    std::string controllerPath_;
    mutable std::shared_ptr<const AnimatorController> ctrl_;
    mutable bool loaded_ = false;
    mutable std::vector<float> floats_;
    mutable std::vector<int> ints_;
    mutable std::vector<uint8_t> bools_; // bools and triggers
    mutable Playback current_;
    Playback next_;
    bool inTransition_ = false;
    float transitionElapsed_ = 0.0f;
    float transitionDuration_ = 0.0f;
    bool frozenSource_ = false; // an interrupted blend: the source is the pose it had reached
    std::vector<PartDelta> frozen_, source_, target_, blended_;
    PoseRig rig_;
    bool registered_ = false;
};

} // namespace engine
