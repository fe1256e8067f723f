/*
 * Moves a character between its animated pose and a set of physics bodies, and writes the mix back
 * to the animated parts. bind() checks the whole bone list, records how each body sits on its part
 * and builds the joints; until it succeeds, fixedUpdate() and lateUpdate() do nothing. Each fixed
 * step then either drives the bodies after the parts or solves the joints of a loose ragdoll,
 * depending on loose_. lateUpdate() moves the blend weight, closes the joints and poses the parts.
 * The vectors bones, bound and scratch_ share one index, which the joints also use to name their
 * two bodies.
 */
#include "engine/packages/RagdollMixer.h"

#include "engine/animation/PoseRig.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kTeleportDistance = 2.0f; // a bone this far behind its part jumps instead of flying there
constexpr float kMaxBoneSpeed = 40.0f;    // m/s; a hard hit must not fling a limb off the map
constexpr float kInertiaPerKilogram = 0.06f; // m²: a limb-sized capsule's share, a little stiff

// The turn from `from` to `to` as a rotation vector (axis × angle, radians).
glm::vec3 turnBetween(const glm::quat& from, const glm::quat& to) {
    glm::quat d = to * glm::inverse(from);
    // q and -q are the same rotation, so a negative w is flipped to take the shorter way: w = -0.5
    // means 240°, its negation 120° about the opposite axis.
    if (d.w < 0.0f) d = -d;
    const float s = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    // With almost no turn the axis is undefined, and dividing by s would blow up.
    if (s < 1e-6f) return glm::vec3(0.0f);
    // Rounding can push w just above 1, where acos gives NaN, hence the min.
    return glm::vec3(d.x, d.y, d.z) / s * (2.0f * std::acos(std::min(1.0f, d.w)));
}

glm::vec3 clampLength(const glm::vec3& v, float most) {
    const float length = glm::length(v);
    // A zero vector fails the comparison for any limit of 0 or more, so there is no division by
    // zero.
    return length > most ? v * (most / length) : v;
}

} // namespace

void RagdollBone::visitFields(FieldVisitor& v) {
    v("part", part);
    v("body", body);
    v("parent", parent);
}

void RagdollMixer::start() { bind(); }

