/*
 * Checks the two settings screens that share the stored keys "Sfx" and "Music" but read them on
 * different scales. SettingsMenu keeps a level from 0 to 4 and drives the mixer parameters "Sfx"
 * and "Music", while SettingsManager keeps 1 or 0 and drives "SfxVolume" and "MusicVolume". The
 * in-process tests put any stored values in place, build a scene from JSON, run frames so the
 * components take the values up, and then compare store, mixer and widgets. The last test runs the
 * game binary twice over one data folder instead.
 */
#include "LevelUiTestWorld.h"

#include "engine/render/QualitySettings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/GameSCripts/Settings/SettingsBtn.h"
#include "game/GameSCripts/Settings/SettingsManager.h"
#include "game/GameSCripts/Settings/SettingsMenu.h"

#include <cstdlib>
#include <fstream>

#include <sys/wait.h>

using namespace levelui;
using engine::PrefsStore;

namespace {

// The start value 999 matches no level expected here, and a failed lookup is reported with the
// parameter's name. The expectation is not fatal, so the caller still gets a number to compare.
float mixer(const char* parameter) {
    float db = 999.0f;
    EXPECT_TRUE(engine::AudioMixer::instance().getFloat(parameter, db)) << parameter;
    return db;
}

/// The main menu's settings panel "Panel": two sound options, two music options, six quality options.
Json managerPanel(bool active = true, bool turnOff = false) {
    Json children = Json::array();
    Json sfx = Json::array(), music = Json::array(), quality = Json::array();
    // Adds the child and its path together, so the order of the calls fixes the index in each
    // list: SoundOn is entry 0 of sfx, SoundOff entry 1, and Quality4 entry 4 of quality.
    auto option = [&](const std::string& name, Json& list) {
        children.push_back(object(name, {component("Image")}));
        list.push_back("Panel/" + name);
    };
    option("SoundOn", sfx);
    option("SoundOff", sfx);
    option("MusicOn", music);
    option("MusicOff", music);
    for (int q = 0; q < 6; ++q) option("Quality" + std::to_string(q), quality);
    // The group starts transparent and inert, so a test that later finds alpha 1 and both flags
    // set knows they were changed after the build.
    return Json::array({object(
        "Panel",
        {component("CanvasGroup", {{"alpha", 0}, {"interactable", false}, {"blocksRaycasts", false}}),
         component("SettingsManager", {{"_OnBtnSprite", "on.png"},
                                       {"_OffBtnSprite", "off.png"},
                                       {"sfxImage", sfx},
                                       {"musicImage", music},
                                       {"QualityImage", quality},
                                       {"_cg", "Panel"},
                                       {"turnOff", turnOff}})},
        children, active)});
}

/// The level's settings "Menu" with its three sliders.
Json menuPanel(bool active = true) {
    Json children = Json::array();
    Json fields = Json::object();
    // One string serves as the child's name and as the SettingsMenu field that refers to it, so a
    // slider has to be named exactly like its field: SfxSlider holds "Menu/SfxSlider".
    for (const char* s : {"SfxSlider", "MusicSlider", "GraphicsSlider"}) {
        children.push_back(object(s, {component("Slider", {{"maxValue", 4}, {"wholeNumbers", true}})}));
        fields[s] = std::string("Menu/") + s;
    }
    return Json::array({object("Menu", {component("SettingsMenu", fields)}, children, active)});
}

// The sprite is how the tests see a choice: "on.png" on the chosen option, "off.png" on the others
// of its group.
std::string sprite(TestWorld& w, const std::string& option) {
    return w.get<engine::Image>("Panel/" + option)->sprite;
}

TEST(MenuSettings, TheLevelsMenuStepsFromZeroToFourAndSetsTwentyDecibelsAStep) {
    TestWorld w;
    w.build(menuPanel());
    w.frames(1);
    auto* m = w.get<SettingsMenu>("Menu");
    auto& store = PrefsStore::instance();
    // A fresh store: the menu's defaults, written straight back.
    EXPECT_EQ(store.getInt("Sfx", -1), 2);
    // The fallback -1 is outside the range 0 to 4, so a key that was not written cannot pass for a
    // stored level.
    EXPECT_EQ(store.getInt("Music", -1), 2);
    EXPECT_EQ(store.getInt("GraphicsLevel", -1), 2);
    EXPECT_FLOAT_EQ(mixer("Sfx"), -20.0f);
    EXPECT_FLOAT_EQ(mixer("Music"), -20.0f);
    EXPECT_FLOAT_EQ(w.get<engine::Slider>("Menu/SfxSlider")->value, 2.0f);

    // Level L is expected at (L - 3) * 20 dB, so 4 gives 20 and 0 gives -60. The rows carry on
    // from the default 2 and depend on their order; the repeated rows at 4 and at 0 push once more
    // against the end and expect no change.
    struct Step {
        int add, level;
        float db;
    } steps[] = {{1, 3, 0.0f}, {1, 4, 20.0f}, {1, 4, 20.0f}, {-1, 3, 0.0f}, {-1, 2, -20.0f},
                 {-1, 1, -40.0f}, {-1, 0, -60.0f}, {-1, 0, -60.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.add) + " to " + std::to_string(s.level));
        m->Sfx(s.add);
        m->Music(s.add);
        EXPECT_EQ(store.getInt("Sfx", -1), s.level);
        EXPECT_EQ(store.getInt("Music", -1), s.level);
        EXPECT_FLOAT_EQ(mixer("Sfx"), s.db);
        EXPECT_FLOAT_EQ(mixer("Music"), s.db);
        EXPECT_FLOAT_EQ(w.get<engine::Slider>("Menu/MusicSlider")->value, static_cast<float>(s.level));
    }
    // The graphics level is stored and shown only.
    const int quality = engine::QualitySettings::qualityLevel();
    // Three steps up from the default 2 would make 5, so the 4 expected below also covers the
    // upper limit of this setting.
    m->Set_Graphics(1);
    m->Set_Graphics(1);
    m->Set_Graphics(1);
    EXPECT_EQ(store.getInt("GraphicsLevel", -1), 4);
    EXPECT_FLOAT_EQ(w.get<engine::Slider>("Menu/GraphicsSlider")->value, 4.0f);
    EXPECT_EQ(engine::QualitySettings::qualityLevel(), quality);
}

