/*
 * Keeps one Detour crowd running on the mesh of the most recently loaded live surface and copies
 * its results into the agents' transforms. Surfaces and agents joining or leaving mostly just mark
 * the state dirty; sync() then loads meshes, rebuilds the crowd if needed and places waiting
 * agents. Queries and both frame hooks call sync() first, so they work on current state. Each
 * frame, afterRoutines() takes in transforms moved from outside, steps the crowd, then writes back
 * position, heading and halting. An agent's crowdIndex_ is valid only for the current crowd and is
 * -1 while it has no slot.
 */
#include "engine/navigation/NavigationSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace engine {
namespace {

// Smallest crowd size. Capacity doubles from here, so the 65th agent causes a rebuild with 128
// slots and the next one comes only at the 129th.
constexpr int kMinCapacity = 64;
// How far an agent's feet may be from the mesh to be placed on it, metres.
constexpr float kPlacementDistance = 1.0f;
// How far a destination is snapped onto the mesh, metres.
constexpr float kDestinationSnap = 4.0f;
// Further than this from where the system left it, the transform was moved by game code.
constexpr float kMovedDistanceSq = 1e-6f;
constexpr float kPi = 3.14159265358979f;

// Closes the gap and keeps the order of the rest, which matters because position in the surface
// list decides which mesh is active. A pointer that is not in the list changes nothing.
void erase(std::vector<NavMeshSurface*>& list, NavMeshSurface* s) {
    list.erase(std::remove(list.begin(), list.end(), s), list.end());
}

} // namespace

NavigationSystem::NavigationSystem(World& world) : world_(world) {}

// Agents may still hold a pointer to this system, so it is cleared first. The crowd is freed in
// the body, before the members are destroyed, because it refers to the Detour mesh that mesh_
// keeps alive.
NavigationSystem::~NavigationSystem() {
    for (auto* a : agents_) {
        a->system_ = nullptr;
        a->crowdIndex_ = -1;
    }
    dtFreeCrowd(crowd_);
}

int NavigationSystem::bakeAllInScene(World& world, bool force) {
    int withMesh = 0;
    // Both calls return true exactly when the surface ends up holding a mesh, so their results can
    // be counted directly.
    for (auto* surface : world.findObjectsOfType<NavMeshSurface>(true))
        if (force ? surface->bake() : surface->loadOrBake()) ++withMesh;
    return withMesh;
}

// --- Surfaces ----------------------------------------------------------------------------------------

void NavigationSystem::addSurface(NavMeshSurface& surface) {
    // Joining at the back also makes a returning surface the active one if it still holds a mesh:
    // with unchanged input loadOrBake() returns early and never reaches surfaceMeshChanged().
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end())
        surfaces_.push_back(&surface);
    // Loaded at the next sync: during a scene wake the sources below it are not live yet.
    if (std::find(pendingSurfaces_.begin(), pendingSurfaces_.end(), &surface) == pendingSurfaces_.end())
        pendingSurfaces_.push_back(&surface);
    dirty_ = true;
}

void NavigationSystem::removeSurface(NavMeshSurface& surface) {
    erase(surfaces_, &surface);
    erase(pendingSurfaces_, &surface);
    // The next sync falls back to the latest remaining surface that has a mesh, or to none.
    dirty_ = true;
}

// Also reached when a surface drops its mesh. It still moves to the back, but sync() passes over
// surfaces without a mesh and takes the next one.
void NavigationSystem::surfaceMeshChanged(NavMeshSurface& surface) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &surface) == surfaces_.end()) return;
    erase(surfaces_, &surface);
    surfaces_.push_back(&surface); // most recently loaded: the active one
    erase(pendingSurfaces_, &surface);
    dirty_ = true;
}

const NavMesh* NavigationSystem::navMesh() {
    // When something is dirty this may load or bake a mesh inside the call; otherwise it costs one
    // test. The same holds for the queries below.
    sync();
    return mesh_.get();
}

std::optional<NavMeshHit> NavigationSystem::samplePosition(const glm::vec3& point, float maxDistance,
                                                           int areaMask) {
    sync();
    return mesh_ ? mesh_->samplePosition(point, maxDistance, areaMask) : std::nullopt;
}

