#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

/// Every navigation area (bit n of a mask is area n; areas run from 0 to NavMesh::kMaxAreas - 1).
constexpr int kAllNavAreas = -1;

/// A point found on a NavMesh.
struct NavMeshHit {
    glm::vec3 position{0.0f}; ///< on the mesh surface, metres
    float distance = 0.0f;    ///< from the query point (sampling) or the ray start (raycast), metres
    glm::vec3 normal{0.0f, 1.0f, 0.0f}; ///< the polygon's up-facing normal (raycast: the wall's normal)
    int area = 0;                       ///< area index of the polygon hit
    uint64_t polygon = 0;               ///< Detour polygon reference (engine use)
};

enum class NavMeshPathStatus { Complete, Partial, Invalid };

/// A path over the mesh as its corner points, start and end included.
struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    std::vector<glm::vec3> corners;
    /// Length along the corners in metres (0 without corners).
    float length() const;
};

/// A baked navigation mesh (one Detour tile) with its queries. Built from the bytes a bake or a
/// cache file gives; those bytes are kept untouched so the mesh can be written out again.
class NavMesh {
  public:
    /// Detour flags are 16 bits: one per area.
    static constexpr int kMaxAreas = 16;

    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// The mesh of Detour tile `data`, or nullptr with the reason in `error` (bad header, sizes that
    /// do not add up, Detour refusing the tile).
    static std::unique_ptr<NavMesh> fromData(std::vector<unsigned char> data, std::string* error = nullptr);

    /// The nearest point of the mesh within `maxDistance` metres of `point` (straight-line distance),
    /// over the areas in `areaMask`; nullopt when there is none.
    std::optional<NavMeshHit> samplePosition(const glm::vec3& point, float maxDistance,
                                             int areaMask = kAllNavAreas) const;
    /// The path from `from` to `to`, both snapped to the mesh within a few metres; Partial when `to`
    /// cannot be reached (it then ends at the reachable point nearest to `to`), Invalid when either
    /// end is off the mesh.
    NavMeshPath calculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask = kAllNavAreas) const;
    /// Walks a straight line over the mesh surface from `from` towards `to`; the point where an
    /// edge of the mesh stops it, or nullopt when the whole line is clear (or `from` is off the mesh).
    std::optional<NavMeshHit> raycast(const glm::vec3& from, const glm::vec3& to,
                                      int areaMask = kAllNavAreas) const;

    /// The Detour tile bytes as baked (what the cache file stores).
    const std::vector<unsigned char>& data() const { return data_; }
    int polygonCount() const;
    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;

    dtNavMesh* detourMesh() const { return mesh_; }
    const dtNavMeshQuery* detourQuery() const { return query_; }
    /// A Detour filter that lets through the areas of `areaMask`.
    static void makeFilter(dtQueryFilter& filter, int areaMask);

  private:
    NavMesh() = default;

    std::vector<unsigned char> data_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
};

} // namespace engine
