/*
 * Finds the run record of the character that an object belongs to and raises one of its counters.
 */
#include "game/Player/PlayerRunStats.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

PlayerRunStats* PlayerRunStats::Of(engine::GameObject& part) { return part.getComponentInParent<PlayerRunStats>(); }

// `counter` is a pointer to member, so one function serves each tally: &PlayerRunStats::toys turns
// 2 toys into 3.
void PlayerRunStats::Count(engine::GameObject& part, int PlayerRunStats::*counter) {
    if (PlayerRunStats* stats = Of(part)) ++(stats->*counter);
}

void PlayerRunStats::visitFields(engine::FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("toys", toys);
    v("props", props);
    v("coins", coins);
    v("speedballs", speedballs);
    v("health", health);
    v("collectibles", collectibles);
    v("deaths", deaths);
}