TEST(MenuSettings, TheLevelsMenuKeepsAStoredLevelAndClampsAForeignValue) {
    // The values 0, 3 and 4 are legal and stay as they are, 0 included, which must not be taken
    // for a missing setting. 7 comes down to 4 and -2 goes up to 0.
    struct Case {
        int stored, shown;
    } cases[] = {{0, 0}, {3, 3}, {4, 4}, {7, 4}, {-2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld w;
        // Has to be stored before the scene is built and run, because the menu takes its level
        // from the store while starting.
        PrefsStore::instance().setInt("Sfx", c.stored);
        w.build(menuPanel());
        w.frames(1);
        EXPECT_EQ(w.get<SettingsMenu>("Menu")->sfx, c.shown);
        // The limited level is also written back, so a stored 7 reads as 4 afterwards. The
        // fallback -9 is none of the expected levels.
        EXPECT_EQ(PrefsStore::instance().getInt("Sfx", -9), c.shown);
        // Uses the menu's own conversion; the decibel numbers themselves are pinned by the
        // stepping test above.
        EXPECT_FLOAT_EQ(mixer("Sfx"), SettingsMenu::LevelToDecibels(c.shown));
    }
}

TEST(MenuSettings, TheSwitchesStoreOneOrZeroAndAFreshStoreGetsTheirDefaults) {
    TestWorld w;
    // Starting at 0 makes the 2 expected below proof that the panel applied its default, not a
    // level that was there before.
    engine::QualitySettings::setQualityLevel(0);
    w.build(managerPanel());
    w.frames(1);
    auto& store = PrefsStore::instance();
    EXPECT_EQ(store.getInt("Quality", -1), 2);
    EXPECT_EQ(store.getInt("Sfx", -1), 1);
    EXPECT_EQ(store.getInt("Music", -1), 1);
    EXPECT_EQ(engine::QualitySettings::qualityLevel(), 2);
    EXPECT_FLOAT_EQ(mixer("SfxVolume"), 0.0f);
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), 0.0f);
    EXPECT_EQ(sprite(w, "SoundOn"), "on.png");
    EXPECT_EQ(sprite(w, "SoundOff"), "off.png");
    EXPECT_EQ(sprite(w, "Quality2"), "on.png");
    EXPECT_EQ(sprite(w, "Quality3"), "off.png");

    auto* m = w.get<SettingsManager>("Panel");
    m->SetSFX(false);
    EXPECT_EQ(store.getInt("Sfx", -1), 0);
    EXPECT_FLOAT_EQ(mixer("SfxVolume"), -80.0f);
    EXPECT_EQ(sprite(w, "SoundOff"), "on.png");
    // Unlike SetSFX, which is told the state, this flips the stored one: 1 becomes 0 here, and the
    // log line shows the new state.
    m->SwithcMusic();
    EXPECT_EQ(store.getInt("Music", -1), 0);
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), -80.0f);
    EXPECT_TRUE(engine::Log::historyContains("Music: False"));
    m->SetQuality(4);
    EXPECT_EQ(engine::QualitySettings::qualityLevel(), 4);
    EXPECT_EQ(store.getInt("Quality", -1), 4);
    // An index past the end is stored as the last level instead of being refused.
    m->SetQuality(9);
    EXPECT_EQ(store.getInt("Quality", -1), engine::QualitySettings::kLevelCount - 1);
    // The quality level is static state, so the default is put back for whatever runs next in this
    // process.
    engine::QualitySettings::setQualityLevel(engine::QualitySettings::kDefaultLevel);
}

