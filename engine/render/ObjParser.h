#pragma once

#include "engine/render/MeshData.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Wavefront OBJ meshes: v, vt, vn and f lines (v, v/vt, v//vn, v/vt/vn; negative indices count back;
/// polygons are split into fans); o, g, s, usemtl and mtllib are read past. Files without normals
/// get smooth ones. One mesh per file: groups and materials are merged.
class ObjParser {
public:
    /// Parses `text`; false with `error` set to "<label>:<line>: <what>" on the first bad line, or
    /// "<label>: no faces" for a file without any.
    static bool parse(std::string_view text, const std::string& label, MeshData& out, std::string& error);
    /// Reads and parses a file; errors name it as `label` (or the path when `label` is empty).
    static bool load(const std::filesystem::path& file, MeshData& out, std::string& error,
                     const std::string& label = "");
};

} // namespace engine
