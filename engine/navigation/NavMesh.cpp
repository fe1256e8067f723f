/*
 * Wraps one Detour tile and answers nearest-point, path and straight-line queries on it. fromData
 * checks the bytes, keeps them and gives Detour a copy, so a NavMesh that reaches a caller has its
 * mesh and query object ready. calculatePath snaps both ends to the mesh through samplePosition,
 * raycast just its start, and Detour then sets out from the polygon found. The query methods are
 * const but share one query object whose search nodes a path search overwrites, so one NavMesh
 * must not be queried from two threads at once.
 */
#include "engine/navigation/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>

namespace engine {
namespace {

// Caps the nodes of one path search. A search that runs out still gives the way to the best
// polygon it reached, which calculatePath reports as Partial.
constexpr int kQueryNodes = 4096;
// A longer route is cut to its first 1024 polygons; its last one is then not the goal, so it
// counts as Partial too.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// How far calculatePath and raycast look for the mesh under their end points.
constexpr float kEndSnapDistance = 4.0f;

// Rounds up to a multiple of four: 13 gives 16, and 16 stays 16.
constexpr size_t align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

// The byte size Detour's builder gives a tile with these counts; a tile whose size differs was cut
// short or padded, and Detour would read past its end.
size_t expectedTileSize(const dtMeshHeader& h) {
    // Each section is padded on its own, so the rounding cannot be done once on the sum.
    return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3 * size_t(h.vertCount)) +
           align4(sizeof(dtPoly) * size_t(h.polyCount)) + align4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
           align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) +
           align4(sizeof(float) * 3 * size_t(h.detailVertCount)) + align4(4 * size_t(h.detailTriCount)) +
           align4(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
           align4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
}

// The counts come straight from the bytes. A negative one would turn into a huge size_t, and the
// cap of 2^24 keeps the products in expectedTileSize from overflowing 64 bits.
bool countsSane(const dtMeshHeader& h) {
    for (int c : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (c < 0 || c > (1 << 24)) return false;
    // Detour finds a polygon's detail mesh by the polygon's index, so there must be one for each.
    return h.polyCount > 0 && h.detailMeshCount == h.polyCount;
}

void fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Closest point over every polygon that touches the query box; Detour's own nearest-poly search
// weighs height differently, and sampling wants plain straight-line distance.
class NearestPoly final : public dtPolyQuery {
  public:
    // Keeps the pointer, not the point, so the array has to outlive the query.
    NearestPoly(const dtNavMeshQuery& query, const float* point) : query_(query), point_(point) {}
    // Detour may hand over the polygons in several batches, so the best so far is kept in members
    // between calls.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], point_, closest, &over))) continue;
            const float d2 = dtVdistSqr(closest, point_);
            if (d2 < bestDistanceSq) {
                bestDistanceSq = d2;
                best = refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }
    // 0 is Detour's null reference: nothing found yet.
    dtPolyRef best = 0;
    float bestDistanceSq = FLT_MAX;
    float bestPoint[3] = {0, 0, 0};

  private:
    const dtNavMeshQuery& query_;
    const float* point_;
};

glm::vec3 toGlm(const float* v) {
    return {v[0], v[1], v[2]};
}

} // namespace

float NavMeshPath::length() const {
    // Starts at the second corner, so no corners or a single one give 0. Corners (0,0,0), (3,0,0),
    // (3,0,4) give 3 + 4 = 7.
    float total = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i)
        total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavMesh::~NavMesh() {
    // The query points into the mesh and goes first. Both calls accept null, which a NavMesh given
    // up halfway through fromData relies on.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::fromData(std::vector<unsigned char> data, std::string* error) {
    if (data.size() < sizeof(dtMeshHeader)) {
        fail(error, "tile data too short");
        return nullptr;
    }
    dtMeshHeader header;
    // Copied out, because a byte buffer need not be aligned for the header's type.
    std::memcpy(&header, data.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
        fail(error, "not a Detour tile of this version");
        return nullptr;
    }
    // countsSane has to come first, since the size sum is meaningful only for counts in range.
    if (!countsSane(header) || expectedTileSize(header) != data.size()) {
        fail(error, "tile sizes do not add up");
        return nullptr;
    }

    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<NavMesh> mesh(new NavMesh());
    mesh->data_ = std::move(data);
    // Detour writes its links into the tile, so it gets a copy of its own and frees it.
    auto* copy = static_cast<unsigned char*>(dtAlloc(mesh->data_.size(), DT_ALLOC_PERM));
    if (!copy) {
        fail(error, "out of memory");
        return nullptr;
    }
    std::memcpy(copy, mesh->data_.data(), mesh->data_.size());
    mesh->mesh_ = dtAllocNavMesh();
    if (!mesh->mesh_ ||
        dtStatusFailed(mesh->mesh_->init(copy, static_cast<int>(mesh->data_.size()), DT_TILE_FREE_DATA))) {
        // A refused tile stays ours to free.
        dtFreeNavMesh(mesh->mesh_);
        // Cleared so that the destructor does not free the mesh a second time.
        mesh->mesh_ = nullptr;
        dtFree(copy);
        fail(error, "Detour refused the tile");
        return nullptr;
    }
    mesh->query_ = dtAllocNavMeshQuery();
    // From here on the mesh owns the copy, so a failure just returns and the destructor frees
    // everything.
    if (!mesh->query_ || dtStatusFailed(mesh->query_->init(mesh->mesh_, kQueryNodes))) {
        fail(error, "Detour query set-up failed");
        return nullptr;
    }
    return mesh;
}

void NavMesh::makeFilter(dtQueryFilter& filter, int areaMask) {
    // A polygon passes when its flags share a bit with the mask, so the bake must set bit n for
    // area n. Areas 0 and 2 make mask 5; kAllNavAreas (-1) becomes 0xffff, all sixteen bits.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    filter.setExcludeFlags(0);
}

std::optional<NavMeshHit> NavMesh::samplePosition(const glm::vec3& point, float maxDistance,
                                                  int areaMask) const {
    // Written as a negated >= so that a NaN distance is refused as well.
    if (!(maxDistance >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z))
        return std::nullopt;
    dtQueryFilter filter;
    makeFilter(filter, areaMask);
    const float p[3] = {point.x, point.y, point.z};
    // Grow the box from a small one: the nearest point inside a box of half-size r that is within r
    // is the nearest overall, and small boxes touch few polygons.
    float radius = std::min(maxDistance, 0.5f);
    for (;;) {
        const float extents[3] = {radius, radius, radius};
        NearestPoly nearest(*query_, p);
        query_->queryPolygons(p, extents, &filter, &nearest);
        // A hit at 0.7 from a box of half-size 0.5 is not accepted yet: a polygon at 0.6 could lie
        // just outside the box. The next, larger box settles it.
        if (nearest.best && nearest.bestDistanceSq <= radius * radius) {
            NavMeshHit hit;
            hit.position = toGlm(nearest.bestPoint);
            hit.distance = std::sqrt(nearest.bestDistanceSq);
            hit.polygon = nearest.best;
            const dtMeshTile* tile = nullptr;
            const dtPoly* poly = nullptr;
            if (dtStatusSucceed(mesh_->getTileAndPolyByRef(nearest.best, &tile, &poly))) {
                hit.area = poly->getArea();
                // Newell's normal of the polygon outline.
                glm::vec3 n(0.0f);
                for (int i = 0; i < poly->vertCount; ++i) {
                    const glm::vec3 a = toGlm(&tile->verts[poly->verts[i] * 3]);
                    const glm::vec3 b = toGlm(&tile->verts[poly->verts[(i + 1) % poly->vertCount] * 3]);
                    n += glm::vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                                   (a.x - b.x) * (a.y + b.y));
                }
                // The sign of the sum depends on the winding, so it is flipped to face up. A
                // degenerate outline has almost no normal and keeps the default up vector.
                if (glm::length(n) > 1e-6f) hit.normal = glm::normalize(n.y < 0.0f ? -n : n);
            }
            return hit;
        }
        if (radius >= maxDistance) return std::nullopt;
        // With maxDistance 4 the half-sizes are 0.5, 2 and 4. The min makes the last box exactly
        // maxDistance, so the check above ends the loop.
        radius = std::min(maxDistance, radius * 4.0f);
    }
}

