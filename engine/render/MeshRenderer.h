#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"

#include <glm/mat4x4.hpp>
#include <memory>
#include <string>

namespace engine {

/// Draws a mesh with a material at its object's transform. Disabling it (or deactivating the object)
/// hides the mesh.
class MeshRenderer : public Behaviour {
public:
    std::string mesh = "box";   ///< a primitive name ("box", "sphere", "capsule", "cylinder", "cone", "plane", "quad") or an OBJ asset path
    Material material;
    bool castShadows = true;    ///< into the shadow map, or a blob on the ground below on low quality levels
    bool receiveShadows = true;

    /// The mesh named by `mesh` (loaded on first use), or nullptr when it names nothing (logged once).
    virtual const MeshData* meshData();
    virtual std::shared_ptr<const MeshData> sharedMeshData();
    /// The mesh at level of detail `lod` (0 full; 1, 2 coarser, for objects a few pixels tall).
    virtual const MeshData* meshLod(int lod);
    /// Changes whenever the mesh's vertices change in place (a skinned mesh, posed each frame), so the
    /// GPU copy is refreshed; 0 for meshes that never change.
    virtual uint64_t meshRevision() const { return 0; }
    /// World-space bounding box of the mesh at the object's current transform; false without a mesh.
    bool worldBounds(glm::vec3& min, glm::vec3& max);
    /// The same for the object's local-to-world matrix `world`, already at hand.
    bool worldBounds(const glm::mat4& world, glm::vec3& min, glm::vec3& max);
    /// Bindable: sets the material's alpha (0..1), which makes it blended below 1.
    void setAlpha(float alpha);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;

private:
    std::shared_ptr<const MeshData> data_;
    std::shared_ptr<const MeshData> lods_[2];
    std::string loaded_;
    bool resolved_ = false;
};

} // namespace engine
