/*
 * Turns a collision with an object tagged "Player" into a break: the intact parts are deactivated,
 * the loose pieces are handed to physics and the object is queued for destruction. The enabled
 * state of the box collider doubles as the "already broken" flag, so no separate field is kept.
 */
#include "game/Player/BreakableObjects.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

void BreakableObjects::onCollisionEnter(const Collision& collision) {
    GameObject* other = collision.object.get();
    if (!other || !other->compareTag("Player")) return;
    BoxCollider* box = gameObject().getComponent<BoxCollider>();
    // Two contacts delivered after the same step must not break it twice.
    if (box && !box->enabled()) return;

    for (auto& chunk : InActivateableChunks)
        if (GameObject* o = chunk.get()) o->setActive(false);
    for (auto& piece : Boxes) {
        GameObject* o = piece.get();
        if (!o) continue;
        // Once no longer kinematic, the piece is moved by forces and contacts. A piece without a
        // Rigidbody is reported and skipped, and the others still come loose.
        if (Rigidbody* body = o->getComponent<Rigidbody>())
            body->setKinematic(false);
        else
            Log::errorOnce("BreakableObjects.Boxes." + o->path(),
                           "BreakableObjects: piece '" + o->path() + "' has no Rigidbody");
    }
    if (box)
        box->setEnabled(false);
    else
        Log::errorOnce("BreakableObjects.box." + gameObject().path(),
                       "BreakableObjects: '" + gameObject().path() + "' has no BoxCollider");
    gameObject().world().destroy(&gameObject(), kDestroyDelay);
}

void BreakableObjects::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Boxes", Boxes);
    v("InActivateableChunks", InActivateableChunks);
}