// Reads the offsets, joint anchors and rest turns from where parts and bodies stand at this
// moment, so it must run while they are still in their matching rest pose. tried_ is set before
// the checks, so a setup that fails is not tried again.
void RagdollMixer::bind() {
    if (bound_ || tried_) return;
    tried_ = true;
    const std::string where = gameObject().path();
    if (bones.empty()) {
        Log::errorOnce("RagdollMixer.bones." + where, "RagdollMixer: no bones on " + where + "; it stays animated");
        return;
    }
    // Results gather in a local list, so a return on a bad bone leaves bound empty and no body
    // reparented.
    std::vector<Bound> found(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const RagdollBone& b = bones[i];
        Transform* part = PoseRig::findPart(transform(), b.part);
        GameObject* body = b.body.get();
        Rigidbody* rb = body ? body->getComponent<Rigidbody>() : nullptr;
        // The root has a negative parent and each later bone names an earlier index. pose() relies
        // on this order to have a parent's result ready before its child's.
        const bool parentOk = i == 0 ? b.parent < 0 : (b.parent >= 0 && static_cast<size_t>(b.parent) < i);
        if (!part || !rb || !parentOk) {
            Log::errorOnce("RagdollMixer.bone." + where + "." + std::to_string(i),
                           "RagdollMixer: bone " + std::to_string(i) + " of " + where + " needs " +
                               (!part ? "a part named \"" + b.part + "\"" : !rb ? std::string("a body with a Rigidbody")
                                                                               : std::string("a parent listed before it")) +
                               "; it stays animated");
            return;
        }
        Bound& k = found[i];
        k.part = &part->gameObject();
        k.rb = rb;
        const glm::quat partRotation = part->rotation();
        // Both offsets are in the part's frame: body rotation = part rotation * offsetRotation,
        // and body position = part position + part rotation * offsetPosition. drive() applies them
        // forwards, worldOfPart() backwards.
        k.offsetRotation = glm::inverse(partRotation) * body->transform().rotation();
        k.offsetPosition = glm::inverse(partRotation) * (body->transform().position() - part->position());
        k.animLocalPosition = part->localPosition();
        k.animLocalRotation = part->localRotation();
        // A 2 kg bone gets 1 / (2 * 0.06), about 8.33. The mass must not be zero.
        k.inverseInertia = 1.0f / (rb->mass() * kInertiaPerKilogram);
    }
    for (size_t i = 1; i < bones.size(); ++i) {
        const Transform* parentPart = found[size_t(bones[i].parent)].part->transform().parent() == nullptr
                                          ? nullptr
                                          : &found[size_t(bones[i].parent)].part->transform();
        // pose() chains a child's local pose straight onto its parent bone's result, so a
        // transform in between would be left out of the sum.
        if (found[i].part->transform().parent() != parentPart) {
            Log::errorOnce("RagdollMixer.hierarchy." + where,
                           "RagdollMixer: part \"" + bones[i].part + "\" of " + where + " is not a child of \"" +
                               bones[size_t(bones[i].parent)].part + "\"; it stays animated");
            return;
        }
    }

    jointList_.clear();
    for (size_t i = 1; i < bones.size(); ++i) {
        const auto p = static_cast<size_t>(bones[i].parent);
        const Transform& pb = found[p].rb->transform();
        const Transform& cb = found[i].rb->transform();
        const glm::vec3 pivot = found[i].part->transform().position(); // each part's pivot is its joint
        RagdollJoint j;
        j.parent = static_cast<int>(p);
        j.child = static_cast<int>(i);
        // The same pivot is stored in both bodies' own frames; the joint is closed when the two
        // anchors meet in the world. With an unturned parent body at height 1.0 and the pivot at
        // 1.5, parentAnchor is (0, 0.5, 0).
        j.parentAnchor = glm::inverse(pb.rotation()) * (pivot - pb.position());
        j.childAnchor = glm::inverse(cb.rotation()) * (pivot - cb.position());
        // The child's rotation as seen from the parent body at rest.
        j.restTurn = glm::inverse(pb.rotation()) * cb.rotation();
        jointList_.push_back(j);
    }

    // The bones leave the character, so that moving it (or its physics) never drags them along.
    Transform* home = transform().parent();
    for (Bound& k : found) k.rb->transform().setParent(home, true);
    bound = std::move(found);
    bound_ = true;

    PhysicsWorld& physics = gameObject().world().system<PhysicsWorld>();
    // The loop covers poseLayer itself too, so animated bones don't touch each other either. These
    // settings belong to the world's physics, not to this one character.
    for (int layer = 0; layer < PhysicsWorld::kLayerCount; ++layer) physics.setLayerCollision(poseLayer, layer, false);
    physics.setLayerCollision(ragdollLayer, ragdollLayer, false);
    // Layer 0 also holds the ground, so switching off that pair would drop the ragdoll through the
    // floor; the character gets a warning instead.
    if (gameObject().layer() != 0)
        physics.setLayerCollision(ragdollLayer, gameObject().layer(), false);
    else
        Log::warningOnce("RagdollMixer.layer." + where,
                         "RagdollMixer: " + where + " is on layer 0 with the ground; its fallen ragdoll will push it");
    loose_ = true; // so that setLoose below applies the animated settings
    setLoose(false);
}

// Going to "dead" loosens the bones at once. Going back to "default" only changes the goal of the
// blend: the bones stay loose until lateUpdate() has brought the weight down to 0.
void RagdollMixer::transitionToState(const std::string& state) {
    if (state != kDefault && state != kDead) {
        Log::warningOnce("RagdollMixer.state." + state, "RagdollMixer: no state \"" + state + "\" (\"default\" or \"dead\")");
        return;
    }
    if (state == state_) return;
    state_ = state;
    if (state_ == kDead) setLoose(true);
}

void RagdollMixer::setLoose(bool loose) {
    // lateUpdate() asks for false on each frame spent at weight 0 in "default"; without this
    // return the bodies would be woken each time.
    if (loose == loose_) return;
    loose_ = loose;
    for (Bound& k : bound) {
        Rigidbody* rb = k.rb.get();
        if (!rb) continue;
        rb->gameObject().setLayer(loose ? ragdollLayer : poseLayer);
        rb->setUseGravity(loose);
        // solveJoints() and closeJoints() pass over sleeping bodies, so a bone must be awake to
        // take part in the fall.
        rb->wakeUp();
    }
}

Rigidbody* RagdollMixer::rootBoneRigidbody() const { return bound.empty() ? nullptr : bound[0].rb.get(); }

glm::vec3 RagdollMixer::rootBonePosition() const {
    const Rigidbody* rb = rootBoneRigidbody();
    return rb ? rb->transform().position() : transform().position();
}

