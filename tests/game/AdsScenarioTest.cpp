/*
 * Runs ad scenarios as text through the ScenarioRunner and checks its verdict, its error output
 * and the effect on AdManager. Scenario commands and direct calls on the manager work on the same
 * GameLoop, so a test can show an ad in code and answer it from a script. Loading the fixture
 * changes process-wide state such as the asset root, which TearDown puts back for later tests.
 */
#include "app/CommandLine.h"
#include "app/GameLoop.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "engine/packages/AdNetwork.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"
#include "game/Ads/RegisterAds.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/GameRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs scenarios in this process against the ads fixture (assets/ads/fixture).
class AdsScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        registerAds(engine::ComponentRegistry::instance());
        engine::Log::clearHistory();
        engine::AdNetwork::setFillOverride(std::nullopt);
        // Saved before any scenario runs, since the "assets" command switches the root.
        oldRoot_ = engine::Assets::root();
        engine::SceneManager::instance().setDeterministic(true);
    }
    void TearDown() override {
        engine::SceneManager::instance().reset();
        // The root goes back before the build list is loaded again, so that the list belongs to
        // the original assets. The template cache is emptied in between because it may hold
        // templates from the fixture.
        engine::Assets::setRoot(oldRoot_);
        engine::Instantiate::clearTemplateCache();
        engine::SceneManager::instance().loadBuildList();
        engine::AdNetwork::setFillOverride(std::nullopt);
    }
    int run(const std::string& text) {
        // Leaves only the messages of the latest run, so a check on the error text can't match an
        // earlier one.
        err.str("");
        return runner.runText(text, "ads.scn", scenarios());
    }
    static fs::path scenarios() { return fs::path(TH_DEFAULT_ASSETS_DIR) / ".." / "tests" / "scenarios"; }

    app::GameLoop loop;
    std::ostringstream out, err;
    // Holds references to the loop and both streams, so it has to be declared after them.
    app::ScenarioRunner runner{loop, 1.0 / 60.0, out, err};
    fs::path oldRoot_;
};

TEST_F(AdsScenario, TheAdsFlowScenarioPasses) {
    EXPECT_EQ(runner.runFile(scenarios() / "ads_flow.scn"), app::ScenarioRunner::Passed) << err.str();
}

TEST_F(AdsScenario, AdAnswersTheRewardedAdOnShowAndFailsWithNothingToAnswer) {
    ASSERT_EQ(run("assets ../../assets/ads/fixture\nload 0\nadvance 0.5\n"), app::ScenarioRunner::Passed)
        << err.str();
    engine::AdNetwork::setFillOverride(true);       // A, B and C fill now
    AdManager::Instance->ShowRewardedAd([] {}, ""); // nothing ready: this loads A
    ASSERT_EQ(run("advance 0.2"), app::ScenarioRunner::Passed);
    ASSERT_TRUE(AdManager::Instance->IsRewardedAdAvailable());

    int rewards = 0;
    AdManager::Instance->ShowRewardedAd([&] { ++rewards; }, "");
    EXPECT_EQ(run("ad reward\nadvance 0.1\nexpect log \"Adwick >> User Rewarded\""),
              app::ScenarioRunner::Passed)
        << err.str();
    EXPECT_EQ(rewards, 1);
    // The reward also ended the ad, so nothing is left to close. Failed means the command was
    // understood but could not be carried out, while Unrunnable, below, is for a command that
    // isn't known.
    EXPECT_EQ(run("ad close"), app::ScenarioRunner::Failed);
    EXPECT_NE(err.str().find("no full-screen ad is on show"), std::string::npos) << err.str();
    EXPECT_EQ(run("ad skip"), app::ScenarioRunner::Unrunnable);

    AdManager::Instance->ShowInterstitialAd();
    EXPECT_EQ(run("ad reward"), app::ScenarioRunner::Failed) << "an interstitial pays nothing";
    // The refused reward left the interstitial on show, which is why it can still be closed here.
    EXPECT_EQ(
        run("ad close\nadvance 0.1\nexpect log \"Adwick >> Interstitial ad full screen content closed.\""),
        app::ScenarioRunner::Passed)
        << err.str();
}

TEST(AdsCommandLine, AdsFillTakesZeroOrOne) {
    auto parsed = app::parseCommandLine({"--ads-fill", "0"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // adsFill is an optional, and an empty one doesn't equal false, so this also proves that the
    // value was set.
    EXPECT_EQ(parsed.options.adsFill, false);
    EXPECT_EQ(app::parseCommandLine({"--ads-fill=1"}).options.adsFill, true);
    EXPECT_FALSE(app::parseCommandLine({"--ads-fill", "yes"}).ok());
    EXPECT_FALSE(app::parseCommandLine(std::vector<std::string>{}).options.adsFill.has_value());
}

} // namespace
