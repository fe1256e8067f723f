/*
 * Drives the ad network and the review service through a simulated world, with short latencies so
 * that loads and dialogs finish in a few frames. Answers arrive on later frames, so the tests make
 * a call, step the world and then check what came. The ad fixture keeps one `events` list, which
 * record() fills in order of delivery, and loaded() hands back an ad once its load has answered.
 * Two further tests parse settings files and check the errors they report. Overrides and the time
 * scale are process-wide, so the fixtures reset what they set after each test.
 */
#include "engine/packages/AdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/AdNetworkSettings.h"
#include "engine/packages/ReviewService.h"
#include "engine/packages/ReviewServiceClient.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A network whose units fill after 0.1 s, except "dry" (never fills) and "broken" (fills, never opens).
AdNetworkSettings quickSettings() {
    AdNetworkSettings s = AdNetworkSettings::builtIn();
    s.initializationLatency = 0.1;
    // Set before `dry` and `broken` are copied from the defaults, so both inherit the 0.1 s. The
    // test units have settings of their own and need the same change separately.
    s.defaults.latency = 0.1;
    s.testUnits.latency = 0.1;
    AdUnitSettings dry = s.defaults;
    dry.fill = false;
    dry.error = {3, "No fill."};
    s.units["dry"] = dry;
    AdUnitSettings broken = s.defaults;
    // `fill` is left alone here, so this unit loads like any other and the error shows up only
    // when the ad is asked to open.
    broken.openError = AdError{7, "Creative did not render."};
    s.units["broken"] = broken;
    s.interstitialMinInterval = 0.0; // the cap has a test of its own
    return s;
}

class AdNetworkFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::clearHistory();
        // The time scale is static, and one test sets it to 0; without a reset here and in
        // TearDown that would carry over into later tests.
        Time::setTimeScale(1.0f);
        AdNetwork::setFillOverride(std::nullopt);
        AdNetwork::setSettingsOverride(quickSettings());
        network.setSettings(quickSettings()); // made with the fixture, before the override
    }
    void TearDown() override {
        AdNetwork::setSettingsOverride(std::nullopt);
        AdNetwork::setFillOverride(std::nullopt);
        Time::setTimeScale(1.0f);
    }
    void run(double seconds) {
        // Rounds to the nearest whole frame, so 0.1 s is 6 frames and 0.05 s is 3. Without the
        // added 0.5, a quotient just under 6 would be cut to 5.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            world.frame(kFrame);
    }
    // Loads one full-screen ad of `format` and waits for it.
    std::shared_ptr<AdNetworkFullScreenAd> loaded(AdFormat format, const std::string& unit) {
        std::shared_ptr<AdNetworkFullScreenAd> ad;
        // Captures the local `ad` by reference, so the answer has to arrive before this function
        // returns. The 0.2 s run below is 12 frames, twice the 0.1 s latency. The error is
        // dropped, so a failed load shows up as a null result.
        auto keep = [&ad](std::shared_ptr<AdNetworkFullScreenAd> a, std::optional<AdError>) {
            ad = std::move(a);
        };
        if (format == AdFormat::Rewarded) network.loadRewarded(unit, {}, keep);
        if (format == AdFormat::Interstitial) network.loadInterstitial(unit, {}, keep);
        if (format == AdFormat::AppOpen) network.loadAppOpen(unit, {}, keep);
        run(0.2);
        return ad;
    }
    // Records every event of `ad` in order.
    void record(AdNetworkFullScreenAd& ad) {
        // The handlers append to the fixture's one list and are not removed again. Recording two
        // ads mixes their events in delivery order, and recording the same ad twice would list
        // each event twice.
        ad.onAdFullScreenContentOpened.subscribe([this] { events.push_back("opened"); });
        ad.onAdImpressionRecorded.subscribe([this] { events.push_back("impression"); });
        ad.onAdPaid.subscribe([this](AdValue v) {
            events.push_back("paid " + std::to_string(v.value) + " " + v.currencyCode);
        });
        ad.onAdClicked.subscribe([this] { events.push_back("clicked"); });
        ad.onAdFullScreenContentClosed.subscribe([this] { events.push_back("closed"); });
        ad.onAdFullScreenContentFailed.subscribe(
            [this](AdError e) { events.push_back("failed " + std::to_string(e.code)); });
    }

    // Must stay above `network`: members are initialised in the order they are declared, and the
    // reference below is taken from this world.
    World world;
    AdNetwork& network = world.system<AdNetwork>();
    std::vector<std::string> events;
};

