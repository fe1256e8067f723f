#include "game/Player/SpeedBall.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Player/PlayerRunStats.h"

void SpeedBall::onTriggerEnter(engine::Collider& other) {
    // The hands and the shield volume may both come in within one step: the ball goes once.
    if (!other.owner().compareTag("Player") || !gameObject().activeInHierarchy()) return;
    PlayerRunStats::Count(other.owner(), &PlayerRunStats::speedballs);
    gameObject().setActive(false);
}
