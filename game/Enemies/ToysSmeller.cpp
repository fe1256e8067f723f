#include "game/Enemies/ToysSmeller.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/Enemies/AIMovement.h"
#include "game/Shared/ObjectTags.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <array>
#include <string_view>

using namespace engine;

namespace {

constexpr const auto& kToyTags = tags::kToys;
constexpr const auto& kPropTags = tags::kProps;

bool OneOf(const std::string& tag, auto const& tags) {
    return std::find(tags.begin(), tags.end(), std::string_view(tag)) != tags.end();
}

// A toy in someone's arms (the player's or another baby's) is not there for the taking.
bool Carried(const GameObject& toy) {
    for (const Transform* t = toy.transform().parent(); t; t = t->parent())
        if (t->gameObject().compareTag("Player") || t->gameObject().compareTag("ExtraBaby")) return true;
    return false;
}

// The toys and props of a World (toys first), gathered once per sample interval for every nose in it.
struct ScentCache {
    const World* world = nullptr;
    double takenAt = -1.0;
    std::vector<Handle<GameObject>> objects;
};

const std::vector<Handle<GameObject>>& Scents(World& world) {
    static ScentCache cache;
    const double now = Time::fixedTime();
    if (cache.world != &world || now < cache.takenAt || now - cache.takenAt >= ToysSmeller::kSampleInterval * 0.999) {
        cache.world = &world;
        cache.takenAt = now;
        cache.objects.clear();
        // The world keeps each tag's answer until something with that tag changes, so this is a
        // few copies rather than a walk over the level.
        auto gather = [&](const auto& tags) {
            for (std::string_view tag : tags)
                for (GameObject* o : world.findAllWithTag(tag)) cache.objects.emplace_back(o);
        };
        gather(kToyTags);
        gather(kPropTags);
    }
    return cache.objects;
}

} // namespace

void ToysSmeller::start() {
    m_Movement = gameObject().getComponentInParent<AIMovement>();
    if (!m_Movement) Log::warningOnce("ToysSmeller.m_Movement", "ToysSmeller: no AIMovement above " + gameObject().name());
    // Spread the samples of many babies over the frames.
    _nextSample = static_cast<float>(Time::time()) + kSampleInterval * static_cast<float>(gameObject().instanceId() % 10) / 10.0f;
}

void ToysSmeller::Smell(GameObject& other) {
    AIMovement* movement = m_Movement.get();
    if (!movement || !movement->isActiveAndEnabled()) return;
    const std::string& tag = other.tag();
    if (OneOf(tag, kToyTags)) {
        if (!Carried(other)) movement->PickupSmell(&other);
    } else if (OneOf(tag, kPropTags)) {
        movement->DestructibleSmell(&other);
    }
}

void ToysSmeller::onTriggerEnter(Collider& other) { Smell(other.owner()); }

void ToysSmeller::fixedUpdate() {
    const float now = static_cast<float>(Time::fixedTime());
    if (now < _nextSample) return;
    _nextSample = now + kSampleInterval;
    // Distances to the level's toys and props: a physics sphere query would meet the floor and
    // every wall in its way, which costs far more than a look at a few dozen positions.
    const glm::vec3 here = transform().position();
    const float r2 = smellRadius * smellRadius;
    std::vector<Handle<GameObject>> inside;
    for (const auto& h : Scents(gameObject().world())) {
        GameObject* o = h.get();
        if (!o || !o->activeInHierarchy()) continue;
        const glm::vec3 d = o->transform().position() - here;
        if (glm::dot(d, d) <= r2) inside.push_back(h);
    }
    // Only what came in since the last sample counts as entering.
    for (const auto& h : inside)
        if (GameObject* o = h.get(); o && std::none_of(_inside.begin(), _inside.end(), [o](const Handle<GameObject>& p) { return p == o; }))
            Smell(*o);
    _inside = std::move(inside);
}

void ToysSmeller::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("smellRadius", smellRadius, rules::kLength);
    v("m_Movement", m_Movement);
    v("_inside", _inside);
    v("_nextSample", _nextSample);
}
