/*
 * Enters the pickup side of the game in the component registry, tying each C++ type to a string
 * name. Where a type has functions or static fields to be reached by name, they are chained onto
 * its entry. The whole list is added in one call, and a repeated call on the same registry leaves
 * it unchanged.
 */
#include "game/Player/RegisterPickups.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Player/AlliesPickUps.h"
#include "game/Player/AttackAnimationController.h"
#include "game/Player/AutoDestructor.h"
#include "game/Player/AutoDestructorFX.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/BabyLaugh.h"
#include "game/Player/BallPool.h"
#include "game/Player/Ballpooling.h"
#include "game/Player/BloodController.h"
#include "game/Player/Collectible.h"
#include "game/Player/HomeTrigger.h"
#include "game/Player/InvisiblePlayer.h"
#include "game/Player/PlayerCollections.h"
#include "game/Player/PlayerPickUps.h"
#include "game/Player/PlayerRunStats.h"
#include "game/Player/RagdollController.h"
#include "game/Player/RandomizeSkin.h"
#include "game/Player/SpeedBall.h"
#include "game/Player/ToyDetector.h"
#include "game/Player/coin.h"
#include "game/Player/destroyMe.h"
#include "game/Player/shield.h"

void registerPickups(engine::ComponentRegistry& r) {
    // One name stands for the whole list: B_ObjectPooler is the first entry added below, so
    // finding it is taken to mean that an earlier call has run. If that entry is renamed, this
    // check must change with it.
    if (r.find("B_ObjectPooler")) return; // once per process

    // Effect pools.
    r.add<B_ObjectPooler>("B_ObjectPooler").staticField("instance", &B_ObjectPooler::instance);
    r.add<Ballpooling>("Ballpooling").method("Fire", &Ballpooling::Fire);
    r.add<BallPool>("BallPool").method("GetBall", &BallPool::GetBall);

    // Effect timers and toy looks.
    r.add<destroyMe>("destroyMe");
    r.add<RandomizeSkin>("RandomizeSkin");
    r.add<BabyLaugh>("BabyLaugh").method("BabyLgh", &BabyLaugh::BabyLgh);
    // The class is empty, but the entry still matters: objects that carry the component need its
    // name to be known when they load.
    r.add<RagdollController>("RagdollController");
    r.add<BloodController>("BloodController");
    r.add<AutoDestructor>("AutoDestructor");
    r.add<AutoDestructorFX>("AutoDestructorFX");
    r.add<AttackAnimationController>("AttackAnimationController");

    // Power-ups and prop smashing.
    r.add<InvisiblePlayer>("InvisiblePlayer")
        .method("Invisibility", &InvisiblePlayer::Invisibility)
        .staticField("Instance", &InvisiblePlayer::Instance);
    // A static field belongs to the class and not to one shield, so it is registered here by its
    // address.
    r.add<shield>("shield").staticField("CloseRun", &shield::CloseRun);
    r.add<SpeedBall>("SpeedBall");

    // Pickups and collectibles.
    r.add<PlayerPickUps>("PlayerPickUps").method("PickThings", &PlayerPickUps::PickThings);
    r.add<AlliesPickUps>("AlliesPickUps");
    r.add<HomeTrigger>("HomeTrigger");
    r.add<ToyDetector>("ToyDetector");
    r.add<coin>("coin");
    r.add<Collectible>("Collectible");
    r.add<PlayerCollections>("PlayerCollections");
    // No counter function is bound by name, since the pickups call PlayerRunStats::Count directly
    // from C++.
    r.add<PlayerRunStats>("PlayerRunStats");
}
