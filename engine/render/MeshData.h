#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

/// A triangle mesh on the CPU: one normal and one uv per position, triangles as index triples wound
/// counter-clockwise seen from outside (right-handed maths; the renderer's view accounts for the
/// engine's left-handed axes).
struct MeshData {
    std::vector<glm::vec3> positions; ///< metres, in the object's space
    std::vector<glm::vec3> normals;   ///< unit length
    std::vector<glm::vec2> uvs;       ///< v up: (0, 0) is the bottom left of a picture
    std::vector<uint32_t> indices;    ///< three per triangle
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    /// Recomputes boundsMin/boundsMax from the positions (zero for an empty mesh).
    void computeBounds();
    /// Area-weighted normals per vertex from the triangles (for files that come without any).
    void computeNormals();
};

} // namespace engine
