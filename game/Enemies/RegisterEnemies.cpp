#include "game/Enemies/RegisterEnemies.h"

#include "engine/scene/ComponentRegistry.h"

void registerEnemies(engine::ComponentRegistry& r) { (void)r; }
