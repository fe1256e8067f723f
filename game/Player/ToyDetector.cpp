/*
 * Points an arrow at the tagged object closest to the player. The target list is rebuilt from the
 * world each frame, so a toy whose detector was switched off on pickup drops out by itself.
 * Distance is measured from the player, but the arrow turns from its own position.
 */
#include "game/Player/ToyDetector.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

using namespace engine;

void ToyDetector::start() {
    player = gameObject().world().findWithTag("Player");
    if (!player)
        Log::errorOnce("ToyDetector.player",
                       "ToyDetector: no object tagged \"Player\"; the arrow points at nothing");
}

void ToyDetector::update() {
    targets.clear();
    for (GameObject* t : gameObject().world().findAllWithTag(targetTag))
        targets.emplace_back(t);
    // Switching the object off also stops these updates, so the arrow cannot bring itself back.
    if (targets.empty()) {
        nearestTarget = nullptr;
        gameObject().setActive(false);
        return;
    }
    if (!player) player = gameObject().world().findWithTag("Player"); // a player spawned after this started
    GameObject* from = player.get();
    // Without a player the arrow keeps its last direction and nearestTarget its last value.
    if (!from) return;
    const glm::vec3 p = from->transform().position();
    GameObject* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& h : targets) {
        GameObject* t = h.get();
        const float d = glm::distance(p, t->transform().position());
        if (!best || d < bestDistance) { // strictly nearer: the first found wins a tie
            best = t;
            bestDistance = d;
        }
    }
    nearestTarget = best;
    const glm::vec3 self = transform().position();
    glm::vec3 aim = best->transform().position();
    // Level with the arrow, so it never tilts: from (0, 2, 0), a target at (3, 0, 4) gives the aim
    // (3, 2, 4).
    aim.y = self.y;
    // A target straight above or below leaves no direction to look in, so the rotation is kept.
    if (glm::distance(aim, self) > 1e-5f) transform().lookAt(aim);
}

void ToyDetector::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("targetTag", targetTag);
    v("player", player);
    v("targets", targets);
    v("nearestTarget", nearestTarget);
}
