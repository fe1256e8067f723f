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

void SkinBuilder::snapSeams(std::vector<glm::vec3>& positions, std::vector<glm::vec3>& normals,
                            const std::vector<uint32_t>& indices, const std::vector<int>& triangleColor, float cell) const {
    // The colours around each vertex; a vertex between two is moved along the surface onto their
    // border, so a seam runs straight instead of stepping along the grid.
    std::vector<std::map<int, int>> around(positions.size());
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) ++around[indices[t + k]][triangleColor[t / 3]];
    const auto field = [this](const glm::vec3& p) { return model_.field(p); };
    const auto grad = [](const auto& f, const glm::vec3& p, float h) {
        return glm::vec3(f(p + glm::vec3(h, 0, 0)) - f(p - glm::vec3(h, 0, 0)), f(p + glm::vec3(0, h, 0)) - f(p - glm::vec3(0, h, 0)),
                         f(p + glm::vec3(0, 0, h)) - f(p - glm::vec3(0, 0, h))) /
               (2.0f * h);
    };
    for (size_t v = 0; v < positions.size(); ++v) {
        if (around[v].size() != 2) continue;
        const int a = around[v].begin()->first, b = std::next(around[v].begin())->first;
        const auto border = [&](const glm::vec3& p) { return model_.seam(p, a, b); };
        glm::vec3 p = positions[v];
        const glm::vec3 start = p;
        for (int step = 0; step < 4; ++step) {
            const glm::vec3 n = glm::normalize(grad(field, p, cell * 0.1f));
            glm::vec3 t = grad(border, p, cell * 0.1f);
            t -= glm::dot(t, n) * n;
            const float tt = glm::dot(t, t);
            if (tt < 1e-8f) break;
            glm::vec3 move = -border(p) * t / tt;
            if (glm::length(move) > 0.5f * cell) move *= 0.5f * cell / glm::length(move);
            p += move;
            p -= field(p) * glm::normalize(grad(field, p, cell * 0.1f));
        }
        // Far moves mean the border is not where this vertex thought: keep it where it was.
        if (glm::length(p - start) < 0.8f * cell) {
            positions[v] = p;
            normals[v] = glm::normalize(grad(field, p, cell * 0.5f));
        }
    }
}

engine::SkinnedMeshData SkinBuilder::build(float& cell) const {
    glm::vec3 lo, hi;
    model_.bounds(lo, hi);
    const auto field = [this](const glm::vec3& p) { return model_.field(p); };
    SurfaceNets nets;
    // Start from a guess by the box's surface, then let the count found steer the cell size.
    const glm::vec3 size = hi - lo;
    const float area = 2.0f * (size.x * size.y + size.y * size.z + size.z * size.x) * 0.5f;
    cell = std::sqrt(area / (static_cast<float>(model_.triangles) * 0.5f));
    for (int round = 0; round < 6; ++round) {
        nets.build(field, lo, hi, cell);
        const float ratio = static_cast<float>(nets.indices.size() / 3) / static_cast<float>(model_.triangles);
        if (std::abs(ratio - 1.0f) < 0.08f) break;
        cell *= std::sqrt(ratio);
    }

    std::vector<std::vector<float>> weights;
    weigh(nets.positions, nets.indices, weights);

    // Each triangle takes the colour at its centre; a vertex on a colour seam is split so that every
    // triangle samples one palette block (crisp seams, as between a sleeve and a hand).
    engine::SkinnedMeshData out;
    out.bones = model_.bones;
    out.bindPoses = model_.bindPoses;
    std::vector<int> triangleColor(nets.indices.size() / 3);
    for (size_t t = 0; t + 2 < nets.indices.size(); t += 3) {
        const glm::vec3 centre =
            (nets.positions[nets.indices[t]] + nets.positions[nets.indices[t + 1]] + nets.positions[nets.indices[t + 2]]) / 3.0f;
        triangleColor[t / 3] = model_.colorAt(centre);
    }
    snapSeams(nets.positions, nets.normals, nets.indices, triangleColor, cell);
    std::map<std::pair<uint32_t, int>, uint32_t> split;
    for (size_t t = 0; t + 2 < nets.indices.size(); t += 3) {
        const int color = triangleColor[t / 3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = nets.indices[t + k];
            auto [it, fresh] = split.emplace(std::make_pair(v, color), static_cast<uint32_t>(out.mesh.positions.size()));
            if (fresh) {
                out.mesh.positions.push_back(nets.positions[v]);
                out.mesh.normals.push_back(nets.normals[v]);
                out.mesh.uvs.push_back(uvOf(color));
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
                out.boneIndices.push_back(idx);
                out.boneWeights.push_back(w);
            }
            out.mesh.indices.push_back(it->second);
        }
    }
    out.mesh.computeBounds();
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
