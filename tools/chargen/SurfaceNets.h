#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

namespace chargen {

/// A closed triangle mesh of the zero set of a signed distance field (negative inside), by surface
/// nets: one vertex per grid cell the surface crosses, pulled onto the surface, one quad per crossed
/// grid edge. Smoother than marching cubes at the same size, and without its slivers.
class SurfaceNets {
public:
    using Field = std::function<float(const glm::vec3&)>;

    /// Meshes `field` over the box [min, max] with cubic cells of `cell` metres. Triangles are wound
    /// counter-clockwise seen from outside; normals are the field's gradient (smooth across shapes).
    void build(const Field& field, const glm::vec3& min, const glm::vec3& max, float cell);

    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
};

} // namespace chargen
