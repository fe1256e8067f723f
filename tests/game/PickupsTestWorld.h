#pragma once

// Helpers for the pickup, power-up and pool tests: a test world with the sound table, the scene's
// pool (the real effect templates) and a level setup that counts, plus a few object builders.

#include "LevelUiTestWorld.h"

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/LvlManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/shield.h"

#include <glm/geometric.hpp>

namespace pickups {

using engine::GameObject;
using engine::Json;
using levelui::component;
using levelui::countLog;
using levelui::object;

inline Json at(Json o, glm::vec3 p) {
    o["position"] = {p.x, p.y, p.z};
    return o;
}
inline Json tagged(Json o, const std::string& tag) {
    o["tag"] = tag;
    return o;
}
/// A solid 1 m box collider.
inline Json box(bool trigger = false) {
    return component("BoxCollider", {{"isTrigger", trigger}});
}

inline Json pools(Json list) {
    return object("Pools", {component("B_ObjectPooler", {{"_pools", std::move(list)}})});
}
inline Json pool(const std::string& tag, const std::string& file, int size) {
    return {{"tag", tag}, {"template", "templates/effects/" + file + ".json"}, {"size", size}};
}
/// The pool tags of the gameplay scene, one copy fewer than there, so rotation shows sooner.
inline Json scenePools() {
    return pools({pool("CoinsTick", "CoinsTick", 2), pool("DestroyProps", "DestroyProps", 2),
                  pool("BenchProps", "BenchProps", 2), pool("BinsParticles", "BinsParticles", 2)});
}
inline Json audio() {
    return object("AudioManager", {component("AudioManager", {{"soundTable", "audio/sounds.json"}})});
}
/// A level setup with nothing to set up: it only counts.
inline Json level() {
    return object("Level", {component("LvlManager", {{"BreakableItems", 99}})});
}

class World : public levelui::TestWorld {
  public:
    World() {
        shield::CloseRun = false;
        engine::Random::seed(7);
    }
    ~World() { shield::CloseRun = false; }

    /// Builds `objects` plus the sound table, the level setup and, unless `extra` replaces them, the pools.
    std::vector<GameObject*> scene(Json objects, bool withPools = true) {
        objects.push_back(audio());
        objects.push_back(level());
        if (withPools) objects.push_back(scenePools());
        auto roots = build(std::move(objects));
        frames(1); // every start runs
        return roots;
    }
    GameObject* make(const std::string& templ, const std::string& name, glm::vec3 p = glm::vec3(0.0f)) {
        GameObject* o = engine::Instantiate::fromTemplate(templ);
        EXPECT_NE(o, nullptr) << templ;
        if (!o) return nullptr;
        o->setName(name);
        o->transform().setPosition(p);
        return o;
    }
    /// Delivers a trigger touch of `other`'s first collider to every behaviour of `receiver`.
    void touch(GameObject& receiver, GameObject& other) {
        engine::Collider* c = other.getComponent<engine::Collider>();
        ASSERT_NE(c, nullptr) << other.name() << " has no collider";
        for (auto* b : receiver.getComponents<engine::Behaviour>())
            if (b->isActiveAndEnabled()) b->onTriggerEnter(*c);
    }
    LvlManager& lvl() { return *LvlManager::Instance.get(); }
    bool playing(const std::string& sound) { return AudioManager::instance->IsPlaying(sound); }
    void stopAllSounds() {
        for (const char* s : {"BallPick", "CoinPickUP", "Homedone", "BoxHit"})
            AudioManager::instance->StopSound(s);
    }
};

inline float distance(const GameObject* a, glm::vec3 p) {
    return glm::distance(a->transform().position(), p);
}

} // namespace pickups
