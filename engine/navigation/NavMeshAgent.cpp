/*
 * Keeps an agent's settings and flags and passes the movement itself to the NavigationSystem and
 * its Detour crowd. system_ is set only while the agent is live and crowdIndex_ is -1 while it has
 * no place in the crowd, so methods test these before they touch the crowd. Setters store the
 * value first and then push it to the system if there is one. Queries read the crowd's state back
 * and fall back to zero or false without it. onLiveChanged joins and leaves the system and takes
 * over the object's rigid body meanwhile.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"

#include <recastnavigation/DetourCrowd.h>

#include <cstdio>

namespace engine {

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    if (!system_) {
        if (!inactiveWarned_)
            Log::warning("NavMeshAgent '" + gameObject().path() +
                         "': a destination was set while it is disabled or inactive");
        inactiveWarned_ = true;
        return false;
    }
    // Sync runs before crowdIndex_ is tested, so the test sees the placement as it stands after
    // the system has caught up.
    system_->sync();
    if (crowdIndex_ < 0) return false; // off the mesh: said once when it was placed
    if (!system_->requestTarget(*this, target)) {
        if (!destinationWarned_) {
            char where[96];
            std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", static_cast<double>(target.x),
                          static_cast<double>(target.y), static_cast<double>(target.z));
            Log::warning("NavMeshAgent '" + gameObject().path() + "': destination " + where +
                         " is not on a NavMesh");
        }
        destinationWarned_ = true;
        return false;
    }
    // An accepted target arms the warning again: ten bad targets in a row log one line, and a bad
    // one after a good one logs anew.
    destinationWarned_ = false;
    return true;
}

void NavMeshAgent::resetPath() {
    // Cleared even without a system, so hasPath turns false at once; destination_ keeps its old
    // value.
    hasDestination_ = false;
    if (system_ && system_->crowd_ && crowdIndex_ >= 0) system_->crowd_->resetMoveTarget(crowdIndex_);
}

void NavMeshAgent::setStopped(bool stopped) {
    if (stopped == isStopped_) return; // the AI sets it every frame
    // Stored even when the agent has no place in the crowd; only the call to the system is skipped
    // then.
    isStopped_ = stopped;
    if (system_ && crowdIndex_ >= 0) system_->setHalted(*this, stopped);
}

void NavMeshAgent::setSpeed(float metresPerSecond) {
    speed_ = metresPerSecond < 0.0f ? 0.0f : metresPerSecond;
    paramsChanged();
}

void NavMeshAgent::setAcceleration(float metresPerSecondSquared) {
    acceleration_ = metresPerSecondSquared < 0.0f ? 0.0f : metresPerSecondSquared;
    paramsChanged();
}

void NavMeshAgent::setRadius(float metres) {
    // The floor is 1 cm, not 0, and matches the range given in visitFields: setRadius(0) stores
    // 0.01.
    radius_ = metres < 0.01f ? 0.01f : metres;
    paramsChanged();
}

void NavMeshAgent::setHeight(float metres) {
    height_ = metres < 0.01f ? 0.01f : metres;
    paramsChanged();
}

void NavMeshAgent::setAreaMask(int mask) {
    areaMask_ = mask;
    paramsChanged();
}

void NavMeshAgent::paramsChanged() {
    if (system_) system_->applyParams(*this);
}

float NavMeshAgent::remainingDistance() const {
    if (!system_) return 0.0f;
    return system_->remaining(*this);
}

bool NavMeshAgent::pathPending() const {
    return system_ && system_->pending(*this);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* a = system_ ? system_->crowdAgent(*this) : nullptr;
    // Both tests are needed: the crowd's state is not VALID while a path is still being searched
    // for, and hasDestination_ drops as soon as resetPath is called.
    return a && hasDestination_ && a->targetState == DT_CROWDAGENT_TARGET_VALID;
}

glm::vec3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* a = system_ ? system_->crowdAgent(*this) : nullptr;
    return a ? glm::vec3(a->vel[0], a->vel[1], a->vel[2]) : glm::vec3(0.0f);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    if (!system_) return false;
    system_->sync();
    // The spot is tested before the agent is taken out of the crowd, so a refused warp leaves it
    // where it was.
    if (!system_->mesh_ || !system_->mesh_->samplePosition(position, 1.0f, areaMask_)) {
        Log::warning("NavMeshAgent '" + gameObject().path() + "': cannot warp off the NavMesh");
        return false;
    }
    system_->unplace(*this);
    return system_->place(*this, position, true);
}

void NavMeshAgent::keepBodyKinematic() {
    Rigidbody* body = body_.get();
    if (!body) return;
    if (!body->isKinematic()) {
        // Set only when a dynamic body is found. A repeated call sees a kinematic body and leaves
        // the flag alone, so the original state is not lost.
        bodyWasDynamic_ = true;
        body->setKinematic(true);
    }
}

void NavMeshAgent::onLiveChanged(bool live) {
    if (live) {
        inactiveWarned_ = false;
        body_ = gameObject().getComponent<Rigidbody>();
        // Must be reset before keepBodyKinematic, which may set it again for the body just looked
        // up.
        bodyWasDynamic_ = false;
        keepBodyKinematic();
        gameObject().world().system<NavigationSystem>().addAgent(*this);
        return;
    }
    // Looks the system up without requiring it, since leaving must also work when the World has
    // none.
    if (auto* system = gameObject().world().findSystem<NavigationSystem>()) system->removeAgent(*this);
    // A body that was dynamic before the agent took it over falls and tumbles again (a caught goat).
    if (Rigidbody* body = body_.get(); body && bodyWasDynamic_ && !body->isPendingDestroy())
        body->setKinematic(false);
    body_.reset();
    bodyWasDynamic_ = false;
}

void NavMeshAgent::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    // Properties go through the setters, not the fields, so a loaded or edited value is clamped
    // and reaches the crowd like one set from code.
    v.property<float>(
        "speed", [this] { return speed_; }, [this](float x) { setSpeed(x); }, FieldRule::range(0, 100));
    v.property<float>(
        "acceleration", [this] { return acceleration_; }, [this](float x) { setAcceleration(x); }, FieldRule::range(0, 1e3));
    v.property<float>(
        "angularSpeed", [this] { return angularSpeed_; }, [this](float x) { setAngularSpeed(x); }, FieldRule::range(0, 1e4));
    v.property<float>(
        "stoppingDistance", [this] { return stoppingDistance_; },
        [this](float x) { setStoppingDistance(x); }, FieldRule::range(0, 1e3));
    v.property<float>(
        "radius", [this] { return radius_; }, [this](float x) { setRadius(x); }, FieldRule::range(0.01, 50));
    v.property<float>(
        "height", [this] { return height_; }, [this](float x) { setHeight(x); }, FieldRule::range(0.01, 50));
    v.property<int>(
        "areaMask", [this] { return areaMask_; }, [this](int x) { setAreaMask(x); });
    v.property<bool>(
        "updateRotation", [this] { return updateRotation_; }, [this](bool x) { setUpdateRotation(x); });
    v.property<bool>(
        "isStopped", [this] { return isStopped_; }, [this](bool x) { setStopped(x); });
}

} // namespace engine
