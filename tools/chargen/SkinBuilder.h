#pragma once

#include "engine/render/SkinnedMeshFile.h"
#include "tools/chargen/CharacterModel.h"

#include <array>
#include <map>
#include <string>

namespace chargen {

/// Turns a character's data into the skinned mesh the engine draws and its palette picture: meshes
/// the blended shapes at the cell size that meets the triangle target, cuts the triangles that a
/// colour border crosses along that border, colours each piece from the shape it lies on (through a
/// palette texture, so today's shaders draw it), and weights each vertex to up to four bones by its
/// distance to their shapes, smoothed across the joints. The coarser levels are the same field meshed
/// on coarser grids, weighted, cut and coloured the same way.
class SkinBuilder {
public:
    explicit SkinBuilder(const CharacterModel& model) : model_(model) {}

    /// Builds the mesh and its levels; `cells` gets the grid spacing each settled on (metres), full first.
    engine::SkinnedMeshData build(std::vector<float>& cells) const;
    /// The palette as a 24-bit BMP: a 4x4 block per colour, the uv of colour i at its block's centre.
    std::string palette() const;

    static constexpr int kBlock = 4;
    static constexpr int kColumns = 8; ///< blocks per row: a 32 x 32 picture holds 64 colours
    static constexpr float kBeforeCuts = 0.86f; ///< the grid's share of the triangle target
    /// Each coarser level's share of the full mesh's triangles: level 1 for the middle distance and
    /// the shadows of near bodies, level 2 for far bodies and their shadows.
    static constexpr std::array<float, 2> kLevelShares{0.40f, 0.15f};
    /// How far above the soles a coarse level's lowest row of samples runs, in cells.
    static constexpr float kSoleRow = 0.25f;
    /// How much each level's surface is grown, in cells: on the coarsest grid an ankle or a wrist is
    /// thinner than a cell, would fall between the samples and leave a shoe or a hand floating.
    static constexpr std::array<float, 2> kLevelGrow{0.0f, 0.2f};

private:
    glm::vec2 uvOf(int color) const;
    /// The mesh between meshing and output: one colour a triangle, bone weights a vertex.
    struct Surface {
        std::vector<glm::vec3> positions, normals;
        std::vector<std::vector<float>> weights;
        std::vector<uint32_t> indices;
        std::vector<int> triangleColors;
        float grow = 0.0f; ///< metres the surface lies outside the body's own
    };
    /// The field meshed, weighted and cut at about `triangles`; `cell` gets the grid spacing. With
    /// `soles` (the full mesh's lowest point) the size is steered on the count after cutting (coarse
    /// grids cut a larger share) and a row of samples runs just above the soles; the surface lies
    /// `grow` cells outside the body's.
    Surface surface(float triangles, const float* soles, float grow, float& cell) const;
    /// One colour a triangle becomes one palette block a vertex; the four strongest bones a vertex.
    void emit(const Surface& surface, engine::MeshData& mesh, std::vector<std::array<uint8_t, 4>>& boneIndices,
              std::vector<std::array<float, 4>>& boneWeights) const;
    /// Splits every triangle whose corners lie on different colours where the border crosses its
    /// edges, so each piece is one colour and the border follows the shapes, not the grid.
    void cutBorders(Surface& surface) const;
    /// The colour at a point of `surface`: the body's own, under a grown surface.
    int colorAt(const Surface& surface, const glm::vec3& p) const;
    uint32_t borderPoint(Surface& surface, uint32_t a, uint32_t b, const std::vector<int>& cornerColors,
                         std::map<std::pair<uint32_t, uint32_t>, uint32_t>& made) const;
    uint32_t addPoint(Surface& surface, const std::array<uint32_t, 3>& from, const glm::vec3& blend) const;
    void weigh(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
               std::vector<std::vector<float>>& weights) const;

    const CharacterModel& model_;
};

} // namespace chargen
