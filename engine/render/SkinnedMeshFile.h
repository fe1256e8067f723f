#pragma once

#include "engine/render/MeshData.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

namespace engine {

/// A coarser copy of a skinned mesh, bound to the same bones, for bodies seen small and for shadows.
struct SkinnedLevel {
    MeshData mesh;
    std::vector<std::array<uint8_t, 4>> boneIndices;   ///< per vertex
    std::vector<std::array<float, 4>> boneWeights;     ///< per vertex, summing to 1
};

/// A mesh bound to a skeleton: the mesh in its bind pose plus, per vertex, up to four bones and their
/// weights (summing to 1). Bones are '/'-separated paths below the object that holds the renderer's
/// parent ("Body/Head"), with their rest transforms in that object's space.
struct SkinnedMeshData {
    MeshData mesh;
    std::vector<std::string> bones;
    std::vector<glm::mat4> bindPoses;                  ///< bone to character space, at rest
    std::vector<std::array<uint8_t, 4>> boneIndices;   ///< per vertex
    std::vector<std::array<float, 4>> boneWeights;     ///< per vertex, summing to 1
    /// Levels of detail 1, 2, ... in order, each no larger than the one before; empty in a file made
    /// before levels existed, when every level draws the full mesh.
    std::vector<SkinnedLevel> levels;
};

/// The small binary format the character generator writes and the renderer reads (".skin"):
/// little-endian, a magic and version, then the bones, the vertices and the triangles, then (from
/// version 2) the coarser levels, each its own vertices and triangles. Version 1 files still load.
class SkinnedMeshFile {
public:
    static constexpr size_t kMaxLevels = 2;

    /// Serialises `data`; the inverse of parse.
    static std::string encode(const SkinnedMeshData& data);
    /// Reads `bytes` into `out`; false with a message naming `label` for anything malformed
    /// (truncated, a bone index past the bones, an index past the vertices, weights that do not add up),
    /// in the full mesh or a level (a level also may not be empty nor larger than the one before).
    static bool parse(const std::string& bytes, SkinnedMeshData& out, std::string& error, const std::string& label);
    /// Reads a file; false with a message when it cannot be read or parsed.
    static bool load(const std::filesystem::path& file, SkinnedMeshData& out, std::string& error,
                     const std::string& label);
    /// Writes atomically (a temporary file renamed over the target), so parallel builds never see half a file.
    static bool save(const std::filesystem::path& file, const SkinnedMeshData& data, std::string& error);
};

} // namespace engine