using AdNetworkLoads = AdNetworkFixture;

TEST_F(AdNetworkLoads, InitialisationAndLoadsAnswerOnLaterFramesOnlyAfterTheirLatency) {
    bool initialised = false;
    InitializationStatus status;
    network.initialize([&](const InitializationStatus& s) {
        initialised = true;
        status = s;
    });
    int loads = 0;
    network.loadRewarded("any", {},
                         [&](std::shared_ptr<AdNetworkFullScreenAd> ad, std::optional<AdError> error) {
                             ++loads;
                             EXPECT_TRUE(ad && !error);
                         });
    EXPECT_FALSE(initialised) << "never inside the call";
    EXPECT_EQ(loads, 0);
    // One frame is about 0.017 s, well short of the 0.1 s latency.
    world.frame(kFrame);
    EXPECT_FALSE(initialised) << "not before the latency";
    Time::setTimeScale(0.0f); // a paused game still loads: the network runs on real time
    // Six more frames make seven in all, about 0.117 s, which is just past the latency.
    run(0.1);
    EXPECT_TRUE(initialised);
    EXPECT_TRUE(network.isInitialized());
    EXPECT_EQ(loads, 1);
    // The adapters come from the built-in settings, which quickSettings() does not change in this
    // respect: one is ready, and one is not and says why.
    ASSERT_EQ(status.adapters.size(), 2u);
    EXPECT_EQ(status.adapters[0].second.state, AdapterState::Ready);
    EXPECT_EQ(status.adapters[1].second.state, AdapterState::NotReady);
    EXPECT_FALSE(status.adapters[1].second.description.empty());
}

// Runs one rewarded load for each row of the table and checks that the callback comes with either
// an ad or an error, as the row expects.
TEST_F(AdNetworkLoads, FillFollowsTheUnitTheTestUnitsAlwaysFillAndTheOverrideBeatsBoth) {
    struct Case {
        std::optional<bool> override;
        std::string unit;
        bool fills;
    };
    // An unset override leaves the decision to the unit. With it set, false stops even a test unit
    // from filling and true makes even "dry" fill, so the last two rows reverse what the unit
    // alone would give.
    const Case cases[] = {
        {std::nullopt, "dry", false},
        {std::nullopt, "anything", true},
        {std::nullopt, "", false},
        {std::nullopt, AdTestUnits::rewarded, true},
        {false, AdTestUnits::rewarded, false},
        {true, "dry", true},
    };
    for (const auto& c : cases) {
        AdNetwork::setFillOverride(c.override);
        std::shared_ptr<AdNetworkFullScreenAd> ad;
        std::optional<AdError> error;
        bool called = false;
        // The lambda writes to locals of this pass of the loop, so the run below must see the load
        // answered before they go out of scope.
        network.loadRewarded(c.unit, {},
                             [&](std::shared_ptr<AdNetworkFullScreenAd> a, std::optional<AdError> e) {
                                 called = true;
                                 ad = a;
                                 error = e;
                             });
        run(0.2);
        // Stops the test here if no answer came; otherwise `ad` and `error` would both still be
        // empty and the checks below would blame the wrong thing.
        ASSERT_TRUE(called) << c.unit;
        EXPECT_EQ(ad != nullptr, c.fills) << c.unit;
        EXPECT_EQ(error.has_value(), !c.fills) << c.unit << ": exactly one of ad and error";
        if (ad) {
            EXPECT_TRUE(ad->canShowAd());
        }
        if (error) {
            EXPECT_FALSE(error->text().empty());
        }
    }
}

using AdNetworkFullScreen = AdNetworkFixture;

