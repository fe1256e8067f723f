#include "tools/chargen/SkinBuilder.h"

#include "tools/chargen/SurfaceNets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace chargen {

glm::vec2 SkinBuilder::uvOf(int color) const {
    const int size = kBlock * kColumns;
    const int column = color % kColumns, row = color / kColumns;
    // v up: row 0 is the picture's bottom row of blocks.
    return {(static_cast<float>(column * kBlock) + kBlock * 0.5f) / size,
            (static_cast<float>(row * kBlock) + kBlock * 0.5f) / size};
}

void SkinBuilder::weigh(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
                        std::vector<std::vector<float>>& weights) const {
    const size_t bones = model_.bones.size();
    weights.assign(positions.size(), std::vector<float>(bones, 0.0f));
    for (size_t i = 0; i < positions.size(); ++i) {
        std::vector<float> nearest(bones, 1e9f);
        for (const Shape& s : model_.shapes)
            if (!s.paint) nearest[s.bone] = std::min(nearest[s.bone], s.distance(positions[i]));
        const float best = *std::min_element(nearest.begin(), nearest.end());
        // A bone pulls a vertex as much as the vertex lies on its shapes, fading over the falloff.
        for (size_t b = 0; b < bones; ++b) {
            const float t = std::max(nearest[b] - best, 0.0f) / model_.weightFalloff;
            weights[i][b] = t < 3.0f ? std::exp(-t * t) : 0.0f;
        }
    }
    // Averaging with the neighbours smooths the seams where one bone's shapes meet another's.
    std::vector<std::vector<uint32_t>> neighbours(positions.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            neighbours[indices[t + k]].push_back(indices[t + (k + 1) % 3]);
            neighbours[indices[t + k]].push_back(indices[t + (k + 2) % 3]);
        }
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<std::vector<float>> next = weights;
        for (size_t i = 0; i < positions.size(); ++i) {
            if (neighbours[i].empty()) continue;
            for (size_t b = 0; b < bones; ++b) {
                float sum = 0.0f;
                for (uint32_t j : neighbours[i]) sum += weights[j][b];
                next[i][b] = 0.5f * weights[i][b] + 0.5f * sum / static_cast<float>(neighbours[i].size());
            }
        }
        weights.swap(next);
    }
}

uint32_t SkinBuilder::addPoint(Surface& surface, const std::array<uint32_t, 3>& from, const glm::vec3& blend) const {
    glm::vec3 p(0.0f), n(0.0f);
    std::vector<float> w(model_.bones.size(), 0.0f);
    for (int k = 0; k < 3; ++k) {
        p += blend[k] * surface.positions[from[k]];
        n += blend[k] * surface.normals[from[k]];
        for (size_t b = 0; b < w.size(); ++b) w[b] += blend[k] * surface.weights[from[k]][b];
    }
    // The chord between two surface points dips under a curved surface: put the point back on it.
    const auto gradient = [this](const glm::vec3& q) {
        const float h = 0.002f;
        return glm::vec3(model_.field(q + glm::vec3(h, 0, 0)) - model_.field(q - glm::vec3(h, 0, 0)),
                         model_.field(q + glm::vec3(0, h, 0)) - model_.field(q - glm::vec3(0, h, 0)),
                         model_.field(q + glm::vec3(0, 0, h)) - model_.field(q - glm::vec3(0, 0, h)));
    };
    for (int step = 0; step < 2; ++step) {
        const glm::vec3 g = gradient(p);
        if (glm::dot(g, g) < 1e-12f) break;
        p -= (model_.field(p) - surface.grow) * glm::normalize(g);
    }
    const glm::vec3 g = gradient(p);
    surface.positions.push_back(p);
    surface.normals.push_back(glm::dot(g, g) > 1e-12f ? glm::normalize(g) : glm::normalize(n));
    surface.weights.push_back(std::move(w));
    return static_cast<uint32_t>(surface.positions.size() - 1);
}

int SkinBuilder::colorAt(const Surface& surface, const glm::vec3& p) const {
    if (surface.grow <= 0.0f) return model_.colorAt(p);
    // A grown surface takes the colour of the body's own just below it, so painted faces stay.
    const float h = 0.002f;
    const glm::vec3 g(model_.field(p + glm::vec3(h, 0, 0)) - model_.field(p - glm::vec3(h, 0, 0)),
                      model_.field(p + glm::vec3(0, h, 0)) - model_.field(p - glm::vec3(0, h, 0)),
                      model_.field(p + glm::vec3(0, 0, h)) - model_.field(p - glm::vec3(0, 0, h)));
    if (glm::dot(g, g) < 1e-12f) return model_.colorAt(p);
    return model_.colorAt(p - glm::normalize(g) * model_.field(p));
}

