#pragma once

#include "engine/render/MeshData.h"

#include <memory>
#include <string_view>

namespace engine {

/// Meshes by the name a MeshRenderer gives: a built-in primitive ("box", "sphere", …, see Primitives)
/// or an OBJ file under the assets folder ("models/duck.obj"). Each is built or read once and shared.
class MeshLibrary {
public:
    /// The mesh, or nullptr (one logged error per name) when the name is neither a primitive nor a
    /// readable OBJ file. An empty name is no mesh, without a message.
    static std::shared_ptr<const MeshData> get(std::string_view name);
    /// A coarser version (`lod` 1 or 2) of a primitive for small or distant objects; for files and
    /// flat primitives, the mesh itself.
    static std::shared_ptr<const MeshData> get(std::string_view name, int lod);
    /// Forgets every loaded file (after they changed on disk, or the assets folder moved).
    static void clear();
};

} // namespace engine