// Follows one rewarded ad from show() to close() and checks that events wait for a frame, that the
// reward comes once at the end of the 5 s countdown, and that the ad stays up until it is closed.
TEST_F(AdNetworkFullScreen, RewardedCountsDownPaysAtTheEndAndClosesOnlyWhenThePlayerSays) {
    auto ad = loaded(AdFormat::Rewarded, "any");
    ASSERT_TRUE(ad);
    record(*ad);
    int rewards = 0;
    ad->show([&](const AdReward& r) {
        ++rewards;
        EXPECT_EQ(r.type, "coins");
    });
    EXPECT_TRUE(events.empty()) << "nothing inside show()";
    EXPECT_FALSE(ad->canShowAd()) << "an ad shows once";
    EXPECT_EQ(network.fullScreenOnShow(), ad);
    // A single frame delivers the whole opening group, in this order.
    world.frame(kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1200 USD"}));
    run(4.5);
    EXPECT_EQ(rewards, 0);
    // One frame plus 4.5 s is 271 frames, about 4.52 s. That leaves about 0.48 s of the 5 s, and
    // the tolerance of 0.05 also covers a countdown that starts a frame later.
    EXPECT_NEAR(ad->countdownLeft(), 0.5, 0.05);
    // Brings the total to about 5.12 s, just past the end of the countdown.
    run(0.6);
    EXPECT_EQ(rewards, 1) << "paid when the countdown ends";
    EXPECT_TRUE(ad->isOnShow()) << "the player still closes it";
    ad->close();
    run(0.1);
    EXPECT_EQ(events.back(), "closed");
    // Still one: closing after the countdown does not pay a second time.
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(network.fullScreenOnShow(), nullptr);
}

TEST_F(AdNetworkFullScreen, ClosingARewardedAdEarlyPaysNothingAndAnswersWorkOnTheAdOnShow) {
    auto ad = loaded(AdFormat::Rewarded, "any");
    record(*ad);
    int rewards = 0;
    ad->show([&](const AdReward&) { ++rewards; });
    // Leaves 3 s of the countdown, so the close below comes too early for the reward.
    run(2.0);
    EXPECT_EQ(network.answer(AdNetwork::Answer::Close), "");
    // Runs to 8 s in all, well past the 5 s mark, to show that the reward is lost rather than
    // late.
    run(6.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(events.back(), "closed");
    EXPECT_NE(network.answer(AdNetwork::Answer::Close), "") << "nothing on show";

    auto second = loaded(AdFormat::Rewarded, "any");
    second->show([&](const AdReward&) { ++rewards; });
    // Given straight after show(), with the whole countdown still to run. The count was 0 until
    // here, so the 1 below comes from this ad alone.
    EXPECT_EQ(network.answer(AdNetwork::Answer::Reward), "");
    run(0.1);
    EXPECT_EQ(rewards, 1) << "the reward answer pays at once";

    auto inter = loaded(AdFormat::Interstitial, "any");
    // This can open only because the reward answer has also taken `second` off the screen, as one
    // full-screen ad shows at a time.
    inter->show();
    EXPECT_NE(network.answer(AdNetwork::Answer::Reward).find("not a rewarded one"), std::string::npos);
    EXPECT_EQ(network.answer(AdNetwork::Answer::Fail), "");
    // Checked without a frame in between: the fail answer clears the screen inside the call.
    EXPECT_EQ(network.fullScreenOnShow(), nullptr);
}

// Takes three ads through one screen: one that holds it, one that is refused and then shown, and
// one whose unit fails on opening. It relies on quickSettings() setting the interstitial interval
// to 0, so the cap does not interfere.
TEST_F(AdNetworkFullScreen, InterstitialCloseButtonWaitsTwoSecondsAndOtherShowsFailToOpen) {
    auto inter = loaded(AdFormat::Interstitial, "any");
    auto other = loaded(AdFormat::AppOpen, "any");
    auto broken = loaded(AdFormat::Interstitial, "broken");
    record(*other);
    inter->show();
    EXPECT_FALSE(inter->isClosable());
    // 1.9 s is 114 frames, and the 0.2 s after it makes 126, or 2.1 s. The two checks therefore
    // sit 0.1 s either side of the 2 s limit.
    run(1.9);
    EXPECT_FALSE(inter->isClosable());
    run(0.2);
    EXPECT_TRUE(inter->isClosable());
    EXPECT_TRUE(other->isClosable()) << "app-open ads close at once";

    // Refused while `inter` is up. The failure carries code 5 and does not use the ad up, unlike a
    // show that succeeds.
    other->show(); // one full-screen ad at a time
    run(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed 5"}));
    EXPECT_TRUE(other->canShowAd()) << "it can still show once the other is gone";
    inter->close();
    // No frame runs between the close and this show, so close() must free the screen at once.
    other->show();
    // Clicked before any frame has delivered the opening events, yet the click is reported after
    // them, because events keep the order in which they were raised.
    other->click();
    run(0.1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"failed 5", "opened", "impression", "paid 1200 USD", "clicked"}));
    other->destroy();
    EXPECT_EQ(network.fullScreenOnShow(), nullptr) << "a released ad leaves the screen";
    other->show();
    run(0.1);
    // The five are those listed above; destroying the ad adds no "closed" event either.
    EXPECT_EQ(events.size(), 5u) << "and delivers nothing more";

    // Both ads write to the same list, so it is emptied before the next one is recorded.
    events.clear();
    record(*broken);
    broken->show();
    run(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed 7"})) << "a unit set to fail opening";
}

// Walks one timeline of shows against a 120 s interval and checks for each that canShowAd() and
// the outcome of show() agree. The interval is measured from the last interstitial that really
// went on screen; refused shows and other formats do not move it.
TEST_F(AdNetworkFullScreen, TheInterstitialCapHoldsBackInterstitialsAndAppOpenAdsForItsInterval) {
    AdNetworkSettings capped = quickSettings();
    capped.interstitialMinInterval = 120.0;
    network.setSettings(capped);
    struct Row {
        double at; // seconds after the first interstitial went on screen
        AdFormat format;
        bool shows;
        const char* why;
    };
    // Interstitials open at 0 and 120.5 s, so the second interval ends at 240.5 s. That is why the
    // app-open ad is refused at 150 s and allowed at 241 s. The interstitial at 242 s passes
    // because the app-open ad before it started no new interval. Rows must stay in order of time,
    // since the loop only waits forwards.
    const Row rows[] = {
        {0.0, AdFormat::Interstitial, true, "the first interstitial"},
        {1.0, AdFormat::Interstitial, false, "a second one right after it"},
        {30.0, AdFormat::AppOpen, false, "an app-open ad does not follow an interstitial"},
        {30.0, AdFormat::Rewarded, true, "rewarded ads are not capped"},
        {119.5, AdFormat::Interstitial, false, "just inside the interval"},
        {120.5, AdFormat::Interstitial, true, "once the interval has passed"},
        {150.0, AdFormat::AppOpen, false, "each interstitial shown starts the interval again"},
        {241.0, AdFormat::AppOpen, true, "the app-open ad after the interval"},
        {242.0, AdFormat::Interstitial, true, "an app-open ad starts no interval"},
    };
    std::vector<std::shared_ptr<AdNetworkFullScreenAd>> ads;
    // All nine are loaded before the start time is taken. Each load runs 0.2 s, which would
    // otherwise shift the timeline.
    for (const Row& row : rows) ads.push_back(loaded(row.format, "any"));
    const double start = network.now();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.why);
        // Waits for the time still missing rather than a fixed step, so the short runs further
        // down do not add up. The second row at 30 s finds its time already passed and goes on at
        // once.
        if (const double wait = start + row.at - network.now(); wait > 0.0) run(wait);
        AdNetworkFullScreenAd& ad = *ads[i];
        events.clear();
        record(ad);
        EXPECT_EQ(ad.canShowAd(), row.shows) << "the game asks first and sees it not ready";
        ad.show();
        run(0.05);
        if (row.shows) {
            EXPECT_EQ(network.fullScreenOnShow(), ads[i]);
            // Frees the screen for the next row; otherwise a later show could fail with code 5,
            // for an ad already up, instead of the cap's code 8.
            ad.close();
            run(0.05);
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"failed 8"})) << "a show asked anyway fails to open";
            EXPECT_EQ(network.fullScreenOnShow(), nullptr);
        }
    }
}

