#include "game/Player/PlayerCollections.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/GameManager.h"
#include "game/Player/PlayerRunStats.h"

using namespace engine;

void PlayerCollections::start() {
    Ani = gameObject().getComponentInParent<Animator>();
}

void PlayerCollections::onTriggerEnter(Collider& other) {
    Collectible* item = other.gameObject().getComponent<Collectible>();
    if (!item) return;
    GameManager* gm = GameManager::Instance.get();
    if (!gm || gm->PlayerTeam != teamtype::isDefender) return;
    Collect(*item);
}

void PlayerCollections::Collect(Collectible& item) {
    if (currentCollectible.get() != &item) PlayerRunStats::Count(gameObject(), &PlayerRunStats::collectibles);
    if (Collectible* held = currentCollectible.get(); held && held != &item)
        held->transform().setParent(nullptr);
    currentCollectible = &item;
    GameObject* hand = handTransform.get();
    if (!hand) {
        Log::errorOnce("PlayerCollections.hand",
                       "PlayerCollections: handTransform not assigned; the item stays where it is");
    } else {
        item.transform().setParent(&hand->transform(), false);
        item.transform().setLocalPosition(glm::vec3(0.0f));
        item.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    }
    const bool gun = item.type == CollectibleType::Gun;
    if (GameObject* g = GunTrigger.get()) g->setActive(gun);
    if (GameObject* h = HammerTrigger.get()) h->setActive(!gun);
    if (Animator* a = Ani.get()) {
        a->setBool("Gun", gun);
        a->setBool("Hammer", !gun);
    }
    Log::info(std::string("Collected: ") + (gun ? "Gun" : "Hammer"));
}

void PlayerCollections::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("handTransform", handTransform);
    v("currentCollectible", currentCollectible);
    v("GunTrigger", GunTrigger);
    v("HammerTrigger", HammerTrigger);
    v("Ani", Ani);
}
