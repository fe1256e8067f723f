#include "game/Player/RegisterPickups.h"

#include "engine/scene/ComponentRegistry.h"

void registerPickups(engine::ComponentRegistry& r) { (void)r; }
