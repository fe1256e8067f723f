#include "game/Cutscenes/RegisterCutscenes.h"

#include "engine/scene/ComponentRegistry.h"

void registerCutscenes(engine::ComponentRegistry& r) { (void)r; }
