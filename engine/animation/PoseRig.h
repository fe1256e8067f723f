#pragma once

#include "engine/animation/Pose.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

/// The parts that a pose moves, found below one object, with the rest pose each had when bound.
/// Poses are applied as offsets from that rest pose, so a character keeps its built proportions.
class PoseRig {
public:
    /// Finds every path below `root` and remembers each part's local position and rotation as its
    /// rest pose. `missing` receives the paths that name no object.
    void bind(Transform& root, const std::vector<std::string>& paths, std::vector<std::string>* missing = nullptr);
    /// Puts every bound part back in its rest pose and forgets the parts.
    void unbind();
    bool isBound() const { return bound_; }
    size_t size() const { return parts_.size(); }

    /// Sets each part's local transform to rest + `deltas[i]` (indexed like the bound paths).
    void apply(const std::vector<PartDelta>& deltas) const;

    /// A part by name anywhere below `root` (depth first), or by a '/'-separated path.
    static Transform* findPart(Transform& root, const std::string& path);

private:
    struct Part {
        Handle<GameObject> object;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Part> parts_;
    bool bound_ = false;
};

} // namespace engine
