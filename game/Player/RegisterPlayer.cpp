#include "game/Player/RegisterPlayer.h"

#include "engine/scene/ComponentRegistry.h"

void registerPlayer(engine::ComponentRegistry& r) { (void)r; }
