/*
 * Handles both ends of a toy's trip: Carry hangs it under a carrier in the pose found by its tag,
 * and Deliver hands it to the home point and reports it to the level. Neither keeps any state, so
 * the caller has to remember which toy is held.
 */
#include "game/Player/PickupCommon.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/Player/CarryPose.h"
#include "game/Player/HomeTrigger.h"
#include "game/Player/RandomizeSkin.h"

using namespace engine;

void PickupCommon::Play(const std::string& sound) {
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound(sound);
}

void PickupCommon::Deliver(GameObject& home, GameObject& toy) {
    if (HomeTrigger* trigger = home.getComponent<HomeTrigger>()) {
        trigger->Home(&toy);
    } else {
        // A bare volume tagged "TargetMission": the toy still counts and lies at the point itself.
        Log::errorOnce("PickUps.HomeTrigger." + home.path(),
                       "PickUps: the home point " + home.path() +
                           " has no HomeTrigger; toys are laid at the point");
        // Parent first, world position second: the toy ends on the point whatever the change of
        // parent did to its transform.
        toy.transform().setParent(&home.transform());
        toy.transform().setPosition(home.transform().position());
    }
    // Reached on both branches. Each call adds 1, so a toy must be delivered once only.
    Play("Homedone");
    if (LvlManager* level = LvlManager::Instance.get())
        level->ToyCollector(1);
    else
        Log::errorOnce("PickUps.LvlManager", "PickUps: no LvlManager in the scene; the toy is not counted");
}

void PickupCommon::Carry(GameObject& carrier, GameObject& toy, bool byAlly) {
    const CarryPose* pose = CarryPose::ForTag(toy.tag());
    // A tag without a pose leaves the toy untouched: no new parent, no sound.
    if (!pose) return;
    toy.transform().setParent(&carrier.transform());
    Play(byAlly ? pose->allySound : pose->playerSound);
    RandomizeSkin* skin = toy.getComponent<RandomizeSkin>();
    if (!skin) {
        Log::warningOnce("PickUps.RandomizeSkin." + toy.name(),
                         "PickUps: the toy " + toy.path() + " has no RandomizeSkin; it is carried as it is");
        toy.transform().setLocalPosition(pose->position);
        toy.transform().setLocalEulerAngles(pose->rotation);
        return;
    }
    if (GameObject* fx = skin->ParEffect.get()) fx->setActive(false);
    skin->PickedDone(pose->position, pose->rotation);
}
