#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

/// Position, rotation and scale of a GameObject relative to its parent, and its place in the tree.
/// Units are metres and radians inside (quaternions); Euler helpers take degrees.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        moved();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        moved();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        moved();
    }
    /// Local rotation as Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    /// World-space position in metres.
    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    /// Product of the scales up the tree (exact only without rotated non-uniform parents).
    glm::vec3 lossyScale() const { return scaleDirty_ ? freshLossyScale() : worldScale_; }

    glm::vec3 forward() const; ///< +Z of the object in world space
    glm::vec3 right() const;   ///< +X
    glm::vec3 up() const;      ///< +Y

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const;
    glm::vec3 inverseTransformDirection(const glm::vec3& world) const;

    /// Moves by `delta` metres, in world space (or the object's own axes when `local`).
    void translate(const glm::vec3& delta, bool local = false);
    /// Turns by Euler degrees about the object's own axes (or world axes when `world`).
    void rotate(const glm::vec3& eulerDegrees, bool world = false);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    /// Turns the object so that +Z points at `target`.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    /// Goes up when this transform or one above it moves, turns or scales, so a reader can tell that
    /// its world pose is as it was when last looked at. Several changes with no look at the pose in
    /// between may count as one.
    uint64_t version() const { return version_; }

    Transform* parent() const { return parent_; }
    /// Re-parents under `newParent` (nullptr = root). Keeps the world pose when `worldPositionStays`.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    Transform& root();
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    /// A child by name, or by a '/'-separated path below this transform.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;
    size_t siblingIndex() const;
    void setSiblingIndex(size_t index);
    void setAsLastSibling();
    void setAsFirstSibling();

private:
    friend class World;
    friend class GameObject;
    void detachFromParent();
    /// The local pose or the parent changed: the world pose of this transform and of its whole
    /// subtree is computed afresh when next asked for.
    void moved() {
        if (!worldDirty_ || !rotationDirty_ || !scaleDirty_) markMoved();
    }
    void markMoved();
    glm::vec3 freshLossyScale() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // The world pose, computed on demand. A stale flag implies the same flag is stale on every
    // descendant, so marking a subtree stops at the first transform that is stale already.
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 worldInverse_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;
    mutable glm::vec3 worldScale_{1.0f};
    mutable bool scaleDirty_ = true;
    uint64_t version_ = 0;
};

} // namespace engine
