/*
 * Enters the world props into the registry by name, both those with behaviour and those that serve
 * as markers. The first name added doubles as the sign that the batch has already run, so it must
 * not be registered anywhere else.
 */
#include "game/Player/RegisterWorldProps.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/Player/Blades.h"
#include "game/Player/BreakableObjects.h"
#include "game/Player/Catapult.h"
#include "game/Player/Helicopter.h"
#include "game/Player/ObjectID.h"
#include "game/Player/ObjectsDestroyer.h"
#include "game/Player/Rotate.h"
#include "game/Player/Rotater.h"
#include "game/Player/SM_destroyThisTimed.h"
#include "game/Player/Spinner.h"
#include "game/Player/Tile.h"
#include "game/Player/lookatcamera.h"
#include "game/Player/trampoline.h"

void registerWorldProps(engine::ComponentRegistry& r) {
    if (r.find("BreakableObjects")) return; // once per process

    r.add<BreakableObjects>("BreakableObjects");
    r.add<ObjectsDestroyer>("ObjectsDestroyer");
    r.add<Tile>("Tile");
    r.add<Rotate>("Rotate");
    r.add<Rotater>("Rotater");
    r.add<Helicopter>("Helicopter");
    // The catapult is the one prop here whose methods are reachable by name; the others are
    // registered by type alone.
    r.add<Catapult>("Catapult")
        .method("shoot", &Catapult::shoot)
        .method("enterObject", &Catapult::enterObject)
        .method("exitObject", &Catapult::exitObject)
        .method("ride", &Catapult::ride)
        .method("exitRide", &Catapult::exitRide)
        .method("shootRagdoll", &Catapult::shootRagdoll)
        .method("setInside", &Catapult::setInside)
        .method("killObject", &Catapult::killObject);

    // Markers without behaviour.
    r.add<Spinner>("Spinner");
    // Markers are registered so that objects carrying them load; some, such as Spinner and
    // trampoline, still hold fields.
    r.add<Blades>("Blades");
    r.add<trampoline>("trampoline");
    r.add<ObjectID>("ObjectID");
    r.add<SM_destroyThisTimed>("SM_destroyThisTimed");
    r.add<lookatcamera>("lookatcamera");
}
