/*
 * Moves one toy at a time from the trigger where it is found to the trigger that takes it. The
 * SodaCans handle decides what a touch means: while it resolves, a touch can only deliver,
 * otherwise a touch can only pick up. PickThings reads the same handle but leaves it set, so the
 * toy can still be delivered after its children have been thrown.
 */
#include "game/Player/PlayerPickUps.h"

#include "engine/core/Fields.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/Player/CarryPose.h"
#include "game/Player/PickupCommon.h"
#include "game/Player/PlayerRunStats.h"

#include <vector>

using namespace engine;

void PlayerPickUps::onTriggerEnter(Collider& other) {
    GameObject& o = other.owner();
    if (GameObject* toy = SodaCans.get()) {
        if (!o.compareTag("TargetMission")) return; // one toy at a time
        // Cleared before Deliver, so the hands already count as empty during that call; `toy`
        // keeps the pointer for it.
        SodaCans = nullptr;
        PickupCommon::Deliver(o, *toy);
        PlayerRunStats::Count(gameObject(), &PlayerRunStats::toys);
        return;
    }
    if (!CarryPose::ForTag(o.tag())) return;
    PickupCommon::Carry(gameObject(), o, false);
    SodaCans = o.handle();
}

void PlayerPickUps::PickThings() {
    GameObject* toy = SodaCans.get();
    if (!toy) return;
    const glm::vec3 push = transform().forward() * 30.0f;
    const std::vector<Transform*> children = toy->transform().children(); // detaching changes the list
    for (Transform* child : children) {
        child->setParent(nullptr);
        GameObject& c = child->gameObject();
        rb = c.getComponent<Rigidbody>();
        Rigidbody* body = rb.get();
        // Read before setKinematic(false), because it decides whether the push goes now or one
        // step later.
        const bool wasKinematic = body && body->isKinematic();
        if (body) {
            body->setUseGravity(true);
            body->setKinematic(false);
        }
        if (BoxCollider* box = c.getComponent<BoxCollider>()) box->setEnabled(true);
        // A child without a body is still detached and gets its box collider enabled; it just
        // cannot be pushed.
        if (!body) continue;
        if (wasKinematic)
            startRoutine(Throw(rb, push)); // a body turning dynamic starts at rest on the next step
        else
            body->addForce(push, ForceMode::Impulse);
    }
}

Routine PlayerPickUps::Throw(Handle<Rigidbody> body, glm::vec3 impulse) {
    co_await NextFixedStep{};
    if (Rigidbody* b = body.get()) b->addForce(impulse, ForceMode::Impulse);
}

void PlayerPickUps::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("SodaCans", SodaCans);
    v("rb", rb);
}
