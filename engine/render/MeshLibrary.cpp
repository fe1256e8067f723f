/*
 * Resolves mesh names to shared MeshData through one process-wide map. A name is tried as a
 * primitive first, then as an OBJ file, and the outcome is stored either way; coarser primitives
 * live in the same map under keys of their own.
 */
#include "engine/render/MeshLibrary.h"

#include "engine/core/Log.h"
#include "engine/render/ObjParser.h"
#include "engine/render/Primitives.h"
#include "engine/scene/SceneFile.h"

#include <map>
#include <mutex>
#include <string>

namespace engine {
namespace {

std::mutex g_mutex;
// A failed name is kept as nullptr so the error is logged once, not every frame.
std::map<std::string, std::shared_ptr<const MeshData>, std::less<>> g_meshes;

} // namespace

std::shared_ptr<const MeshData> MeshLibrary::get(std::string_view name) {
    if (name.empty()) return nullptr;
    // Held through the build or file read, so two threads asking for the same name cannot load it
    // twice.
    std::lock_guard lock(g_mutex);
    if (auto it = g_meshes.find(name); it != g_meshes.end()) return it->second;
    std::shared_ptr<MeshData> mesh = std::make_shared<MeshData>();
    if (!Primitives::build(name, *mesh)) {
        const auto file = Assets::resolve(name);
        std::string error;
        if (!file) {
            Log::error("Mesh '" + std::string(name) + "' is not a primitive (box, sphere, capsule, cylinder, cone, "
                       "plane, quad) nor a file under the assets folder");
            mesh = nullptr;
        } else if (!ObjParser::load(*file, *mesh, error, Assets::label(*file))) {
            Log::error("Mesh: " + error);
            mesh = nullptr;
        }
    }
    g_meshes.emplace(std::string(name), mesh);
    return mesh;
}

std::shared_ptr<const MeshData> MeshLibrary::get(std::string_view name, int lod) {
    // This must come before the lock: get(name) takes the same mutex, which is not recursive.
    if (lod <= 0 || !Primitives::isPrimitive(name)) return get(name);
    // For example, "sphere" at lod 1 is stored as "sphere#1".
    const std::string key = std::string(name) + "#" + std::to_string(lod);
    std::lock_guard lock(g_mutex);
    if (auto it = g_meshes.find(key); it != g_meshes.end()) return it->second;
    auto mesh = std::make_shared<MeshData>();
    Primitives::build(name, *mesh, lod);
    g_meshes.emplace(key, mesh);
    return mesh;
}

// Drops primitives and remembered failures too, so a failed name is tried again; meshes still held
// elsewhere stay alive.
void MeshLibrary::clear() {
    std::lock_guard lock(g_mutex);
    g_meshes.clear();
}

} // namespace engine
