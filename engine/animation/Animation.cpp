/*
 * Plays named clips on one object by moving its own transform and posing the parts below it.
 * rebuild() turns the clip list into play states and prepared poses that share the clips' indices,
 * so a change to the clips has to go through it. play() enables one state and switches off the
 * others. While the object is live, AnimationSystem calls advance(), which moves each enabled
 * state's time on, maps it into the clip by the wrap mode and hands the result to sample() to
 * write the pose.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/PosePresets.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AnimationClip::visitFields(FieldVisitor& v) {
    v("name", name);
    v("length", length);
    v("wrapMode", wrapMode);
    v("pose", pose);
    v("parts", parts);
    v("position", position);
    v("rotation", rotation);
}

namespace {

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The key pair around `t` and the fraction between them; keys are sorted by time.
template <class F> void sampleKeys(const std::vector<AnimationKey>& keys, float t, F&& use) {
    // Without keys `use` is not called, so a clip with no position or rotation curve leaves that
    // part of the transform alone.
    if (keys.empty()) return;
    if (t <= keys.front().time) return use(keys.front(), keys.front(), 0.0f);
    if (t >= keys.back().time) return use(keys.back(), keys.back(), 0.0f);
    // The two checks above leave `t` strictly between the first and last key, so both neighbours
    // exist. With keys at 0, 2 and 4 s and t = 3, lo is 2, hi is 4 and the fraction is 0.5.
    auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimationKey& k) { return x < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    use(*lo, *hi, span > 0.0f ? (t - lo->time) / span : 0.0f);
}

} // namespace

std::string Animation::where() const { return "Animation on '" + gameObject().path() + "'"; }

void Animation::setClips(std::vector<AnimationClip> clips) {
    // An equal list returns early, so play states and references to them survive. The comparison
    // is with the clips as rebuild() left them: keys sorted and lengths corrected.
    if (clips == clips_) return;
    clips_ = std::move(clips);
    rebuild();
}

void Animation::addClip(AnimationClip c) {
    clips_.push_back(std::move(c));
    // Rebuilds all states, not just the new one: whatever was playing stops, and earlier
    // AnimationState references become invalid.
    rebuild();
}

void Animation::rebuild() {
    // The rig was bound to the old part paths, which are renumbered below; sample() binds it again
    // when it next needs parts.
    rig_.unbind();
    states_.clear();
    poses_.clear();
    partPaths_.clear();
    for (auto& c : clips_) {
        std::sort(c.position.begin(), c.position.end(), [](auto& a, auto& b) { return a.time < b.time; });
        std::sort(c.rotation.begin(), c.rotation.end(), [](auto& a, auto& b) { return a.time < b.time; });
        // Written as a negation so that NaN is caught along with zero and negative lengths.
        // advance() and sample() divide by the length.
        if (!(c.length > 0.0f)) {
            Log::error(where() + ": clip " + inQuotes(c.name) + " has a length of " + std::to_string(c.length) +
                       " s; using 1 s");
            c.length = 1.0f;
        }
        Pose pose;
        // An unknown preset is only logged; the clip still gets its own parts and curves.
        if (!c.pose.empty()) {
            if (const Pose* preset = PosePresets::find(c.pose))
                pose = *preset;
            else
                Log::error(where() + ": clip " + inQuotes(c.name) + " names an unknown pose preset " + inQuotes(c.pose));
        }
        // Runs after the preset is copied, so that the clip's own parts win over those of the
        // preset.
        for (const auto& part : c.parts) pose.set(part);
        // One path list serves all clips, so a part's slot indexes partPaths_, partFromPreset_ and
        // deltas_ alike.
        pose.prepare(partPaths_);
        poses_.push_back(std::move(pose));
        auto s = std::make_unique<AnimationState>();
        s->name = c.name;
        s->length = c.length;
        s->wrapMode = c.wrapMode;
        states_.push_back(std::move(s));
    }
    // A path counts as preset-only until some clip lists it among its own parts; sample() uses
    // this to decide which missing parts deserve a warning.
    partFromPreset_.assign(partPaths_.size(), true);
    for (const auto& p : poses_)
        for (const auto& part : p.parts)
            if (!part.fromPreset) partFromPreset_[static_cast<size_t>(part.slot)] = false;
    deltas_.assign(partPaths_.size(), PartDelta{});
}

AnimationState* Animation::findState(const std::string& name) {
    // The first match wins, so a later clip with the same name can't be reached by name.
    for (auto& s : states_)
        if (s->name == name) return s.get();
    return nullptr;
}

AnimationState& Animation::state(const std::string& name) {
    if (AnimationState* s = findState(name)) return *s;
    Log::warningOnce("anim-clip:" + std::to_string(gameObject().instanceId()) + ":" + name,
                     where() + " has no clip " + inQuotes(name));
    // The scratch state is reset for each unknown name and is not in states_, so callers can write
    // to it without affecting playback.
    scratch_ = AnimationState{};
    scratch_.name = name;
    return scratch_;
}

void Animation::play() { play(clip); }

void Animation::play(const std::string& name) {
    // An empty name falls back to `clip`, and if that is empty too, to the first clip in the list.
    const std::string& wanted = name.empty() ? clip : name;
    AnimationState* target = nullptr;
    if (wanted.empty()) {
        if (!states_.empty()) target = states_.front().get();
    } else {
        target = findState(wanted);
    }
    // An unknown name changes nothing: the clip playing now goes on.
    if (!target) {
        Log::warningOnce("anim-clip:" + std::to_string(gameObject().instanceId()) + ":" + wanted,
                         where() + " has no clip " + inQuotes(wanted));
        return;
    }
    for (auto& s : states_)
        if (s.get() != target && s->enabled) {
            s->enabled = false;
            s->time = 0.0f;
        }
    // A stopped Once clip whose time is already at its end would finish on the next advance(), so
    // it starts over. With length 2 and time 2 it begins at 0.
    if (!target->enabled && target->wrapMode == WrapMode::Once && target->time >= target->length) target->time = 0.0f;
    target->enabled = true;
}

void Animation::stop() {
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void Animation::stop(const std::string& name) {
    if (AnimationState* s = findState(name)) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

bool Animation::isPlaying(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const auto& s) { return s->enabled && s->name == name; });
}

void Animation::sample(size_t i, float t) {
    const AnimationClip& c = clips_[i];
    Transform& self = transform();
    sampleKeys(c.position, t, [&](const AnimationKey& a, const AnimationKey& b, float f) {
        self.setLocalPosition(a.value + (b.value - a.value) * f);
    });
    sampleKeys(c.rotation, t, [&](const AnimationKey& a, const AnimationKey& b, float f) {
        // Slerping quaternions takes the shorter way round: keys of 0 and 270 degrees on one axis
        // turn 90 degrees backwards. A longer turn needs keys in between.
        self.setLocalRotation(glm::slerp(glm::quat(glm::radians(a.value)), glm::quat(glm::radians(b.value)), f));
    });
    if (partPaths_.empty() || poses_[i].parts.empty()) return;
    // Binding waits for the first clip that poses parts, so missing parts are looked for once per
    // binding, not every frame.
    if (!rig_.isBound()) {
        std::vector<std::string> missing;
        rig_.bind(self, partPaths_, &missing);
        for (const auto& path : missing) {
            auto it = std::find(partPaths_.begin(), partPaths_.end(), path);
            // A preset may name parts this object lacks, so only parts that a clip lists itself
            // are reported.
            if (partFromPreset_[static_cast<size_t>(it - partPaths_.begin())]) continue;
            Log::warningOnce("anim-clippart:" + std::to_string(gameObject().instanceId()) + ":" + path,
                             where() + " poses the part " + inQuotes(path) + ", which is not below the object");
        }
    }
    poses_[i].sample(t / c.length, t, {}, deltas_);
    rig_.apply(deltas_);
}

void Animation::advance(float dt) {
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = *states_[i];
        if (!s.enabled) continue;
        // The state's time is not wrapped here; only `local` is. A looping clip's time therefore
        // keeps growing, and a negative speed takes it below zero.
        s.time += dt * s.speed;
        const float len = s.length;
        float local = s.time;
        bool finished = false;
        switch (s.wrapMode) {
        case WrapMode::Once:
            // Once ends at either end, so a clip running backwards finishes too. With length 2, a
            // time of 2.1 poses the frame at 2.0 and then stops.
            if (s.time >= len || s.time < 0.0f) {
                local = std::clamp(s.time, 0.0f, len);
                finished = true;
            }
            break;
        case WrapMode::ClampForever: local = std::clamp(s.time, 0.0f, len); break;
        case WrapMode::Loop:
            local = std::fmod(s.time, len);
            // fmod keeps the sign of the time: with length 2, a time of -0.5 stays -0.5 and
            // becomes 1.5 here.
            if (local < 0.0f) local += len;
            break;
        case WrapMode::PingPong: {
            float p = std::fmod(s.time, 2.0f * len);
            if (p < 0.0f) p += 2.0f * len;
            // The second half of the double-length cycle runs backwards: with length 2, a time of
            // 3 gives 1.
            local = p <= len ? p : 2.0f * len - p;
            break;
        }
        }
        sample(i, local);
        // Comes after sample(), so the end pose is written before the state is switched off and
        // rewound.
        if (finished) {
            s.enabled = false;
            s.time = 0.0f;
        }
    }
}

void Animation::onLiveChanged(bool live) {
    World& world = gameObject().world();
    if (live) {
        world.system<AnimationSystem>().add(*this);
        registered_ = true;
        // Automatic play gets one chance, even if there were no clips then. Going live again
        // resumes whatever state was left enabled.
        if (!wentLive_) {
            wentLive_ = true;
            if (playAutomatically && !clips_.empty()) play();
        }
    } else if (registered_) {
        // findSystem may give null, so leaving does not depend on the system still being there.
        if (auto* s = world.findSystem<AnimationSystem>()) s->remove(*this);
        registered_ = false;
    }
}

std::string Animation::playingName() const {
    for (const auto& s : states_)
        if (s->enabled) return s->name;
    return {};
}

void Animation::setPlayingName(const std::string& name) {
    // Setting the current value again does nothing; in particular, an empty name with nothing
    // playing does not rewind the stopped clips.
    if (name == playingName()) return;
    if (name.empty())
        stop();
    else
        play(name);
}

void Animation::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("clip", clip);
    // Visited before "playing", because setClips() rebuilds the states and would drop a clip
    // started earlier.
    v.property<std::vector<AnimationClip>>("clips", [this] { return clips_; },
                                           [this](std::vector<AnimationClip> c) { setClips(std::move(c)); });
    v("playAutomatically", playAutomatically);
    // Run-time state: the clip playing now.
    v.property<std::string>("playing", [this] { return playingName(); },
                            [this](const std::string& n) { setPlayingName(n); });
}

} // namespace engine