TEST_F(AdNetworkFullScreen, AnAdReleasedBeforeItsEventsArriveDeliversNone) {
    auto ad = loaded(AdFormat::Interstitial, "any");
    record(*ad);
    ad->show();
    // No frame has run since show(), so the opening events are still waiting and are dropped with
    // the ad.
    ad->destroy();
    run(0.1);
    EXPECT_TRUE(events.empty());
    std::weak_ptr<AdNetworkFullScreenAd> weak = ad;
    // Drops the test's own reference. The handlers added by record() hold the fixture and not the
    // ad, so the weak pointer expires only if the network has let go as well.
    ad.reset();
    EXPECT_TRUE(weak.expired()) << "the network holds no ad of its own";
}

using AdNetworkBanners = AdNetworkFixture;

// Checks when a banner counts as seen: it may load while hidden, but its impression waits until it
// is both loaded and visible. A second banner covers a failed load and destruction during a load.
TEST_F(AdNetworkBanners, AViewIsVisibleFromCreationRecordsOneImpressionAndFailsAsItsUnitSays) {
    auto banner = network.createBanner("any", AdSize::banner(), AdPosition::Bottom);
    std::vector<std::string> got;
    banner->onBannerAdLoaded.subscribe([&] { got.push_back("loaded"); });
    banner->onBannerAdLoadFailed.subscribe([&](AdError e) { got.push_back("failed " + e.message); });
    banner->onAdImpressionRecorded.subscribe([&] { got.push_back("impression"); });
    banner->onAdClicked.subscribe([&] { got.push_back("clicked"); });
    EXPECT_TRUE(banner->isVisible());
    banner->loadAd({});
    // Hidden before the load can answer, so the ad arrives while nobody can see it.
    banner->hide();
    run(0.2);
    EXPECT_EQ(got, (std::vector<std::string>{"loaded"})) << "no impression while hidden";
    banner->show();
    // The repeated show() must not record a second impression.
    banner->show();
    banner->click();
    run(0.1);
    EXPECT_EQ(got, (std::vector<std::string>{"loaded", "impression", "clicked"}));

    auto dry = network.createBanner("dry", AdSize::mediumRectangle(), AdPosition::Center);
    std::vector<std::string> dryGot;
    // Uses text(), which adds the code to the message: "No fill." with code 3 reads "No fill.
    // (code 3)".
    dry->onBannerAdLoadFailed.subscribe([&](AdError e) { dryGot.push_back(e.text()); });
    dry->loadAd({});
    run(0.2);
    EXPECT_EQ(dryGot, (std::vector<std::string>{"No fill. (code 3)"}));
    EXPECT_FALSE(dry->isLoaded());

    dry->loadAd({});
    // Destroyed while its second load is still waiting. That load would have failed as well, so
    // the count staying at 1 shows that the answer was dropped.
    dry->destroy();
    run(0.2);
    EXPECT_EQ(dryGot.size(), 1u) << "a destroyed view delivers nothing";
    // Only the first banner is left in the list, although the test still holds its pointer to the
    // destroyed one.
    EXPECT_EQ(network.banners().size(), 1u);
}