glm::quat RagdollMixer::rootBoneRotation() const {
    const Rigidbody* rb = rootBoneRigidbody();
    return rb ? rb->transform().rotation() : transform().rotation();
}

void RagdollMixer::fixedUpdate() {
    if (!bound_) return;
    if (loose_)
        solveJoints(Time::fixedDeltaTime());
    else
        drive(Time::fixedDeltaTime());
}

// Sets the velocity that covers the remaining distance in one step: 0.1 m at dt 0.02 gives 5 m/s.
// A gap of 1 m would need 50 m/s, is cut to 40, and takes more than one step. dt must be above
// zero.
void RagdollMixer::drive(float dt) {
    for (Bound& k : bound) {
        Rigidbody* rb = k.rb.get();
        GameObject* part = k.part.get();
        if (!rb || !part) continue;
        const glm::quat partRotation = part->transform().rotation();
        const glm::vec3 target = part->transform().position() + partRotation * k.offsetPosition;
        const glm::quat targetRotation = partRotation * k.offsetRotation;
        const glm::vec3 position = rb->position();
        if (glm::length(target - position) > kTeleportDistance) {
            rb->transform().setPosition(target);
            rb->transform().setRotation(targetRotation);
            // The old speed is cleared so that the bone does not fly on from the place it jumped
            // to.
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
            continue;
        }
        rb->setVelocity(clampLength((target - position) / dt, kMaxBoneSpeed));
        rb->setAngularVelocity(turnBetween(rb->rotation(), targetRotation) / dt);
    }
}

void RagdollMixer::readBodies() {
    // Keeps one slot per bone, even for a lost body, because the joints address these states by
    // bone index.
    scratch_.resize(bound.size());
    for (size_t i = 0; i < bound.size(); ++i) {
        Rigidbody* rb = bound[i].rb.get();
        RagdollBodyState& s = scratch_[i];
        if (!rb) {
            s = RagdollBodyState{}; // a missing bone holds still and pulls nothing
            continue;
        }
        s.position = rb->position();
        s.rotation = rb->rotation();
        s.velocity = rb->velocity();
        s.angularVelocity = rb->angularVelocity();
        s.inverseMass = 1.0f / rb->mass();
        s.inverseInertia = bound[i].inverseInertia;
    }
}

// Corrects positions only; rotations and velocities in scratch_ are not written back. It reads the
// bodies afresh because they may have moved since solveJoints().
void RagdollMixer::closeJoints() {
    readBodies();
    joints.project(jointList_, scratch_);
    for (size_t i = 0; i < bound.size(); ++i) {
        Rigidbody* rb = bound[i].rb.get();
        if (!rb || rb->isSleeping()) continue;
        // Gaps of up to a millimetre are left alone rather than moving the body for them.
        if (glm::length(scratch_[i].position - rb->position()) > 1e-3f) rb->transform().setPosition(scratch_[i].position);
    }
}

void RagdollMixer::solveJoints(float dt) {
    readBodies();
    joints.solve(jointList_, scratch_, dt);
    for (size_t i = 0; i < bound.size(); ++i) {
        Rigidbody* rb = bound[i].rb.get();
        if (!rb || rb->isSleeping()) continue; // a ragdoll at rest stays asleep
        // Only velocities go back to the bodies here; positions are left to the physics step and
        // closeJoints(). The caps are 40 m/s and 50 rad/s.
        rb->setVelocity(clampLength(scratch_[i].velocity, kMaxBoneSpeed));
        rb->setAngularVelocity(clampLength(scratch_[i].angularVelocity, 50.0f));
    }
}

void RagdollMixer::lateUpdate() {
    if (!bound_) return;
    const float goal = state_ == kDead ? 1.0f : 0.0f;
    // The weight moves linearly: with 0.35 s and a frame of 0.0175 s the step is 0.05, so a full
    // blend takes 20 frames. A blendSeconds of 0 or less finishes in one frame.
    const float step = blendSeconds > 0.0f ? Time::deltaTime() / blendSeconds : 1.0f;
    // At the goal the second branch runs, and max() holds the weight there.
    weight_ = goal > weight_ ? std::min(goal, weight_ + step) : std::max(goal, weight_ - step);
    // Joints close before pose() reads the bodies, otherwise the parts would show the gaps. The
    // bones are tightened up again only after the last blended pose is written.
    if (loose_) closeJoints();
    pose();
    if (weight_ <= 0.0f && state_ == kDefault) setLoose(false);
}