NavMeshPath NavigationSystem::calculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask) {
    sync();
    return mesh_ ? mesh_->calculatePath(from, to, areaMask) : NavMeshPath{};
}

std::optional<NavMeshHit> NavigationSystem::raycast(const glm::vec3& from, const glm::vec3& to,
                                                    int areaMask) {
    sync();
    return mesh_ ? mesh_->raycast(from, to, areaMask) : std::nullopt;
}

// --- Agents ------------------------------------------------------------------------------------------

void NavigationSystem::addAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
    agent.system_ = this;
    // Placement waits for the next sync, when the mesh and a crowd with enough slots are ready.
    agent.placementPending_ = true;
    dirty_ = true;
}

void NavigationSystem::removeAgent(NavMeshAgent& agent) {
    // Must come first, while crowdIndex_ still names the slot to free. Nothing is marked dirty,
    // since losing an agent changes neither the mesh nor the needed capacity.
    unplace(agent);
    agent.system_ = nullptr;
    agent.placementPending_ = false;
    agent.hasDestination_ = false;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

// Repeats until a pass leaves dirty_ false. Typically the first pass loads a surface, whose
// callback sets the flag again, and the second finds nothing left to do.
void NavigationSystem::sync() {
    while (dirty_) {
        dirty_ = false;
        // Loading calls back into surfaceMeshChanged, which may set dirty_ again.
        while (!pendingSurfaces_.empty()) {
            NavMeshSurface* surface = pendingSurfaces_.front();
            // Taken off the queue before loading, because the load's callback edits this same
            // list.
            pendingSurfaces_.erase(pendingSurfaces_.begin());
            surface->loadOrBake();
        }
        std::shared_ptr<NavMesh> active;
        // Searched from the back, so the latest surface that has a mesh wins.
        for (auto it = surfaces_.rbegin(); it != surfaces_.rend() && !active; ++it)
            active = (*it)->sharedMesh();
        // Too many agents for the crowd forces a rebuild even on the same mesh, as a Detour
        // crowd's size is fixed at init.
        if (active != mesh_ || (active && static_cast<int>(agents_.size()) > capacity_)) rebuildCrowd(active);
        for (auto* a : agents_)
            if (a->placementPending_) place(*a, a->transform().position(), true);
    }
}

// Drops every crowd slot and starts again on `mesh`, which may be null. Agents are only marked for
// placement here; sync() places them afterwards from their current transforms, and place() asks
// again for the destinations they still hold.
void NavigationSystem::rebuildCrowd(std::shared_ptr<NavMesh> mesh) {
    // Every agent tries the new mesh, those that stood off the old one too.
    for (auto* a : agents_) {
        a->placementPending_ = true;
        a->crowdIndex_ = -1;
        a->halted_ = false;
    }
    placed_ = 0;
    // Freed before mesh_ is replaced: releasing the last reference first would leave the crowd
    // pointing at a destroyed mesh.
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    capacity_ = 0;
    mesh_ = std::move(mesh);
    if (!mesh_) return;

    int capacity = kMinCapacity;
    while (capacity < static_cast<int>(agents_.size()))
        capacity *= 2;
    // Detour sizes its neighbour grid and its search for a starting polygon from this one radius,
    // so it covers the widest agent, and at least 0.5 m.
    float maxRadius = 0.5f;
    for (auto* a : agents_)
        maxRadius = std::max(maxRadius, a->radius_);
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_->detourMesh())) {
        // mesh_ stays set, so point, path and ray queries still work without a crowd. capacity_
        // stays 0, so a later dirty sync with agents tries again.
        Log::error("NavMesh: the agent crowd could not be set up; agents stand still");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    capacity_ = capacity;
    // One cheap avoidance set-up for everybody: a few adaptive samples are plenty for agents that
    // mostly walk apart, and they keep a thousand of them within a few milliseconds.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    // A new crowd starts with default filters, so slot 0 and every recorded mask are written
    // again. The slot numbers stay the same across rebuilds.
    NavMesh::makeFilter(*crowd_->getEditableFilter(0), kAllNavAreas);
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        NavMesh::makeFilter(*crowd_->getEditableFilter(static_cast<int>(i) + 1), filterMasks_[i]);
}

