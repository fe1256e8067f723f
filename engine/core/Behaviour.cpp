/*
 * Connects a component's enabled state, routines and delayed calls to the World that runs them.
 * The routine and delayed-call methods forward to the World's scheduler, passing this behaviour
 * along where the work must be tied to it. frameCallbacks tells the World which per-frame
 * callbacks the class replaces. The World is reached through gameObject(), so these calls need a
 * behaviour that is already attached to an object.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

namespace {
// Whether the class of `b` replaces Behaviour's do-nothing `callback`. GCC can name the function a
// virtual call resolves to (a bound member pointer turned into a plain one); with other compilers
// every callback counts as replaced.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wpmf-conversions"
bool overrides(Behaviour& b, void (Behaviour::*callback)()) {
    using Function = void (*)(Behaviour*);
    static Behaviour plain;
    // A class that inherits the empty callback resolves to the same function as `plain`, so a
    // difference means an override.
    return reinterpret_cast<Function>(b.*callback) != reinterpret_cast<Function>(plain.*callback);
}
#pragma GCC diagnostic pop
#else
bool overrides(Behaviour&, void (Behaviour::*)()) { return true; }
#endif
} // namespace

// Worked out on first use and cached for this object. The first call must come after construction,
// when virtual calls reach the derived class. Overriding only update gives 2, overriding all three
// gives 7.
unsigned Behaviour::frameCallbacks() {
    if (!callbacksKnown_) {
        callbacksKnown_ = true;
        unsigned bits = 0;
        if (overrides(*this, &Behaviour::fixedUpdate)) bits |= 1u << kFixedUpdate;
        if (overrides(*this, &Behaviour::update)) bits |= 1u << kUpdate;
        if (overrides(*this, &Behaviour::lateUpdate)) bits |= 1u << kLateUpdate;
        callbacks_ = static_cast<unsigned char>(bits);
    }
    return callbacks_;
}

void Behaviour::visitFields(FieldVisitor& visitor) {
    // Writes go through setEnabled, so a change made by a visitor also notifies the World.
    visitor.property<bool>("enabled", [this] { return enabled_; }, [this](bool on) { setEnabled(on); });
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is stored first, so the World sees the new value.
    gameObject().world().enabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy() && !isPendingDestroy(); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
    // Only the object's state is checked, so a disabled behaviour on an active object can still
    // start routines.
    if (!gameObject().activeInHierarchy()) {
        Log::error("Routine not started: the object '" + gameObject().name() + "' is inactive");
        return {};
    }
    return gameObject().world().scheduler().start(*this, std::move(routine));
}

void Behaviour::stopRoutine(RoutineHandle handle) { gameObject().world().scheduler().stop(handle); }
void Behaviour::stopAllRoutines() { gameObject().world().scheduler().stopAll(*this); }
bool Behaviour::isRoutineRunning(RoutineHandle handle) const {
    return gameObject().world().scheduler().isRunning(handle);
}

// The invoke templates build the key from the class name and the method pointer's bytes, so
// cancelling through a different T builds a different key.
void Behaviour::invokeCall(std::string key, std::function<void()> call, double seconds, double repeat) {
    if (!gameObject().activeInHierarchy()) return; // an inactive object's delayed calls never run
    gameObject().world().scheduler().invoke(*this, std::move(key), std::move(call), seconds, repeat);
}
void Behaviour::cancelInvokeKey(const std::string& key) { gameObject().world().scheduler().cancelInvoke(*this, key); }
void Behaviour::cancelInvoke() { gameObject().world().scheduler().cancelAllInvokes(*this); }
bool Behaviour::isInvokingKey(const std::string& key) const {
    return gameObject().world().scheduler().isInvoking(*this, key);
}

} // namespace engine