// --- views ------------------------------------------------------------------------------------------

using AdNetworkViewsTest = AdNetworkFixture;

// Checks what the ads look like in the scene: the objects are found by name and compared with the
// state of the banner or full-screen ad behind them. The views follow that state on the next
// frames, so a short run comes before each look.
TEST_F(AdNetworkViewsTest, BannersAndTheFullScreenAdAreUiOnASurvivingCanvasWithACloseButton) {
    auto banner = network.createBanner("any", AdSize::banner(), AdPosition::Top);
    banner->loadAd({});
    run(0.2);
    GameObject* canvas = world.find("AdNetworkCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->scene(), World::kPersistentScene);
    GameObject* view = world.find("AdBanner");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->activeInHierarchy());
    EXPECT_EQ(view->transform().find("AdBannerName")->gameObject().getComponent<Text>()->text,
              banner->creative().name);
    // Drawn by the UI: the house ad's colour across the top edge, 320 by 50 units of a 640 by 360 canvas.
    auto& ui = world.system<UiSystem>();
    // Twice the canvas size, so canvas units double: 320 by 50 becomes 640 by 100 pixels. Centred
    // on a width of 1280, the banner starts at (1280 - 640) / 2 = 320.
    ui.setScreenSize(1280, 720);
    const UiDrawList& list = ui.buildDrawList();
    const UiQuad* quad = nullptr;
    // Finds the banner by its creative's colour and keeps the last match. The pointer goes into
    // `list`, so the list must not be rebuilt while `quad` is in use.
    for (const auto& q : list.quads)
        if (q.color == banner->creative().color) quad = &q;
    ASSERT_NE(quad, nullptr);
    EXPECT_NEAR(quad->min.y, 0.0f, 0.5f);
    EXPECT_NEAR(quad->max.x - quad->min.x, 640.0f, 0.5f);
    EXPECT_NEAR(quad->max.y - quad->min.y, 100.0f, 0.5f);
    EXPECT_NEAR(quad->min.x, 320.0f, 0.5f);
    banner->hide();
    run(0.05);
    EXPECT_FALSE(view->activeInHierarchy());

    auto ad = loaded(AdFormat::Rewarded, "any");
    ad->show(nullptr);
    run(0.05);
    GameObject* full = world.find("AdFullScreen");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->activeInHierarchy());
    // About 4.95 s are left after three frames, and the label still reads 5.
    EXPECT_EQ(world.find("AdCountdown")->getComponent<Text>()->text, "Reward in 5 s");
    // Brings the total to about 5.05 s, just past the countdown.
    run(5.0);
    EXPECT_EQ(world.find("AdCountdown")->getComponent<Text>()->text, "Reward earned");
    GameObject* close = world.find("AdCloseButton");
    ASSERT_TRUE(close->activeInHierarchy());
    EXPECT_TRUE(close->getComponent<Button>()->click());
    // The click closes the ad at once, while its view is hidden only by the frames that follow.
    EXPECT_FALSE(ad->isOnShow());
    run(0.05);
    EXPECT_FALSE(full->activeInHierarchy());

    banner->destroy();
    run(0.05);
    // The second argument makes find() include inactive objects. The banner was hidden earlier, so
    // a plain search would miss its view whether or not it had been removed.
    EXPECT_EQ(world.find("AdBanner", true), nullptr) << "a destroyed banner's view goes";

    auto inter = loaded(AdFormat::Interstitial, "any");
    inter->show();
    run(0.05);
    EXPECT_FALSE(world.find("AdCloseButton", true)->activeInHierarchy())
        << "no close button for the first 2 s";
}

