/*
 * Keeps ready-made copies of templates, grouped by tag, and hands them out in rotation instead of
 * creating one per spawn. start() builds the queues from _pools, and SpawnFromPool() then takes
 * the copy at the head, places it and wakes it. Nothing is handed back: a copy is simply reused
 * when its turn comes round again.
 */
#include "game/Player/B_ObjectPooler.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"
#include "game/Player/IPooledObject.h"
#include "game/Shared/GameFieldRules.h"

using namespace engine;

void B_ObjectPooler::Pool::visitFields(FieldVisitor& v) {
    v("tag", tag);
    v("template", _template);
    v("size", size, game_rules::kPoolSize);
}

void B_ObjectPooler::Queue::visitFields(FieldVisitor& v) {
    v("tag", tag);
    v("objects", objects);
    v("head", head);
}

void B_ObjectPooler::awake() {
    instance = this;
}

// Rebuilds from nothing, dropping any queues restored through the fields.
void B_ObjectPooler::start() {
    poolDictionary.clear();
    for (const Pool& pool : _pools) {
        if (poolDictionary.count(pool.tag)) {
            Log::error("B_ObjectPooler: the tag \"" + pool.tag +
                       "\" is configured twice; the first one is used");
            continue;
        }
        Queue& queue = poolDictionary[pool.tag];
        queue.tag = pool.tag;
        // A negative size would turn into a huge number in the cast, so it counts as 0 here.
        queue.objects.reserve(static_cast<size_t>(std::max(pool.size, 0)));
        for (int k = 0; k < pool.size; ++k)
            if (GameObject* copy = MakeCopy(pool)) queue.objects.emplace_back(copy);
    }
    _built = true;
}

// Copies wait inactive until they are spawned. The result is null when the template yields no
// object, and the caller then leaves that copy out.
GameObject* B_ObjectPooler::MakeCopy(const Pool& pool) {
    GameObject* copy = Instantiate::fromTemplate(pool._template);
    if (copy) copy->setActive(false);
    return copy;
}

// Returns null when the tag is unknown, its queue is empty or a lost copy cannot be replaced, so
// callers must check.
GameObject* B_ObjectPooler::SpawnFromPool(std::string_view tag, const glm::vec3& position,
                                          const glm::quat& rotation) {
    Log::debug("SpawnFromPool"); // a trace for whoever reads the log file, not news for the console
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end() || it->second.objects.empty()) {
        const std::string t(tag);
        Log::errorOnce("B_ObjectPooler." + t,
                       !_built ? "B_ObjectPooler: \"" + t +
                                     "\" was asked for before the pool started; nothing spawned"
                       : it == poolDictionary.end()
                           ? "B_ObjectPooler: no pool with the tag \"" + t + "\"; nothing spawned"
                           : "B_ObjectPooler: the pool \"" + t + "\" has no copies; nothing spawned");
        return nullptr;
    }
    Queue& queue = it->second;
    const size_t n = queue.objects.size();
    // With 3 copies and the head at 2, this takes index 2 and moves the head to 0. A fourth spawn
    // in a row therefore gets the first copy again, even if it is still in use.
    const size_t at = static_cast<size_t>(queue.head) % n;
    queue.head = static_cast<int>((at + 1) % n); // the head goes to the tail: a rotation, no allocation

    GameObject* object = queue.objects[at].get();
    if (!object) {
        // Destroyed along with whatever a caller attached it to: make a fresh copy in its place.
        for (const Pool& pool : _pools)
            if (pool.tag == tag) {
                object = MakeCopy(pool);
                break;
            }
        if (!object) return nullptr;
        Log::warning("B_ObjectPooler: a copy of \"" + std::string(tag) +
                     "\" was destroyed; a new one takes its place");
        queue.objects[at] = object;
    }
    // The pose is set before OnObjectSpawn() below, so the hook sees where the copy was spawned.
    // Only the first component with that interface is told.
    object->setActive(true);
    object->transform().setPosition(position);
    object->transform().setRotation(rotation);
    for (const auto& c : object->components())
        if (auto* pooled = dynamic_cast<IPooledObject*>(c.get())) {
            pooled->OnObjectSpawn();
            break;
        }
    return object;
}

int B_ObjectPooler::CountOf(std::string_view tag) const {
    auto it = poolDictionary.find(tag);
    return it == poolDictionary.end() ? 0 : static_cast<int>(it->second.objects.size());
}

std::vector<B_ObjectPooler::Queue> B_ObjectPooler::DictionaryView() const {
    std::vector<Queue> out;
    out.reserve(poolDictionary.size());
    for (const auto& [tag, queue] : poolDictionary)
        out.push_back(queue);
    return out;
}

// Replaces all queues. If two share a tag the later one wins, whereas start() keeps the first.
void B_ObjectPooler::SetDictionary(const std::vector<Queue>& queues) {
    poolDictionary.clear();
    for (const Queue& q : queues)
        poolDictionary[q.tag] = q;
}

void B_ObjectPooler::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_pools", _pools);
    // Exposed as a plain list of queues, each carrying its own tag, from which the setter rebuilds
    // the lookup.
    v.property<std::vector<Queue>>(
        "poolDictionary", [this] { return DictionaryView(); },
        [this](const std::vector<Queue>& q) { SetDictionary(q); });
    v("_built", _built);
}
