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
/// The file's coarser levels are posed by the same bones, each only when asked for after a bone
/// moved: a body drawn near and shadowed coarse poses those two levels, not the third.
class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::string skin; ///< a ".skin" file under the assets folder

    /// The mesh in the bones' current pose (posed again only when a bone moved), or nullptr without a skin.
    const MeshData* meshData() override;
    std::shared_ptr<const MeshData> sharedMeshData() override;
    /// The posed level `lod` (0 full; 1, 2 the file's coarser ones), or the nearest coarser level the
    /// file has (the full mesh for a file without levels).
    const MeshData* meshLod(int lod) override;
    /// Counts the bone moves: every level returned since shows the pose of the latest.
    uint64_t meshRevision() const override { return revision_; }
    /// How many levels the skin has, the full mesh included (1 before it loads or without levels).
    size_t levelCount() const { return levels_.empty() ? 1 : levels_.size(); }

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
    /// One level's bind-pose source in the skin, its posed copy and the bone move it shows.
    struct Level {
        const MeshData* rest = nullptr;
        const std::vector<std::array<uint8_t, 4>>* boneIndices = nullptr;
        const std::vector<std::array<float, 4>>* boneWeights = nullptr;
        std::shared_ptr<MeshData> posed;
        uint64_t revision = 0; ///< revision_ when last posed; 0 before
    };

    bool resolve();
    /// Reads the bones' transforms; on a change, new skinning matrices and a new revision.
    void followBones();
    /// Level `index` in the bones' current pose, posed again only if they moved since it last was.
    Level* posed(size_t index);
    static void skinLevel(const std::vector<glm::mat4>& skinning, Level& level);

    std::shared_ptr<const SkinnedMeshData> source_;
    std::vector<Level> levels_;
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