// --- settings ---------------------------------------------------------------------------------------

TEST(AdNetworkSettingsFile, TheShippedFileReadsCleanlyAndBadValuesNameTheirPath) {
    std::vector<std::string> errors;
    const auto file = Assets::resolve("ads/network.json");
    ASSERT_TRUE(file);
    AdNetworkSettings shipped = AdNetworkSettings::readFile(*file, errors);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Both kinds must be present in the shipped file, so that a game run against it meets a ready
    // adapter and one that explains why it is not.
    bool ready = false, notReady = false;
    for (const auto& [name, a] : shipped.adapters.adapters) {
        ready = ready || a.state == AdapterState::Ready;
        notReady = notReady || (a.state == AdapterState::NotReady && !a.description.empty());
    }
    EXPECT_TRUE(ready && notReady);
    EXPECT_FALSE(shipped.houseAds.empty());
    EXPECT_EQ(shipped.interstitialMinInterval, 120.0) << "interstitials at most every two minutes";

    struct Case {
        const char* json;
        const char* error; // a part of the one error line
    };
    // Each text has exactly one mistake, so exactly one error line is expected, holding the path
    // to the bad value. The rows cover a negative time, an unknown name, a wrong type, an empty
    // list and an unknown key.
    const Case cases[] = {
        {R"({"units": {"u": {"latency": -1}}})", "/units/u/latency: expected seconds"},
        {R"({"adapters": [{"name": "X", "state": "sleeping"}]})", "/adapters/0/state"},
        {R"({"testUnits": {"fill": false}})", "/testUnits/fill: test units always fill"},
        {R"({"units": {"u": {"houseAd": "Nobody"}}})", "/units/u/houseAd: no house ad named"},
        {R"({"houseAds": []})", "/houseAds"},
        {R"({"rewarded": {"countdown": "5"}})", "/rewarded/countdown"},
        {R"({"interstitial": {"minInterval": -120}})", "/interstitial/minInterval: expected seconds"},
        {R"({"bannerSize": 3})", "/bannerSize: unknown key"},
    };
    for (const auto& c : cases) {
        errors.clear();
        AdNetworkSettings s = AdNetworkSettings::fromJson(Json::parse(c.json), "net.json", errors);
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // line begins with the file name.
        EXPECT_EQ(errors[0].rfind("net.json: ", 0), 0u);
        // The row with the countdown given as the string "5" is the one that puts this to the
        // test: the text is refused, not converted, and the default of 5 stays.
        EXPECT_EQ(s.rewardedCountdown, 5.0) << "a bad value keeps its default";
    }
    errors.clear();
    // Unit "u" sets its own latency of 1 and takes `fill` from the defaults, while "other" is not
    // listed and takes both, so its latency is 2. The test unit fills even though the defaults say
    // it should not.
    AdNetworkSettings s = AdNetworkSettings::fromJson(
        Json::parse(R"({"defaults": {"fill": false, "latency": 2}, "units": {"u": {"latency": 1}}})"), "n",
        errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(s.unit("u").fill) << "a unit takes the defaults for what it leaves out";
    EXPECT_EQ(s.unit("u").latency, 1.0);
    EXPECT_EQ(s.unit("other").latency, 2.0);
    EXPECT_TRUE(s.unit(AdTestUnits::banner).fill);
}

// --- review service ---------------------------------------------------------------------------------

class ReviewServiceFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ReviewServiceSettings s;
        s.requestLatency = 0.1;
        s.launchLatency = 0.1;
        ReviewService::setSettingsOverride(s);
        // The service is a member and exists before SetUp runs, so it is given the settings
        // directly as well as through the override.
        service.setSettings(s);
    }
    void TearDown() override { ReviewService::setSettingsOverride(std::nullopt); }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i)
            world.frame(kFrame);
    }
    World world;
    ReviewService& service = world.system<ReviewService>();
    ReviewServiceClient client;
};

