/*
 * Drives the Loading and Splash components through real scene changes, using small JSON scenes in
 * a temporary folder that serves as the assets root. SetUp writes the documents before the build
 * list is loaded; a test then opens a scene by its index in that list, calls LoadScene and steps
 * frames of 1/60 s until the active scene changes. The scene manager and the assets root are
 * shared by the whole process, so TearDown puts them back for the next test.
 */
#include "app/GameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/GameRegistry.h"
#include "game/GameSCripts/Loading.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using engine::Json;

namespace {

Json loadingScreen(bool withLabel, float waitTime) {
    Json fields = {{"loadingPanel", "LoadingCanvas/loadingPanel"},
                   {"sliderBar", "LoadingCanvas/loadingPanel/sliderBar"},
                   {"waitTime", waitTime}};
    Json panelChildren = Json::array(
        {{{"name", "sliderBar"}, {"components", {{{"type", "Image"}, {"fields", {{"fillAmount", 0.0}}}}}}}});
    if (withLabel) {
        fields["loadingText"] = "LoadingCanvas/loadingPanel/loadingText";
        panelChildren.push_back({{"name", "loadingText"}, {"components", {{{"type", "Text"}}}}});
    }
    // Loading sits on the active root while its panel starts inactive, so the component can run
    // and switch the panel on.
    return {{"name", "LoadingCanvas"},
            {"components", {{{"type", "Loading"}, {"fields", fields}}}},
            {"children", {{{"name", "loadingPanel"}, {"active", false}, {"children", panelChildren}}}}};
}

// Scene 0: a loading screen (with label); 1: many objects, so a load takes several updates;
// 2: a loading screen without label; 3: a splash that goes on to scene 1.
class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        dir_ = fs::path(testing::TempDir()) / ("loading-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        Json many = Json::array();
        for (int i = 0; i < 40; ++i) many.push_back({{"name", "Thing" + std::to_string(i)}});
        write("scenes/screen.json", {{"objects", {loadingScreen(true, 0.2f)}}});
        write("scenes/big.json", {{"objects", many}});
        write("scenes/nolabel.json", {{"objects", {loadingScreen(false, 0.2f)}}});
        write("scenes/splash.json",
              {{"objects",
                {{{"name", "Splash"}, {"components", {{{"type", "Splash"}, {"fields", {{"_loading", "LoadingCanvas"}}}}}}},
                 loadingScreen(true, 0.2f)}}});
        write("build.json", {{"scenes", {"scenes/screen.json", "scenes/big.json", "scenes/nolabel.json", "scenes/splash.json"}}});
        // The root has to point at the new folder before loadBuildList, which reads build.json
        // from there.
        oldRoot_ = engine::Assets::root();
        engine::Assets::setRoot(dir_);
        auto& scenes = engine::SceneManager::instance();
        scenes.reset();
        scenes.setDeterministic(true);
        // At 8 objects per update the 40 objects of scene 1 need five updates, enough to see
        // progress between start and finish.
        scenes.setObjectsPerUpdate(8);
        ASSERT_TRUE(scenes.loadBuildList());
    }
    void TearDown() override {
        engine::SceneManager::instance().reset();
        engine::SceneManager::instance().setObjectsPerUpdate(250);
        engine::Assets::setRoot(oldRoot_);
        fs::remove_all(dir_);
    }
    void write(const std::string& name, const Json& doc) { std::ofstream(dir_ / name) << doc.dump(); }
    void frame() { loop_.frame(1.0f / 60.0f); }
    Loading* open(int scene) {
        EXPECT_TRUE(engine::SceneManager::instance().loadSceneNow(scene));
        return loop_.world().findObjectOfType<Loading>();
    }
    // Finds the bar even while its panel is hidden. Valid only as long as the loading scene is up,
    // so the tests read it before the update that may switch scenes.
    float fill() { return loop_.world().find("sliderBar", true)->getComponent<engine::Image>()->fillAmount; }
    std::string label() { return loop_.world().find("loadingText", true)->getComponent<engine::Text>()->text; }
    int scene() { return engine::SceneManager::instance().activeSceneIndex(); }

    fs::path dir_, oldRoot_;
    app::GameLoop loop_;
};

