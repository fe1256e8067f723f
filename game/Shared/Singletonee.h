#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <typeinfo>

/// Base of a component that exists once for the whole run (the ad manager, the review prompt). The
/// first T that wakes registers itself, becomes a top-level object and survives scene loads; a later
/// T destroys its own object as it wakes. `T::Instance` always answers: the registered T, else one
/// found in the loaded scenes, else a new object named after the type with a T on it.
///
/// Read it as `AdManager::Instance->ShowBannerAd()` (or `.get()`, or `Instance()`).
template <class T> class Singletonee : public engine::Behaviour {
    class Accessor {
      public:
        /// The one T; nullptr only when there is no World to make it in.
        T* get() const { return Singletonee::Resolve(); }
        T* operator->() const { return get(); }
        T* operator()() const { return get(); }
        operator T*() const { return get(); }
    };

  public:
    static inline const Accessor Instance{};

    void awake() override {
        T* self = static_cast<T*>(this);
        if (T* existing = instance.get();
            existing && existing != self && !existing->gameObject().isPendingDestroy()) {
            // The end of this frame removes it; derived classes skip their own work meanwhile.
            _isDuplicate = true;
            gameObject().world().destroy(&gameObject());
            return;
        }
        instance = self;
        transform().setParent(nullptr);
        gameObject().world().dontDestroyOnLoad(&gameObject());
    }

  protected:
    /// True for a later copy that is removing itself.
    bool isDuplicate() const { return _isDuplicate; }

  private:
    static T* Resolve() {
        if (T* registered = instance.get(); registered && !registered->gameObject().isPendingDestroy())
            return registered;
        engine::World* world = engine::World::currentOrNull();
        if (!world) {
            engine::Log::errorOnce(std::string("Singletonee.noWorld.") + typeid(T).name(),
                                   TypeName() + ": no World to create the instance in");
            return nullptr;
        }
        if (T* found = world->template findObjectOfType<T>(true)) {
            instance = found;
            return found;
        }
        engine::GameObject* object = world->createObject(TypeName());
        T* made = object->template addComponent<T>(); // its Awake registers it
        instance = made;
        return made;
    }

    /// The class name, for the object made on demand ("AdManager").
    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
    }

    static inline engine::Handle<T> instance;
    bool _isDuplicate = false;
};
