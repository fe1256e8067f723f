#pragma once

// The physics view's segments are what the renderer's debug pass draws. Physics makes them, so the
// record lives with it (engine/physics/PhysicsWorld.h: from, to, colour); this header is where
// render code picks it up.
#include "engine/physics/PhysicsWorld.h"
