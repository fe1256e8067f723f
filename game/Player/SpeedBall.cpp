/*
 * Switches the orb off, without destroying it, when an object tagged "Player" enters its trigger.
 */
#include "game/Player/SpeedBall.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void SpeedBall::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Player")) gameObject().setActive(false);
}
