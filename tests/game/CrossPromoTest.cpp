/*
 * Checks the cross-promotion banner, the single promo icon and the store links built for them. The
 * helpers describe small object trees as JSON, a TestWorld builds them, and stepping its frames or
 * seconds drives the components before their public fields and the texts and images they write are
 * compared. The time scale and the random seed are set globally rather than on a world, so a test
 * sets the one it depends on before stepping.
 */
#include "LevelUiTestWorld.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Ads/CrossPromo/BC_CustomAdManager.h"
#include "game/Ads/CrossPromo/BC_CustomIconAdManager.h"
#include "game/Ads/CrossPromo/CrossPromoLinks.h"

#include <set>

using namespace levelui;

namespace {

// The strings given to the manager are object paths, so they must match the names in the child
// tree below; renaming a child means changing its path too.
Json carousel() {
    return Json::array({object(
        "Banner",
        {component("BC_CustomAdManager", {{"_AdsData", "data/CrossPromo.json"},
                                          {"AdImg", "Banner/Img"},
                                          {"NextImg", "Banner/Next"},
                                          {"NameBG", "Banner/NameBG"},
                                          {"NameText", "Banner/NameBG/Name"}})},
        {object("Img", {component("Image")}), object("Next", {component("Image")}),
         object("NameBG", {component("Image")}, {object("Name", {component("Text")})})})});
}

// The index goes straight into _i: 0 picks the first entry, while -1 lies outside any list.
Json icon(int index) {
    return Json::array({object("Icon",
                               {component("Image"), component("BC_CustomIconAdManager", {{"_AdsData", "data/CrossPromo.json"},
                                                                                         {"AdImg", "Icon/Img"},
                                                                                         {"AdIcon", "Icon"},
                                                                                         {"_i", index}})},
                               {object("Img", {component("Image")})})});
}

std::string shownName(TestWorld& w) { return w.get<engine::Text>("Banner/NameBG/Name")->text; }

// Builds a list in memory under the name "test", which the log line about an empty list repeats.
// Each name fills the link and the picture path too: "Solo" gives com.example.Solo and
// sprites/promo/Solo.png. No names gives a list that is set but has no entries.
CatalogueRef<BC_CustomAdData> listOf(std::vector<std::string> names) {
    auto data = std::make_shared<BC_CustomAdData>();
    for (const auto& n : names) data->_ads.push_back({n, "com.example." + n, "sprites/promo/" + n + ".png", glm::vec4(1)});
    return CatalogueRef<BC_CustomAdData>("test", data);
}

} // namespace

TEST(CrossPromoTest, TheCarouselShowsEachGameForThreeSecondsOfRealTimeEvenWhileTheGameIsPaused) {
    TestWorld w;
    w.build(carousel());
    // With the scale at zero, scaled time stands still, so every change below has to come from
    // unscaled time.
    engine::Time::setTimeScale(0.0f);
    w.frames(1);
    EXPECT_EQ(shownName(w), "Goat Rush");
    EXPECT_EQ(w.get<engine::Image>("Banner/NameBG")->color, glm::vec4(0.36f, 0.72f, 0.27f, 1.0f));
    // 2 s on show, then the next picture fades in over 1 s, then it is the one on show.
    w.seconds(2.1);
    // At 2.1 s the fade has just begun: the next picture is already loaded into its own image, but
    // the name changes only when the fade ends.
    EXPECT_EQ(shownName(w), "Goat Rush");
    EXPECT_EQ(w.get<engine::Image>("Banner/Next")->sprite, "sprites/promo/NapTime.png");
    w.seconds(0.5);
    // About 0.6 s into the one-second fade, so an even fade would be near 0.6; the wide bounds
    // leave room for frame steps while ruling out a sudden switch.
    const float midFade = w.get<engine::Image>("Banner/Next")->color.a;
    EXPECT_GT(midFade, 0.2f);
    EXPECT_LT(midFade, 0.8f);
    w.seconds(0.5);
    EXPECT_EQ(shownName(w), "Nap Time");
    // Once the picture has become the one on show, the overlay must be clear again, ready for the
    // next fade.
    EXPECT_EQ(w.get<engine::Image>("Banner/Next")->color.a, 0.0f);
    w.seconds(3.0);
    EXPECT_EQ(shownName(w), "Toy Box");
    w.seconds(3.0);
    EXPECT_EQ(shownName(w), "Goat Rush") << "after the last it starts again from the first";

    // Switched off and on, it goes on with the next game at once.
    w.find("Banner")->setActive(false);
    w.find("Banner")->setActive(true);
    w.frames(1);
    // One frame is enough: being switched on moves to the next entry without waiting out the three
    // seconds.
    EXPECT_EQ(shownName(w), "Nap Time");

    // A list of one shows it again every three seconds.
    auto* banner = w.get<BC_CustomAdManager>("Banner");
    // The list is swapped while the banner runs, at a point where its position came from a list of
    // three, so that position has to be brought back into range.
    banner->_AdsData = listOf({"Solo"});
    w.seconds(3.1);
    EXPECT_EQ(shownName(w), "Solo");
    // With a single entry on show _i is 1, so it points past the shown entry and can equal the
    // list's size; it must be wrapped before it is used as an index.
    EXPECT_EQ(banner->_i, 1);
}

