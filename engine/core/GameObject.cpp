/*
 * Implements the GameObject operations that must keep the World informed: tag changes, activation
 * and attaching components.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, int id) : world_(world), id_(id), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Handles must read empty before the components' memory goes.
    expireHandles();
}

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // The World hears of both tags, the old one before the change and the new one after it.
    world_.tagChanged(tag_);
    tag_ = std::move(tag);
    world_.tagChanged(tag_);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.activeSelfChanged(*this);
}

std::string GameObject::path() const {
    std::string out = name_;
    // Prepends names while climbing: "c", then "b/c", then "a/b/c".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) out = t->gameObject().name() + "/" + out;
    return out;
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list entry come before attached(), which may run callbacks that use gameObject()
    // or getComponent().
    raw->owner_ = this;
    components_.push_back(std::move(component));
    world_.attached(*this, *raw);
    return raw;
}

bool GameObject::isComponentPendingDestroy(const Component& c) { return c.isPendingDestroy(); }

} // namespace engine
