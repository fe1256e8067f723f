/*
 * Keeps a shared list of the coins switched on and handles the player's pickup. A pickup counts
 * the coin in the run's stats, borrows a sparkle from the pool, plays a sound and then destroys
 * the coin.
 */
#include "game/Player/coin.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/PlayerRunStats.h"

using namespace engine;

void coin::onEnable() { _live.emplace_back(this); }

void coin::onDisable() {
    // Stale handles (a world gone without switching its coins off) go too.
    std::erase_if(_live, [this](const Handle<coin>& c) { return !c || c.get() == this; });
}

void coin::onTriggerEnter(Collider& other) {
    // Destruction takes effect later, so a second player collider touching the coin meanwhile must
    // not count it again.
    if (!other.owner().compareTag("Player") || gameObject().isPendingDestroy()) return;
    PlayerRunStats::Count(other.owner(), &PlayerRunStats::coins);
    GameObject* fx = nullptr;
    if (B_ObjectPooler* pool = B_ObjectPooler::instance.get())
        fx = pool->SpawnFromPool("CoinsTick", transform().position(), transform().rotation());
    else
        Log::errorOnce("coin.pool", "coin: no B_ObjectPooler in the scene; coins vanish without a sparkle");
    if (fx) {
        // Parenting first makes the offset relative to the coin: the sparkle sits 0.00671 above
        // its origin along the coin's own y axis.
        fx->transform().setParent(&transform(), false);
        fx->transform().setLocalPosition({0.0f, 0.00671f, 0.0f});
        fx->transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    if (AudioManager* audio = AudioManager::instance.get()) audio->PlaySound("CoinPickUP");
    // Detached again before the coin goes, so the pooled sparkle is not destroyed with it.
    if (fx) fx->transform().setParent(nullptr);
    gameObject().world().destroy(&gameObject());
}
