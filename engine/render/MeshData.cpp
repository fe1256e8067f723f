/*
 * Derives a mesh's bounding box and vertex normals from its positions and triangles.
 */
#include "engine/render/MeshData.h"

#include <glm/geometric.hpp>

namespace engine {

void MeshData::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const auto& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

void MeshData::computeNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    // Testing i + 2 skips an incomplete last triple and avoids the unsigned wrap of size() - 2 on
    // an empty list.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // The cross product's length is twice the area: big triangles count for more.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        const float len = glm::length(n);
        // Vertices with no triangle, or whose contributions cancel out, point up instead of
        // dividing by zero.
        n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

} // namespace engine
