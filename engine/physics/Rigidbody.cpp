/*
 * Keeps a body's settings here and passes changes on to Bullet while the body has a slot. Without
 * a slot, setters and pushes work on the member fields alone, and the getters answer from those
 * fields or the transform. Settings such as mass and drag only raise dirty flags on the slot,
 * while velocities, forces and sleep act on the Bullet body at once. Vectors are checked for NaN
 * and infinity before they are used, and velocity changes are masked by the frozen axes.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"

#include <cmath>
#include <string>

namespace engine {

using namespace detail;

namespace {

// Metres (or radians) a second: far beyond anything thrown in play, short of what breaks the solver.
constexpr FieldRule kSpeedLimit = FieldRule::range(-1e3, 1e3);

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Turns the freeze bits into a per-axis factor, 0 for frozen and 1 for free. FreezePositionX |
// FreezePositionZ is 2 | 8 = 10 and gives (0, 1, 0), so multiplying a velocity by it leaves only
// the Y part.
glm::vec3 linearMask(int c) {
    using namespace RigidbodyConstraints;
    return glm::vec3((c & FreezePositionX) ? 0.0f : 1.0f, (c & FreezePositionY) ? 0.0f : 1.0f, (c & FreezePositionZ) ? 0.0f : 1.0f);
}
glm::vec3 angularMask(int c) {
    using namespace RigidbodyConstraints;
    return glm::vec3((c & FreezeRotationX) ? 0.0f : 1.0f, (c & FreezeRotationY) ? 0.0f : 1.0f, (c & FreezeRotationZ) ? 0.0f : 1.0f);
}

// Returns false when the caller must drop the vector. The warning key joins `what` and the
// object's path, so each kind of bad input is reported once per object rather than on every step.
bool checkVector(const glm::vec3& v, const Rigidbody& rb, const char* what) {
    if (finite(v)) return true;
    Log::warningOnce(std::string("physics-nan:") + what + rb.gameObject().path(),
                     std::string("Rigidbody on '") + rb.gameObject().path() + "': " + what + " is not finite; ignored");
    return false;
}

} // namespace

// Without a slot there is nothing to flag, and the member fields alone carry the change. A rebuild
// also marks the world, since its structure changes and not just this body's properties.
void Rigidbody::markDirty(bool rebuild) {
    if (!slot_) return;
    slot_->propsDirty = true;
    if (rebuild) {
        slot_->rebuild = true;
        slot_->world->structureDirty = true;
    }
}

void Rigidbody::setMass(float kilograms) {
    // Written as !(x > 0) rather than x <= 0 because every comparison with NaN is false, so this
    // form rejects NaN too. Infinity needs the separate test.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        Log::warning("Rigidbody on '" + gameObject().path() + "': mass " + std::to_string(kilograms) +
                     " is not above 0; keeping " + std::to_string(mass_));
        return;
    }
    mass_ = kilograms;
    markDirty(false);
}

void Rigidbody::setDrag(float perSecond) {
    if (!(perSecond >= 0.0f) || !std::isfinite(perSecond)) {
        Log::warning("Rigidbody on '" + gameObject().path() + "': drag must be 0 or more; keeping " + std::to_string(drag_));
        return;
    }
    drag_ = perSecond;
    markDirty(false);
}

void Rigidbody::setAngularDrag(float perSecond) {
    if (!(perSecond >= 0.0f) || !std::isfinite(perSecond)) {
        Log::warning("Rigidbody on '" + gameObject().path() + "': angular drag must be 0 or more; keeping " +
                     std::to_string(angularDrag_));
        return;
    }
    angularDrag_ = perSecond;
    markDirty(false);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    markDirty(true);
}

void Rigidbody::setUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    markDirty(false);
    // A sleeping body is not simulated, so without this a body at rest in mid-air would stay there
    // after gravity is turned on.
    if (slot_) slot_->body->activate(true);
}

void Rigidbody::setConstraints(int bits) {
    // Drops bits outside the six axes: FreezeAll is 126, so 127 is stored as 126.
    constraints_ = bits & RigidbodyConstraints::FreezeAll;
    markDirty(false);
    if (slot_ && !kinematic_) {
        btRigidBody& b = *slot_->body;
        // Removes the speed the body already has along axes that have just been frozen; otherwise
        // it would carry that motion on.
        b.setLinearVelocity(b.getLinearVelocity() * toBt(linearMask(constraints_)));
        b.setAngularVelocity(b.getAngularVelocity() * toBt(angularMask(constraints_)));
    }
}

glm::vec3 Rigidbody::velocity() const { return slot_ ? toGlm(slot_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (!checkVector(v, *this, "velocity")) return;
    // The masked value is stored even for a kinematic body, but goes no further there. With
    // FreezePositionY, (3, 5, 0) becomes (3, 0, 0).
    velocity_ = v * linearMask(constraints_);
    if (!slot_ || kinematic_) return;
    slot_->body->setLinearVelocity(toBt(velocity_));
    // Setting a velocity does not wake a Bullet body by itself, and a sleeping one would not move.
    slot_->body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return slot_ ? toGlm(slot_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (!checkVector(w, *this, "angular velocity")) return;
    angularVelocity_ = w * angularMask(constraints_);
    if (!slot_ || kinematic_) return;
    slot_->body->setAngularVelocity(toBt(angularVelocity_));
    slot_->body->activate(true);
}

glm::vec3 Rigidbody::position() const {
    return slot_ ? toGlm(slot_->body->getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return slot_ ? toGlm(slot_->body->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (kinematic_ || !checkVector(force, *this, "force")) return;
    const glm::vec3 mask = linearMask(constraints_);
    if (!slot_) {
        // Out of the simulation (inactive object): instant changes still count once it is back.
        if (mode == ForceMode::Impulse) velocity_ += force / mass_ * mask;
        // Force and Acceleration act over a step, so without a body they have nothing to act on
        // and are dropped.
        if (mode == ForceMode::VelocityChange) velocity_ += force * mask;
        return;
    }
    btRigidBody& b = *slot_->body;
    switch (mode) {
    case ForceMode::Force: b.applyCentralForce(toBt(force)); break;
    // Bullet divides a force by the mass, so multiplying by it first cancels out: 3 m/s² on 2 kg
    // is applied as 6 N.
    case ForceMode::Acceleration: b.applyCentralForce(toBt(force * mass_)); break;
    // Instant changes use the mass as set now, even before the next step applies it to Bullet.
    case ForceMode::Impulse: b.setLinearVelocity(b.getLinearVelocity() + toBt(force / mass_ * mask)); break;
    case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + toBt(force * mask)); break;
    }
    b.activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    addForce(rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    // Both vectors are checked before anything is applied, so a bad point cannot leave the body
    // pushed but not turned.
    if (kinematic_ || !checkVector(force, *this, "force") || !checkVector(worldPoint, *this, "force position")) return;
    // Does the linear part and also wakes the body, which is why no activate call follows the
    // torque below.
    addForce(force, mode);
    if (!slot_) return;
    const glm::vec3 arm = worldPoint - position();
    // Frozen position axes are masked out first, so a push along one of them gives no turn either.
    // An arm of (1, 0, 0) and a force of (0, 10, 0) give a torque of (0, 0, 10).
    const glm::vec3 turn = glm::cross(arm, force * linearMask(constraints_));
    btRigidBody& b = *slot_->body;
    switch (mode) {
    case ForceMode::Force: b.applyTorque(toBt(turn)); break;
    // Inertia grows in proportion to mass, so scaling by the mass makes the turn independent of
    // it, though still dependent on the body's shape.
    case ForceMode::Acceleration: b.applyTorque(toBt(turn * mass_)); break;
    case ForceMode::Impulse: b.applyTorqueImpulse(toBt(turn)); break;
    case ForceMode::VelocityChange: b.applyTorqueImpulse(toBt(turn * mass_)); break;
    }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (kinematic_ || !checkVector(torque, *this, "torque")) return;
    const glm::vec3 mask = angularMask(constraints_);
    if (!slot_) {
        // Only a direct change of angular velocity can be kept here; an Impulse would need the
        // inertia, which this class does not hold.
        if (mode == ForceMode::VelocityChange) angularVelocity_ += torque * mask;
        return;
    }
    btRigidBody& b = *slot_->body;
    switch (mode) {
    case ForceMode::Force: b.applyTorque(toBt(torque)); break;
    case ForceMode::Acceleration: slot_->angularAcceleration += torque; break; // inertia ignored, over the next step
    case ForceMode::Impulse: b.applyTorqueImpulse(toBt(torque)); break;
    case ForceMode::VelocityChange: b.setAngularVelocity(b.getAngularVelocity() + toBt(torque * mask)); break;
    }
    b.activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    addTorque(rotation() * localTorque, mode);
}

void Rigidbody::movePosition(const glm::vec3& worldPosition) {
    // Only records the target, so a later call replaces an earlier one that has not been used yet.
    if (checkVector(worldPosition, *this, "movePosition target")) moveTarget_ = worldPosition;
}

void Rigidbody::moveRotation(const glm::quat& worldRotation) {
    // The squared length must exceed 1e-12, a length of about 1e-6, since a quaternion near zero
    // has no usable direction to normalize. Unusable input is ignored without a warning and any
    // earlier target stays.
    if (std::isfinite(worldRotation.x) && std::isfinite(worldRotation.y) && std::isfinite(worldRotation.z) &&
        std::isfinite(worldRotation.w) && glm::dot(worldRotation, worldRotation) > 1e-12f)
        moveRotationTarget_ = glm::normalize(worldRotation);
}

void Rigidbody::sleep() {
    if (kinematic_) return;
    // A body outside the Bullet world cannot be put to sleep yet, so the wish is remembered;
    // isSleeping reports it meanwhile and wakeUp cancels it.
    if (!slot_ || !slot_->inWorld) {
        sleepAsked_ = true;
        return;
    }
    btRigidBody& b = *slot_->body;
    // Cleared first so that the body does not resume its old motion when something wakes it.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    sleepAsked_ = false;
    if (slot_) slot_->body->activate(true);
}

bool Rigidbody::isSleeping() const {
    if (kinematic_) return false;
    if (!slot_ || !slot_->inWorld) return sleepAsked_;
    return !slot_->body->isActive();
}

// Values go through the setters, so they get the same checks, masks and dirty flags as calls from
// code. Constraints come before the velocities, so a visitor that assigns in this order has them
// masked by the new bits.
void Rigidbody::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v.property<float>("mass", [this] { return mass_; }, [this](float m) { setMass(m); }, FieldRule::range(1e-3, 1e6));
    v.property<float>("drag", [this] { return drag_; }, [this](float d) { setDrag(d); }, FieldRule::range(0, 1e3));
    v.property<float>("angularDrag", [this] { return angularDrag_; }, [this](float d) { setAngularDrag(d); }, FieldRule::range(0, 1e3));
    v.property<bool>("isKinematic", [this] { return kinematic_; }, [this](bool k) { setKinematic(k); });
    v.property<bool>("useGravity", [this] { return useGravity_; }, [this](bool g) { setUseGravity(g); });
    v.property<int>("constraints", [this] { return constraints_; }, [this](int c) { setConstraints(c); },
                       FieldRule::range(0, RigidbodyConstraints::FreezeAll));
    v.property<glm::vec3>("velocity", [this] { return velocity(); }, [this](glm::vec3 vel) { setVelocity(vel); },
                             kSpeedLimit);
    v.property<glm::vec3>("angularVelocity", [this] { return angularVelocity(); },
                          [this](glm::vec3 w) { setAngularVelocity(w); }, kSpeedLimit);
}

// Joining uses the system directly, while leaving looks it up and accepts null, in which case
// there is nothing to be removed from.
void Rigidbody::onLiveChanged(bool live) {
    World& world = gameObject().world();
    if (live)
        world.system<PhysicsWorld>().addBody(*this);
    else if (auto* physics = world.findSystem<PhysicsWorld>())
        physics->removeBody(*this);
}

} // namespace engine
