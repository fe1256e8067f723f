/*
 * Samples a field on a regular grid, puts one vertex in each cell whose corners differ in sign,
 * and joins these vertices with two triangles for each grid edge that the surface crosses. The
 * passes depend on their order: the samples decide which cells get a vertex, and the table of
 * vertex numbers per cell is what the three edge loops look up. Vertices are shared between
 * neighbouring quads, so positions and normals run in parallel and only the indices repeat.
 */
#include "tools/chargen/SurfaceNets.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace chargen {
namespace {

// Central differences along each axis, six field calls in all. The result is normalised, so the
// division by 2h is left out. Where the differences cancel, as at the centre of a sphere, it
// returns straight up instead of dividing by zero.
glm::vec3 gradient(const SurfaceNets::Field& f, const glm::vec3& p, float h) {
    const glm::vec3 g(f(p + glm::vec3(h, 0, 0)) - f(p - glm::vec3(h, 0, 0)), f(p + glm::vec3(0, h, 0)) - f(p - glm::vec3(0, h, 0)),
                      f(p + glm::vec3(0, 0, h)) - f(p - glm::vec3(0, 0, h)));
    const float len = glm::length(g);
    return len > 1e-12f ? g / len : glm::vec3(0, 1, 0);
}

} // namespace

// Replaces the results of an earlier call. `cell` must be above zero, and the surface must lie
// within the box for the mesh to close.
void SurfaceNets::build(const Field& field, const glm::vec3& lo, const glm::vec3& hi, float cell) {
    positions.clear();
    normals.clear();
    indices.clear();
    // One cell of margin so the surface never touches the grid's border (the mesh stays closed).
    const glm::vec3 origin = lo - glm::vec3(cell);
    // Counts cells, not samples: a side of 1.0 with cells of 0.3 gives ceil(3.33) + 2 = 6 cells
    // and 7 samples, hence the n + 1 in the sample sizes.
    const glm::ivec3 n = glm::ivec3(glm::ceil((hi - lo) / cell)) + 2;
    const auto at = [&](int x, int y, int z) { return (static_cast<size_t>(z) * (n.y + 1) + y) * (n.x + 1) + x; };
    std::vector<float> samples(static_cast<size_t>(n.x + 1) * (n.y + 1) * (n.z + 1));
    for (int z = 0; z <= n.z; ++z)
        for (int y = 0; y <= n.y; ++y)
            for (int x = 0; x <= n.x; ++x) samples[at(x, y, z)] = field(origin + glm::vec3(x, y, z) * cell);

    // The vertex of each crossed cell: the mean of its edges' crossings, then a Newton step onto the surface.
    const auto cellIndex = [&](int x, int y, int z) { return (static_cast<size_t>(z) * n.y + y) * n.x + x; };
    // -1 marks a cell that the surface does not cross.
    std::vector<int32_t> cellVertex(static_cast<size_t>(n.x) * n.y * n.z, -1);
    // Corner numbers hold x in bit 0, y in bit 1 and z in bit 2, so the two ends of an edge differ
    // in one bit.
    static const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int z = 0; z < n.z; ++z)
        for (int y = 0; y < n.y; ++y)
            for (int x = 0; x < n.x; ++x) {
                float v[8];
                int inside = 0;
                for (int c = 0; c < 8; ++c) {
                    v[c] = samples[at(x + (c & 1), y + ((c >> 1) & 1), z + ((c >> 2) & 1))];
                    inside += v[c] < 0.0f;
                }
                // With both signs present at least one edge crosses, so `count` below cannot be
                // zero. A sample of exactly zero counts as outside.
                if (inside == 0 || inside == 8) continue;
                glm::vec3 sum(0.0f);
                int count = 0;
                for (const auto& e : edges) {
                    const float a = v[e[0]], b = v[e[1]];
                    if ((a < 0.0f) == (b < 0.0f)) continue;
                    const glm::vec3 pa((e[0] & 1), (e[0] >> 1) & 1, (e[0] >> 2) & 1);
                    const glm::vec3 pb((e[1] & 1), (e[1] >> 1) & 1, (e[1] >> 2) & 1);
                    // Linear crossing point: a = -1 and b = 3 give 1/4 of the way from pa. The
                    // signs differ here, so a - b is never zero.
                    sum += pa + (pb - pa) * (a / (a - b));
                    ++count;
                }
                glm::vec3 p = origin + (glm::vec3(x, y, z) + sum / static_cast<float>(count)) * cell;
                for (int step = 0; step < 2; ++step) {
                    const glm::vec3 g = gradient(field, p, cell * 0.25f);
                    // The gradient has unit length, so the field value itself is the distance to
                    // move; in a true distance field this lands on the surface.
                    const glm::vec3 moved = p - g * field(p);
                    // Stay within the cell's reach, or thin parts fold over.
                    if (glm::length(moved - p) < cell) p = moved;
                }
                cellVertex[cellIndex(x, y, z)] = static_cast<int32_t>(positions.size());
                positions.push_back(p);
                normals.push_back(gradient(field, p, cell * 0.5f));
            }

    // One quad per crossed grid edge, joining the four cells around it.
    const auto quad = [&](int32_t a, int32_t b, int32_t c, int32_t d, const glm::vec3& outward) {
        if (a < 0 || b < 0 || c < 0 || d < 0) return;
        const glm::vec3 pa = positions[a], pb = positions[b], pc = positions[c], pd = positions[d];
        // The shorter diagonal splits it: fewer long thin triangles.
        const bool acSplit = glm::length(pa - pc) <= glm::length(pb - pd);
        const uint32_t tris[2][3] = {{uint32_t(a), uint32_t(b), uint32_t(acSplit ? c : d)},
                                     {uint32_t(acSplit ? a : b), uint32_t(c), uint32_t(d)}};
        for (const auto& t : tris) {
            const glm::vec3 face = glm::cross(positions[t[1]] - positions[t[0]], positions[t[2]] - positions[t[0]]);
            // The same cell order faces +x, -y and +z in the three loops below, so each triangle's
            // winding is settled here against `outward`.
            if (glm::dot(face, outward) >= 0.0f)
                indices.insert(indices.end(), {t[0], t[1], t[2]});
            else
                indices.insert(indices.end(), {t[0], t[2], t[1]});
        }
    };
    // y and z start at 1 because the cells at y - 1 and z - 1 are needed; x runs along the edge
    // and starts at 0.
    for (int z = 1; z < n.z; ++z)
        for (int y = 1; y < n.y; ++y)
            for (int x = 0; x < n.x; ++x) {
                // x edges from (x, y, z): cells around it are (x, y-1..y, z-1..z)
                const float a = samples[at(x, y, z)], b = samples[at(x + 1, y, z)];
                // A crossed edge gives all four cells around it both signs, so each already has
                // its vertex.
                if ((a < 0.0f) != (b < 0.0f))
                    quad(cellVertex[cellIndex(x, y - 1, z - 1)], cellVertex[cellIndex(x, y, z - 1)],
                         cellVertex[cellIndex(x, y, z)], cellVertex[cellIndex(x, y - 1, z)],
                         glm::vec3(a < 0.0f ? 1.0f : -1.0f, 0, 0));
            }
    for (int z = 1; z < n.z; ++z)
        for (int y = 0; y < n.y; ++y)
            for (int x = 1; x < n.x; ++x) {
                const float a = samples[at(x, y, z)], b = samples[at(x, y + 1, z)];
                if ((a < 0.0f) != (b < 0.0f))
                    quad(cellVertex[cellIndex(x - 1, y, z - 1)], cellVertex[cellIndex(x, y, z - 1)],
                         cellVertex[cellIndex(x, y, z)], cellVertex[cellIndex(x - 1, y, z)],
                         glm::vec3(0, a < 0.0f ? 1.0f : -1.0f, 0));
            }
    for (int z = 0; z < n.z; ++z)
        for (int y = 1; y < n.y; ++y)
            for (int x = 1; x < n.x; ++x) {
                const float a = samples[at(x, y, z)], b = samples[at(x, y, z + 1)];
                if ((a < 0.0f) != (b < 0.0f))
                    quad(cellVertex[cellIndex(x - 1, y - 1, z)], cellVertex[cellIndex(x, y - 1, z)],
                         cellVertex[cellIndex(x, y, z)], cellVertex[cellIndex(x - 1, y, z)],
                         glm::vec3(0, 0, a < 0.0f ? 1.0f : -1.0f));
            }
}

} // namespace chargen
