/*
 * Runs a cannon as a repeating routine that borrows balls from the tagged pool instead of creating
 * them. start() launches the routine, which fires at once and then waits two seconds between
 * shots, and onDisable() stops it. BallPar stands apart from that loop and makes its effect from a
 * template.
 */
#include "game/Player/Ballpooling.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "game/Player/B_ObjectPooler.h"

using namespace engine;

void Ballpooling::start() {
    if (!Canon) {
        Log::errorOnce("Ballpooling.Canon", "Ballpooling: Canon not assigned; the cannon does not fire");
        setEnabled(false);
        return;
    }
    _shooting = startRoutine(Shoot());
}

void Ballpooling::onDisable() {
    stopRoutine(_shooting);
}

Routine Ballpooling::Shoot() {
    for (;;) {
        Fire();
        co_await WaitSeconds(2.0);
    }
}

void Ballpooling::Fire() {
    // The muzzle and pool are looked up again for each shot, so losing either skips the shot while
    // the routine keeps running.
    GameObject* muzzle = Canon.get();
    B_ObjectPooler* pool = B_ObjectPooler::instance.get();
    if (!muzzle) return;
    if (!pool) {
        Log::errorOnce("Ballpooling.pool",
                       "Ballpooling: no B_ObjectPooler in the scene; the cannon does not fire");
        return;
    }
    GameObject* ball =
        pool->SpawnFromPool("ball", muzzle->transform().position(), muzzle->transform().rotation());
    if (!ball) return;
    // Null when the ball has no Rigidbody: it is then placed at the muzzle but not pushed.
    rb = ball->getComponent<Rigidbody>();
    // A reused ball keeps its velocity: the push adds to it.
    if (Rigidbody* body = rb.get()) body->addForce(muzzle->transform().forward() * x, ForceMode::Force);
    Log::debug("BallToSpawn");
}

GameObject* Ballpooling::BallPar(const glm::vec3& point) {
    GameObject* effect = Instantiate::fromTemplate(ballParticle);
    if (effect) {
        effect->transform().setPosition(point);
        // glm takes w first here, so this is the identity rotation.
        effect->transform().setRotation(glm::quat(1, 0, 0, 0));
    }
    return effect;
}

void Ballpooling::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Canon", Canon);
    v("ballParticle", ballParticle);
    v("rb", rb);
    v("x", x);
}
