/*
 * Bakes boxes into a single Detour tile, and hashes the same input so that a stored tile can be
 * matched to it. Boxes become triangles, with floors and solids kept apart, and bake() runs them
 * through Recast's stages, each working on what the previous one built. Its returns all pass
 * through finish(), so the elapsed time is filled in on failure too. inputHash() and the bake both
 * take their geometry from corners(), so the key follows the shape that is rasterised.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include "engine/navigation/NavMesh.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

namespace engine {
namespace {

// A grid past this many columns is coarsened: a single tile that large would take seconds and
// hundreds of megabytes.
constexpr double kMaxColumns = 4096.0 * 4096.0;

// Keeps Recast's first error line for the bake result.
class BakeContext final : public rcContext {
  public:
    // Logging must be on for doLog() to be called; the timers are not used.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        // Later errors are ignored, as they often only follow from the first. The max() keeps a
        // negative length from turning into a huge size.
        if (category == RC_LOG_ERROR && firstError.empty())
            firstError.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

// Recast objects must go back through their own free functions, not delete. One overload per type
// lets a single deleter serve every Owned<T>.
struct Freer {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using Owned = std::unique_ptr<T, Freer>;

std::array<glm::vec3, 8> corners(const NavMeshBox& box) {
    std::array<glm::vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        // Each bit of the index picks a side: corner 5 (bits 1 and 4) is (+0.5, -0.5, +0.5).
        // kFaces relies on this numbering. The w of 1 lets the matrix's translation apply.
        const glm::vec4 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
        out[static_cast<size_t>(i)] = glm::vec3(box.toWorld * local);
    }
    return out;
}

// The six faces as corner indices (bits: 1 = +x, 2 = +y, 4 = +z), each listed around its outline.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};

// Flat arrays in the form Recast takes: three floats per vertex, three indices per triangle, one
// area per triangle. areas.size() therefore serves as the triangle count.
struct Triangles {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;

    // Adds the box's 12 triangles; a face is floor when it is walkable and its outward normal is
    // within the slope limit.
    void addBox(const NavMeshBox& box, float minUpNormal) {
        const auto c = corners(box);
        glm::vec3 centre(0.0f);
        for (const auto& p : c)
            centre += p * 0.125f;
        // Vertices already present, so face indices 0 to 7 of a second box become 8 to 15.
        const int base = static_cast<int>(verts.size() / 3);
        for (const auto& p : c)
            verts.insert(verts.end(), {p.x, p.y, p.z});
        // Shifted up by one because Recast reserves 0 for blocked ground: area 0 is stored as 1.
        // bake() shifts it back for Detour.
        const unsigned char floorArea =
            static_cast<unsigned char>(std::clamp(box.area, 0, NavMesh::kMaxAreas - 1) + 1);
        for (const auto& f : kFaces) {
            const glm::vec3& a = c[static_cast<size_t>(f[0])];
            const glm::vec3& b = c[static_cast<size_t>(f[1])];
            const glm::vec3& d = c[static_cast<size_t>(f[2])];
            glm::vec3 n = glm::cross(b - a, d - a);
            const glm::vec3 faceCentre = (a + d) * 0.5f;
            // kFaces does not list all faces with the same winding, and a mirroring matrix would
            // flip them, so the normal is turned to point away from the box's centre. a and d are
            // opposite corners, which makes their midpoint the face centre.
            if (glm::dot(n, faceCentre - centre) < 0.0f) n = -n;
            const float len = glm::length(n);
            // With a 45 degree limit minUpNormal is about 0.707: a ramp at 30 degrees has 0.866
            // and passes, one at 60 has 0.5 and does not. The length test keeps a face squashed to
            // nothing from dividing by zero. Whichever face points up counts, so a box rolled onto
            // its side still gives floor.
            const bool floor = box.walkable && len > 1e-9f && n.y / len >= minUpNormal;
            const unsigned char area = floor ? floorArea : RC_NULL_AREA;
            // Splits the quad along its first diagonal. The winding stays as listed, since
            // rasterising uses the areas given here and not the triangles' direction.
            tris.insert(tris.end(),
                        {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
            areas.insert(areas.end(), {area, area});
        }
    }
};

// Positive when o, a, b turn left in the (x, y) plane, zero when they lie on one line or coincide.
float cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex outline (x, z) of the box seen from above.
std::vector<glm::vec2> footprint(const std::array<glm::vec3, 8>& c) {
    // Monotone chain hull: sort the points, then build the lower and the upper edge. An upright
    // box projects its eight corners onto four points, each twice; the `<= 0` tests drop such
    // duplicates and points along an edge, leaving four.
    std::vector<glm::vec2> pts;
    for (const auto& p : c)
        pts.emplace_back(p.x, p.z);
    std::sort(pts.begin(), pts.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Room for both passes before the surplus is dropped.
    std::vector<glm::vec2> hull(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross2(hull[k - 2], hull[k - 1], pts[i]) <= 0.0f)
            --k;
        hull[k++] = pts[i];
    }
    // t stops this pass from popping points that belong to the finished lower edge.
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross2(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0.0f)
            --k;
        hull[k++] = pts[i - 1];
    }
    // The second pass ends on the starting point, so the last entry repeats the first and is cut
    // off.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

// FNV-1a step over the eight bytes of v, lowest first, so the result does not depend on the
// machine's byte order.
uint64_t mix(uint64_t h, uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (i * 8)) & 0xffu;
        h *= 0x100000001b3ULL;
    }
    return h;
}
uint64_t mixFloat(uint64_t h, float f) {
    // For example 0.4 and 0.40001 both become 4000, while 0.4001 becomes 4001.
    return mix(h, static_cast<uint64_t>(std::llround(static_cast<double>(f) * 1e4)));
}

} // namespace

uint64_t NavMeshBuilder::inputHash(const NavMeshBakeSettings& s, const std::vector<NavMeshBox>& boxes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    h = mix(h, 0x7468'6e61'7601ULL); // bump when the bake itself changes
    // Ties the key to Detour's tile format, so tiles from a library with another format no longer
    // match.
    h = mix(h, static_cast<uint64_t>(DT_NAVMESH_VERSION));
    for (float f : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight})
        h = mixFloat(h, f);
    h = mix(h, boxes.size());
    // Boxes count in list order: the same set in another order gives another key. Callers need a
    // stable order to get cache hits.
    for (const auto& box : boxes) {
        for (const auto& p : corners(box)) {
            h = mixFloat(h, p.x);
            h = mixFloat(h, p.y);
            h = mixFloat(h, p.z);
        }
        h = mix(h, box.walkable ? 1u : 0u);
        h = mix(h, static_cast<uint64_t>(box.area));
    }
    return h;
}

NavMeshBakeResult NavMeshBuilder::bake(const NavMeshBakeSettings& settings,
                                       const std::vector<NavMeshBox>& boxes) {
    const auto started = std::chrono::steady_clock::now();
    NavMeshBakeResult result;
    // Moves `result` out, so it may only be called as the last step before returning.
    auto finish = [&]() -> NavMeshBakeResult {
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return std::move(result);
    };
    auto failWith = [&](const std::string& step, const BakeContext& ctx) {
        result.error = step + (ctx.firstError.empty() ? std::string() : ": " + ctx.firstError);
        return finish();
    };

    // Stopping at 89 degrees keeps minUpNormal above zero (about 0.017), so vertical walls cannot
    // become floor.
    const float slope = std::clamp(settings.agentMaxSlope, 0.0f, 89.0f);
    const float minUpNormal = std::cos(slope / 180.0f * 3.14159265f);
    Triangles walkable;
    Triangles solid;
    std::vector<const NavMeshBox*> obstacles;
    for (const auto& box : boxes) {
        if (box.walkable) {
            walkable.addBox(box, minUpNormal);
        } else {
            // Not being walkable, a solid gets only blocked triangles. It is also remembered for
            // the marking pass below; the pointers stay good because `boxes` is not changed during
            // the bake.
            solid.addBox(box, minUpNormal);
            obstacles.push_back(&box);
        }
    }
    // False for an empty list too, so past this point there are vertices to take bounds from.
    const bool anyFloor = std::any_of(walkable.areas.begin(), walkable.areas.end(),
                                      [](unsigned char a) { return a != RC_NULL_AREA; });
    if (!anyFloor) {
        result.nothingWalkable = true;
        return finish();
    }

    rcConfig cfg{};
    cfg.cs = std::max(settings.cellSize, 0.01f);
    cfg.ch = std::max(settings.cellHeight, 0.01f);
    // Bounds cover floors and solids together, so a solid reaching past the floor still fits in
    // the grid.
    std::vector<float> all = walkable.verts;
    all.insert(all.end(), solid.verts.begin(), solid.verts.end());
    rcCalcBounds(all.data(), static_cast<int>(all.size() / 3), cfg.bmin, cfg.bmax);
    // Recast lifts a surface to the top of its voxel, up to a whole cell height; put a voxel
    // boundary just under the largest floor's top so that floor (the usual ground) stays true.
    const float lowest = cfg.bmin[1];
    float largest = 0.0f;
    for (size_t t = 0; t < walkable.areas.size(); ++t) {
        if (walkable.areas[t] == RC_NULL_AREA) continue;
        const float* a = &walkable.verts[static_cast<size_t>(walkable.tris[t * 3]) * 3];
        const float* b = &walkable.verts[static_cast<size_t>(walkable.tris[t * 3 + 1]) * 3];
        const float* c = &walkable.verts[static_cast<size_t>(walkable.tris[t * 3 + 2]) * 3];
        // Twice the triangle's area seen from above; the factor does not matter, as the values are
        // only compared with each other.
        const float area = std::abs((b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]));
        if (area > largest) {
            largest = area;
            const float top = std::max({a[1], b[1], c[1]});
            // With lowest 0, a top at 0.25 and ch 0.1, cells is 3 and bmin y becomes 0.25 - 0.3 +
            // 0.001 = -0.049. The third voxel boundary then lies at 0.251, so the floor is lifted
            // by 1 mm and not by up to 10 cm.
            const float cells = std::ceil((top - lowest) / cfg.ch);
            cfg.bmin[1] = top - cells * cfg.ch + 0.01f * cfg.ch;
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    const double columns = double(cfg.width) * double(cfg.height);
    if (columns > kMaxColumns) {
        // A grid of 8192 by 8192 is four times the limit, so cs grows by 2 * 1.01 and each side
        // falls to about 4056; the extra 1% absorbs rounding. This must come before the settings
        // below, which are converted to cells with the final cs.
        cfg.cs *= static_cast<float>(std::sqrt(columns / kMaxColumns)) * 1.01f;
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    }
    cfg.walkableSlopeAngle = slope;
    // Rounding favours the stricter side: headroom and radius go up, climb goes down. With the
    // defaults, 1.8 m gives 18 cells, 0.4 m of climb gives 4, and a radius of 0.4 / 0.15 = 2.67
    // gives 3. The 0.01 keeps a radius that is an exact multiple of cs from gaining a cell through
    // float error. Recast needs a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(settings.agentRadius / cfg.cs - 0.01f)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes are counted in cells, so the ground they cover grows with cs: 64 cells at 0.15
    // m are 1.44 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;

    BakeContext ctx;
    Owned<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return failWith("heightfield", ctx);
    // Floors first, solids after: a solid merged onto the floor under it keeps its blocked top when
    // that top is higher than a step; lower solids are blanked out below.
    if (!rcRasterizeTriangles(&ctx, walkable.verts.data(), static_cast<int>(walkable.verts.size() / 3),
                              walkable.tris.data(), walkable.areas.data(),
                              static_cast<int>(walkable.areas.size()), *hf, cfg.walkableClimb))
        return failWith("rasterising floors", ctx);
    if (!solid.areas.empty() &&
        !rcRasterizeTriangles(&ctx, solid.verts.data(), static_cast<int>(solid.verts.size() / 3),
                              solid.tris.data(), solid.areas.data(), static_cast<int>(solid.areas.size()),
                              *hf, cfg.walkableClimb))
        return failWith("rasterising obstacles", ctx);
    // This filter has to run before the ledge filter, because it can make spans walkable again
    // that the ledge filter had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return failWith("compact heightfield", ctx);
    // The later stages read only the compact form, so the voxel spans can be freed early.
    hf.reset();
    // Low obstacles would otherwise be stepped over (the low-hanging filter above makes their tops
    // floor); blank every column under an obstacle, then erode so agents keep their radius from it.
    for (const NavMeshBox* box : obstacles) {
        const auto c = corners(*box);
        float ymin = c[0].y, ymax = c[0].y;
        for (const auto& p : c) {
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
        std::vector<float> outline;
        for (const auto& p : footprint(c))
            outline.insert(outline.end(), {p.x, ymin, p.y});
        // Nine floats are three points; a box seen edge-on has no outline to fill. The height
        // range is padded for voxel rounding: an obstacle from 0 to 0.3 with ch 0.1 blanks -0.1 to
        // 0.5, which covers both the floor under it and its own lifted top.
        if (outline.size() >= 9)
            rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3), ymin - cfg.ch,
                                 ymax + 2.0f * cfg.ch, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return failWith("erosion", ctx);
    // rcBuildRegions() grows its regions from this field, so it has to be built first, and after
    // erosion has settled which cells are walkable.
    if (!rcBuildDistanceField(&ctx, *chf)) return failWith("distance field", ctx);
    // The 0 is the border size: a lone tile has no neighbours to overlap.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return failWith("regions", ctx);

    Owned<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return failWith("contours", ctx);
    Owned<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
        return failWith("polygon mesh", ctx);
    if (poly->npolys == 0) {
        result.nothingWalkable = true; // floor there was, but none wide or tall enough for the agent
        return finish();
    }
    // The detail mesh samples surface heights from chf, which is why that is kept until here.
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return failWith("detail mesh", ctx);

    // Recast areas are 1-based (0 is "blocked"); Detour gets the area index and a flag bit per area
    // for query masks.
    for (int i = 0; i < poly->npolys; ++i) {
        // A polygon stored as 3 becomes area 2 with flag 1 << 2 = 4, which a mask with bit 2 set
        // lets through. Flags are 16 bits wide, so area indices have to stay below 16.
        const int area = std::max(0, static_cast<int>(poly->areas[i]) - 1);
        poly->areas[i] = static_cast<unsigned char>(area);
        poly->flags[i] = static_cast<unsigned short>(1u << area);
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these in metres, so the unrounded settings are passed here and not the cell
    // counts from cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    std::memcpy(params.bmin, poly->bmin, sizeof params.bmin);
    std::memcpy(params.bmax, poly->bmax, sizeof params.bmax);
    // The polygon vertices are whole cell numbers counted from bmin; cs and ch turn them back into
    // metres, so they must be the values used for the grid.
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        result.error = "Detour tile (" + std::to_string(poly->nverts) + " vertices, " +
                       std::to_string(poly->npolys) + " polygons)";
        return finish();
    }
    // Copied so that the caller holds a plain vector; Detour's own buffer must be released with
    // dtFree.
    result.data.assign(data, data + size);
    dtFree(data);
    return finish();
}

} // namespace engine
