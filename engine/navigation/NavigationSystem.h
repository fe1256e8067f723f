#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/navigation/NavMesh.h"

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;

namespace engine {

class NavMeshAgent;
class NavMeshSurface;
class World;

/// The World's navigation: the live NavMeshSurfaces, the active mesh (the one loaded most
/// recently), and one Detour crowd that moves every live NavMeshAgent at step 5 of the frame.
/// Get it with World::system<NavigationSystem>().
class NavigationSystem : public WorldSystem {
  public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    /// Bakes every NavMeshSurface of `world`, active or not, and writes their cache files (with
    /// `force` false a surface whose cache is current is only loaded). Returns how many surfaces
    /// ended with a mesh; failures are logged. What --bake-navmesh runs on each loaded scene.
    static int bakeAllInScene(World& world, bool force = true);

    /// The active mesh, or nullptr when no live surface has one.
    const NavMesh* navMesh();
    /// NavMesh::samplePosition on the active mesh; nullopt without one.
    std::optional<NavMeshHit> samplePosition(const glm::vec3& point, float maxDistance,
                                             int areaMask = kAllNavAreas);
    /// NavMesh::calculatePath on the active mesh; Invalid without one.
    NavMeshPath calculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask = kAllNavAreas);
    /// NavMesh::raycast on the active mesh; nullopt without one.
    std::optional<NavMeshHit> raycast(const glm::vec3& from, const glm::vec3& to,
                                      int areaMask = kAllNavAreas);
    /// Agents placed on the active mesh.
    int agentsOnMesh() const { return placed_; }

    void beginFrame(float unscaledDt) override;
    void afterRoutines(float dt) override;

    // Called by the components as they go live or change; not for game code.
    void addSurface(NavMeshSurface& surface);
    void removeSurface(NavMeshSurface& surface);
    void surfaceMeshChanged(NavMeshSurface& surface);
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);

  private:
    friend class NavMeshAgent;

    /// Loads surfaces that went live, switches the crowd to the active mesh and places new agents.
    void sync();
    void rebuildCrowd(std::shared_ptr<NavMesh> mesh);
    bool place(NavMeshAgent& agent, const glm::vec3& at, bool logFailure);
    void unplace(NavMeshAgent& agent);
    void applyParams(NavMeshAgent& agent);
    bool requestTarget(NavMeshAgent& agent, const glm::vec3& target);
    void setHalted(NavMeshAgent& agent, bool halted);
    int filterFor(int areaMask);
    const dtCrowdAgent* crowdAgent(const NavMeshAgent& agent) const;
    float remaining(const NavMeshAgent& agent) const;
    bool pending(const NavMeshAgent& agent) const;
    /// Lets a share of the agents look for shortcuts along their corridors this frame.
    void spreadShortcutSearches();

    World& world_;
    std::vector<NavMeshSurface*> surfaces_; // live; the last one loaded is at the back
    std::vector<NavMeshSurface*> pendingSurfaces_;
    std::vector<NavMeshAgent*> agents_; // live
    std::shared_ptr<NavMesh> mesh_;     // the active mesh, which the crowd runs on
    dtCrowd* crowd_ = nullptr;
    int capacity_ = 0;
    int placed_ = 0;
    std::vector<int> filterMasks_; // crowd filter slot i + 1 lets these areas through
    bool dirty_ = false;
    unsigned shortcutTurn_ = 0; // which share of the agents looks for shortcuts this frame
    bool noMeshLogged_ = false;
    bool filtersFullLogged_ = false;
};

} // namespace engine