TEST_F(LoadingTest, BarWaitsForWaitTimeThenRunsFromZeroToOneAndTheSceneSwitches) {
    Loading* loading = open(0);
    ASSERT_NE(loading, nullptr);
    loading->LoadScene(1);
    EXPECT_TRUE(loop_.world().find("loadingPanel")->activeInHierarchy()) << "the panel shows at once";
    for (int i = 0; i < 11; ++i) frame();
    EXPECT_EQ(loading->operation(), nullptr) << "no load before 0.2 s";
    frame(); // 12 frames of 1/60 s = 0.2 s: the load starts and the label reads 0%
    ASSERT_NE(loading->operation(), nullptr);
    EXPECT_EQ(label(), "0%");
    EXPECT_FLOAT_EQ(fill(), 0.0f);

    // Kept apart from the component, which goes away with the old scene, because isDone is read
    // after the switch.
    auto op = loading->operation();
    std::vector<std::string> labels;
    float last = 0.0f;
    // The cap of 60 frames turns a load that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 60 && scene() == 0; ++i) {
        // Look between the frame and the scene manager's update, which may replace the scene.
        loop_.world().frame(1.0f / 60.0f);
        EXPECT_GE(fill(), last) << "the bar never goes back";
        last = fill();
        labels.push_back(label());
        // Progress 0.45 gives 0.45 / 0.9 = 0.5 and the label 50%; the cast drops fractions, and
        // the clamp holds progress above 0.9 at 100%.
        const float p = std::clamp(op->progress() / 0.9f, 0.0f, 1.0f);
        EXPECT_EQ(label(), std::to_string(static_cast<int>(p * 100.0f)) + "%") << "0.9 reads as 100%";
        // Activation is allowed exactly when the bar shows 90% or more (engine progress 0.81).
        EXPECT_EQ(op->allowSceneActivation, fill() >= 0.9f) << "at " << label();
        engine::SceneManager::instance().update(loop_.world());
    }
    EXPECT_EQ(scene(), 1);
    EXPECT_TRUE(op->isDone());
    ASSERT_GE(labels.size(), 3u) << "the load spreads over several frames";
    EXPECT_GE(std::stoi(labels.back()), 90) << "the switch comes once activation is allowed";
    EXPECT_NE(loop_.world().find("Thing39"), nullptr);
    EXPECT_EQ(loop_.world().find("LoadingCanvas", true), nullptr) << "the old scene is gone";
}

TEST_F(LoadingTest, WithoutAPercentageLabelTheBarStillFillsAndTheSceneSwitches) {
    Loading* loading = open(2);
    ASSERT_NE(loading, nullptr);
    loading->LoadScene(1);
    // The peak is kept because the bar is gone once the scene has switched.
    float maxFill = 0.0f;
    for (int i = 0; i < 80 && scene() == 2; ++i) {
        loop_.world().frame(1.0f / 60.0f);
        maxFill = std::max(maxFill, fill());
        engine::SceneManager::instance().update(loop_.world());
    }
    EXPECT_EQ(scene(), 1);
    EXPECT_GE(maxFill, 0.9f);
}

TEST_F(LoadingTest, AtTimeScaleZeroTheLoadWaitsAtItsFirstWait) {
    Loading* loading = open(0);
    engine::Time::setTimeScale(0.0f);
    loading->LoadScene(1);
    // 120 frames are 2 s of real time, ten times the wait, so only the zero scale can be holding
    // the load back.
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(loading->operation(), nullptr);
    EXPECT_EQ(scene(), 0);
    engine::Time::setTimeScale(1.0f); // as the HUD's buttons do before loading
    for (int i = 0; i < 60 && scene() == 0; ++i) frame();
    EXPECT_EQ(scene(), 1);
}

TEST_F(LoadingTest, ASecondPressWhileLoadingIsIgnoredAndTheFirstLoadWins) {
    Loading* loading = open(0);
    loading->LoadScene(1);
    for (int i = 0; i < 5; ++i) frame();
    // After 5 frames, about 0.083 s, the first call is still in its 0.2 s wait, so a second call
    // is refused even before an operation exists.
    loading->LoadScene(2);
    EXPECT_TRUE(engine::Log::historyContains("scene 2 ignored"));
    for (int i = 0; i < 80 && scene() == 0; ++i) frame();
    // Extra frames give a wrongly queued second load time to appear; scene 2 has a Loading
    // component and scene 1 has none, so finding one would reveal it.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(scene(), 1);
    EXPECT_EQ(loop_.world().findObjectOfType<Loading>(true), nullptr) << "no second screen was loaded";
}

TEST_F(LoadingTest, SplashWaitsItsTimeThenLoadsTheMainMenuThroughTheLoadingScreen) {
    open(3);
    // waitTime defaults to 1 s; Start runs on the first frame.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FALSE(loop_.world().find("loadingPanel", true)->activeInHierarchy());
    // The wait is counted from Start in the first frame, so its 60 frames of 1/60 s end on frame
    // 61.
    frame();
    EXPECT_TRUE(loop_.world().find("loadingPanel", true)->activeInHierarchy());
    for (int i = 0; i < 80 && scene() == 3; ++i) frame();
    EXPECT_EQ(scene(), 1);
}

} // namespace
