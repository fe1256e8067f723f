/*
 * Steps a controller's state graph once per frame and turns the playing state into part poses and
 * method calls. advance() drives the rest in a fixed order: move the playback clocks, fire events,
 * end or start a transition, then blend and apply the pose. The controller is shared and const, so
 * what changes during play (parameter values, playbacks, pose buffers) lives in the Animator, in
 * vectors indexed like the controller's own lists. ensureController() loads on first use and sizes
 * those vectors through resetState(), so code that indexes them must run after it. Event handlers
 * may swap the controller mid-frame, which makes advance() stop early.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Whether `mark` (a normalised time) lies in (lo, hi]; a repeating mark counts in every loop.
bool crossed(double lo, double hi, double mark, bool repeating) {
    // An empty or backward window crosses nothing, so a playback that runs in reverse meets no
    // marks.
    if (hi <= lo) return false;
    if (!repeating) return lo < mark && mark <= hi;
    // With mark 0.25, lo 1.9 and hi 2.3: floor(1.65) is 1, so next is 2.25 and the mark counts.
    // With lo exactly 2.25, next is 3.25: the lower end is excluded, so a mark met at the end of
    // one frame does not fire again in the next.
    const double next = mark + std::floor(lo - mark) + 1.0; // first mark + k above lo
    return next <= hi;
}

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

} // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

std::string Animator::where() const { return "Animator on '" + gameObject().path() + "'"; }

// Setting the same path again does nothing once it is loaded, so writing the field back keeps the
// playing state.
void Animator::setController(const std::string& path) {
    if (path == controllerPath_ && (loaded_ || path.empty())) return;
    // The rig lets go of the old parts before the part paths change; applyPose() binds again to
    // the new controller's paths.
    rig_.unbind();
    controllerPath_ = path;
    loaded_ = false;
    ctrl_.reset();
    ensureController();
}

const AnimatorController* Animator::controllerData() const { return ensureController() ? ctrl_.get() : nullptr; }

// Tries a path once: loaded_ is set even when the path is empty, and setController() clears it.
// Since resetState() runs here and nowhere else, the value vectors and pose buffers keep the sizes
// of the current ctrl_.
bool Animator::ensureController() const {
    if (!loaded_) {
        loaded_ = true;
        ctrl_ = controllerPath_.empty() ? nullptr : AnimatorController::load(controllerPath_);
        // A const getter may be the first to need the controller, and resetState() also writes
        // members that are not mutable, hence the cast.
        const_cast<Animator*>(this)->resetState();
    }
    return ctrl_ != nullptr;
}

void Animator::resetState() {
    const size_t n = ctrl_ ? ctrl_->parameters.size() : 0;
    // Each of the three vectors gets a slot for every parameter whatever its type, so one
    // parameter index works in all of them without a mapping.
    floats_.assign(n, 0.0f);
    ints_.assign(n, 0);
    bools_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const AnimatorParameter& p = ctrl_->parameters[i];
        floats_[i] = p.defaultFloat;
        ints_[i] = p.defaultInt;
        bools_[i] = p.defaultBool ? 1 : 0;
    }
    current_ = Playback{};
    next_ = Playback{};
    // Without a controller the state stays -1, which stateOf() turns into nullptr.
    if (ctrl_ && !ctrl_->states.empty()) current_.state = ctrl_->defaultState;
    inTransition_ = false;
    frozenSource_ = false;
    transitionElapsed_ = transitionDuration_ = 0.0f;
    // The four buffers are as long as partPaths, so a part's slot is the same index in each of
    // them and two states can be blended slot by slot.
    const size_t parts = ctrl_ ? ctrl_->partPaths.size() : 0;
    frozen_.assign(parts, PartDelta{});
    source_.assign(parts, PartDelta{});
    target_.assign(parts, PartDelta{});
    blended_.assign(parts, PartDelta{});
}

// The parameter index for `name`, or -1 after one warning per controller and name.
int Animator::parameterFor(const std::string& name, const char* use) const {
    if (!ensureController()) {
        // Keyed by instance id here, as there is no controller label to group by; below, animators
        // that share a controller share one warning per name.
        Log::warningOnce("anim-noctrl:" + std::to_string(gameObject().instanceId()),
                         where() + " has no controller; " + use + " " + inQuotes(name) + " is ignored");
        return -1;
    }
    const int p = ctrl_->findParameter(name);
    if (p < 0)
        Log::warningOnce("anim-param:" + ctrl_->label + ":" + name,
                         where() + ": controller '" + ctrl_->label + "' has no parameter " + inQuotes(name));
    return p;
}

// A trigger is a bool that advance() clears itself when it takes a transition that tests it.
void Animator::setTrigger(const std::string& name) { setBool(name, true); }
void Animator::resetTrigger(const std::string& name) { setBool(name, false); }

// Bools and triggers share their storage, so either setter works on either kind.
void Animator::setBool(const std::string& name, bool value) {
    const int p = parameterFor(name, "bool");
    if (p < 0) return;
    const auto type = ctrl_->parameters[static_cast<size_t>(p)].type;
    if (type != AnimatorParameterType::Bool && type != AnimatorParameterType::Trigger) {
        Log::warningOnce("anim-ptype:" + ctrl_->label + ":" + name,
                         where() + ": parameter " + inQuotes(name) + " is not a bool or a trigger");
        return;
    }
    bools_[static_cast<size_t>(p)] = value ? 1 : 0;
}

void Animator::setFloat(const std::string& name, float value) {
    const int p = parameterFor(name, "float");
    if (p < 0) return;
    // An int parameter is refused rather than converted: conditionsHold() reads ints_ for it and
    // would not see a value stored in floats_.
    if (ctrl_->parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float) {
        Log::warningOnce("anim-ptype:" + ctrl_->label + ":" + name, where() + ": parameter " + inQuotes(name) + " is not a float");
        return;
    }
    floats_[static_cast<size_t>(p)] = value;
}

void Animator::setInteger(const std::string& name, int value) {
    const int p = parameterFor(name, "integer");
    if (p < 0) return;
    if (ctrl_->parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Int) {
        Log::warningOnce("anim-ptype:" + ctrl_->label + ":" + name, where() + ": parameter " + inQuotes(name) + " is not an int");
        return;
    }
    ints_[static_cast<size_t>(p)] = value;
}

// parameterFor() gives -1 both without a controller and for an unknown name; the getters turn that
// into false or zero.
bool Animator::getBool(const std::string& name) const {
    const int p = parameterFor(name, "bool");
    return p >= 0 && bools_[static_cast<size_t>(p)] != 0;
}

float Animator::getFloat(const std::string& name) const {
    const int p = parameterFor(name, "float");
    return p >= 0 ? floats_[static_cast<size_t>(p)] : 0.0f;
}

int Animator::getInteger(const std::string& name) const {
    const int p = parameterFor(name, "integer");
    return p >= 0 ? ints_[static_cast<size_t>(p)] : 0;
}

// Asks the controller directly, because parameterFor() would log a warning for a name that is
// merely being probed.
bool Animator::hasParameter(const std::string& name) const {
    return ensureController() && ctrl_->findParameter(name) >= 0;
}

// The pointer leads into the shared controller, so it is valid as long as something holds that
// controller; see advance().
const AnimatorState* Animator::stateOf(const Playback& p) const {
    if (!ctrl_ || p.state < 0 || static_cast<size_t>(p.state) >= ctrl_->states.size()) return nullptr;
    return &ctrl_->states[static_cast<size_t>(p.state)];
}

float Animator::stateSpeed(const AnimatorState& s) const {
    float v = s.speed;
    // For example, speed 2 with a parameter of 0.5 plays at 1, and a parameter of 0 holds the
    // state still. The parser accepts nothing but float parameters here, so floats_ is the right
    // vector.
    if (s.speedParameter >= 0) v *= floats_[static_cast<size_t>(s.speedParameter)];
    return v;
}

AnimatorStateInfo Animator::infoOf(const Playback& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = stateOf(p);
    if (!s) return info;
    info.name = s->name;
    info.tag = s->tag;
    info.nameHash = s->nameHash;
    info.tagHash = s->tagHash;
    info.normalizedTime = static_cast<float>(p.time);
    info.length = s->length;
    info.speed = stateSpeed(*s);
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::currentStateInfo(int layer) const {
    if (layer != 0) {
        Log::warningOnce("anim-layer:" + std::to_string(gameObject().instanceId()), where() + " has only layer 0");
        return {};
    }
    // A query before the first update loads the controller, so it already reports the default
    // state.
    ensureController();
    return infoOf(current_);
}

AnimatorStateInfo Animator::nextStateInfo(int layer) const {
    // Needs no load: a transition can be under way only after a controller was loaded.
    if (layer != 0 || !inTransition_) return {};
    return infoOf(next_);
}

bool Animator::isInTransition(int layer) const { return layer == 0 && inTransition_; }

void Animator::play(const std::string& state) { play(state, 0.0f); }

void Animator::play(const std::string& state, float normalizedTime) {
    if (!ensureController()) return;
    const int s = ctrl_->findState(state);
    if (s < 0) {
        Log::warningOnce("anim-state:" + ctrl_->label + ":" + state,
                         where() + ": controller '" + ctrl_->label + "' has no state " + inQuotes(state));
        return;
    }
    // time and previous both start at the entry point; the fresh flag lets the first step()
    // include a mark lying exactly there.
    current_ = Playback{s, normalizedTime, normalizedTime, 0.0, true};
    // Drops a blend in progress. next_ keeps its old contents, which nothing reads while
    // inTransition_ is false.
    inTransition_ = false;
    frozenSource_ = false;
}

void Animator::crossFade(const std::string& state, float durationSeconds, float normalizedTime) {
    if (!ensureController()) return;
    const int s = ctrl_->findState(state);
    if (s < 0) {
        Log::warningOnce("anim-state:" + ctrl_->label + ":" + state,
                         where() + ": controller '" + ctrl_->label + "' has no state " + inQuotes(state));
        return;
    }
    // A negative duration becomes 0, which startTransition() treats as an immediate switch.
    startTransition(s, std::max(0.0f, durationSeconds), normalizedTime);
}

void Animator::rebind() { rig_.unbind(); }

// Moves one playback and leaves (previous, time] as this frame's window for events and exit times.
// time is not wrapped or clamped, not even for a state that doesn't loop.
void Animator::step(Playback& p, float dt) {
    const AnimatorState* s = stateOf(p);
    // crossed() excludes the lower end, so an event at 0 would be missed by a state entered at 0;
    // starting the window 1e-6 earlier lets it in.
    p.previous = p.fresh ? p.time - 1e-6 : p.time;
    p.fresh = false;
    if (!s) return;
    const double rate = stateSpeed(*s);
    // time counts loops and seconds counts scaled seconds: 0.1 s at rate 2 in a state 0.5 s long
    // adds 0.4 to time and 0.2 to seconds.
    p.time += dt * rate / s->length;
    p.seconds += dt * rate;
}

// `p` is a copy: a handler may play another state, and this frame's window still holds for the rest.
// Returns false when a handler changed the animator under us (controller swapped, disabled).
bool Animator::fireEvents(Playback p, const std::shared_ptr<const AnimatorController>& c) {
    const AnimatorState* s = stateOf(p);
    if (!s) return true;
    for (const AnimatorEvent& e : s->events) {
        if (!crossed(p.previous, p.time, e.time, s->loop)) continue;
        callEvent(e, *s);
        // The caller's `c` keeps the controller alive, so `s` and `e` outlive a swap made by the
        // handler. After a swap the indices in our playbacks belong to other lists, so the caller
        // must stop.
        if (ctrl_ != c || !isActiveAndEnabled()) return false;
    }
    return true;
}

// Searches from this object up through its parents, components in order; the first one with the
// method gets the call and the search ends.
void Animator::callEvent(const AnimatorEvent& e, const AnimatorState& s) {
    const ComponentRegistry& registry = ComponentRegistry::instance();
    for (Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->isPendingDestroy()) continue;
            const ComponentType* type = registry.typeOf(*c);
            const MethodBinding* m = type ? registry.findMethod(*type, e.method) : nullptr;
            if (!m) continue;
            try {
                m->call(*c, m->arg == MethodBinding::Arg::None ? std::string() : e.argument);
            } catch (const DataError& err) {
                // A bad argument is logged and goes no further, so the animator keeps running. The
                // event still counts as delivered and is not offered to a parent.
                Log::errorOnce("anim-eventarg:" + std::to_string(gameObject().instanceId()) + ":" + e.method,
                               where() + ": animation event " + inQuotes(e.method) + " of state " + inQuotes(s.name) +
                                   ": " + err.what());
            }
            return;
        }
    }
    Log::warningOnce("anim-event:" + std::to_string(gameObject().instanceId()) + ":" + e.method,
                     where() + ": animation event " + inQuotes(e.method) + " of state " + inQuotes(s.name) +
                         " found no component with that method on the object or its parents");
}

bool Animator::conditionsHold(const AnimatorTransition& t, const Playback& p) const {
    // An exit time below 1 comes round in each loop, so 0.75 is met at 0.75, 1.75 and so on; 2.0
    // is met once, after two loops. It must be crossed in this very frame: if another condition
    // turns true later, the transition waits for the next crossing.
    if (t.hasExitTime && !crossed(p.previous, p.time, t.exitTime, t.exitTime < 1.0f)) return false;
    for (const AnimatorCondition& c : t.conditions) {
        const auto i = static_cast<size_t>(c.parameter);
        const bool isInt = ctrl_->parameters[i].type == AnimatorParameterType::Int;
        const float value = isInt ? static_cast<float>(ints_[i]) : floats_[i];
        bool ok = false;
        switch (c.mode) {
        case AnimatorCondition::Mode::If: ok = bools_[i] != 0; break;
        case AnimatorCondition::Mode::IfNot: ok = bools_[i] == 0; break;
        case AnimatorCondition::Mode::Greater: ok = value > c.threshold; break;
        case AnimatorCondition::Mode::Less: ok = value < c.threshold; break;
        case AnimatorCondition::Mode::Equals:
            // An int is compared with the rounded threshold, so 2.6 equals 3; Greater and Less
            // compare with the threshold as written.
            ok = isInt ? ints_[i] == static_cast<int>(std::lround(c.threshold)) : value == c.threshold;
            break;
        case AnimatorCondition::Mode::NotEqual:
            ok = isInt ? ints_[i] != static_cast<int>(std::lround(c.threshold)) : value != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Any State transitions first (they may cut into a blend), then the current state's own, in file order.
int Animator::chooseTransition() const {
    // During a blend the state being entered is the reference, for both the exit time window and
    // the self test.
    const Playback& ref = inTransition_ ? next_ : current_;
    for (int i : ctrl_->anyStateTransitions) {
        const AnimatorTransition& t = ctrl_->transitions[static_cast<size_t>(i)];
        // Without this, a condition that stays true would restart its own target state frame after
        // frame.
        if (!t.canTransitionToSelf && t.to == ref.state) continue;
        if (conditionsHold(t, ref)) return i;
    }
    if (inTransition_) return -1;
    if (const AnimatorState* s = stateOf(current_))
        for (int i : s->transitions)
            if (conditionsHold(ctrl_->transitions[static_cast<size_t>(i)], current_)) return i;
    return -1;
}

void Animator::startTransition(int state, float duration, float offset) {
    if (inTransition_) {
        // Cut into a blend: carry on from the pose reached so far.
        frozen_ = blended_;
        // From here applyPose() uses the frozen pose as the source and stops sampling current_.
        // Moving next_ into current_ makes the queries and the clock follow the state that was
        // being entered.
        frozenSource_ = true;
        current_ = next_;
    } else {
        frozenSource_ = false;
    }
    next_ = Playback{state, offset, offset, 0.0, true};
    transitionElapsed_ = 0.0f;
    transitionDuration_ = duration;
    // With no duration the switch happens at once, which also keeps applyPose() from dividing by
    // zero.
    inTransition_ = duration > 0.0f;
    if (!inTransition_) {
        current_ = next_;
        frozenSource_ = false;
    }
}

void Animator::samplePlayback(const Playback& p, std::vector<PartDelta>& out) const {
    const AnimatorState* s = stateOf(p);
    if (!s) {
        std::fill(out.begin(), out.end(), PartDelta{});
        return;
    }
    // A state that doesn't loop holds its end: a time of 1.7 is sampled at 1.0. p.seconds is
    // passed on unclamped.
    const double loops = s->loop ? p.time : std::min(p.time, 1.0);
    s->pose.sample(loops, p.seconds, floats_, out);
}

void Animator::applyPose() {
    if (ctrl_->partPaths.empty()) return;
    // Binding waits until a pose is needed, so it sees the parts present at that moment; rebind()
    // relies on this.
    if (!rig_.isBound()) {
        std::vector<std::string> missing;
        rig_.bind(transform(), ctrl_->partPaths, &missing);
        for (const auto& path : missing) {
            auto it = std::find(ctrl_->partPaths.begin(), ctrl_->partPaths.end(), path);
            // A preset may name parts this object lacks, so a missing part is reported only if the
            // controller file itself poses it.
            if (ctrl_->partFromPreset[static_cast<size_t>(it - ctrl_->partPaths.begin())]) continue;
            Log::warningOnce("anim-part:" + ctrl_->label + ":" + path,
                             where() + ": controller '" + ctrl_->label + "' poses the part " + inQuotes(path) +
                                 ", which is not below the object");
        }
    }
    if (frozenSource_)
        source_ = frozen_;
    else
        samplePlayback(current_, source_);
    if (inTransition_) {
        samplePlayback(next_, target_);
        // advance() ends the blend once elapsed reaches the duration, so the weight stays below 1:
        // 0.1 s into 0.25 s gives 0.4.
        blendPoses(source_, target_, transitionElapsed_ / transitionDuration_, blended_);
    } else {
        // Kept current outside blends too: if crossFade() is called twice before the next update,
        // the second call freezes the pose last applied.
        blended_ = source_;
    }
    rig_.apply(blended_);
}

void Animator::advance(float dt, bool poseParts) {
    if (!ensureController()) return;
    // Handlers may call setController(), which drops ctrl_; this copy keeps the states and events
    // being walked alive.
    const std::shared_ptr<const AnimatorController> c = ctrl_; // kept alive while handlers run
    dt *= speed;
    step(current_, dt);
    if (inTransition_) step(next_, dt);
    if (!fireEvents(current_, c)) return;
    // inTransition_ is tested again because a handler of the first state may have ended the blend
    // with play().
    if (inTransition_ && !fireEvents(next_, c)) return;
    if (inTransition_) {
        transitionElapsed_ += dt;
        if (transitionElapsed_ >= transitionDuration_) {
            // The blend ends before transitions are chosen, so the entered state's own transitions
            // can fire in this same frame.
            current_ = next_;
            inTransition_ = false;
            frozenSource_ = false;
        }
    }
    // At most one transition starts per frame. The state it enters is not stepped until the next
    // frame, so it is first posed at its offset.
    if (const int t = chooseTransition(); t >= 0) {
        const AnimatorTransition& tr = ctrl_->transitions[static_cast<size_t>(t)];
        // Only the triggers tested by the transition taken are used up; other set triggers wait
        // for a transition of their own.
        for (const AnimatorCondition& cond : tr.conditions)
            if (ctrl_->parameters[static_cast<size_t>(cond.parameter)].type == AnimatorParameterType::Trigger)
                bools_[static_cast<size_t>(cond.parameter)] = 0;
        startTransition(tr.to, tr.duration, tr.offset);
    }
    if (poseParts) applyPose();
}

void Animator::onLiveChanged(bool live) {
    World& world = gameObject().world();
    if (live) {
        ensureController();
        world.system<AnimationSystem>().add(*this);
        registered_ = true;
    } else if (registered_) {
        // Looked up with a null check: without a system there is no list to leave.
        if (auto* s = world.findSystem<AnimationSystem>()) s->remove(*this);
        registered_ = false;
    }
}

std::string Animator::currentStateName() const {
    const AnimatorState* s = stateOf(current_);
    return s ? s->name : std::string();
}

void Animator::setStateByName(const std::string& name) {
    // Writing back the name of the playing state must not restart it.
    if (name.empty() || name == currentStateName()) return;
    play(name);
}

// Does not load the controller, so the list is empty until something else has loaded it.
std::vector<AnimatorParameterValue> Animator::parameterValues() const {
    std::vector<AnimatorParameterValue> out;
    if (!ctrl_) return out;
    for (size_t i = 0; i < ctrl_->parameters.size(); ++i) {
        const AnimatorParameter& p = ctrl_->parameters[i];
        float v = 0.0f;
        switch (p.type) {
        case AnimatorParameterType::Float: v = floats_[i]; break;
        case AnimatorParameterType::Int: v = static_cast<float>(ints_[i]); break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: v = bools_[i] ? 1.0f : 0.0f; break;
        }
        out.push_back({p.name, v});
    }
    return out;
}

void Animator::setParameterValues(const std::vector<AnimatorParameterValue>& values) {
    if (values.empty() || !ensureController()) return;
    for (const auto& pv : values) {
        const int p = parameterFor(pv.name, "value of");
        if (p < 0) continue;
        const auto i = static_cast<size_t>(p);
        switch (ctrl_->parameters[i].type) {
        case AnimatorParameterType::Float: floats_[i] = pv.value; break;
        // Rounds instead of truncating, so 2.9999 comes back as 3, not 2.
        case AnimatorParameterType::Int: ints_[i] = static_cast<int>(std::lround(pv.value)); break;
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger: bools_[i] = pv.value != 0.0f ? 1 : 0; break;
        }
    }
}

namespace {
// An empty controller means none; any other must be a file of the assets folder.
std::string controllerProblem(const Json& value) {
    // An empty result means the value is fine. Anything but an empty string, wrong types included,
    // goes to the file check.
    return value.is_string() && value.get_ref<const std::string&>().empty() ? std::string() : Assets::fileProblem(value);
}
} // namespace

// The controller comes first because switching it resets the state and the parameters; visited
// later, it would wipe values just loaded.
void Animator::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v.property<std::string>("controller", [this] { return controllerPath_; },
                            [this](const std::string& p) { setController(p); }, FieldRule::checked(&controllerProblem));
    v("speed", speed);
    // Run-time state: the playing state and the parameter values.
    v.property<std::string>("state", [this] { return currentStateName(); },
                            [this](const std::string& s) { setStateByName(s); });
    v.property<std::vector<AnimatorParameterValue>>("parameters", [this] { return parameterValues(); },
                                                     [this](const std::vector<AnimatorParameterValue>& p) {
                                                         setParameterValues(p);
                                                     });
}

} // namespace engine
