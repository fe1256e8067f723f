#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

/// Base of a manager that lives for the whole run: the first instance created moves its object to
/// the scene that survives loads and publishes itself; every later copy (the next scene's own) removes
/// its object at creation, before its Start runs. Derived classes call this awake() first.
template <class T> class SurvivingSingleton : public Behaviour {
public:
    /// The surviving instance, or nullptr before the first one awoke.
    static T* instance() { return instance_.get(); }

    void awake() override {
        T* self = static_cast<T*>(this);
        if (T* existing = instance_.get(); existing && existing != self) {
            isDuplicate_ = true;
            gameObject().world().destroy(&gameObject());
            return;
        }
        instance_ = self;
        gameObject().world().dontDestroyOnLoad(&transform().root().gameObject());
    }
    /// True for a later copy that is removing itself; its awake-time work should be skipped.
    bool isDuplicate() const { return isDuplicate_; }

private:
    static inline Handle<T> instance_;
    bool isDuplicate_ = false;
};

} // namespace engine
