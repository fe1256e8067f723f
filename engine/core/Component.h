#pragma once

#include "engine/core/Handle.h"

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class FieldVisitor;

/// A part attached to a GameObject. Plain components (colliders, images, …) carry data and engine
/// hooks; a Behaviour adds the enabled flag and the game's lifecycle callbacks.
class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;
    bool isPendingDestroy() const { return pendingDestroy_; }
    bool isBehaviour() const { return isBehaviour_; }
    bool isAwake() const { return awake_; }

    /// Lists every field of the component's data model (editor-set and run-time state) to `visitor`;
    /// one list serves loading, cloning, dumping and scenario access.
    virtual void visitFields(FieldVisitor& visitor);

    /// Called once, when the object is first active in the hierarchy.
    virtual void awake() {}
    /// Called when the component goes, at the end of the frame it was destroyed in.
    virtual void onDestroy() {}
    /// Engine hook: the component became live (object active, and enabled for a Behaviour) or stopped
    /// being live. Engine components register with their systems here; game code uses Behaviour's hooks.
    virtual void onLiveChanged(bool /*live*/) {}

    Handle<Component> handle() { return Handle<Component>(this); }

protected:
    bool isBehaviour_ = false;

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool awake_ = false;
    bool live_ = false;
    bool pendingDestroy_ = false;
};

} // namespace engine
