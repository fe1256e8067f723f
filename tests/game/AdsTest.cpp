/*
 * Checks AdManager and its controllers against a simulated ad network with short latencies. Each
 * test creates a manager with chosen fields, runs the GameLoop in 1/60 s frames through
 * initialisation and the first loads, then shows, hides or answers ads and compares the lines
 * logged since the last look. Calls log at once, but network events arrive on later frames, so the
 * run() between an action and its check is needed. Time adds up as 0.1 s for initialisation plus
 * 0.1 s for each load.
 */
#include "app/GameLoop.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/packages/AdNetwork.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "game/Ads/RegisterAds.h"
#include "game/Ads/Scripts/AdManager.h"
#include "game/GameRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Json;
constexpr float kFrame = 1.0f / 60.0f;

// Units "A", "B", "C" never fill; every other unit (and the test units) fills after 0.1 s.
engine::AdNetworkSettings quickSettings() {
    engine::AdNetworkSettings s = engine::AdNetworkSettings::builtIn();
    s.initializationLatency = 0.1;
    s.defaults.latency = 0.1;
    s.testUnits.latency = 0.1;
    // Copied after the default latency is set, so a dry unit also takes 0.1 s to report its
    // failure.
    engine::AdUnitSettings dry = s.defaults;
    dry.fill = false;
    for (const char* unit : {"A", "B", "C"})
        s.units[unit] = dry;
    return s;
}

class AdsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        registerAds(engine::ComponentRegistry::instance());
        engine::AdNetwork::setFillOverride(std::nullopt);
        engine::AdNetwork::setSettingsOverride(quickSettings());
        engine::Log::clearHistory();
    }
    // Settings, fill and clock overrides are process-wide and would otherwise reach the next test.
    void TearDown() override {
        engine::AdNetwork::setSettingsOverride(std::nullopt);
        engine::AdNetwork::setFillOverride(std::nullopt);
        engine::LocalDateTime::clearFakeNow();
    }

    // An AdManager with `fields` as the scene would give them; it starts on the next frame.
    AdManager* manager(const Json& fields = Json::object(), engine::GameObject* parent = nullptr) {
        engine::GameObject* o =
            loop.world().createObject("AdManager", parent ? &parent->transform() : nullptr);
        // The object is live, so Awake runs inside this call, before the fields are loaded. Start
        // comes with the next frame and sees the loaded values, so no frame may run in between.
        auto* m = o->addComponent<AdManager>();
        engine::WorldReferences refs;
        engine::loadFields(*m, fields, refs);
        return m;
    }
    // A manager that has started and finished initialising (its first loads are under way).
    AdManager* initialised(const Json& fields = Json::object()) {
        AdManager* m = manager(fields);
        // Nine frames: the first starts the manager, and the 0.1 s initialisation ends within the
        // rest. The loads it sets off need another 0.1 s, so most tests run 0.15 s more before
        // they expect an ad.
        run(0.15);
        EXPECT_TRUE(m->CanShowAds());
        return m;
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            loop.frame(kFrame);
    }
    // The "Adwick >> " and "Kit >> " lines logged since the last call, without their prefix for Adwick.
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        const auto& h = engine::Log::history();
        for (size_t i = seen_; i < h.size(); ++i) {
            // The Adwick prefix is 10 characters long. The Kit prefix is kept, so the two sources
            // can still be told apart.
            if (h[i].rfind("Adwick >> ", 0) == 0) out.push_back(h[i].substr(10));
            if (h[i].rfind("Kit >> ", 0) == 0) out.push_back(h[i]);
        }
        seen_ = h.size();
        return out;
    }
    static size_t count(const std::vector<std::string>& lines, const std::string& part) {
        // Counts the lines that contain the text anywhere, with case respected: "loaded" does not
        // match "Loaded".
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    engine::AdNetwork& network() { return engine::AdNetwork::get(); }

    app::GameLoop loop;
    size_t seen_ = 0;
};

// --- initialisation and guards ----------------------------------------------------------------

using AdsManager = AdsFixture;

