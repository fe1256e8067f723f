/*
 * Looks up the Enemy on the state's own object, afresh on each call.
 */
#include "game/Enemies/AttackingState.h"

#include "game/Enemies/Enemy.h"

Enemy* AttackingState::enemy() const { return gameObject().getComponent<Enemy>(); }
