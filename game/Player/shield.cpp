/*
 * Reacts to what the character touches: a speed ball shows the shield for a while, and a smashable
 * prop starts a timed smash. onTriggerEnter chooses the routine, and AttackFun plays the smash in
 * two halves: it counts the prop and starts the animation, then hides the prop with a sound and an
 * effect when the blow lands. `CloseRun` is raised when a smash begins and `_smashes` counts those
 * still playing, so onDisable can tell whether there is a flag to clear.
 */
#include "game/Player/shield.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/UIManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/CarryPose.h"
#include "game/Player/PlayerRunStats.h"
#include "game/Player/SmashReaction.h"

using namespace engine;

namespace {
constexpr const char* kSmashEffects[] = {"DestroyProps", "BenchProps", "BinsParticles"};
}

void shield::onTriggerEnter(Collider& other) {
    GameObject& o = other.owner();
    if (o.compareTag("SpeedBall")) {
        if (GameObject* box = BoxObj.get()) box->setActive(false);
        startRoutine(Shielding());
    }
    int number = 0;
    if (CarryPose::PropEffect(o.tag(), &number)) {
        // The prop's box collider is what keeps it from counting twice; a prop without one has the
        // touched collider switched off instead.
        if (!o.getComponent<BoxCollider>()) {
            Log::warningOnce("shield.box." + o.name(),
                             "shield: the prop " + o.path() + " has no BoxCollider");
            other.setEnabled(false);
        }
        // The smash outlasts this contact, so it gets a handle, which reads as null once the prop
        // is gone.
        startRoutine(AttackFun(o.handle(), number));
    }
}

Routine shield::Shielding() {
    if (GameObject* p = ShieldParticle.get()) p->setActive(true);
    co_await WaitSeconds(4.0);
    if (GameObject* p = ShieldParticle.get()) p->setActive(false);
}

Routine shield::AttackFun(Handle<GameObject> other, int number) {
    CloseRun = true;
    ++_smashes;
    PlayerRunStats::Count(gameObject(), &PlayerRunStats::props);
    if (GameObject* prop = other.get())
        if (BoxCollider* box = prop->getComponent<BoxCollider>()) box->setEnabled(false);
    Log::debug("AttackFunCalled");
    if (UIManager* hud = UIManager::Instance.get())
        hud->UpdateDesCounter(0);
    else
        Log::errorOnce("shield.UIManager", "shield: no UIManager in the scene");
    if (LvlManager* level = LvlManager::Instance.get())
        level->DesCoollector(1);
    else
        Log::errorOnce("shield.LvlManager", "shield: no LvlManager in the scene; the smash is not counted");
    if (Animator* a = GoatAnimator.get()) a->setTrigger("AttackTrigger");
    if (SmashReaction* r = gameObject().getComponentInParent<SmashReaction>()) r->Begin(other);

    co_await WaitRealtime(0.6);

    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("BoxHit");
    if (SmashReaction* r = gameObject().getComponentInParent<SmashReaction>()) r->Hit();
    // The prop may have gone during the wait. The sound and the hit reaction still play then, but
    // no effect is spawned, as its position comes from the prop.
    if (GameObject* prop = other.get()) {
        // The number indexes kSmashEffects: 2 gives "BinsParticles", while 3 or -1 falls back to
        // "DestroyProps".
        const char* effect = kSmashEffects[number >= 0 && number < 3 ? number : 0];
        if (B_ObjectPooler* pool = B_ObjectPooler::instance.get()) {
            if (GameObject* fx = pool->SpawnFromPool(
                    effect, prop->transform().position() + glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0)))
                fx->transform().setParent(nullptr);
        } else {
            Log::errorOnce("shield.pool", "shield: no B_ObjectPooler in the scene; smashes show no effect");
        }
        prop->setActive(false);
    }

    co_await WaitRealtime(0.6);

    // The first smash to end lets the character go, even while a later one still plays.
    CloseRun = false;
    // The check keeps the count from going below zero.
    if (_smashes > 0) --_smashes;
}

void shield::onDisable() {
    // Deactivation ends the smashes mid-way; the process-wide flag must not stay set for the next level.
    if (_smashes > 0 && !gameObject().activeInHierarchy()) {
        CloseRun = false;
        _smashes = 0;
    }
}

void shield::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("BoxObj", BoxObj);
    v("ShieldParticle", ShieldParticle);
    v("GoatAnimator", GoatAnimator);
    v("_smashes", _smashes);
}
