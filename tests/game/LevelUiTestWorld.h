#pragma once

// A small game world for the sound, currency and level-screen tests: every registry filled, the null
// audio backend, an empty save store, time scale 1, fresh selection statics, and helpers to build
// objects from scene documents, to run frames and to switch scenes from a build list of test files.

#include "app/GameLoop.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/PrefsStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/Ads/RegisterAds.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/RegisterLevelSpine.h"
#include "game/GameSCripts/RegisterLevelUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace levelui {

using engine::Json;

/// 1/64 s frames: every wait in the level screens (0.1, 0.5, 1, 1.5, …) lands on or right after a frame.
constexpr float kFrame = 1.0f / 64.0f;

inline int countLog(const std::string& text) {
    const auto& h = engine::Log::history();
    return static_cast<int>(std::count_if(
        h.begin(), h.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

/// An object document: {"name": …, "components": […], "children": […]}.
inline Json object(const std::string& name, Json components = Json::array(), Json children = Json::array(),
                   bool active = true) {
    Json o = {{"name", name}};
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    if (!active) o["active"] = false;
    return o;
}

inline Json component(const std::string& type, Json fields = Json::object()) {
    Json c = {{"type", type}};
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

class TestWorld {
  public:
    TestWorld() {
        engine::registerEngineComponents();
        registerGameComponents();
        // Until the lead wires them into registerGameComponents (each is guarded against a second call).
        registerLevelUi(engine::ComponentRegistry::instance());
        registerLevelSpine(engine::ComponentRegistry::instance());
        registerAds(engine::ComponentRegistry::instance());
        engine::AudioSystem::configure(engine::AudioSystem::Backend::Null);
        engine::AudioMixer::instance().reset();
        engine::PrefsStore::instance().deleteAll();
        engine::Log::clearHistory();
        engine::Time::setTimeScale(1.0f);
        AppController::ResetStatics();
        loop_.world().makeCurrent();
    }
    ~TestWorld() { engine::Time::setTimeScale(1.0f); }

    engine::World& world() { return loop_.world(); }
    app::GameLoop& loop() { return loop_; }

    /// Builds `objects` (a JSON array) into the active scene and wakes them; any load error fails the test.
    std::vector<engine::GameObject*> build(Json objects) {
        engine::LoadReport report;
        auto data = engine::SceneFile::prepare({{"objects", std::move(objects)}}, "test", report);
        auto roots = engine::SceneFile::build(world(), data, world().activeScene(), report);
        EXPECT_TRUE(report.ok()) << (report.errors.empty() ? "" : report.errors.front());
        return roots;
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k)
            loop_.frame(kFrame);
    }
    /// Runs whole frames until at least `s` seconds of real frame time have gone by.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }

    engine::GameObject* find(const std::string& name) { return world().find(name, true); }
    bool active(const std::string& name) {
        engine::GameObject* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    template <class T> T* get(const std::string& name) {
        engine::GameObject* o = find(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<T>() : nullptr;
    }

  private:
    app::GameLoop loop_;
};

/// A temporary assets folder with a build list of scene documents, for scene changes; the real
/// assets stay reachable for templates and sound tables through relative paths in the documents.
class TestScenes {
  public:
    explicit TestScenes(const std::vector<Json>& scenes) {
        dir_ = std::filesystem::path(testing::TempDir()) /
               ("levelui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
        std::filesystem::create_directories(dir_ / "scenes");
        // Sound tables and the mixer layout from the real assets, so documents can name them.
        std::filesystem::create_directories(dir_ / "audio");
        for (const char* f : {"audio/sounds.json", "audio/mixer.json"})
            std::filesystem::copy_file(oldRoot_ / f, dir_ / f,
                                       std::filesystem::copy_options::overwrite_existing);
        Json list = Json::array();
        for (size_t i = 0; i < scenes.size(); ++i) {
            const std::string name = "scenes/s" + std::to_string(i) + ".json";
            std::ofstream(dir_ / name) << Json{{"objects", scenes[i]}}.dump();
            list.push_back(name);
        }
        std::ofstream(dir_ / "build.json") << Json{{"scenes", list}}.dump();
        engine::Assets::setRoot(dir_);
        auto& sm = engine::SceneManager::instance();
        sm.reset();
        sm.setDeterministic(true);
        EXPECT_TRUE(sm.loadBuildList());
    }
    ~TestScenes() {
        engine::SceneManager::instance().reset();
        engine::Assets::setRoot(oldRoot_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    int active() const { return engine::SceneManager::instance().activeSceneIndex(); }

  private:
    static inline int counter_ = 0;
    std::filesystem::path oldRoot_ = engine::Assets::root();
    std::filesystem::path dir_;
};

} // namespace levelui
