/*
 * Copies CPU meshes into GL buffers on first request and returns the same GpuMesh on later ones.
 * Lookup goes by the MeshData's address alone, so a mesh edited in place after its upload keeps
 * its old GL data until release(). Both get() and release() need the GL context that owns the
 * buffers to be current.
 */
#include "engine/render/GpuMeshCache.h"

#include "engine/render/MeshData.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

// The mesh must not be null. The returned reference survives later insertions, since unordered_map
// never moves its elements, but release() ends it.
const GpuMesh& GpuMeshCache::get(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second.gpu;
    Entry e{mesh, {}};
    std::vector<float> interleaved;
    interleaved.reserve(mesh->positions.size() * 8);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const auto& p = mesh->positions[i];
        // Missing normals become straight up and missing uvs zero, so each vertex still fills its
        // 8 floats.
        const auto n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const auto t = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0.0f);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
    }
    glGenVertexArrays(1, &e.gpu.vertexArray);
    glBindVertexArray(e.gpu.vertexArray);
    glGenBuffers(1, &e.gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &e.gpu.indexBuffer);
    // The index buffer binding is recorded in the vertex array, which must therefore be bound
    // already.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                 mesh->indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    // The stride is 32 bytes: position at 0, normal at 12, uv at 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    e.gpu.indexCount = static_cast<int>(mesh->indices.size());
    return meshes_.emplace(mesh.get(), std::move(e)).first->second.gpu;
}

void GpuMeshCache::release() {
    for (auto& [key, e] : meshes_) {
        glDeleteVertexArrays(1, &e.gpu.vertexArray);
        glDeleteBuffers(1, &e.gpu.vertexBuffer);
        glDeleteBuffers(1, &e.gpu.indexBuffer);
    }
    meshes_.clear();
}

} // namespace engine