// Gives the crowd filter slot for a mask, adding one on first use. Slot 0 lets every area through
// and serves masks with all low 16 bits set, such as -1. The first other mask gets slot 1, the
// second slot 2; agents with equal masks share a slot.
int NavigationSystem::filterFor(int areaMask) {
    if ((areaMask & 0xffff) == 0xffff) return 0;
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return static_cast<int>(i) + 1;
    if (static_cast<int>(filterMasks_.size()) + 1 >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!filtersFullLogged_)
            Log::warning("NavMesh: more than " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE - 1) +
                         " different agent area masks; the others walk every area");
        filtersFullLogged_ = true;
        return 0;
    }
    filterMasks_.push_back(areaMask);
    // Without a crowd the mask is only recorded; rebuildCrowd() sets up its filter later.
    if (crowd_)
        NavMesh::makeFilter(*crowd_->getEditableFilter(static_cast<int>(filterMasks_.size())), areaMask);
    return static_cast<int>(filterMasks_.size());
}

// Puts an agent that has no slot onto the mesh near `at`. Failing to find mesh there also drops
// its destination. The pending flag is cleared either way, so an agent off the mesh is tried again
// only after its transform moves or the crowd is rebuilt.
bool NavigationSystem::place(NavMeshAgent& agent, const glm::vec3& at, bool logFailure) {
    agent.placementPending_ = false;
    agent.lastPosition_ = at;
    if (!crowd_) {
        if (!noMeshLogged_ && !mesh_) Log::warning("NavMesh: no NavMesh in this world; agents stand still");
        noMeshLogged_ = true;
        agent.hasDestination_ = false;
        return false;
    }
    const auto hit = mesh_->samplePosition(at, kPlacementDistance, agent.areaMask_);
    if (!hit) {
        if (logFailure && !agent.offMeshLogged_)
            Log::warning("NavMeshAgent '" + agent.gameObject().path() + "' is not on a NavMesh");
        agent.offMeshLogged_ = agent.offMeshLogged_ || logFailure;
        agent.hasDestination_ = false;
        return false;
    }
    dtCrowdAgentParams params{};
    params.radius = agent.radius_;
    params.height = agent.height_;
    params.maxAcceleration = agent.acceleration_;
    params.maxSpeed = agent.speed_;
    // Both ranges grow with the agent: a radius of 0.4 m looks 3.2 m around for neighbours and 12
    // m ahead for shortcuts. applyParams() repeats these factors, so change them together.
    params.collisionQueryRange = agent.radius_ * 8.0f;
    params.pathOptimizationRange = agent.radius_ * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                         DT_CROWD_OPTIMIZE_TOPO;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = static_cast<unsigned char>(filterFor(agent.areaMask_));
    params.userData = &agent;
    const float p[3] = {hit->position.x, hit->position.y, hit->position.z};
    const int index = crowd_->addAgent(p, &params);
    if (index < 0) { // cannot happen while capacity_ covers every live agent
        Log::error("NavMeshAgent '" + agent.gameObject().path() + "': the crowd is full");
        return false;
    }
    ++placed_;
    agent.crowdIndex_ = index;
    agent.halted_ = false;
    agent.transform().setPosition(hit->position);
    // Recording the snapped position keeps the next frame from taking this move for one made by
    // game code.
    agent.lastPosition_ = hit->position;
    // A new slot starts at full speed, so a stop ordered earlier is applied again. It comes before
    // the target request, which leaves a stopped agent halted.
    if (agent.isStopped_) setHalted(agent, true);
    if (agent.hasDestination_ && !requestTarget(agent, agent.destination_)) agent.hasDestination_ = false;
    return true;
}

void NavigationSystem::unplace(NavMeshAgent& agent) {
    // The count drops only when a slot is really given up, so calling this for an agent without
    // one is harmless to placed_.
    if (agent.crowdIndex_ >= 0 && crowd_) {
        crowd_->removeAgent(agent.crowdIndex_);
        --placed_;
    }
    agent.crowdIndex_ = -1;
    agent.halted_ = false;
}