TEST_F(AdsManager, GuardedCallsBeforeInitialisationDoNothingAndRewardNothing) {
    AdManager* m = manager();
    // A single frame is too short for the 0.1 s initialisation, so the calls below all meet a
    // manager that can't show ads yet.
    loop.frame(kFrame); // started: initialisation is under way
    int rewards = 0;
    m->ShowRewardedAd([&] { ++rewards; }, "");
    m->ShowInterstitialAd();
    m->ShowAppOpenAd();
    m->ShowBannerAd();
    m->ShowMediumBannerAd();
    m->HideBannerAd(); // no guard, and no banner yet: nothing
    m->HideMediumBannerAd();
    EXPECT_FALSE(m->CanShowAds());
    EXPECT_FALSE(m->IsRewardedAdAvailable()) << "nothing is loaded yet";
    EXPECT_TRUE(adLines().empty()) << "a guarded call reports nothing";
    EXPECT_EQ(network().pendingCallbacks(), 1u) << "only the initialisation: no load was started";

    run(0.1);
    EXPECT_TRUE(m->CanShowAds());
    const auto lines = adLines();
    // Stops the test before the fixed positions below are read from a list that is too short.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Kit >> Ads initialized");
    EXPECT_EQ(lines[1], "Kit >> HouseAds >> ready");
    EXPECT_EQ(lines[2],
              "Kit >> PartnerExchange >> not ready >> No partner exchange is set up on this machine.");
    EXPECT_FALSE(m->IsRewardedAdAvailable()) << "the first load is still under way";
    // The loads that went out after initialisation take 0.1 s. The reward callback from the early
    // call must not have been kept for the ad that arrives now.
    run(0.15);
    EXPECT_TRUE(m->IsRewardedAdAvailable());
    EXPECT_EQ(rewards, 0) << "the early call never pays";
    EXPECT_EQ(count(adLines(), "loaded with response"), 3u)
        << "app-open, interstitial, rewarded (banners say Loaded)";
}

TEST_F(AdsManager, TheFirstLoadsGoOutInOrderAndADisabledControllerIgnoresItsRequest) {
    // Only the interstitial controller is switched off. The other loads still go out, in their
    // usual order.
    initialised({{"_InterAd", {{"hasEnable", false}}}});
    run(0.15);
    const auto lines = adLines();
    std::vector<std::string> loads;
    for (const auto& l : lines)
        if (l.find("oaded") != std::string::npos) loads.push_back(l.substr(0, l.find(" with")));
    EXPECT_EQ(loads, (std::vector<std::string>{"App open ad loaded", "Loaded banner ad", "Loaded banner ad",
                                               "Rewarded ad loaded"}));
}

TEST_F(AdsManager, ASecondManagerRemovesItsOwnObjectAndInstanceMakesOneOnDemand) {
    engine::GameObject* holder = loop.world().createObject("Holder");
    AdManager* first = manager(Json::object(), holder);
    // Checked before any frame has run, so leaving the parent and moving to the persistent scene
    // both happen in Awake.
    EXPECT_EQ(first->transform().parent(), nullptr) << "detached to the top level";
    EXPECT_EQ(first->gameObject().scene(), engine::World::kPersistentScene);
    EXPECT_EQ(AdManager::Instance.get(), first);
    AdManager* second = manager();
    // The copy is destroyed during the frames below, after which its raw pointer is no longer
    // valid. The handle can still be asked.
    engine::Handle<engine::GameObject> secondObject(&second->gameObject());
    run(0.2);
    EXPECT_FALSE(secondObject) << "the copy's whole object is gone";
    EXPECT_EQ(AdManager::Instance.get(), first);
    EXPECT_EQ(count(adLines(), "Ads initialized"), 1u) << "the copy never started the network";

    engine::Handle<AdManager> firstHandle(first);
    loop.world().destroy(&first->gameObject());
    loop.frame(kFrame);
    // Asked through a handle, because a new manager could be given the old one's address and
    // comparing pointers would then prove nothing.
    ASSERT_FALSE(firstHandle);
    // With no manager left, reading Instance creates an object for one. The checks below read it
    // by get(), by arrow and by call, and no second one may appear.
    AdManager* made = AdManager::Instance.get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "AdManager");
    EXPECT_EQ(AdManager::Instance->gameObject().scene(), engine::World::kPersistentScene);
    EXPECT_EQ(AdManager::Instance(), made) << "every way of reading it gives the same one";
}

// --- rewarded ----------------------------------------------------------------------------------

using AdsRewarded = AdsFixture;

