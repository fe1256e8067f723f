#include "game/Player/SpeedBall.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Player/PlayerRunStats.h"

void SpeedBall::onTriggerEnter(engine::Collider& other) {
    // The hands and the shield volume may both come in within one step: the ball is taken once.
    if (_taken || !other.owner().compareTag("Player")) return;
    _taken = true;
    PlayerRunStats::Count(other.owner(), &PlayerRunStats::speedballs);
    startRoutine(Vanish());
}

// Gone at the end of the frame rather than at once, so that every volume of the character touching it
// in this step (the shield among them) still hears of the touch.
engine::Routine SpeedBall::Vanish() {
    co_await engine::EndOfFrame();
    gameObject().setActive(false);
}

void SpeedBall::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_taken", _taken);
}