void NavigationSystem::applyParams(NavMeshAgent& agent) {
    if (!crowd_ || agent.crowdIndex_ < 0) return;
    // Starts from the crowd's current values, so the settings not listed here, such as the update
    // flags and separation weight, survive.
    dtCrowdAgentParams params = crowd_->getAgent(agent.crowdIndex_)->params;
    params.radius = agent.radius_;
    params.height = agent.height_;
    params.maxAcceleration = agent.acceleration_;
    // Halting works through the top speed: the agent keeps its slot and its path but cannot move.
    params.maxSpeed = agent.halted_ ? 0.0f : agent.speed_;
    params.collisionQueryRange = agent.radius_ * 8.0f;
    params.pathOptimizationRange = agent.radius_ * 30.0f;
    params.queryFilterType = static_cast<unsigned char>(filterFor(agent.areaMask_));
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
}

void NavigationSystem::setHalted(NavMeshAgent& agent, bool halted) {
    agent.halted_ = halted;
    applyParams(agent);
    if (halted && crowd_ && agent.crowdIndex_ >= 0) {
        // Halting is immediate: no slide past the stopping point.
        dtCrowdAgent* a = crowd_->getEditableAgent(agent.crowdIndex_);
        for (int i = 0; i < 3; ++i)
            a->vel[i] = a->nvel[i] = a->dvel[i] = 0.0f;
    }
}

// Sends a placed agent towards the mesh point nearest to `target`. On failure the stored
// destination is left alone, and the caller decides whether to drop it.
bool NavigationSystem::requestTarget(NavMeshAgent& agent, const glm::vec3& target) {
    if (!crowd_ || agent.crowdIndex_ < 0) return false;
    const auto hit = mesh_->samplePosition(target, kDestinationSnap, agent.areaMask_);
    if (!hit) return false;
    const float p[3] = {hit->position.x, hit->position.y, hit->position.z};
    if (!crowd_->requestMoveTarget(agent.crowdIndex_, static_cast<dtPolyRef>(hit->polygon), p)) return false;
    // The snapped point is stored, not the one asked for, so a later rebuild starts from a spot
    // that was on the mesh.
    agent.destination_ = hit->position;
    agent.hasDestination_ = true;
    // Releases an agent that halted because it had arrived; one stopped by isStopped_ stays put
    // and only gets its new path.
    if (agent.halted_ && !agent.isStopped_) setHalted(agent, false);
    return true;
}

const dtCrowdAgent* NavigationSystem::crowdAgent(const NavMeshAgent& agent) const {
    return crowd_ && agent.crowdIndex_ >= 0 ? crowd_->getAgent(agent.crowdIndex_) : nullptr;
}