NavMeshPath NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
    NavMeshPath path;
    const auto start = samplePosition(from, kEndSnapDistance, areaMask);
    const auto end = samplePosition(to, kEndSnapDistance, areaMask);
    // The path is still Invalid and without corners here, as it is at the other early returns.
    if (!start || !end) return path;
    dtQueryFilter filter;
    makeFilter(filter, areaMask);
    const float s[3] = {start->position.x, start->position.y, start->position.z};
    float e[3] = {end->position.x, end->position.y, end->position.z};
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus status =
        query_->findPath(static_cast<dtPolyRef>(start->polygon), static_cast<dtPolyRef>(end->polygon), s, e,
                         &filter, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return path;
    // Detour also reports success when it cannot get to the goal and then gives the way to the
    // nearest polygon it found, so only the last polygon tells.
    const bool partial = polys[static_cast<size_t>(count - 1)] != static_cast<dtPolyRef>(end->polygon);
    if (partial) {
        float closest[3];
        // Pulls the goal onto the last polygon reached, so that the final corner lies on the
        // route.
        if (dtStatusSucceed(
                query_->closestPointOnPoly(polys[static_cast<size_t>(count - 1)], e, closest, nullptr)))
            dtVcopy(e, closest);
    }
    std::vector<float> corners(kMaxCorners * 3);
    int cornerCount = 0;
    // Pulls the route tight through the polygons, leaving corners only where it turns: a straight
    // run over many polygons gives just its start and end.
    if (dtStatusFailed(query_->findStraightPath(s, e, polys.data(), count, corners.data(), nullptr, nullptr,
                                                &cornerCount, kMaxCorners)))
        return path;
    for (int i = 0; i < cornerCount; ++i)
        path.corners.push_back(toGlm(&corners[static_cast<size_t>(i) * 3]));
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return path;
}

