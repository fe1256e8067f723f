/*
 * Gets a mesh for the sources under an object, from the cache if it fits or else by baking, and
 * tells the NavigationSystem when that mesh changes. loadOrBake and bake each collect the sources
 * once, hash them with the settings and go on with that same list and hash. Both bake through
 * bakeWith, and a new mesh from either origin is set by install. A failed bake ends in clear, so
 * an outdated mesh does not stay in use. The system is told only while the surface is registered,
 * that is, live.
 */
#include "engine/navigation/NavMeshSurface.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"

#include <chrono>
#include <cstdio>

namespace engine {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    // The steady clock does not jump when the system time is changed, so the span cannot come out
    // negative.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string fixed(double value, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

} // namespace

// The hash and the bake both take their settings from here; a new setting has to be copied here to
// reach either.
NavMeshBakeSettings NavMeshSurface::settings() const {
    NavMeshBakeSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.agentMaxSlope = agentMaxSlope;
    s.cellSize = cellSize;
    s.cellHeight = cellHeight;
    return s;
}

std::vector<NavMeshBox> NavMeshSurface::collectSources() const {
    std::vector<NavMeshBox> boxes;
    const Transform* self = &gameObject().transform();
    // Inactive objects are asked for as well, because the loop below decides for itself what
    // counts as live.
    for (NavMeshSource* source : gameObject().getComponentsInChildren<NavMeshSource>(true)) {
        bool live = true;
        // Climbs from the source and stops before this object without testing it, so a surface
        // that is itself still inactive finds the same sources it will have once active. One
        // inactive or dying object on the way rules the source out.
        for (const Transform* t = &source->transform(); t && t != self; t = t->parent())
            if (!t->gameObject().activeSelf() || t->gameObject().isPendingDestroy()) {
                live = false;
                break;
            }
        if (!live) continue;
        if (source->area < 0 || source->area >= NavMesh::kMaxAreas)
            Log::warning("NavMeshSource '" + source->gameObject().path() + "': area " +
                         std::to_string(source->area) + " is outside 0-" +
                         std::to_string(NavMesh::kMaxAreas - 1) + "; clamped");
        boxes.push_back(source->worldBox());
    }
    return boxes;
}

uint64_t NavMeshSurface::inputHash() const {
    return NavMeshBuilder::inputHash(settings(), collectSources());
}

std::filesystem::path NavMeshSurface::cacheFile() const {
    return NavMeshCache::fileFor(gameObject().path());
}

bool NavMeshSurface::bake() {
    // Collected once, so the hash stored with the mesh describes exactly the boxes that were
    // baked.
    const auto sources = collectSources();
    return bakeWith(sources, NavMeshBuilder::inputHash(settings(), sources));
}

bool NavMeshSurface::bakeWith(const std::vector<NavMeshBox>& sources, uint64_t hash) {
    const std::string path = gameObject().path();
    const NavMeshBakeResult result = NavMeshBuilder::bake(settings(), sources);
    if (result.nothingWalkable) {
        Log::warning("NavMesh: nothing walkable under '" + path + "'");
        clear();
        return false;
    }
    std::string error = result.error;
    std::shared_ptr<NavMesh> mesh;
    // Tried only if the bake reported no error; a refusal by Detour lands in the same string, so
    // one branch handles both failures.
    if (error.empty()) mesh = NavMesh::fromData(result.data, &error);
    if (!mesh) {
        Log::error("NavMesh: bake of '" + path + "' failed (" + error + ")");
        clear();
        return false;
    }
    // A cache that cannot be written costs only a warning: the mesh is installed all the same, and
    // the next load bakes again.
    if (useCache && !NavMeshCache::write(cacheFile(), hash, mesh->data(), &error))
        Log::warning("NavMesh: cannot save the cache of '" + path + "' (" + error + ")");
    Log::info("NavMesh: baked '" + path + "' in " + fixed(result.seconds, 2) + " s (" +
              std::to_string(mesh->polygonCount()) + " polygons)");
    install(std::move(mesh), hash, LoadedFrom::Bake, result.seconds);
    return true;
}

