/*
 * Checks the main menu from the first launch to the links that leave the game: the profile box,
 * the cleaning of player names, the tutorial hint, the return after a character unlock, reward
 * callbacks and store addresses. Most tests build a scene from JSON, run a frame so the components
 * react, then call the method a button would call and compare objects and stored preferences.
 * Preferences that steer the start are written before the scene is built. The link tests put a
 * recording function in place of the real opener, so what would be launched can be read as a list
 * of arguments.
 */
#include "LevelUiTestWorld.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/CurrencyManager.h"
#include "game/GameSCripts/Mainmenu/AvatarsSel.h"
#include "game/GameSCripts/Mainmenu/MainManager.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"
#include "game/GameSCripts/Scriptables/CatalogueLoader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace levelui;
using engine::PrefsStore;

namespace {

/// The profile box and the menu's profile card: three avatars.
Json profile() {
    // The three lists are filled by one index, so border 2 in the box belongs to avatar2.png. The
    // box itself starts inactive, which means a test that finds it open knows the component opened
    // it.
    Json borders = Json::array(), avatars = Json::array(), row = Json::array();
    for (int i = 0; i < 3; ++i) {
        borders.push_back("Box/Border" + std::to_string(i));
        avatars.push_back("sprites/avatar" + std::to_string(i) + ".png");
        row.push_back(object("Border" + std::to_string(i), {component("Image")}));
    }
    row.push_back(object("Input", {component("InputField", {{"textComponent", "Box/Input/Text"}})},
                         {object("Text", {component("Text")})}));
    return Json::array({
        object("Box", {}, row, false),
        object("Card", {}, {object("Picture", {component("Image")}), object("Name", {component("Text")})}),
        object("Profile", {component("AvatarsSel", {{"ChangenameBox", "Box"},
                                                    {"Avatars", avatars},
                                                    {"avatarBorders", borders},
                                                    {"NameInput", "Box/Input"},
                                                    {"profileImage1", "Card/Picture"},
                                                    {"nameText1", "Card/Name"}})}),
    });
}

/// The main menu's panels and the objects its buttons switch.
Json menu() {
    // The hint starts hidden and the play button not interactable. A first run must change both,
    // so a manager that did nothing would fail the tutorial test.
    return Json::array({
        object("CurrencyManager", {component("CurrencyManager", {{"_coinsPref", "coins"}})}),
        object("MainMenuPanel", {},
               {object("PlayButton", {component("Image"), component("Button", {{"interactable", false}})})}),
        object("PlayerselectionPanel", {}, {}, false),
        object("SpawnPoint"),
        object("vcamchar", {}, {}, false),
        object("Hint", {}, {}, false),
        object("Menu", {component("MainManager", {{"_startImg", "Hint"},
                                                  {"_buttons", {"MainMenuPanel/PlayButton"}},
                                                  {"MainMenuPanel", "MainMenuPanel"},
                                                  {"PlayerselectionPanel", "PlayerselectionPanel"},
                                                  {"SpawnPoint", "SpawnPoint"},
                                                  {"vcamchar", "vcamchar"}})}),
    });
}

void clearWorld(TestWorld& w) {
    // Walks a copy of the root list, since destroying a root changes the world's own list.
    // Preferences are left alone, which is what lets a rebuilt scene act as the next launch.
    for (auto* root : std::vector<engine::GameObject*>(w.world().roots()))
        w.world().destroyImmediate(root);
}

TEST(MenuMainTest, TheFirstLaunchOpensTheProfileBoxOnceAndAnEmptyNameIsSavedAsGuest) {
    TestWorld w;
    w.build(profile());
    w.frames(1);
    auto& store = PrefsStore::instance();
    EXPECT_TRUE(w.active("Box"));
    // The value 2 marks the box as already shown; the name test below sets it by hand to keep the
    // box closed.
    EXPECT_EQ(store.getInt("firstTime", 0), 2);
    EXPECT_EQ(w.get<engine::Image>("Box/Border0")->color, glm::vec4(0, 1, 0, 1));

    auto* profileBox = w.get<AvatarsSel>("Profile");
    profileBox->SelectAvatar(2);
    // Choosing another avatar has to turn the old border white again as well as paint the new one
    // green, or two would look selected.
    EXPECT_EQ(w.get<engine::Image>("Box/Border0")->color, glm::vec4(1));
    EXPECT_EQ(w.get<engine::Image>("Box/Border2")->color, glm::vec4(0, 1, 0, 1));
    EXPECT_FALSE(store.hasKey("SelectedAvatar")); // nothing stored before the name is saved
    // Three avatars give the indexes 0 to 2, so 3 is the first one out of range and the choice
    // must stay at 2.
    profileBox->SelectAvatar(3);                  // no such avatar
    EXPECT_EQ(AvatarsSel::selectedAvatar, 2);

    // Nothing was typed, so the stored name falls back to "Guest". This one call saves both the
    // name and the avatar index and refreshes the card.
    profileBox->SaveName();
    EXPECT_EQ(store.getString("PlayerName", ""), "Guest");
    EXPECT_EQ(store.getInt("SelectedAvatar", -1), 2);
    EXPECT_EQ(w.get<engine::Text>("Card/Name")->text, "Guest");
    EXPECT_EQ(w.get<engine::Image>("Card/Picture")->sprite, "sprites/avatar2.png");

    // The next launch shows the stored profile and keeps the box closed.
    clearWorld(w);
    w.build(profile());
    w.frames(1);
    EXPECT_FALSE(w.active("Box"));
    EXPECT_EQ(w.get<engine::Text>("Card/Name")->text, "Guest");
    w.get<AvatarsSel>("Profile")->ChangeName();
    EXPECT_TRUE(w.active("Box"));
    // The input is filled from the stored name, so a player who opens the box again starts from
    // the current name.
    EXPECT_EQ(w.get<engine::InputField>("Box/Input")->text, "Guest");
}

TEST(MenuMainTest, NamesAreTrimmedCleanedAndCutAtSixteenCharacters) {
    // The limit counts characters, not bytes: "Zoë Åström Ünïcø" is 16 characters but 22 bytes.
    // Trimming has to follow both removal and cutting: "fifteen chars" plus three spaces fills the
    // 16, the x is dropped, and the spaces left at the end go too. Some literals are split in two
    // because a \x escape takes in every hex digit after it, so "\x01C" would be read as one
    // escape.
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"  Sam  ", "Sam"},
        {"A\tB\x01"
         "C\x7f",
         "ABC"},
        {"Bobby\nTables", "BobbyTables"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
        {"Zoë Åström Ünïcødé", "Zoë Åström Ünïcø"},
        {"fifteen chars  x", "fifteen chars  x"},
        {"fifteen chars   x", "fifteen chars"}, // cut inside trailing spaces: trimmed again
        {"evil\xe2\x80\xaeman", "evilman"},     // right-to-left override
        {"bad\xff\xfe"
         "bytes\xc0\xaf",
         "badbytes"}, // broken and overlong sequences
        {"   ", "Guest"},
        {"", "Guest"},
        // Invisible format characters and separators: ZWJ, word joiner, LRM, RLM, BOM, line separator.
        {"\u200d\u2060\u200e\u200f\ufeff\u2028", "Guest"},
        {"\ufeff\u2060 Sam\u200e\u200d", "Sam"},
        {"Sam\u2028Fox", "SamFox"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::CleanPlayerName(c.typed), c.stored) << c.typed;

    // A stored name is shown cleaned too.
    TestWorld w;
    PrefsStore::instance().setInt("firstTime", 2);
    // Only the escape byte is removed; "[31m" is ordinary printable text and stays.
    PrefsStore::instance().setString("PlayerName", "  Mallory\x1b[31m  ");
    w.build(profile());
    w.frames(1);
    EXPECT_EQ(w.get<engine::Text>("Card/Name")->text, "Mallory[31m");
}

TEST(MenuMainTest, TheCutKeepsWhatThePlayerSeesAsOneCharacterWhole) {
    // Fifteen letters leave room for exactly one more character, so whatever follows is the
    // sixteenth and must be kept whole.
    const std::string fifteen(15, 'a');
    // Three emoji held together by two joiners: five code points and 18 bytes that count as one
    // character. Joiners inside such a group are kept, while the test above drops those that join
    // nothing.
    const std::string family = "\U0001F468\u200d\U0001F469\u200d\U0001F467";
    struct Case {
        std::string typed, stored;
    } cases[] = {
        {fifteen + family + "b", fifteen + family},
        {fifteen + "\U0001F44D\U0001F3FD" + "b", fifteen + "\U0001F44D\U0001F3FD"}, // skin tone
        {fifteen + "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", fifteen + "\U0001F1EB\U0001F1F7"}, // two flags
        {fifteen + "e\u0301\u0302x", fifteen + "e\u0301\u0302"},   // combining accents
        {fifteen + "\u2764\ufe0fx", fifteen + "\u2764\ufe0f"},     // variation selector
        {fifteen + "\U0001F468\u200d x", fifteen + "\U0001F468"}, // no dangling joiner
        {family + family + "\U0001F1EB\U0001F1F7", family + family + "\U0001F1EB\U0001F1F7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::CleanPlayerName(c.typed), c.stored) << c.typed;
}

TEST(MenuMainTest, TheTutorialHintShowsUntilTheFirstResultPanel) {
    // Both states run through the same checks. The first run shows the hint and enables the
    // button, and a finished tutorial leaves both as the scene built them.
    for (bool done : {false, true}) {
        SCOPED_TRACE(done ? "tutorial done" : "first run");
        TestWorld w;
        if (done) PrefsStore::instance().setInt("TutorialDone", 1);
        w.build(menu());
        w.frames(1);
        EXPECT_EQ(w.active("Hint"), !done);
        EXPECT_EQ(w.get<engine::Button>("MainMenuPanel/PlayButton")->interactable, !done);
        // Each pass builds a new world, so the static instance has to point at the current menu
        // and not at the one from the pass before.
        EXPECT_EQ(MainManager::Instance.get(), w.get<MainManager>("Menu"));
    }
}

TEST(MenuMainTest, AfterACharacterUnlockEveryReturnToTheMenuOpensCharacterSelection) {
    TestWorld w;
    // Set once, before the loop. The second visit opens character selection only if the first one
    // did not use the flag up.
    AppController::ischarunlock = true;
    engine::Time::setTimeScale(0.0f); // left paused by the level
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        clearWorld(w);
        w.build(menu());
        w.frames(1);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FALSE(w.active("MainMenuPanel"));
        EXPECT_FALSE(w.active("SpawnPoint"));
        EXPECT_TRUE(w.active("vcamchar"));
        EXPECT_FALSE(w.active("PlayerselectionPanel")); // the camera moves first
        // The panel is still closed after the first frame and must be open 1.05 seconds later,
        // which leaves the camera about a second to move.
        w.seconds(1.05);
        EXPECT_TRUE(w.active("PlayerselectionPanel"));
    }
    w.get<MainManager>("Menu")->BackButton();
    EXPECT_TRUE(w.active("MainMenuPanel"));
    EXPECT_FALSE(w.active("PlayerselectionPanel"));
}

TEST(MenuMainTest, RewardCallbacksPayCoinsAndAFreeSpin) {
    TestWorld w;
    w.build(menu());
    w.frames(1);
    auto* m = w.get<MainManager>("Menu");
    m->ShowRewardedFreeCoinsAd(); // no ad is ready: nothing is paid
    w.frames(2);
    EXPECT_EQ(CurrencyManager::instance->GetCoins(), 0);
    // Calls the reward callback directly, as if an ad had been watched to the end. The payment is
    // read from the "coins" key, the one the scene gives the currency manager.
    m->FreeCoinsAddMainMenu();
    EXPECT_EQ(PrefsStore::instance().getInt("coins", 0), 1000);
    m->_1FreeSpin();
    // This is the same key the spin screen reads to offer a free spin.
    EXPECT_EQ(PrefsStore::instance().getInt("hasFreeSpin", 0), 1);
}

// Replaces the link opener with one that records its arguments and reports success, so no program
// is started by these tests unless they remove it.
class MenuStoreLinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StoreLinks::SetOpener([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
    }
    // The recording function holds a pointer to this fixture, so it has to be taken out before the
    // fixture is destroyed.
    void TearDown() override { StoreLinks::SetOpener({}); }
    std::vector<std::vector<std::string>> opened;
};

TEST_F(MenuStoreLinksTest, AddressesAreBuiltFromTheSettingsWithEncodedValues) {
    StoreLinks::Settings s;
    s.storeHost = "https://store.example/";
    s.appId = "com.example.game";
    // Contains a space, an ampersand and an equals sign. Left as they are, the last two would end
    // the id early and start another query value; encoded they become %20, %26 and %3D.
    s.developerId = "Tiny Havoc & Co=1";
    s.otherAppId = "com.example.other";
    s.language = "en";
    s.country = "US";
    EXPECT_EQ(StoreLinks::RateUsUrl(s), "https://store.example/store/apps/details?id=com.example.game");
    EXPECT_EQ(StoreLinks::MoreGamesUrl(s),
              "https://store.example/store/apps/dev?id=Tiny%20Havoc%20%26%20Co%3D1&hl=en&gl=US");
    EXPECT_EQ(StoreLinks::OtherAppUrl(s),
              "https://store.example/store/apps/details?id=com.example.other&hl=en&gl=US");
    // Encoding works on UTF-8 bytes, so é becomes the two groups %C3%A9.
    EXPECT_EQ(StoreLinks::PercentEncode("a b/é;`$(x)"), "a%20b%2F%C3%A9%3B%60%24%28x%29");

    // A host that is not a plain web address gives no address at all.
    for (const char* host : {"", "javascript:alert(1)", "https://store example", "https://a.example/?x",
                             "file:///etc", "https://", "https://store.example@other.example",
                             "https://user:pw@store.example", "https://store.example:8080", "http://store.example",
                             "https://store.example/path", "https://store..example", "https://-store.example",
                             "https://store.example.", "https://st\xc3\xb6re.example", "HTTPS://store.example",
                             "https://store.example//", "https://store.example\\@other.example"}) {
        // Only the host changes and the app id stays valid, so an empty address can only be due to
        // the host.
        s.storeHost = host;
        EXPECT_EQ(StoreLinks::RateUsUrl(s), "") << host;
    }
    for (const char* host : {"https://store.example", "https://Store-1.example/", "https://localhost"}) {
        s.storeHost = host;
        EXPECT_NE(StoreLinks::RateUsUrl(s), "") << host;
    }
    s.storeHost = "https://store.example";
    // The other half of the rule: a good host without an app id gives no address either.
    s.appId.clear();
    EXPECT_EQ(StoreLinks::RateUsUrl(s), "");
}

TEST_F(MenuStoreLinksTest, TheMenusOpenTheirPagesAsOneArgumentEach) {
    TestWorld w;
    w.build(menu());
    w.frames(1);
    w.get<MainManager>("Menu")->Rateus();
    w.get<MainManager>("Menu")->MoreGames();
    // Stops the test here if a link is missing, because both entries are indexed below.
    ASSERT_EQ(opened.size(), 2u);
    const auto settings = StoreLinks::Load();
    EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", StoreLinks::RateUsUrl(settings)}));
    EXPECT_EQ(opened[1], (std::vector<std::string>{"xdg-open", StoreLinks::MoreGamesUrl(settings)}));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // address begins with this text. It also rules out two empty addresses comparing equal above.
    EXPECT_EQ(opened[0][1].rfind(settings.storeHost + "/store/apps/details?id=", 0), 0u) << opened[0][1];

    StoreLinks::Open("");
    // Still two, so an empty address is turned away before it reaches the opener.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(countLog("no address to open"), 1);
}

TEST_F(MenuStoreLinksTest, WithNoOpenerOnTheMachineOneLineIsLogged) {
    // Takes the recording function out, so that Open has to look for a real program on PATH.
    StoreLinks::SetOpener({});
    const char* old = std::getenv("PATH");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    ::setenv("PATH", testing::TempDir().c_str(), 1);
    engine::Log::clearHistory();
    EXPECT_FALSE(StoreLinks::Open("https://store.example/store/apps/details?id=x"));
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(countLog("no program to open links"), 1);
    EXPECT_EQ(engine::Log::history().size(), 1u);
}

TEST_F(MenuStoreLinksTest, AHostThatIsNotPlainIsRefusedWithAClearMessage) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("th-storelinks-" + std::to_string(::getpid()));
    fs::create_directories(root / "data");
    std::ofstream(root / "data" / "StoreLinks.json")
        << R"({"storeHost": "https://store.example@other.example", "appId": "com.example.game"})";
    const fs::path previous = engine::Assets::root();
    engine::Assets::setRoot(root);
    engine::Log::clearHistory();
    const auto s = StoreLinks::Load();
    // The asset validator tells the same, as an error of the file.
    engine::LoadReport report;
    // Keeps the validator's error out of the log, so the single line counted below is the one
    // written by Load.
    report.logErrors = false;
    CatalogueLoader::check(root / "data" / "StoreLinks.json", report);
    // The asset root is restored and the folder removed before the first check, so a failing
    // assertion cannot leave later tests on the temporary root.
    engine::Assets::setRoot(previous);
    fs::remove_all(root);
    // The refused host is blanked rather than kept, and RateUsUrl then returns nothing even though
    // the file has a valid app id.
    EXPECT_EQ(s.storeHost, "");
    EXPECT_EQ(StoreLinks::RateUsUrl(s), "");
    EXPECT_EQ(countLog("/storeHost: \"https://store.example@other.example\" is not https:// and a plain host name"),
              1);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors.front().find("data/StoreLinks.json: /storeHost"), std::string::npos) << report.errors.front();
}

TEST_F(MenuStoreLinksTest, BrokenSettingsKeepTheLinksClosed) {
    engine::Log::clearHistory();
    // Unreadable settings come back with an empty host instead of stopping the caller, and the
    // address builders turn that into no link.
    const auto s = StoreLinks::Load("data/NoSuchStoreLinks.json");
    EXPECT_EQ(StoreLinks::RateUsUrl(s), "");
    EXPECT_EQ(countLog("cannot be read"), 1);
    EXPECT_EQ(StoreLinks::Load("../outside.json").storeHost, "");
}

} // namespace
