#include "game/Player/HomeTrigger.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/Player/B_ObjectPooler.h"

using namespace engine;

void HomeTrigger::Home(GameObject* g) {
    if (!g) return;
    // Recorded before a spot is looked for, so a toy laid at the home point is listed too.
    Sodacans.emplace_back(g);
    g->transform().setParent(&transform());

    // Spots that were destroyed are no spots.
    std::erase_if(Points, [](const Handle<GameObject>& p) { return !p; });
    if (Points.empty()) {
        Log::warningOnce("HomeTrigger.Points." + gameObject().path(),
                         "HomeTrigger: " + gameObject().path() +
                             " has no free spot left; toys are laid at the home point");
        g->transform().setPosition(transform().position());
        return;
    }
    // The purge above leaves only live handles, so the drawn spot can be dereferenced unchecked.
    const size_t i = static_cast<size_t>(Random::range(0, static_cast<int>(Points.size())));
    g->transform().setPosition(Points[i]->transform().position());
    Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(i));
}

void HomeTrigger::start() { startRoutine(AttachGlow()); }

// The scene keeps one pooled glow; the home point of the level in play takes it. A frame later, so the
// pool has made its copies. A scene without the glow pool simply has none.
Routine HomeTrigger::AttachGlow() {
    co_await NextFrame{};
    B_ObjectPooler* pool = B_ObjectPooler::instance.get();
    if (!pool || pool->CountOf("HomeGlow") == 0) co_return;
    if (GameObject* glow = pool->SpawnFromPool("HomeGlow", transform().position(), transform().rotation())) {
        glow->transform().setParent(&transform());
        glow->transform().setLocalPosition(glm::vec3(0.0f));
        glow->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void HomeTrigger::onTriggerEnter(Collider& other) {
    if (!other.owner().compareTag("Collectible")) return;
    GameObject& item = other.owner();
    Home(&item);
    // Laid out at home it stays there: left touchable, the character standing on the spot would take it
    // up again and the home point lay it on the next free spot, over and over.
    for (Collider* c : item.getComponentsInChildren<Collider>()) c->setEnabled(false);
}

void HomeTrigger::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("Sodacans", Sodacans);
    v("Points", Points);
}
