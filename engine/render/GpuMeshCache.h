#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

struct MeshData;

/// A mesh's vertex array in GL: interleaved position, normal and uv, 32-bit indices.
struct GpuMesh {
    unsigned int vertexArray = 0;
    unsigned int vertexBuffer = 0;
    unsigned int indexBuffer = 0;
    int indexCount = 0;
};

/// Uploads each MeshData once and keeps it (and the data, so the key stays valid) until release().
class GpuMeshCache {
public:
    const GpuMesh& get(const std::shared_ptr<const MeshData>& mesh);
    /// The same for a mesh whose vertices change in place: uploaded again whenever `revision` differs
    /// from the last upload's. Such meshes are let go once nothing but the cache holds them.
    const GpuMesh& get(const std::shared_ptr<const MeshData>& mesh, uint64_t revision);
    void release();
    size_t size() const { return meshes_.size(); }

private:
    struct Entry {
        std::shared_ptr<const MeshData> data;
        GpuMesh gpu;
        uint64_t revision = 0;
    };
    static void upload(const MeshData& mesh, GpuMesh& gpu, bool dynamic);
    void pruneDynamic();
    std::unordered_map<const MeshData*, Entry> meshes_;
    std::vector<const MeshData*> dynamic_;
    unsigned dynamicCalls_ = 0;
};

} // namespace engine
