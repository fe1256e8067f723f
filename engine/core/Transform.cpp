/*
 * Keeps each object's local pose as the source and derives the world matrix, its inverse, rotation
 * and scale from it on demand, asking the parents and caching the answers. Setters given world
 * values turn them into local ones through the parent, then call moved(), which marks the caches
 * of the subtree stale. Changes to the tree's shape are reported to the World, which updates
 * activation, roots and tag answers, so callbacks can run inside setParent().
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

// Taken back out of the quaternion, with y within 90 degrees either way: a yaw set to 120 reads as
// 60, with x and z at 180 in size.
glm::vec3 Transform::localEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation_)); }
void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    localRotation_ = glm::quat(glm::radians(degrees));
    moved();
}

void Transform::markMoved() {
    worldDirty_ = true;
    inverseDirty_ = true;
    rotationDirty_ = true;
    scaleDirty_ = true;
    ++version_;
    // Calls moved(), not markMoved(): a child whose three poses are all stale already has a stale
    // subtree, so the walk stops there.
    for (Transform* c : children_) c->moved();
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        // Scale applies first, then rotation, then translation. Asking the parent freshens the
        // matrices above, so no stale matrix is left over a fresh one.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}
glm::mat4 Transform::worldToLocalMatrix() const {
    // A plain localToWorldMatrix() call clears worldDirty_ yet leaves the old inverse, hence the
    // flag of its own.
    if (inverseDirty_ || worldDirty_) {
        worldInverse_ = glm::inverse(localToWorldMatrix());
        inverseDirty_ = false;
    }
    return worldInverse_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}
void Transform::setPosition(const glm::vec3& world) {
    // The parent's matrix must be invertible, so no scale above may be zero.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    moved();
}
glm::quat Transform::rotation() const {
    if (rotationDirty_) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}
void Transform::setRotation(const glm::quat& world) {
    // Undoes the parent's turn: under a parent yawed 90 degrees, a world yaw of 120 is stored as
    // 30.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    moved();
}
glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(glm::quat(glm::radians(degrees))); }
glm::vec3 Transform::freshLossyScale() const {
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    scaleDirty_ = false;
    return worldScale_;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::transformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
}

void Transform::translate(const glm::vec3& delta, bool local) {
    setPosition(position() + (local ? rotation() * delta : delta));
}
void Transform::rotate(const glm::vec3& eulerDegrees, bool world) {
    glm::quat q(glm::radians(eulerDegrees));
    if (world)
        setRotation(q * rotation());
    else {
        // Multiplied on the right, the turn is about the object's own axes; on the left, as above,
        // about the world's.
        localRotation_ = glm::normalize(localRotation_ * q);
        moved();
    }
}
void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}
void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // Within a micrometre of the target there is no direction to normalise, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    // Within about 0.8 degrees of worldUp the two span no usable plane, so another up is taken.
    glm::vec3 up = std::abs(glm::dot(dir, glm::normalize(worldUp))) > 0.9999f ? glm::vec3(0, 0, 1) : worldUp;
    setRotation(glm::quatLookAtLH(dir, up));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return; // never under one's own descendant
    // Read before the detach, while the old parents still shape the pose.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();
    Transform* oldParent = parent_;
    detachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
        // A world scale of 6 under a parent of 2 becomes 3; the floor avoids dividing by zero.
        localScale_ = worldScale / glm::max(parentScale, glm::vec3(1e-6f));
    }
    moved();
    owner_.world().parentChanged(owner_, oldParent);
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    moved();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : current->children_)
            if (c->owner_.name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

size_t Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts places after the removal: moving A to 1 in A, B, C gives B, A, C, and a too
    // large index means last.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
    owner_.world().siblingOrderChanged(owner_);
}
void Transform::setAsLastSibling() { setSiblingIndex(~size_t{0}); }
void Transform::setAsFirstSibling() { setSiblingIndex(0); }

} // namespace engine