TEST(CrossPromoTest, TheIconShowsItsEntryOrARandomOneWhenTheIndexIsOutsideTheList) {
    std::set<std::string> seen;
    // With three games and an even pick, the chance that 30 draws miss one is about 3 × (2/3)^30,
    // or 1 in 60,000; fixed seeds also make each run repeat the same draws.
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        engine::Random::seed(seed);
        TestWorld w;
        w.build(icon(-1));
        w.frames(1);
        seen.insert(w.get<BC_CustomIconAdManager>("Icon")->_link);
    }
    EXPECT_EQ(seen.size(), 3u) << "every game of the list comes up";

    // Several seeds show that an index inside the list is obeyed whatever the random state.
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        engine::Random::seed(seed);
        TestWorld w;
        w.build(icon(0));
        w.frames(1);
        EXPECT_EQ(w.get<BC_CustomIconAdManager>("Icon")->_link, "com.tinyhavoc.goatrush");
        EXPECT_EQ(w.get<engine::Image>("Icon/Img")->sprite, "sprites/promo/GoatRush.png");
    }
}

TEST(CrossPromoTest, AnEmptyOrMissingListHidesTheBannerAndTheIconWithOneLine) {
    TestWorld w;
    Json banner = carousel();
    // Element 0 is the Banner and its component 0 the manager, so this clears the list reference
    // itself, unlike the icon below, whose list exists but is empty.
    banner[0]["components"][0]["fields"]["_AdsData"] = nullptr;
    w.build(banner);
    Json empty = icon(2);
    w.build(empty);
    // Replaced before the frames are stepped, so the icon has nothing to pick from by the time the
    // checks run.
    w.get<BC_CustomIconAdManager>("Icon")->_AdsData = listOf({});
    w.frames(3);
    EXPECT_FALSE(w.active("Banner"));
    EXPECT_FALSE(w.active("Icon"));
    EXPECT_TRUE(engine::Log::historyContains("no games to show (no list set); the banner hides"));
    EXPECT_TRUE(engine::Log::historyContains("no games to show (test); the icon hides"));
}

TEST(CrossPromoTest, StoreIdentifiersAreEncodedSoTheyCannotChangeWhereTheLinkGoes) {
    const std::string host = "https://store.tinyhavoc.example";
    struct Case {
        const char* link;
        const char* appPage;
        const char* detailsPage;
    };
    const Case cases[] = {
        {"com.tinyhavoc.toybox", "https://store.tinyhavoc.example/au/app/com.tinyhavoc.toybox",
         "https://store.tinyhavoc.example/store/apps/details?id=com.tinyhavoc.toybox"},
        {"toy box \"deluxe\"", "https://store.tinyhavoc.example/au/app/toy%20box%20%22deluxe%22",
         "https://store.tinyhavoc.example/store/apps/details?id=toy%20box%20%22deluxe%22"},
        {"../../evil?x=1#top", "https://store.tinyhavoc.example/au/app/..%2F..%2Fevil%3Fx%3D1%23top",
         "https://store.tinyhavoc.example/store/apps/details?id=..%2F..%2Fevil%3Fx%3D1%23top"},
    };
    // In the last case the slashes, "?", "=" and "#" are all escaped, so "../" becomes "..%2F" and
    // the identifier stays a single path segment or query value instead of climbing out or adding
    // a parameter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(CrossPromoLinks::AppPage(host, c.link), c.appPage);
        EXPECT_EQ(CrossPromoLinks::DetailsPage(host, c.link), c.detailsPage);
    }
    // An empty host must give an empty string, not the bare path "/au/app/com.tinyhavoc.toybox".
    EXPECT_EQ(CrossPromoLinks::AppPage("", "com.tinyhavoc.toybox"), "") << "no store address: no link";
}