// Undoes the offsets from bind(). With no rotation, a body at height 1.2 and an offset of 0.2 put
// the part at 1.0. The body must still exist; pose() checks that first.
void RagdollMixer::worldOfPart(size_t i, glm::vec3& position, glm::quat& rotation) const {
    const Bound& k = bound[i];
    const glm::quat boneRotation = k.rb->transform().rotation();
    rotation = boneRotation * glm::inverse(k.offsetRotation);
    position = k.rb->transform().position() - rotation * k.offsetPosition;
}

void RagdollMixer::pose() {
    bool anyWritten = false;
    for (const Bound& k : bound) anyWritten = anyWritten || k.written;
    // After a blend ends, one more pass is needed at weight 0 to put the animation's pose back.
    if (weight_ <= 0.0f && !anyWritten) return; // the animation has the parts to itself

    std::vector<glm::vec3> animPosition(bound.size());
    std::vector<glm::quat> animRotation(bound.size());
    for (size_t i = 0; i < bound.size(); ++i) {
        Bound& k = bound[i];
        GameObject* part = k.part.get();
        // One lost part or body gives up the whole pose. This happens before anything is written,
        // so the loop below can use them unchecked.
        if (!part || !k.rb) return;
        Transform& t = part->transform();
        // A part the animation did not pose since this mixer wrote it (headless runs pose nothing)
        // still shows the animation's last pose, not the blend.
        if (!k.written || t.localPosition() != k.writtenPosition || t.localRotation() != k.writtenRotation) {
            k.animLocalPosition = t.localPosition();
            k.animLocalRotation = t.localRotation();
        }
        const Transform* up = t.parent();
        if (i == 0) {
            animPosition[i] = up ? up->transformPoint(k.animLocalPosition) : k.animLocalPosition;
            animRotation[i] = (up ? up->rotation() : glm::quat(1, 0, 0, 0)) * k.animLocalRotation;
        } else {
            const auto p = static_cast<size_t>(bones[i].parent);
            const glm::vec3 scale = up ? up->lossyScale() : glm::vec3(1.0f);
            // Built from the parent's animated result, not its transform, which may still hold
            // last frame's blend. The scale turns a local offset into world length: 0.5 under a
            // scale of 2 is 1 m.
            animPosition[i] = animPosition[p] + animRotation[p] * (k.animLocalPosition * scale);
            animRotation[i] = animRotation[p] * k.animLocalRotation;
        }
    }
    // Parents are written before children, since moving a parent afterwards would carry an already
    // placed child with it.
    for (size_t i = 0; i < bound.size(); ++i) {
        Bound& k = bound[i];
        Transform& t = k.part->transform();
        glm::vec3 position = animPosition[i];
        glm::quat rotation = animRotation[i];
        if (weight_ > 0.0f) {
            glm::vec3 ragPosition;
            glm::quat ragRotation;
            worldOfPart(i, ragPosition, ragRotation);
            position = glm::mix(position, ragPosition, weight_);
            rotation = glm::slerp(rotation, ragRotation, weight_);
        }
        t.setPosition(position);
        t.setRotation(rotation);
        // Read back in local form, so the next frame's exact comparison sees the stored values and
        // not a rounded conversion.
        k.writtenPosition = t.localPosition();
        k.writtenRotation = t.localRotation();
        k.written = weight_ > 0.0f; // at 0 the animation's pose is back and the parts are its own again
    }
}

// The bones are not below the character in the hierarchy, so its active state has to be passed on
// by hand.
void RagdollMixer::setBonesActive(bool active) {
    for (Bound& k : bound)
        if (Rigidbody* rb = k.rb.get()) rb->gameObject().setActive(active);
}

void RagdollMixer::onLiveChanged(bool live) {
    if (!bound_ || gameObject().world().isTearingDown()) return;
    setBonesActive(live);
}

// For the same reason the bones would outlive the character if they were not destroyed here.
void RagdollMixer::onDestroy() {
    if (gameObject().world().isTearingDown()) return;
    for (Bound& k : bound)
        if (Rigidbody* rb = k.rb.get()) gameObject().world().destroy(&rb->gameObject());
}

void RagdollMixer::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("bones", bones);
    v("blendSeconds", blendSeconds);
    v("poseLayer", poseLayer);
    v("ragdollLayer", ragdollLayer);
    v("iterations", joints.iterations);
    v("positionFix", joints.positionFix);
    v("turnStiffness", joints.turnStiffness);
    v("turnDamping", joints.turnDamping);
    v("state", state_);
    v("weight", weight_);
}

} // namespace engine
