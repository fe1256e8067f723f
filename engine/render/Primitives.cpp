/*
 * Generates the built-in meshes from formulas, with Y up and triangles wound counter-clockwise
 * seen from their front. `build` maps a name and a level of detail to one of the shape functions.
 * These append vertices and indices to a fresh mesh through small helpers, and `finish` computes
 * the bounds once the geometry is complete. Where two surfaces meet at a hard edge the vertices
 * are repeated, since a vertex carries a single normal.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {
namespace {

// The three arrays grow together, so one index is valid in each of them.
void vertex(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
}

void triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Rows of `columns + 1` vertices (the seam column repeats the first, for the uvs) joined into a band;
// rows run downwards, columns in increasing angle, which winds the quads outwards. Triangles that
// collapse at a pole are left out, so every edge of a closed shape has exactly one twin.
void joinRows(MeshData& m, uint32_t first, int rows, int columns, bool topIsPole, bool bottomIsPole) {
    // One more than `columns`, for the repeated seam vertex; callers must lay out their rows with
    // this same width.
    const uint32_t stride = static_cast<uint32_t>(columns + 1);
    for (int i = 0; i + 1 < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const uint32_t a = first + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
            // Corners of one quad: a and b on the upper row, c below b, d below a. With 4 columns,
            // first 0, i = 1 and j = 2 the stride is 5, giving a = 7, b = 8, c = 13, d = 12.
            const uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
            // On a top pole row a and b are the same point, so (a, b, c) has no area; on a bottom
            // pole row c and d coincide and (a, c, d) goes instead.
            if (!(topIsPole && i == 0)) triangle(m, a, b, c);
            if (!(bottomIsPole && i + 2 == rows)) triangle(m, a, c, d);
        }
}

// A flat disc of `segments` around a centre, facing +Y (up) or −Y.
void disc(MeshData& m, float y, int segments, bool up) {
    // Taken before anything is added, so the disc can be appended to a mesh that already has
    // vertices.
    const uint32_t centre = static_cast<uint32_t>(m.positions.size());
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    vertex(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    for (int j = 0; j < segments; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
        vertex(m, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n,
               {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int j = 0; j < segments; ++j) {
        const uint32_t a = centre + 1 + static_cast<uint32_t>(j);
        // The modulo joins the last segment to the first rim vertex. No seam vertex is needed
        // here, because the uvs follow the position and not the angle.
        const uint32_t b = centre + 1 + static_cast<uint32_t>((j + 1) % segments);
        // Going from the larger angle b to the smaller a faces the triangle up; the swapped order
        // faces it down.
        if (up)
            triangle(m, centre, b, a);
        else
            triangle(m, centre, a, b);
    }
}

// Must come after the last vertex, since the bounds are taken from the positions present at the
// call.
MeshData finish(MeshData m) {
    m.computeBounds();
    return m;
}

} // namespace

// An exact, case-sensitive match. The list has to agree with the names handled in `build`, or the
// two would disagree about what a primitive is.
bool Primitives::isPrimitive(std::string_view name) {
    static constexpr std::array<std::string_view, 7> names{"box", "sphere", "capsule", "cylinder", "cone", "plane", "quad"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// An unknown name returns false and leaves `out` alone. Box, plane and quad come out the same at
// any `lod`.
bool Primitives::build(std::string_view name, MeshData& out, int lod) {
    // Multiples of four, so every level reaches the same extent on both horizontal axes.
    static constexpr int segments[kLodCount] = {24, 16, 8};
    // Even numbers put a row of vertices on the equator, so the coarser spheres are as wide as the
    // full one.
    static constexpr int sphereRings[kLodCount] = {16, 10, 6};
    static constexpr int capRings[kLodCount] = {8, 4, 2};
    // A negative `lod` gives the finest level and one past the end the last level.
    const size_t l = static_cast<size_t>(std::clamp(lod, 0, kLodCount - 1));
    if (name == "box") out = box();
    else if (name == "sphere") out = sphere(segments[l], sphereRings[l]);
    else if (name == "capsule") out = capsule(segments[l], capRings[l]);
    else if (name == "cylinder") out = cylinder(segments[l]);
    else if (name == "cone") out = cone(segments[l]);
    else if (name == "plane") out = plane();
    else if (name == "quad") out = quad();
    else return false;
    return true;
}

// Four vertices per face, 24 in total, so that each face has a flat normal and its own full uv
// square.
MeshData Primitives::box() {
    MeshData m;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Face axes with cross(u, v) = n, so the two triangles below face outwards; sides keep v up.
        const glm::vec3 v = std::abs(n.y) > 0.5f ? glm::vec3(0.0f, 0.0f, -n.y) : glm::vec3(0.0f, 1.0f, 0.0f);
        // For n = (1, 0, 0), v is (0, 1, 0) and u is (0, 0, -1), which puts the first corner at
        // (0.5, -0.5, 0.5).
        const glm::vec3 u = glm::cross(v, n);
        const uint32_t first = static_cast<uint32_t>(m.positions.size());
        vertex(m, 0.5f * (n - u - v), n, {0, 0});
        vertex(m, 0.5f * (n + u - v), n, {1, 0});
        vertex(m, 0.5f * (n + u + v), n, {1, 1});
        vertex(m, 0.5f * (n - u + v), n, {0, 1});
        triangle(m, first, first + 1, first + 2);
        triangle(m, first, first + 2, first + 3);
    }
    return finish(std::move(m));
}

// Rows run from the top pole to the bottom one. At 24 segments and 16 rings that makes 17 rows of
// 25 vertices; the pole rows repeat one point with differing u.
MeshData Primitives::sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // Two rings are the least that leave a row between the poles.
    rings = std::max(rings, 2);
    MeshData m;
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= segments; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            vertex(m, 0.5f * n, n,
                   {static_cast<float>(j) / static_cast<float>(segments), 1.0f - static_cast<float>(i) / static_cast<float>(rings)});
        }
    }
    joinRows(m, 0, rings + 1, segments, true, true);
    return finish(std::move(m));
}

MeshData Primitives::capsule(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 1);
    MeshData m;
    // Two hemispheres of radius 0.5 whose centres sit 1 m apart; the rows at their equators form the
    // straight middle.
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k <= rings; ++k) {
            // The angle index runs on across both halves, and `rings` occurs twice: as the last
            // row of the upper half at y = 0.5 and the first of the lower at y = -0.5. The band
            // between these two is the straight part.
            const int i = half * rings + k;
            const float theta = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
            const float centreY = half == 0 ? 0.5f : -0.5f;
            for (int j = 0; j <= segments; ++j) {
                const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
                const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
                const glm::vec3 p = 0.5f * n + glm::vec3(0.0f, centreY, 0.0f);
                // v follows the height, from 0 at y = -1 to 1 at y = 1, so the texture is not
                // squeezed into the caps.
                vertex(m, p, n, {static_cast<float>(j) / static_cast<float>(segments), (p.y + 1.0f) * 0.5f});
            }
        }
    // Two halves of `rings + 1` rows each.
    joinRows(m, 0, 2 * rings + 2, segments, true, true);
    return finish(std::move(m));
}

// Radius 0.5 and height 2. The side's normals are horizontal, so the caps bring their own rim
// vertices with vertical ones.
MeshData Primitives::cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    for (int i = 0; i < 2; ++i) {
        const float y = i == 0 ? 1.0f : -1.0f;
        for (int j = 0; j <= segments; ++j) {
            const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
            vertex(m, {0.5f * n.x, y, 0.5f * n.z}, n,
                   {static_cast<float>(j) / static_cast<float>(segments), i == 0 ? 1.0f : 0.0f});
        }
    }
    // Both rows are full circles and not poles, so no triangle is left out.
    joinRows(m, 0, 2, segments, false, false);
    disc(m, 1.0f, segments, true);
    disc(m, -1.0f, segments, false);
    return finish(std::move(m));
}

MeshData Primitives::cone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    // A slanted side needs its own normal at the tip for every segment, so the tip is repeated.
    const auto slant = [](float phi) { return glm::normalize(glm::vec3(std::cos(phi), 0.5f, std::sin(phi))); };
    for (int j = 0; j <= segments; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
        vertex(m, {0.5f * std::cos(phi), -0.5f, 0.5f * std::sin(phi)}, slant(phi),
               {static_cast<float>(j) / static_cast<float>(segments), 0.0f});
    }
    // The rim takes indices 0 to `segments`, so the tips start at `segments + 1`.
    const uint32_t tips = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j < segments; ++j) {
        // Half a segment further on, so a tip's normal points along the middle of its own
        // triangle.
        const float phi = glm::two_pi<float>() * (static_cast<float>(j) + 0.5f) / static_cast<float>(segments);
        vertex(m, {0.0f, 0.5f, 0.0f}, slant(phi), {(static_cast<float>(j) + 0.5f) / static_cast<float>(segments), 1.0f});
    }
    for (int j = 0; j < segments; ++j)
        triangle(m, tips + static_cast<uint32_t>(j), static_cast<uint32_t>(j + 1), static_cast<uint32_t>(j));
    disc(m, -0.5f, segments, false);
    return finish(std::move(m));
}

// A 10 by 10 square centred on the origin and facing up; `cells` changes how finely it is divided,
// not its size. Ten cells give 121 vertices and 200 triangles.
MeshData Primitives::plane(int cells) {
    cells = std::max(cells, 1);
    MeshData m;
    for (int i = 0; i <= cells; ++i)
        for (int k = 0; k <= cells; ++k) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float v = static_cast<float>(k) / static_cast<float>(cells);
            vertex(m, {10.0f * u - 5.0f, 0.0f, 10.0f * v - 5.0f}, {0, 1, 0}, {u, v});
        }
    // The inner loop above runs along z, so index + 1 is the next z and index + `stride` the next
    // x.
    const uint32_t stride = static_cast<uint32_t>(cells + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i)
        for (uint32_t k = 0; k < static_cast<uint32_t>(cells); ++k) {
            const uint32_t a = i * stride + k; // (x i, z k)
            // Going to the next z before the next x turns the face towards +Y.
            triangle(m, a, a + 1, a + stride);
            triangle(m, a + stride, a + 1, a + stride + 1);
        }
    return finish(std::move(m));
}

// Faces -Z: the corners are listed counter-clockwise as seen from +Z, and the triangles take them
// in the opposite order to match the normal.
MeshData Primitives::quad() {
    MeshData m;
    const glm::vec3 n(0.0f, 0.0f, -1.0f);
    vertex(m, {-0.5f, -0.5f, 0.0f}, n, {0, 0});
    vertex(m, {0.5f, -0.5f, 0.0f}, n, {1, 0});
    vertex(m, {0.5f, 0.5f, 0.0f}, n, {1, 1});
    vertex(m, {-0.5f, 0.5f, 0.0f}, n, {0, 1});
    triangle(m, 0, 2, 1);
    triangle(m, 0, 3, 2);
    return finish(std::move(m));
}

} // namespace engine