// Goes through the whole flow by pressing the dialog's own buttons: request, launch, star, submit.
// The launch is done only after the dialog has closed, and the result of a request is good for one
// launch.
TEST_F(ReviewServiceFixture, ARequestThenALaunchShowTheDialogWhichCompletesTheLaunchWhenClosed) {
    auto request = client.requestReviewFlow();
    EXPECT_FALSE(request->isDone()) << "never inside the call";
    // 0.15 s is 9 frames, past the 0.1 s latency that both steps have here.
    run(0.15);
    ASSERT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), ReviewErrorCode::NoError);
    auto launch = client.launchReviewFlow(request->result());
    run(0.15);
    EXPECT_TRUE(service.isDialogOnShow());
    EXPECT_FALSE(launch->isDone()) << "the launch lasts while the dialog is up";
    GameObject* submit = world.find("ReviewSubmit");
    ASSERT_NE(submit, nullptr);
    EXPECT_FALSE(submit->getComponent<Button>()->interactable) << "nothing to submit before a star";
    ASSERT_TRUE(world.find("ReviewStar4")->getComponent<Button>()->click());
    run(0.05);
    EXPECT_EQ(service.dialogStars(), 4);
    EXPECT_TRUE(submit->getComponent<Button>()->click());
    EXPECT_FALSE(service.isDialogOnShow());
    // The dialog closes inside the click, but the launch reports its end on a later frame.
    run(0.05);
    EXPECT_TRUE(launch->isDone());
    EXPECT_EQ(launch->error(), ReviewErrorCode::NoError);
    EXPECT_FALSE(world.find("ReviewDialog", true)->activeInHierarchy());

    auto reused = client.launchReviewFlow(request->result());
    run(0.15);
    EXPECT_EQ(reused->error(), ReviewErrorCode::InvalidRequest) << "information launches once";
    // One request and two launches: the refused launch counts as started too.
    EXPECT_EQ(client.operationsStarted(), 3);
}