std::optional<NavMeshHit> NavMesh::raycast(const glm::vec3& from, const glm::vec3& to, int areaMask) const {
    const auto start = samplePosition(from, kEndSnapDistance, areaMask);
    if (!start) return std::nullopt;
    dtQueryFilter filter;
    makeFilter(filter, areaMask);
    const float s[3] = {start->position.x, start->position.y, start->position.z};
    // Not snapped, since Detour walks the ray in the ground plane and the target may lie beyond
    // the mesh.
    const float e[3] = {to.x, to.y, to.z};
    dtPolyRef visited[256];
    dtRaycastHit ray{};
    ray.path = visited;
    ray.maxPath = 256;
    // Detour leaves t at FLT_MAX when no wall stopped the ray.
    if (dtStatusFailed(query_->raycast(static_cast<dtPolyRef>(start->polygon), s, e, &filter, 0, &ray)) ||
        ray.t == FLT_MAX)
        return std::nullopt;
    NavMeshHit hit;
    // t is the fraction of the way: from x = 0 towards x = 10, t = 0.4 stops at x = 4. The height
    // is interpolated the same way and can miss the surface, so it is read from the last polygon
    // below.
    hit.position = start->position + (to - start->position) * ray.t;
    if (ray.pathCount > 0) {
        const dtPolyRef last = visited[ray.pathCount - 1];
        float p[3] = {hit.position.x, hit.position.y, hit.position.z};
        float h = p[1];
        if (dtStatusSucceed(query_->getPolyHeight(last, p, &h))) hit.position.y = h;
        hit.polygon = last;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusSucceed(mesh_->getTileAndPolyByRef(last, &tile, &poly))) hit.area = poly->getArea();
    }
    // Measured from the snapped start, not from `from`, and after the height is corrected.
    hit.distance = glm::distance(start->position, hit.position);
    hit.normal = toGlm(ray.hitNormal);
    return hit;
}

int NavMesh::polygonCount() const {
    // The cast picks the public const getTile; through the non-const pointer the call would choose
    // Detour's private overload. The mesh holds a single tile, at index 0.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

glm::vec3 NavMesh::boundsMin() const {
    // Read from the tile header as the bake wrote it, not computed from the vertices.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    return tile && tile->header ? toGlm(tile->header->bmin) : glm::vec3(0.0f);
}

glm::vec3 NavMesh::boundsMax() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    return tile && tile->header ? toGlm(tile->header->bmax) : glm::vec3(0.0f);
}

} // namespace engine
