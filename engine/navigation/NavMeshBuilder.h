#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

namespace engine {

/// The agent and voxel sizes a mesh is baked for.
struct NavMeshBakeSettings {
    float agentRadius = 0.4f;    ///< metres kept clear of walls and obstacles
    float agentHeight = 1.8f;    ///< metres of headroom needed
    float agentMaxClimb = 0.4f;  ///< highest step walked up, metres
    float agentMaxSlope = 45.0f; ///< steepest walkable floor, degrees
    float cellSize = 0.15f;      ///< voxel width, metres (smaller: finer edges, slower bakes)
    float cellHeight = 0.1f;     ///< voxel height, metres
};

/// One box of bake input: `toWorld` maps the unit cube [-0.5, 0.5]^3 onto the box in world space.
struct NavMeshBox {
    glm::mat4 toWorld{1.0f};
    bool walkable = true; ///< top faces are floor; false: a solid that blocks
    int area = 0;         ///< area index of the floor it makes (0 to NavMesh::kMaxAreas - 1)
};

/// What a bake produced: Detour tile bytes, or an empty tile with the reason.
struct NavMeshBakeResult {
    std::vector<unsigned char> data;
    bool nothingWalkable = false; ///< the input gave no floor at all (not an error)
    std::string error;
    double seconds = 0.0;
};

/// Turns boxes into one Detour tile with Recast: heightfield, filters, compact heightfield,
/// obstacle marking and erosion, regions, contours, polygon mesh and detail mesh.
class NavMeshBuilder {
  public:
    static NavMeshBakeResult bake(const NavMeshBakeSettings& settings, const std::vector<NavMeshBox>& boxes);
    /// A 64-bit key of everything the bake reads (settings and every box), so a cached mesh can be
    /// matched to its input. Positions are rounded to 0.1 mm so float noise does not force a rebake.
    static uint64_t inputHash(const NavMeshBakeSettings& settings, const std::vector<NavMeshBox>& boxes);
};

} // namespace engine
