#pragma once

#include "engine/core/Behaviour.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshBuilder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

/// Bakes the NavMesh of an environment: every NavMeshSource in its subtree, with these agent and
/// voxel settings. When it goes live it loads its cached mesh (or bakes and caches one) and the
/// World's NavigationSystem makes that mesh the active one.
class NavMeshSurface : public Behaviour {
  public:
    enum class LoadedFrom { Nothing, Cache, Bake };

    float agentRadius = 0.4f;    ///< metres kept clear of walls and obstacles
    float agentHeight = 1.8f;    ///< metres of headroom
    float agentMaxClimb = 0.4f;  ///< highest step, metres
    float agentMaxSlope = 45.0f; ///< steepest floor, degrees
    float cellSize = 0.15f;      ///< voxel width, metres
    float cellHeight = 0.1f;     ///< voxel height, metres
    bool useCache = true;        ///< read and write <assets>/navmesh/<path>.bin

    /// Bakes now from the current sources and saves the cache; false (logged) when nothing is
    /// walkable or the bake fails, which leaves no mesh. Typical cost: 0.1-1 s per environment.
    bool bake();
    /// Loads the cache when its input hash matches, else bakes (a stale or corrupt cache is logged
    /// and rewritten). Keeps the mesh it already holds when the input has not changed.
    bool loadOrBake();
    /// Drops the mesh (agents on it stand until another surface provides one).
    void clear();

    const NavMesh* navMesh() const { return mesh_.get(); }
    const std::shared_ptr<NavMesh>& sharedMesh() const { return mesh_; }
    bool hasMesh() const { return mesh_ != nullptr; }
    /// Where the mesh came from last time, and how long that took in seconds.
    LoadedFrom loadedFrom() const { return loadedFrom_; }
    double lastLoadSeconds() const { return lastLoadSeconds_; }

    NavMeshBakeSettings settings() const;
    /// Every NavMeshSource below this object (this one included) that is live, or will be as soon
    /// as this object is: its own object and every object between it and here active.
    std::vector<NavMeshBox> collectSources() const;
    uint64_t inputHash() const;
    std::filesystem::path cacheFile() const;

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;

  private:
    void install(std::shared_ptr<NavMesh> mesh, uint64_t hash, LoadedFrom from, double seconds);
    bool bakeWith(const std::vector<NavMeshBox>& sources, uint64_t hash);

    std::shared_ptr<NavMesh> mesh_;
    uint64_t meshHash_ = 0;
    LoadedFrom loadedFrom_ = LoadedFrom::Nothing;
    double lastLoadSeconds_ = 0.0;
    bool registered_ = false;
};

} // namespace engine