TEST_F(AdsRewarded, TheRewardRunsWhenEarnedWithAnEmptyNameButNotWithoutOneOrWhenClosedEarly) {
    struct Case {
        const char* what;
        // An optional, so that a name without text and no name at all are two separate cases.
        std::optional<std::string> name;
        bool closeEarly;
        int rewards;
    };
    const Case cases[] = {
        {"empty name, watched", std::string(""), false, 1},
        {"absent name, watched", std::nullopt, false, 0},
        {"empty name, closed early", std::string(""), true, 0},
    };
    AdManager* m = initialised();
    for (const auto& c : cases) {
        // Lets the pending load finish: the first one in the opening round, and in later rounds
        // the one started when the previous ad closed.
        run(0.15);
        ASSERT_TRUE(m->IsRewardedAdAvailable()) << c.what;
        // Skips the load messages, so the next comparison holds just what the show call logs
        // itself.
        adLines();
        int rewards = 0;
        m->ShowRewardedAd([&] { ++rewards; }, c.name);
        EXPECT_EQ(adLines(), (std::vector<std::string>{"Showing rewarded ad"}))
            << "events come on later frames";
        EXPECT_FALSE(m->IsRewardedAdAvailable()) << "the ad on show cannot show again";
        // 5.1 s is long enough to earn the reward and 2.0 s is not. The ad is then closed in each
        // case, so closing by itself must not pay.
        run(c.closeEarly ? 2.0 : 5.1);
        EXPECT_EQ(network().answer(engine::AdNetwork::Answer::Close), "");
        run(0.05);
        EXPECT_EQ(rewards, c.rewards) << c.what;
        const auto lines = adLines();
        EXPECT_EQ(count(lines, "User Rewarded"), static_cast<size_t>(c.rewards)) << c.what;
        EXPECT_EQ(count(lines, "Rewarded ad full screen content opened."), 1u);
        EXPECT_EQ(count(lines, "Rewarded ad recorded an impression."), 1u);
        EXPECT_EQ(count(lines, "Rewarded ad paid 1200 USD."), 1u);
        EXPECT_EQ(count(lines, "Rewarded ad full screen content closed."), 1u) << "then a new ad loads";
    }
}

TEST_F(AdsRewarded, WithNothingReadyNothingShowsNothingRunsAndANewLoadStarts) {
    // Unit A never fills, so the rewarded controller has no ad however long the test waits.
    AdManager* m = initialised({{"_RewardedAd", {{"rewardedIds", {"A"}}}}});
    run(0.15);
    adLines();
    int rewards = 0;
    m->ShowRewardedAd([&] { ++rewards; }, "");
    EXPECT_EQ(adLines(), (std::vector<std::string>{"rewarded ad is not ready yet."}));
    // The show attempt started a new load, which fails after 0.1 s. Its failure is the one line
    // counted next.
    run(0.15);
    EXPECT_EQ(count(adLines(), "Rewarded ad failed to load an ad with error : No fill. (code 3)"), 1u);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(network().fullScreenOnShow(), nullptr);
}

// --- identifier walk ---------------------------------------------------------------------------

struct Format {
    const char* controller;
    const char* ids;
    const char* current;
    const char* failed;
    const char* oldId;
    const char* newId;
    std::function<void(AdManager&)> show;
    bool showReloads; // a banner whose load failed shows its empty view instead
};

// The order matters, since one test below picks the interstitial entry by its index, 1.
const Format kFormats[] = {
    {"_RewardedAd", "rewardedIds", "_adUnitRewardId", "Rewarded ad failed to load", "Old rewarded with ID: ",
     "Assign rewarded with new ID: ", [](AdManager& m) { m.ShowRewardedAd([] {}, ""); }, true},
    {"_InterAd", "interIds", "_adUnitInterId", "Failed to load interstitial ad",
     "Old Inter with ID: ", "Assign Inter with new ID: ", [](AdManager& m) { m.ShowInterstitialAd(); }, true},
    {"_AppOpenAd", "appOpenIds", "_adUnitAppOpenId", "Failed to load appopen ad",
     "Old AppOpen with ID: ", "Assign AppOpen with new ID: ", [](AdManager& m) { m.ShowAppOpenAd(); }, true},
    {"_BannerAd", "bannerIds", "_adUnitBannerId", "Failed to load banner ad",
     "Old banner with ID: ", "Assign banner with new ID: ", [](AdManager& m) { m.ShowBannerAd(); }, false},
};

// Reads one field of one controller through the field list, as a scenario would.
Json controllerField(AdManager& m, const char* controller, const char* field) {
    engine::WorldReferences refs;
    return engine::saveFields(m, refs)[controller][field];
}

// The lines of one format, in order: failures and identifier moves.
std::vector<std::string> walk(const std::vector<std::string>& lines, const Format& f) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        if (l.rfind(f.failed, 0) == 0) out.push_back("fail");
        if (l.rfind(f.oldId, 0) == 0) out.push_back("old " + l.substr(std::string(f.oldId).size()));
        if (l.rfind(f.newId, 0) == 0) out.push_back("new " + l.substr(std::string(f.newId).size()));
    }
    return out;
}

