#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// A named node of the scene tree: a tag, an active flag, a Transform and components.
/// The World owns every GameObject; keep a Handle<GameObject> across frames, never a raw pointer.
class GameObject : public Lifetime {
public:
    GameObject(World& world, std::string name, int id);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return world_; }
    /// Unique within the process run; never reused.
    int instanceId() const { return id_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself, every ancestor active, and not waiting to be woken by a scene load.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; activation changes run Awake/OnEnable or OnDisable at once.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// The '/'-separated names from the root down to this object.
    std::string path() const;
    /// Which loaded scene holds this object (World::kPersistentScene once it survives scene loads).
    int scene() const { return scene_; }
    /// Destroy has been asked for; the object goes at the end of the frame.
    bool isPendingDestroy() const { return pendingDestroy_; }

    /// Adds a component. On an active, awake object its Awake and OnEnable run before this returns.
    template <class T, class... Args> T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    /// Adds an already built component (the scene loader builds them by type name).
    Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

    /// The first component of type T (or derived from it) that is not being destroyed.
    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isComponentPendingDestroy(*c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !isComponentPendingDestroy(*c)) out.push_back(t);
        return out;
    }
    /// Searches this object and then its descendants depth-first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    /// Searches this object and then its ancestors.
    template <class T> T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* found = t->gameObject().getComponent<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Handle<GameObject> handle() { return Handle<GameObject>(this); }

private:
    friend class World;
    friend class Transform;
    Component* attach(std::unique_ptr<Component> component);
    static bool isComponentPendingDestroy(const Component& c);
    template <class T> void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto* child : transform_.children())
            child->gameObject().collectInChildren<T>(out, includeInactive);
    }

    World& world_;
    int id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int scene_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant_ = false;
    bool pendingDestroy_ = false;
    bool removed_ = false; // destroyed; freed when the World next compacts its list
    // Per frame callback (FixedUpdate, Update, LateUpdate): how many live behaviours of this object
    // take it, and whether the World lists the object for it.
    int liveCallbacks_[3] = {0, 0, 0};
    bool listedFor_[3] = {false, false, false};
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