bool NavigationSystem::pending(const NavMeshAgent& agent) const {
    const dtCrowdAgent* a = crowdAgent(agent);
    return a && (a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                 a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                 a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

// Length of the way left, in metres. Infinity means not known yet, as while a path is being
// searched, so a comparison with a stopping distance cannot pass too early.
float NavigationSystem::remaining(const NavMeshAgent& agent) const {
    const dtCrowdAgent* a = crowdAgent(agent);
    if (!a) return agent.hasDestination_ ? std::numeric_limits<float>::infinity() : 0.0f;
    if (a->targetState == DT_CROWDAGENT_TARGET_NONE) return 0.0f;
    if (a->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
    glm::vec3 prev(a->npos[0], a->npos[1], a->npos[2]);
    float d = 0.0f;
    // Adds up the legs from the agent through the known corners: 3 m to the first and 4 m on to
    // the second give 7 m. If the second is not the end and the target lies 10 m beyond it, the
    // result is 17 m.
    for (int i = 0; i < a->ncorners; ++i) {
        const glm::vec3 c(a->cornerVerts[i * 3], a->cornerVerts[i * 3 + 1], a->cornerVerts[i * 3 + 2]);
        d += glm::distance(prev, c);
        prev = c;
    }
    // The crowd keeps only the next few corners; past them, count the straight line to the end.
    if (a->ncorners > 0 && !(a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        const float* t = a->corridor.getTarget();
        d += glm::distance(prev, glm::vec3(t[0], t[1], t[2]));
    }
    return d;
}

// --- The frame ---------------------------------------------------------------------------------------

void NavigationSystem::spreadShortcutSearches() {
    // A shortcut search is a ray along the mesh, one of the dearer parts of an agent's frame; looked
    // for by every agent every fourth frame (a quarter of them each frame) it comes a few hundredths
    // of a second later at most, which nobody can see in a walk.
    constexpr unsigned kShare = 4;
    ++shortcutTurn_;
    for (size_t i = 0; i < agents_.size(); ++i) {
        const NavMeshAgent& a = *agents_[i];
        if (a.crowdIndex_ < 0) continue;
        dtCrowdAgent* ca = crowd_->getEditableAgent(a.crowdIndex_);
        if (!ca || !ca->active) continue;
        // With shortcutTurn_ at 5 the agents at index 3, 7, 11 search; at 6 it is 2, 6, 10. The
        // flag is cleared for the others because it stays set in the crowd between frames.
        if ((shortcutTurn_ + i) % kShare == 0)
            ca->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        else
            ca->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
    }
}

void NavigationSystem::beginFrame(float) {
    // Done here and again in afterRoutines(), which picks up whatever went live in between.
    sync();
}

void NavigationSystem::afterRoutines(float dt) {
    sync();
    // With no time passing nothing is moved or recorded, so a transform changed during a pause is
    // noticed on the next running frame.
    if (!crowd_ || !(dt > 0.0f)) return;

    // Game code that moved an agent's transform meant it to be there.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        a.keepBodyKinematic(); // game code may have switched it back
        const glm::vec3 p = a.transform().position();
        const glm::vec3 d = p - a.lastPosition_;
        // The limit is a squared length, so it stands for 1 mm: a shift of 0.5 mm gives 2.5e-7 and
        // is ignored, while 2 mm gives 4e-6 and places the agent anew.
        if (glm::dot(d, d) <= kMovedDistanceSq) continue;
        const bool wasOn = a.crowdIndex_ >= 0;
        unplace(a);
        place(a, p, wasOn); // one log line for an agent pushed off the mesh; silent retries after
    }

    // Must run before the update, which reads the flags set here.
    spreadShortcutSearches();
    crowd_->update(dt, nullptr);

    for (auto* agent : agents_) {
        NavMeshAgent& a = *agent;
        const dtCrowdAgent* ca = crowdAgent(a);
        if (!ca) continue;
        const glm::vec3 p(ca->npos[0], ca->npos[1], ca->npos[2]);
        Transform& t = a.transform();
        t.setPosition(p);
        // Kept equal to what was just written, so next frame's comparison shows only moves made
        // elsewhere.
        a.lastPosition_ = p;
        // Height is dropped so that slopes do not affect the heading. Below about 0.01 m/s the
        // direction means little, and the agent keeps its facing.
        const glm::vec3 v(ca->vel[0], 0.0f, ca->vel[2]);
        if (a.updateRotation_ && glm::dot(v, v) > 1e-4f) {
            const glm::vec3 f = t.forward();
            const float current = std::atan2(f.x, f.z);
            float turn = std::atan2(v.x, v.z) - current;
            // Brings the turn into the half circle either way, so the agent takes the short side:
            // from 170 to -170 degrees the raw difference is -340, which becomes 20.
            while (turn > kPi)
                turn -= 2.0f * kPi;
            while (turn < -kPi)
                turn += 2.0f * kPi;
            // angularSpeed_ is in degrees per second: 120 over a 0.02 s frame allows 2.4 degrees.
            // The rotation set below is yaw only, so any pitch or roll is removed.
            const float maxTurn = a.angularSpeed_ * kPi / 180.0f * dt;
            turn = std::clamp(turn, -maxTurn, maxTurn);
            t.setRotation(glm::angleAxis(current + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
        }
        // Worked out afresh each frame, so an agent halted near its goal walks on if the remaining
        // way grows past stoppingDistance_. A distance of 0 turns this early halt off.
        const bool halt = a.isStopped_ || (a.hasDestination_ && a.stoppingDistance_ > 0.0f && !pending(a) &&
                                           remaining(a) <= a.stoppingDistance_);
        if (halt != a.halted_) setHalted(a, halt);
    }
}

} // namespace engine