TEST_F(ReviewServiceFixture, SettingsMakeEitherStepFailAndASecondLaunchWhileOneIsUpShowsNoDialog) {
    struct Case {
        ReviewErrorCode request, launch;
    };
    for (const Case c : {Case{ReviewErrorCode::ServiceUnavailable, ReviewErrorCode::NoError},
                         Case{ReviewErrorCode::NoError, ReviewErrorCode::StoreNotInstalled}}) {
        // Starts from the settings in force to keep the short latencies. Both errors are assigned
        // on each pass, so the first case's failure does not leak into the second.
        ReviewServiceSettings s = service.settings();
        s.requestError = c.request;
        s.launchError = c.launch;
        service.setSettings(s);
        auto request = client.requestReviewFlow();
        run(0.15);
        EXPECT_EQ(request->error(), c.request);
        // A failed request leaves nothing to launch, so only the second case reaches the launch
        // step.
        if (c.request != ReviewErrorCode::NoError) continue;
        auto launch = client.launchReviewFlow(request->result());
        run(0.15);
        EXPECT_EQ(launch->error(), c.launch);
        EXPECT_FALSE(service.isDialogOnShow());
    }
    service.setSettings({0.1, ReviewErrorCode::NoError, 0.1, ReviewErrorCode::NoError, true});
    auto first = client.requestReviewFlow();
    auto second = client.requestReviewFlow();
    run(0.15);
    auto launchFirst = client.launchReviewFlow(first->result());
    // Launched before the first dialog is up. It ends without a dialog and without an error, so a
    // caller cannot tell from the result that nothing was shown.
    auto launchSecond = client.launchReviewFlow(second->result());
    run(0.15);
    EXPECT_FALSE(launchFirst->isDone());
    EXPECT_TRUE(launchSecond->isDone()) << "the service decides: one dialog at a time";
    EXPECT_EQ(launchSecond->error(), ReviewErrorCode::NoError);
    // The count covers the whole test, so it also confirms that the failed launch in the loop
    // opened no dialog.
    EXPECT_EQ(service.dialogsShown(), 1);
}

TEST(ReviewServiceSettingsFile, TheShippedFileReadsCleanlyAndUnknownCodesAreNamed) {
    std::vector<std::string> errors;
    ReviewServiceSettings::readFile(*Assets::resolve("ads/review.json"), errors);
    EXPECT_TRUE(errors.empty());
    ReviewServiceSettings s = ReviewServiceSettings::fromJson(
        Json::parse(R"({"request": {"error": "Nope"}, "launch": {"latency": 1}, "extra": 1})"), "r.json",
        errors);
    // Stops here if the number differs, since the lines below index both entries.
    ASSERT_EQ(errors.size(), 2u);
    // The unknown key is reported first, although it stands last in the text.
    EXPECT_NE(errors[0].find("/extra: unknown key"), std::string::npos);
    EXPECT_NE(errors[1].find("/request/error"), std::string::npos);
    // A valid value is kept even when others in the same file are refused; the unknown error name
    // leaves its field at NoError.
    EXPECT_EQ(s.launchLatency, 1.0);
    EXPECT_EQ(s.requestError, ReviewErrorCode::NoError);
}

} // namespace
