#pragma once

#include "engine/render/SkinnedMeshFile.h"
#include "tools/chargen/CharacterModel.h"

#include <string>

namespace chargen {

/// Turns a character's data into the skinned mesh the engine draws and its palette picture: meshes
/// the blended shapes at the cell size that meets the triangle target, colours each triangle from
/// the shape it lies on (through a palette texture, so today's shaders draw it), and weights each
/// vertex to up to four bones by its distance to their shapes, smoothed across the joints.
class SkinBuilder {
public:
    explicit SkinBuilder(const CharacterModel& model) : model_(model) {}

    /// Builds the mesh; `cell` is the grid's spacing it settled on (metres).
    engine::SkinnedMeshData build(float& cell) const;
    /// The palette as a 24-bit BMP: a 4x4 block per colour, the uv of colour i at its block's centre.
    std::string palette() const;

    static constexpr int kBlock = 4;
    static constexpr int kColumns = 8; ///< blocks per row: a 32 x 32 picture holds 64 colours

private:
    glm::vec2 uvOf(int color) const;
    void snapSeams(std::vector<glm::vec3>& positions, std::vector<glm::vec3>& normals, const std::vector<uint32_t>& indices,
                   const std::vector<int>& triangleColor, float cell) const;
    void weigh(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
               std::vector<std::vector<float>>& weights) const;

    const CharacterModel& model_;
};

} // namespace chargen