bool NavMeshSurface::loadOrBake() {
    const auto started = std::chrono::steady_clock::now();
    const auto sources = collectSources();
    const uint64_t hash = NavMeshBuilder::inputHash(settings(), sources);
    // The hash counts only together with a mesh, since clear sets it to 0 without one.
    if (mesh_ && meshHash_ == hash) return true;
    if (useCache) {
        const auto file = cacheFile();
        auto cached = NavMeshCache::read(file, hash);
        switch (cached.status) {
        case NavMeshCache::Status::Loaded: {
            std::string error;
            // Bytes that passed the cache's checks can still be refused by Detour; that case falls
            // through to the bake too.
            if (std::shared_ptr<NavMesh> mesh = NavMesh::fromData(std::move(cached.data), &error)) {
                // This time covers collecting, hashing and reading, whereas a bake records the
                // time the builder reports.
                install(std::move(mesh), hash, LoadedFrom::Cache, secondsSince(started));
                return true;
            }
            Log::warning("NavMesh: cache '" + file.string() + "' is corrupt (" + error + "); rebaking");
            break;
        }
        case NavMeshCache::Status::Corrupt:
            Log::warning("NavMesh: cache '" + file.string() + "' is corrupt (" + cached.reason +
                         "); rebaking");
            break;
        case NavMeshCache::Status::Stale:
            Log::warning("NavMesh: cache '" + file.string() + "' is stale; rebaking");
            break;
        case NavMeshCache::Status::Missing:
            Log::warning("NavMesh: no cache for '" + gameObject().path() + "'; baking");
            break;
        }
    }
    // Every cache miss ends here, as does useCache being off; with the cache on, a successful bake
    // also rewrites the file.
    return bakeWith(sources, hash);
}

void NavMeshSurface::clear() {
    // Remembered before the reset, so clearing an empty surface does not notify the system.
    const bool had = mesh_ != nullptr;
    mesh_.reset();
    meshHash_ = 0;
    loadedFrom_ = LoadedFrom::Nothing;
    if (had && registered_) gameObject().world().system<NavigationSystem>().surfaceMeshChanged(*this);
}

void NavMeshSurface::install(std::shared_ptr<NavMesh> mesh, uint64_t hash, LoadedFrom from, double seconds) {
    mesh_ = std::move(mesh);
    meshHash_ = hash;
    loadedFrom_ = from;
    lastLoadSeconds_ = seconds;
    // Told last, when mesh, hash and origin already agree, so the system can read them during the
    // call.
    if (registered_) gameObject().world().system<NavigationSystem>().surfaceMeshChanged(*this);
}

void NavMeshSurface::onLiveChanged(bool live) {
    // Set before the system is called: a mesh installed during addSurface is reported, and one
    // dropped during removeSurface is not.
    registered_ = live;
    if (live) {
        gameObject().world().system<NavigationSystem>().addSurface(*this);
    } else if (auto* system = gameObject().world().findSystem<NavigationSystem>()) {
        system->removeSurface(*this);
    }
}

void NavMeshSurface::visitFields(FieldVisitor& v) {
    // These are plain fields, so an edit does not rebake by itself; the next loadOrBake notices it
    // through the hash.
    Behaviour::visitFields(v);
    v("agentRadius", agentRadius, FieldRule::range(0.01, 50));
    v("agentHeight", agentHeight, FieldRule::range(0.01, 50));
    v("agentMaxClimb", agentMaxClimb, FieldRule::range(0, 50));
    v("agentMaxSlope", agentMaxSlope, FieldRule::range(0, 90));
    // Voxels finer than 5 cm over a whole place would take gigabytes to build.
    v("cellSize", cellSize, FieldRule::range(0.05, 10));
    v("cellHeight", cellHeight, FieldRule::range(0.02, 10));
    // Not part of settings(), so switching it leaves the input hash, and with it the current mesh,
    // valid.
    v("useCache", useCache);
}

} // namespace engine
