/*
 * Decides what happens when something enters the baby's trigger: props are knocked over, a toy is
 * picked up, and a carried toy is delivered at an object tagged TargetMission. SodaCans is the
 * state that switches between picking up and delivering. start() has to find the movement
 * component first, since the other steps talk to it by name.
 */
#include "game/Player/AlliesPickUps.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/LateBound.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/GameSCripts/UIManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/CarryPose.h"
#include "game/Player/PickupCommon.h"

using namespace engine;

void AlliesPickUps::start() {
    // A preset reference is kept only if its object has an AIMovement. Otherwise the search climbs
    // from this object, and the nearest match wins.
    if (!iMovement || !LateBound::component(&iMovement->gameObject(), "AIMovement")) iMovement = nullptr;
    for (Transform* t = &transform(); t && !iMovement; t = t->parent())
        iMovement = LateBound::component(&t->gameObject(), "AIMovement");
    if (!iMovement)
        Log::errorOnce("AlliesPickUps.AIMovement",
                       "AlliesPickUps: no AIMovement on " + gameObject().path() + " or its parents");
}

Component* AlliesPickUps::Movement() {
    return iMovement.get();
}

void AlliesPickUps::onTriggerEnter(Collider& other) {
    if (!CanPick) return;
    GameObject& o = other.owner();
    if (const char* effect = CarryPose::PropEffect(o.tag())) KnockOver(o, effect);

    // With a toy in hand, anything but the delivery point is ignored, so a second toy cannot
    // replace the first. Props were handled above and fall over either way.
    if (GameObject* toy = SodaCans.get()) {
        if (!o.compareTag("TargetMission")) return;
        LateBound::write(Movement(), "ToyHunger", false);
        // Frees the hands for the next toy; the local pointer still names this one for the
        // delivery.
        SodaCans = nullptr;
        PickupCommon::Deliver(o, *toy);
        return;
    }
    if (!CarryPose::ForTag(o.tag())) return;
    HeadHome(o);
    PickupCommon::Carry(gameObject(), o, true);
}

// A missing animator, pool, HUD or level manager only skips its own part; the prop is deactivated
// regardless.
void AlliesPickUps::KnockOver(GameObject& prop, const char* effect) {
    Component* movement = Movement();
    GameObject& baby = movement ? movement->gameObject() : gameObject();
    if (Animator* a = baby.getComponentInChildren<Animator>()) a->setTrigger("AttackTrigger");
    LateBound::call(movement, "EnemyAgentStop");
    if (B_ObjectPooler* pool = B_ObjectPooler::instance.get()) {
        if (GameObject* fx = pool->SpawnFromPool(effect, baby.transform().position() + glm::vec3(0, 1, 0),
                                                 glm::quat(1, 0, 0, 0)))
            fx->transform().setParent(nullptr);
    } else {
        Log::errorOnce("AlliesPickUps.pool",
                       "AlliesPickUps: no B_ObjectPooler in the scene; knocks show no effect");
    }
    prop.setActive(false);
    if (UIManager* hud = UIManager::Instance.get()) hud->UpdateDesCounter(0);
    if (LvlManager* level = LvlManager::Instance.get())
        level->DesCoollector(1);
    else
        Log::errorOnce("AlliesPickUps.LvlManager",
                       "AlliesPickUps: no LvlManager in the scene; the prop is not counted");
}

// AIMovement's bindable PickedUp takes the toy from SodaCans, so the toy is stored first.
void AlliesPickUps::HeadHome(GameObject& toy) {
    SodaCans = toy.handle();
    LateBound::call(Movement(), "PickedUp", "true");
}

void AlliesPickUps::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("SodaCans", SodaCans);
    v("iMovement", iMovement);
    v("CanPick", CanPick);
}