using AdsIdentifiers = AdsFixture;

// A failed load moves on to the next identifier and loads again. For A, B and C that gives three
// failures and two moves of two lines each, 7 lines in all, and the last failure returns to A
// without a new load.
TEST_F(AdsIdentifiers, FailingLoadsWalkABCOnceThenResetToAAndIdleUntilTheNextShow) {
    for (const Format& f : kFormats) {
        Json fields = {{f.controller, {{f.ids, {"A", "B", "C"}}}}};
        AdManager* m = initialised(fields);
        // Three loads of 0.1 s fit easily, so a fourth attempt would have shown up in this time.
        run(1.0);
        EXPECT_EQ(walk(adLines(), f),
                  (std::vector<std::string>{"fail", "old A", "new B", "fail", "old B", "new C", "fail"}))
            << f.controller;
        EXPECT_EQ(controllerField(*m, f.controller, f.current), "A")
            << f.controller << ": reset after the last";
        run(1.0);
        EXPECT_TRUE(walk(adLines(), f).empty()) << f.controller << ": idle until the next show";
        // The next load is set off by a show attempt, not by time. A banner is the exception: it
        // shows its empty view and logs no walk, hence 0 lines.
        f.show(*m);
        run(1.0);
        EXPECT_EQ(walk(adLines(), f).size(), f.showReloads ? 7u : 0u)
            << f.controller << ": a show attempt walks the list again";
        // Removed at once, since a surviving manager would make the one of the next round a
        // duplicate that deletes itself.
        loop.world().destroyImmediate(&m->gameObject());
    }
}

// With a single identifier there is nothing to move to, so one failure ends it. Test mode gives
// the same result even with two identifiers listed, because it uses the network's test units in
// their place.
TEST_F(AdsIdentifiers, OneIdentifierOrTestModeGivesNoRetry) {
    for (const Format& f : kFormats) {
        AdManager* m = initialised({{f.controller, {{f.ids, {"A"}}}}});
        run(0.5);
        EXPECT_EQ(walk(adLines(), f), (std::vector<std::string>{"fail"})) << f.controller;
        EXPECT_EQ(controllerField(*m, f.controller, f.current), "A");
        loop.world().destroyImmediate(&m->gameObject());
    }
    // Has to be set before the manager is created, as the first loads go out while initialised()
    // runs.
    engine::AdNetwork::setFillOverride(false); // even the test units fail
    AdManager* m = initialised({{"showTestAd", true},
                                {"_RewardedAd", {{"rewardedIds", {"A", "B"}}}},
                                {"_InterAd", {{"interIds", {"A", "B"}}}},
                                {"_AppOpenAd", {{"appOpenIds", {"A", "B"}}}},
                                {"_BannerAd", {{"bannerIds", {"A", "B"}}}}});
    run(0.5);
    const auto lines = adLines();
    for (const Format& f : kFormats) {
        // The medium banner writes the banner's messages: two views, one failure each.
        const std::vector<std::string> once{"fail"}, twice{"fail", "fail"};
        EXPECT_EQ(walk(lines, f), f.showReloads ? once : twice) << f.controller << " in test mode";
        EXPECT_EQ(controllerField(*m, f.controller, f.current).get<std::string>().rfind("local-test/", 0),
                  0u);
    }
}

// The list is walked by position: A, B, A, then the end. Looking up the current identifier by its
// text would find the first A again after the third failure and go round without stopping.
TEST_F(AdsIdentifiers, AListNamingAnIdentifierTwiceStillEnds) {
    AdManager* m = initialised({{"_InterAd", {{"interIds", {"A", "B", "A"}}}}});
    run(1.0);
    EXPECT_EQ(walk(adLines(), kFormats[1]),
              (std::vector<std::string>{"fail", "old A", "new B", "fail", "old B", "new A", "fail"}));
    EXPECT_EQ(controllerField(*m, "_InterAd", "_adUnitInterId"), "A");
}

// --- app open ----------------------------------------------------------------------------------

using AdsAppOpen = AdsFixture;