TEST(MenuSettings, TheSoundSwitchReadsTheOtherScreensLevels) {
    // The row with 3 tells the two scales apart. The panel shows it as on and rewrites it as 1;
    // once the 3 is put back, the switch stores 1 and the sound stays at 0 dB, whereas a stored 1
    // is switched to 0.
    struct Case {
        int stored;
        bool shownOn;
        int afterSwitch; ///< what SwithcSFX stores next
    } cases[] = {{0, false, 1}, {1, true, 0}, {3, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorld w;
        PrefsStore::instance().setInt("Sfx", c.stored);
        w.build(managerPanel());
        w.frames(1);
        EXPECT_EQ(sprite(w, c.shownOn ? "SoundOn" : "SoundOff"), "on.png");
        EXPECT_EQ(PrefsStore::instance().getInt("Sfx", -1), c.shownOn ? 1 : 0);
        // The level menu stores its own value meanwhile; the switch then goes on unless it reads 1.
        PrefsStore::instance().setInt("Sfx", c.stored);
        w.get<SettingsManager>("Panel")->SwithcSFX();
        EXPECT_EQ(PrefsStore::instance().getInt("Sfx", -1), c.afterSwitch);
        EXPECT_FLOAT_EQ(mixer("SfxVolume"), c.afterSwitch ? 0.0f : -80.0f);
    }
}

TEST(MenuSettings, APanelThatTurnsOffAppliesItsSettingsThenClosesReadyToShow) {
    TestWorld w;
    // Sound off is not the default, so the -80 dB checked below shows that the stored setting was
    // applied although the panel ended up closed.
    PrefsStore::instance().setInt("Sfx", 0);
    w.build(managerPanel(true, true));
    // Adds to the same world, so the "Panel" it refers to is already there.
    w.build(Json::array({object("Toggle", {component("SettingsBtn", {{"_panel", "Panel"},
                                                                    {"_btnImage", "Toggle"},
                                                                    {"_settingBtnSprite", "gear.png"},
                                                                    {"_closeBtnSprite", "close.png"}}),
                                           component("Image")})}));
    w.frames(2);
    EXPECT_FALSE(w.active("Panel"));
    // The group is left opaque and responsive on the inactive object, so activating the panel is
    // all the button has to do to show it.
    auto* group = w.get<engine::CanvasGroup>("Panel");
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FLOAT_EQ(mixer("SfxVolume"), -80.0f);

    auto* toggle = w.get<SettingsBtn>("Toggle");
    // The button's picture stands for what the next press does: the close sprite while the panel
    // is open, the gear once it is closed.
    toggle->OnSettingsBtn();
    EXPECT_TRUE(w.active("Panel"));
    EXPECT_EQ(w.get<engine::Image>("Toggle")->sprite, "close.png");
    toggle->OnSettingsBtn();
    EXPECT_FALSE(w.active("Panel"));
    EXPECT_EQ(w.get<engine::Image>("Toggle")->sprite, "gear.png");
}

/// Settings made in one run of the game are there in the next: two processes share a data folder.
TEST(MenuSettings, ChoicesSurviveARestartOfTheGame) {
    namespace fs = std::filesystem;
    // The process id keeps test runs that share the temp folder apart, and removing the folder
    // first clears what an earlier process with the same id may have left.
    const fs::path dir = fs::path(testing::TempDir()) / ("settings-restart-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // script before the game reads it.
    std::ofstream(dir / "first.scn") << "prefs clear\nprefs set-int firstTime 2\nprefs set-int TutorialDone 1\n"
                                        "load 1\nadvance 0.2\nkey escape down\nframes 1\nkey escape up\nframes 1\n"
                                        "press SettingsButton\nframes 1\npress SoundOff\n"
                                        "press Quality4\nexpect prefs-int Sfx 0\n";
    // This script sets no prefs, so the values it expects must come from the first run. It checks
    // the mixer and the quality level too, since a setting has to be applied again and not just be
    // found in the store.
    std::ofstream(dir / "second.scn") << "load 1\nadvance 0.2\nexpect prefs-int Sfx 0\nexpect prefs-int Quality 4\n"
                                         "expect mixer SfxVolume -80\nexpect field QualitySettings.qualityLevel 4\n";
    for (const char* run : {"first", "second"}) {
        // Both runs get the same data folder but their own script and output file. The single
        // quotes hold paths with spaces together in the shell, and error output joins the normal
        // output in the .out file.
        const std::string command = std::string("'") + TH_TINYHAVOC_BINARY + "' --headless --data-dir '" +
                                    (dir / "data").string() + "' --scenario '" + (dir / run).string() +
                                    ".scn' >'" + (dir / run).string() + ".out' 2>&1";
        // Blocks until the game has exited, so the first run is over before the second opens the
        // data folder.
        const int status = std::system(command.c_str());
        std::ifstream out((dir / run).string() + ".out");
        const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
        // The exit status means something only after a normal exit, hence the order of the two
        // checks. A failure prints the run's captured output.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << run << ":\n" << text;
    }
    fs::remove_all(dir);
}

} // namespace