uint32_t SkinBuilder::borderPoint(Surface& surface, uint32_t a, uint32_t b, const std::vector<int>& cornerColors,
                                  std::map<std::pair<uint32_t, uint32_t>, uint32_t>& made) const {
    // Both triangles on an edge must cut it at the same point, or the mesh cracks: one point an
    // edge, always searched from its lower-numbered end.
    const uint32_t from = std::min(a, b), to = std::max(a, b);
    if (auto it = made.find({from, to}); it != made.end()) return it->second;
    const glm::vec3 p0 = surface.positions[from], p1 = surface.positions[to];
    const int color = cornerColors[from];
    float inside = 0.0f, outside = 1.0f;
    for (int step = 0; step < 10; ++step) {
        const float mid = 0.5f * (inside + outside);
        (colorAt(surface, glm::mix(p0, p1, mid)) == color ? inside : outside) = mid;
    }
    const float t = 0.5f * (inside + outside);
    const uint32_t point = addPoint(surface, {from, to, from}, {1.0f - t, t, 0.0f});
    made.emplace(std::make_pair(from, to), point);
    return point;
}

void SkinBuilder::cutBorders(Surface& surface) const {
    std::vector<int> cornerColors(surface.positions.size());
    for (size_t v = 0; v < cornerColors.size(); ++v) cornerColors[v] = colorAt(surface, surface.positions[v]);
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> made;
    std::vector<uint32_t> indices;
    std::vector<int> colors;
    const auto emit = [&](uint32_t a, uint32_t b, uint32_t c, int color) {
        indices.insert(indices.end(), {a, b, c});
        colors.push_back(color);
    };
    const auto cut = [&](uint32_t a, uint32_t b) { return borderPoint(surface, a, b, cornerColors, made); };
    for (size_t t = 0; t + 2 < surface.indices.size(); t += 3) {
        const std::array<uint32_t, 3> v{surface.indices[t], surface.indices[t + 1], surface.indices[t + 2]};
        const std::array<int, 3> c{cornerColors[v[0]], cornerColors[v[1]], cornerColors[v[2]]};
        if (c[0] == c[1] && c[1] == c[2]) {
            emit(v[0], v[1], v[2], c[0]);
        } else if (c[0] != c[1] && c[1] != c[2] && c[2] != c[0]) {
            // Three colours: each corner keeps the quarter up to its edges' cuts and the middle.
            const uint32_t middle = addPoint(surface, v, glm::vec3(1.0f / 3.0f));
            const std::array<uint32_t, 3> edge{cut(v[0], v[1]), cut(v[1], v[2]), cut(v[2], v[0])};
            for (int k = 0; k < 3; ++k) {
                emit(v[k], edge[k], middle, c[k]);
                emit(v[k], middle, edge[(k + 2) % 3], c[k]);
            }
        } else {
            // Two colours: the odd corner keeps a triangle, the other two the quad beside it.
            const int odd = c[1] == c[2] ? 0 : (c[0] == c[2] ? 1 : 2);
            const uint32_t o = v[odd], a = v[(odd + 1) % 3], b = v[(odd + 2) % 3];
            const uint32_t toA = cut(o, a), toB = cut(b, o);
            emit(o, toA, toB, c[odd]);
            emit(toA, a, b, cornerColors[a]);
            emit(toA, b, toB, cornerColors[a]);
        }
    }
    surface.indices.swap(indices);
    surface.triangleColors.swap(colors);
}

SkinBuilder::Surface SkinBuilder::surface(float triangles, const float* soles, float grow, float& cell) const {
    glm::vec3 lo, hi;
    model_.bounds(lo, hi);
    const float looseBottom = lo.y;
    float outside = 0.0f;
    const auto field = [this, &outside](const glm::vec3& p) { return model_.field(p) - outside; };
    SurfaceNets nets;
    // Start from a guess by the box's surface, then let the count found steer the cell size.
    const glm::vec3 size = hi - lo;
    const float area = 2.0f * (size.x * size.y + size.y * size.z + size.z * size.x) * 0.5f;
    // Cutting along the colour borders adds about a sixth again: the grid aims below the target.
    const float target = triangles * kBeforeCuts;
    cell = std::sqrt(area / (target * 0.5f));
    Surface out;
    const bool countCuts = soles != nullptr;
    for (int round = 0; round < 6; ++round) {
        // A shoe is thinner than a coarse cell: with no sample inside it, it would vanish and the
        // body would float. The grid starts below a row of samples just above the soles.
        if (soles) lo.y = *soles + cell * (kSoleRow - std::ceil((*soles + kSoleRow * cell - looseBottom) / cell));
        outside = grow * cell;
        nets.build(field, lo, hi, cell);
        out = Surface{nets.positions, nets.normals, {}, nets.indices, {}, outside};
        float ratio = static_cast<float>(nets.indices.size() / 3) / target;
        if (countCuts) {
            weigh(out.positions, out.indices, out.weights);
            cutBorders(out);
            ratio = static_cast<float>(out.indices.size() / 3) / triangles;
        }
        if (std::abs(ratio - 1.0f) < 0.08f) break;
        cell *= std::sqrt(ratio);
    }
    if (!countCuts) {
        weigh(out.positions, out.indices, out.weights);
        cutBorders(out);
    }
    return out;
}

