/*
 * Answers the player's touch on the baby side by counting the pickup, flashing the HUD and playing
 * a pooled explosion at this spot. Enter() and Exit() on _visitors bracket each visit, so several
 * colliders of one character set this off once.
 */
#include "game/Enemies/health.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/UIManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/PlayerRunStats.h"

using namespace engine;

void health::onTriggerEnter(Collider& other) {
    if (!other.owner().compareTag("Player") || AppController::SelectedEnvironment != 0) return;
    if (!_visitors.Enter(other)) return;
    // Counted before the HUD and the pool are looked up, so a scene that lacks either still counts
    // the pickup.
    PlayerRunStats::Count(other.owner(), &PlayerRunStats::health);
    if (UIManager* hud = UIManager::Instance.get()) hud->PikupImage();
    B_ObjectPooler* pool = B_ObjectPooler::instance.get();
    if (!pool) Log::errorOnce("health.pool", "health: no B_ObjectPooler in the scene; no explosion");
    GameObject* fx = pool ? pool->SpawnFromPool("Explosion", transform().position(), transform().rotation()) : nullptr;
    if (!fx) return; // the pool logs an unknown tag
    // Parented for a moment so it starts exactly here, then left behind in the world.
    fx->transform().setParent(&transform(), false);
    fx->transform().setLocalPosition(glm::vec3(0.0f));
    if (auto* particles = fx->getComponentInChildren<ParticleSystem>()) particles->play();
    fx->transform().setParent(nullptr, true);
}

// Receives every collider that leaves, including those onTriggerEnter() turned away before
// Enter().
void health::onTriggerExit(Collider& other) { _visitors.Exit(other); }
