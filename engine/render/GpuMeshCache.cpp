/*
 * Copies CPU meshes into GL buffers on first use and hands back the same GpuMesh afterwards. Both
 * get() overloads share one map keyed by the mesh's address; a mesh first seen with a non-zero
 * revision is also listed in dynamic_, so that pruneDynamic can drop it once its owners are gone.
 * Uploading, pruning and release() all make GL calls, so the context that owns the buffers must be
 * current.
 */
#include "engine/render/GpuMeshCache.h"

#include "engine/render/MeshData.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

void GpuMeshCache::upload(const MeshData& mesh, GpuMesh& gpu, bool dynamic) {
    std::vector<float> interleaved;
    interleaved.reserve(mesh.positions.size() * 8);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto& p = mesh.positions[i];
        // Missing normals become straight up and missing uvs (0, 0), so each vertex still fills
        // its eight floats.
        const auto n = i < mesh.normals.size() ? mesh.normals[i] : glm::vec3(0, 1, 0);
        const auto t = i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    const bool fresh = gpu.vertexArray == 0;
    if (fresh) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    // The vertex array records the index buffer bound while it is itself bound, so this has to
    // come before the GL_ELEMENT_ARRAY_BUFFER binding.
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    // Indices are sent again only when their number changes; a mesh posed in place is expected to
    // keep its triangles and move only its vertices.
    if (fresh || static_cast<size_t>(gpu.indexCount) != mesh.indices.size())
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
    // Attribute pointers remember the buffer's name, not its storage, so they outlive later
    // glBufferData calls. With a stride of 32 bytes the normal starts at byte 12 and the uv at
    // byte 24.
    if (fresh) {
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    }
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.indices.size());
}

const GpuMesh& GpuMeshCache::get(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second.gpu;
    Entry e{mesh, {}};
    upload(*mesh, e.gpu, false);
    return meshes_.emplace(mesh.get(), std::move(e)).first->second.gpu;
}

const GpuMesh& GpuMeshCache::get(const std::shared_ptr<const MeshData>& mesh, uint64_t revision) {
    if (revision == 0) return get(mesh);
    // Every 256th call prunes, before the lookup, so no iterator is held while entries are erased.
    if (++dynamicCalls_ % 256 == 0) pruneDynamic();
    auto it = meshes_.find(mesh.get());
    if (it == meshes_.end()) {
        it = meshes_.emplace(mesh.get(), Entry{mesh, {}, 0}).first;
        dynamic_.push_back(mesh.get());
    }
    // A new entry starts at revision 0 and `revision` is non-zero here, so the first call uploads
    // too.
    if (it->second.revision != revision) {
        upload(*mesh, it->second.gpu, true);
        it->second.revision = revision;
    }
    return it->second.gpu;
}

void GpuMeshCache::pruneDynamic() {
    // A posed mesh whose renderer is gone would otherwise stay, with its buffers, until the context goes.
    for (size_t i = 0; i < dynamic_.size();) {
        auto it = meshes_.find(dynamic_[i]);
        if (it != meshes_.end() && it->second.data.use_count() > 1) {
            ++i;
            continue;
        }
        if (it != meshes_.end()) {
            glDeleteVertexArrays(1, &it->second.gpu.vertexArray);
            glDeleteBuffers(1, &it->second.gpu.vertexBuffer);
            glDeleteBuffers(1, &it->second.gpu.indexBuffer);
            meshes_.erase(it);
        }
        // The last key fills the gap and `i` stays put, so the moved key is checked next.
        dynamic_[i] = dynamic_.back();
        dynamic_.pop_back();
    }
}

void GpuMeshCache::release() {
    for (auto& [key, e] : meshes_) {
        glDeleteVertexArrays(1, &e.gpu.vertexArray);
        glDeleteBuffers(1, &e.gpu.vertexBuffer);
        glDeleteBuffers(1, &e.gpu.indexBuffer);
    }
    meshes_.clear();
    dynamic_.clear();
}

} // namespace engine