void SkinBuilder::emit(const Surface& surface, engine::MeshData& mesh, std::vector<std::array<uint8_t, 4>>& boneIndices,
                       std::vector<std::array<float, 4>>& boneWeights) const {
    // Every triangle samples one palette block: a vertex on a border is split, one copy a colour.
    const std::vector<std::vector<float>>& weights = surface.weights;
    std::map<std::pair<uint32_t, int>, uint32_t> split;
    for (size_t t = 0; t + 2 < surface.indices.size(); t += 3) {
        const int color = surface.triangleColors[t / 3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = surface.indices[t + k];
            auto [it, fresh] = split.emplace(std::make_pair(v, color), static_cast<uint32_t>(mesh.positions.size()));
            if (fresh) {
                mesh.positions.push_back(surface.positions[v]);
                mesh.normals.push_back(surface.normals[v]);
                mesh.uvs.push_back(uvOf(color));
                // The four strongest bones, renormalised.
                std::vector<size_t> order(model_.bones.size());
                std::iota(order.begin(), order.end(), size_t{0});
                std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return weights[v][a] > weights[v][b]; });
                std::array<uint8_t, 4> idx{};
                std::array<float, 4> w{};
                float sum = 0.0f;
                for (size_t k2 = 0; k2 < 4 && k2 < order.size(); ++k2) {
                    const float value = weights[v][order[k2]];
                    if (value < 0.02f * weights[v][order[0]]) break;
                    idx[k2] = static_cast<uint8_t>(order[k2]);
                    w[k2] = value;
                    sum += value;
                }
                for (float& x : w) x /= sum;
                boneIndices.push_back(idx);
                boneWeights.push_back(w);
            }
            mesh.indices.push_back(it->second);
        }
    }
    mesh.computeBounds();
}

engine::SkinnedMeshData SkinBuilder::build(std::vector<float>& cells) const {
    engine::SkinnedMeshData out;
    out.bones = model_.bones;
    out.bindPoses = model_.bindPoses;
    cells.assign(1 + kLevelShares.size(), 0.0f);
    emit(surface(static_cast<float>(model_.triangles), nullptr, 0.0f, cells[0]), out.mesh, out.boneIndices, out.boneWeights);
    const auto full = static_cast<float>(out.mesh.triangleCount());
    const float soles = out.mesh.boundsMin.y;
    for (size_t l = 0; l < kLevelShares.size(); ++l) {
        engine::SkinnedLevel& level = out.levels.emplace_back();
        emit(surface(full * kLevelShares[l], &soles, kLevelGrow[l], cells[l + 1]), level.mesh, level.boneIndices, level.boneWeights);
    }
    return out;
}

std::string SkinBuilder::palette() const {
    const int size = kBlock * kColumns;
    const uint32_t rowBytes = static_cast<uint32_t>(size * 3);
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(size);
    std::string out;
    const auto u16 = [&](uint32_t v) { out.push_back(char(v & 0xff)), out.push_back(char((v >> 8) & 0xff)); };
    const auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    out += "BM";
    u32(54 + pixelBytes), u32(0), u32(54);
    u32(40), u32(static_cast<uint32_t>(size)), u32(static_cast<uint32_t>(size)), u16(1), u16(24), u32(0), u32(pixelBytes);
    u32(2835), u32(2835), u32(0), u32(0);
    // Rows go bottom-up in a BMP, as the uvs count v.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int color = (y / kBlock) * kColumns + x / kBlock;
            const glm::vec3 c = color < static_cast<int>(model_.colors.size()) ? model_.colors[color] : glm::vec3(1.0f);
            // Colours in the data are sRGB-like values as material colours are: stored as they are.
            out.push_back(char(std::lround(c.b * 255.0f)));
            out.push_back(char(std::lround(c.g * 255.0f)));
            out.push_back(char(std::lround(c.r * 255.0f)));
        }
    return out;
}

} // namespace chargen
