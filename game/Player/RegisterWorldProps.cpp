#include "game/Player/RegisterWorldProps.h"

#include "engine/scene/ComponentRegistry.h"

void registerWorldProps(engine::ComponentRegistry& r) { (void)r; }
