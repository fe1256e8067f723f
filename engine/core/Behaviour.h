#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

namespace engine {

class Collider;
class Collision;

/// A component with an enabled flag and the game's lifecycle callbacks. Disabling it stops its
/// callbacks, not its routines; deactivating its object stops both and cancels its delayed calls.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    /// Runs OnEnable/OnDisable at once when the object is active.
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }
    /// Lists "enabled"; derived behaviours call this first and then list their own fields.
    void visitFields(FieldVisitor& visitor) override;

    virtual void onEnable() {}
    /// Before the first Update; every Awake of a scene load runs before any Start.
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    /// Runs `routine` now up to its first wait. On an inactive object it logs an error and does nothing.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineHandle handle) const;

    /// Calls `method` after `seconds` of scaled time (and every `repeatSeconds` if that is > 0).
    template <class T> void invoke(void (T::*method)(), double seconds, double repeatSeconds = 0.0) {
        T* self = dynamic_cast<T*>(this);
        if (!self) return;
        invokeCall(invokeKey(method), [self, method] { (self->*method)(); }, seconds, repeatSeconds);
    }
    template <class T> void invokeRepeating(void (T::*method)(), double seconds, double repeatSeconds) {
        invoke(method, seconds, repeatSeconds);
    }
    template <class T> void cancelInvoke(void (T::*method)()) { cancelInvokeKey(invokeKey(method)); }
    void cancelInvoke();
    template <class T> bool isInvoking(void (T::*method)()) const { return isInvokingKey(invokeKey(method)); }

private:
    friend class World;
    /// Bits (1 << FrameCallback) of the frame callbacks this behaviour's class overrides: the World
    /// lists a behaviour only for those, as the others do nothing.
    enum FrameCallback { kFixedUpdate, kUpdate, kLateUpdate, kFrameCallbackCount };
    unsigned frameCallbacks();
    template <class T> static std::string invokeKey(void (T::*method)()) {
        std::string key(typeid(T).name());
        key.append(reinterpret_cast<const char*>(&method), sizeof(method));
        return key;
    }
    void invokeCall(std::string key, std::function<void()> call, double seconds, double repeat);
    void cancelInvokeKey(const std::string& key);
    bool isInvokingKey(const std::string& key) const;

    bool enabled_ = true;
    bool started_ = false;
    bool startQueued_ = false;
    bool callbacksKnown_ = false;
    unsigned char callbacks_ = 0;
};

} // namespace engine
