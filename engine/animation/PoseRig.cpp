/*
 * Ties slots of sampled poses to scene objects: bind records each part's rest transform, apply
 * writes rest plus offset, and unbind restores the rest.
 */
#include "engine/animation/PoseRig.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Direct children are checked before descending, so a nearer match wins within one branch; across
// branches the first one searched wins.
Transform* findByName(Transform& t, const std::string& name) {
    for (Transform* c : t.children())
        if (c->gameObject().name() == name) return c;
    for (Transform* c : t.children())
        if (Transform* found = findByName(*c, name)) return found;
    return nullptr;
}
} // namespace

Transform* PoseRig::findPart(Transform& root, const std::string& path) {
    if (path.empty()) return nullptr;
    if (path.find('/') != std::string::npos) return root.find(path);
    return findByName(root, path);
}

void PoseRig::bind(Transform& root, const std::vector<std::string>& paths, std::vector<std::string>* missing) {
    // Restoring the old rest pose first keeps a rebind from recording an animated pose as rest.
    unbind();
    parts_.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        Transform* t = findPart(root, paths[i]);
        if (!t) {
            if (missing) missing->push_back(paths[i]);
            // The entry stays empty rather than being removed, so indices still match the slots.
            continue;
        }
        parts_[i].object = &t->gameObject();
        parts_[i].restPosition = t->localPosition();
        parts_[i].restRotation = t->localRotation();
    }
    bound_ = true;
}

void PoseRig::unbind() {
    for (const auto& p : parts_)
        if (GameObject* o = p.object.get()) {
            o->transform().setLocalPosition(p.restPosition);
            o->transform().setLocalRotation(p.restRotation);
        }
    parts_.clear();
    bound_ = false;
}

void PoseRig::apply(const std::vector<PartDelta>& deltas) const {
    const size_t n = std::min(parts_.size(), deltas.size());
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = parts_[i].object.get();
        // Empty for parts not found by bind.
        if (!o) continue;
        o->transform().setLocalPosition(parts_[i].restPosition + deltas[i].position);
        // The offset is applied in the rested part's own axes and from rest each time, so repeated
        // calls don't accumulate.
        o->transform().setLocalRotation(parts_[i].restRotation * deltas[i].rotation);
    }
}

} // namespace engine
