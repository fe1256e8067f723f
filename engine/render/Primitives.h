#pragma once

#include "engine/render/MeshData.h"

#include <string_view>

namespace engine {

/// The built-in meshes, sized as level designers expect from other editors: a 1 m box, a sphere of
/// 1 m diameter, a capsule and a cylinder 2 m tall and 1 m across, a cone 1 m tall and across, a
/// 10 m × 10 m floor plane facing +Y and a 1 m quad facing −Z. All are centred on the origin.
class Primitives {
public:
    static constexpr int kLodCount = 3;

    /// The mesh for one of "box", "sphere", "capsule", "cylinder", "cone", "plane", "quad"; false for
    /// any other name. `lod` 1 and 2 are coarser versions of the round shapes for objects that cover
    /// few pixels (the flat ones are the same at every level).
    static bool build(std::string_view name, MeshData& out, int lod = 0);
    static bool isPrimitive(std::string_view name);

    static MeshData box();
    /// `segments` around (≥ 3), `rings` from pole to pole (≥ 2).
    static MeshData sphere(int segments = 24, int rings = 16);
    /// `rings` per end cap (≥ 1).
    static MeshData capsule(int segments = 24, int rings = 8);
    static MeshData cylinder(int segments = 24);
    static MeshData cone(int segments = 24);
    /// `cells` quads along each side (≥ 1).
    static MeshData plane(int cells = 10);
    static MeshData quad();
};

} // namespace engine
