/*
 * Trigger contacts drive the pickup: entering a Collectible while the player's team defends puts
 * it in the hand and lets go of the one held before. The released item is remembered in _dropped
 * and refused until its trigger is left, otherwise the two items could swap back and forth on the
 * spot. Triggers and animator flags follow the type of the item taken last.
 */
#include "game/Player/PlayerCollections.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/GameManager.h"
#include "game/Player/PlayerRunStats.h"

using namespace engine;

void PlayerCollections::start() {
    // A character whose animator sits on its model (a child) names it in the template.
    if (!Ani) Ani = gameObject().getComponentInParent<Animator>();
}

void PlayerCollections::onTriggerEnter(Collider& other) {
    Collectible* item = other.gameObject().getComponent<Collectible>();
    if (!item || item == _dropped.get()) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->PlayerTeam != teamtype::isDefender) return;
    Collect(*item);
}

void PlayerCollections::Collect(Collectible& item) {
    // Touching the item that is already current does not count a second time.
    if (currentCollectible.get() != &item) PlayerRunStats::Count(gameObject(), &PlayerRunStats::collectibles);
    // An item already laid out at home is no longer in hand: it stays where it is.
    GameObject* hand = handTransform.get();
    Collectible* held = currentCollectible.get();
    // Without a hand the parent cannot tell where the held item is, so it is let go in any case.
    if (held && held != &item && (!hand || held->transform().isChildOf(hand->transform()))) {
        held->transform().setParent(nullptr);
        _dropped = held;
    }
    currentCollectible = &item;
    if (!hand) {
        Log::errorOnce("PlayerCollections.hand",
                       "PlayerCollections: handTransform not assigned; the item stays where it is");
    } else {
        // The local pose is reset right after parenting, so the item sits exactly on the hand's
        // origin and axes.
        item.transform().setParent(&hand->transform(), false);
        item.transform().setLocalPosition(glm::vec3(0.0f));
        item.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // Whatever is not a Gun is handled as a hammer.
    const bool gun = item.type == CollectibleType::Gun;
    if (GameObject* g = GunTrigger.get()) g->setActive(gun);
    if (GameObject* h = HammerTrigger.get()) h->setActive(!gun);
    if (Animator* a = Ani.get()) {
        a->setBool("Gun", gun);
        a->setBool("Hammer", !gun);
    }
    Log::info(std::string("Collected: ") + (gun ? "Gun" : "Hammer"));
}

void PlayerCollections::onTriggerExit(Collider& other) {
    if (Collectible* item = other.gameObject().getComponent<Collectible>(); item && item == _dropped.get())
        _dropped = nullptr;
}

void PlayerCollections::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("handTransform", handTransform);
    v("currentCollectible", currentCollectible);
    v("GunTrigger", GunTrigger);
    v("HammerTrigger", HammerTrigger);
    v("Ani", Ani);
    v("_dropped", _dropped);
}
