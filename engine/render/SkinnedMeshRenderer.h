#pragma once

#include "engine/core/Handle.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshFile.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// Draws a mesh bound to bones (a ".skin" file the character generator writes), skinned on the CPU
/// by linear blending: software GL runs vertex shaders on one thread, our CPU is cheaper per vertex.
/// The bones are found by path below this object's parent (the character's root), so the animators
/// that pose "Body", "Body/Head", ... drive the mesh. The inherited `mesh` field is unused.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::string skin; ///< a ".skin" file under the assets folder

    /// The mesh in the bones' current pose (posed again only when a bone moved), or nullptr without a skin.
    const MeshData* meshData() override;
    std::shared_ptr<const MeshData> sharedMeshData() override;
    /// Skinned meshes have one level of detail: the posed mesh itself.
    const MeshData* meshLod(int lod) override;
    uint64_t meshRevision() const override { return revision_; }

    /// The bone paths that were not found below the character (each also logged once).
    const std::vector<std::string>& missingBones() const { return missing_; }
    /// How far (metres) the bones' rest transforms at start lie from the pose the file was made in;
    /// more than a few millimetres means the character's template and its generator data disagree.
    float bindMismatch() const { return bindMismatch_; }

    /// Forgets every loaded skin (after the files changed on disk, or the assets folder moved).
    static void clearCache();

    void start() override;
    void visitFields(FieldVisitor& v) override;

private:
    bool resolve();
    void pose();

    std::shared_ptr<const SkinnedMeshData> source_;
    std::shared_ptr<MeshData> posed_;
    std::vector<Handle<GameObject>> bones_;
    std::vector<glm::mat4> inverseBind_;
    std::vector<glm::mat4> lastPose_;
    std::vector<glm::mat4> skinning_;
    std::vector<std::string> missing_;
    std::string loaded_;
    bool tried_ = false;
    float bindMismatch_ = 0.0f;
    uint64_t revision_ = 0;
};

} // namespace engine
