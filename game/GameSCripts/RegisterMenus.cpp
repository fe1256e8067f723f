#include "game/GameSCripts/RegisterMenus.h"

#include "engine/scene/ComponentRegistry.h"

void registerMenus(engine::ComponentRegistry& r) { (void)r; }