TEST_F(AdsAppOpen, AnAdOlderThanFourHoursIsNotShownAndIsReplaced) {
    // The fake clock moves only when this changes. Frames advance the loop and the network but
    // leave the date and time alone.
    double offset = 0.0;
    engine::LocalDateTime::setFakeNow(*engine::LocalDateTime::parse("2025/03/01 10:00:00"),
                                      [&] { return offset; });
    AdManager* m = initialised();
    run(0.15);
    // Expiry is set when the ad loads: 10:00:00 plus four hours.
    EXPECT_EQ(controllerField(*m, "_AppOpenAd", "expireTime"), "2025/03/01 14:00:00");
    // Sets the clock to 13:59:59, one second before expiry, so the ad may still be shown.
    offset = 4 * 3600.0 - 1.0;
    adLines();
    m->ShowAppOpenAd();
    EXPECT_EQ(adLines(), (std::vector<std::string>{"Showing app open ad."}));
    network().answer(engine::AdNetwork::Answer::Close);
    run(0.3); // closed, and a fresh ad loaded at the new time
    // The replacement was loaded at 13:59:59, so its own four hours count from there.
    EXPECT_EQ(controllerField(*m, "_AppOpenAd", "expireTime"), "2025/03/01 17:59:59");

    // The offset is now exactly eight hours, which makes it 18:00:00, one second past the new
    // expiry. The show attempt is refused and starts a fresh load.
    offset += 4 * 3600.0 + 1.0;
    adLines();
    m->ShowAppOpenAd();
    EXPECT_EQ(adLines(), (std::vector<std::string>{"App open ad not available."}));
    EXPECT_EQ(network().fullScreenOnShow(), nullptr);
    run(0.15);
    EXPECT_EQ(count(adLines(), "App open ad loaded with response"), 1u);
}

// hasShownOnLoad is set by the first automatic show and stops later loads from showing, though the
// option itself stays on.
TEST_F(AdsAppOpen, ShowOnLoadShowsTheFirstAdOfTheRunOnly) {
    AdManager* m = initialised({{"_AppOpenAd", {{"showAppOpenOnLoad", true}}}});
    run(0.15);
    auto lines = adLines();
    EXPECT_EQ(count(lines, "Showing app open ad."), 1u);
    EXPECT_EQ(controllerField(*m, "_AppOpenAd", "hasShownOnLoad"), true);
    ASSERT_NE(network().fullScreenOnShow(), nullptr);
    network().answer(engine::AdNetwork::Answer::Close);
    // Long enough for the close event and for the 0.1 s load after it, so a second automatic show
    // would have happened by now.
    run(0.3);
    lines = adLines();
    EXPECT_EQ(count(lines, "App open ad full screen content closed."), 1u);
    EXPECT_EQ(count(lines, "App open ad loaded with response"), 1u);
    EXPECT_EQ(count(lines, "Showing app open ad."), 0u) << "later loads do not show by themselves";
    EXPECT_EQ(network().fullScreenOnShow(), nullptr);
}

// --- banners -----------------------------------------------------------------------------------

using AdsBanner = AdsFixture;

// Loading and visibility are separate here: the standard banner is loaded but hidden, and the
// medium one becomes visible without ever having loaded.
TEST_F(AdsBanner, ABannerMadeWithoutShowOnLoadStaysHiddenUntilShownAndAFailedOneShowsEmpty) {
    AdManager* m =
        initialised({{"_BannerAd", {{"showOnLoad", false}}}, {"_MediumBannerAd", {{"bannerIds", {"A"}}}}});
    run(0.15);
    auto banners = network().banners();
    ASSERT_EQ(banners.size(), 2u);
    // The views are listed in creation order, and the size checks below confirm which is which.
    auto standard = banners[0], medium = banners[1];
    EXPECT_EQ(standard->size(), engine::AdSize::banner());
    EXPECT_EQ(medium->size(), engine::AdSize::mediumRectangle());
    EXPECT_TRUE(standard->isLoaded());
    EXPECT_FALSE(standard->isVisible());
    adLines();
    m->ShowBannerAd();
    EXPECT_TRUE(standard->isVisible());
    m->HideBannerAd();
    EXPECT_FALSE(standard->isVisible());
    EXPECT_EQ(adLines(), (std::vector<std::string>{"Showing banner ad.", "Hiding banner ad."}));

    EXPECT_FALSE(medium->isLoaded()) << "its only unit never fills";
    m->ShowMediumBannerAd();
    EXPECT_EQ(adLines(), (std::vector<std::string>{"Showing banner ad."}));
    run(0.3);
    EXPECT_TRUE(medium->isVisible()) << "the empty view shows";
    // Showing the failed banner reuses its view: there are still two, and no new load was started
    // to fail again.
    EXPECT_EQ(network().banners().size(), 2u);
    EXPECT_EQ(count(adLines(), "Failed to load banner ad"), 0u) << "and nothing reloads";
}

} // namespace
