#pragma once

#include <memory>
#include <unordered_map>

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
    void release();
    size_t size() const { return meshes_.size(); }

private:
    struct Entry {
        std::shared_ptr<const MeshData> data;
        GpuMesh gpu;
    };
    std::unordered_map<const MeshData*, Entry> meshes_;
};

} // namespace engine
