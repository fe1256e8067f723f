/*
 * Drives the game's audio manager inside a test world and checks what it builds from its sound
 * records: child sources, mixer levels, lookups by name, random groups and survival across scene
 * changes. Small helpers assemble the manager as scene JSON, the world builds it and runs frames,
 * and the tests then inspect the child sources and the mixer. The manager is reached through its
 * static instance and levels come from the prefs store, so what is stored before the build decides
 * what the start sees.
 */
#include "LevelUiTestWorld.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/AssetValidator.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/PlayerSoundEvent.h"

#include <optional>
#include <set>
#include <sstream>

using namespace levelui;
using engine::AudioMixer;
using engine::AudioSource;
using engine::PrefsStore;

namespace {

// The sound is synthesised from this description, so the tests need no audio files.
Json clip(double seconds, double freq = 440) {
    return {{"wave", "sine"}, {"freq", freq}, {"duration", seconds}};
}

// Keys in extra replace the defaults set here: passing {"mixer", "Music"} moves a record out of
// the Sfx group, and other keys such as loop or volume are added.
Json record(const std::string& name, double seconds = 1.0, Json extra = Json::object()) {
    Json r = {{"name", name}, {"clip", clip(seconds)}, {"mixer", "Sfx"}};
    r.update(extra);
    return r;
}

Json manager(Json fields, const std::string& name = "AudioManager") {
    // emplace adds the key only when it is absent, so a caller can still supply its own mixer
    // value.
    fields.emplace("mixer", "");
    return object(name, {component("AudioManager", fields)});
}

float parameter(const char* name) {
    // 999 lies far outside the -80 to 20 that the levels produce, so a failed read cannot be
    // mistaken for a real one.
    float db = 999;
    EXPECT_TRUE(AudioMixer::instance().getFloat(name, db)) << name;
    return db;
}

class AudioManagerTest : public ::testing::Test {
  protected:
    TestWorld w;
    // Read anew on each call, so it follows whichever manager is current, including one built in a
    // different TestWorld.
    AudioManager* audio() { return AudioManager::instance.get(); }
    AudioSource* source(const std::string& child) { return w.get<AudioSource>(child); }
};

TEST_F(AudioManagerTest, StoredLevelsSetTheMixerOnceAtLevelTimes25Minus80) {
    // An empty optional means that the key is not stored. Level 1 gives 1 * 25 - 80 = -55, and the
    // default level 3 gives -5.
    struct Row {
        std::optional<int> sfx, music;
        float sfxDb, musicDb;
    } rows[] = {
        {std::nullopt, std::nullopt, -5, -5}, // nothing stored: level 3
        {0, 4, -80, 20},
        {1, 2, -55, -30},
        {4, 0, 20, -80},
        {2, std::nullopt, -30, -5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "sfx " << r.sfx.value_or(-1) << " music " << r.music.value_or(-1));
        TestWorld fresh;
        // Stored after the world is made and before the manager is built, since the manager reads
        // the levels when it starts. The last row expects the default for music although the row
        // before stored 0, so it relies on a new TestWorld beginning without old keys.
        if (r.sfx) PrefsStore::instance().setInt("Sfx", *r.sfx);
        if (r.music) PrefsStore::instance().setInt("Music", *r.music);
        fresh.build({manager({{"sounds", Json::array()}})});
        fresh.frames(1);
        EXPECT_FLOAT_EQ(parameter("Sfx"), r.sfxDb);
        EXPECT_FLOAT_EQ(parameter("Music"), r.musicDb);
        // Only at start: a later change of the store is the settings screens' business.
        PrefsStore::instance().setInt("Sfx", 1);
        fresh.frames(3);
        EXPECT_FLOAT_EQ(parameter("Sfx"), r.sfxDb);
    }
}

TEST_F(AudioManagerTest, EveryRecordOfEveryGroupGetsANamedChildSourceWithItsClipGroupAndLoop) {
    // The prefix tells where a record came from: Sound_ for the named sounds, Sound1_ for the hit
    // group, Sound2_ for the other four. The index restarts in each group, so several children
    // share Sound2_0_ and differ only by record name.
    w.build({manager(
        {{"sounds", {record("A"), record("B", 1, {{"mixer", "Music"}, {"loop", true}}), record("C")}},
         {"_randomSoundsOnhit", {record("Hit")}},
         {"_relodingRandomSound", {record("Reload")}},
         {"_onWinSounds", {record("W0"), record("W1")}},
         {"_onGameStartSounds", {record("Go")}},
         {"_randomBulletSound", {record("Pew")}}})});
    w.frames(1);
    ASSERT_NE(audio(), nullptr);
    for (const char* child : {"Sound_0_A", "Sound_1_B", "Sound_2_C", "Sound1_0_Hit", "Sound2_0_Reload",
                              "Sound2_0_W0", "Sound2_1_W1", "Sound2_0_Go", "Sound2_0_Pew"}) {
        SCOPED_TRACE(child);
        AudioSource* s = source(child);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(&s->transform().parent()->gameObject(), &audio()->gameObject());
        EXPECT_TRUE(s->clip);
        EXPECT_FALSE(s->isPlaying()) << "nothing plays until asked";
    }
    // B overrides both the group and the loop flag, while A keeps the defaults, so a value applied
    // to all sources alike would be caught.
    EXPECT_EQ(source("Sound_1_B")->outputGroup, "Music");
    EXPECT_TRUE(source("Sound_1_B")->loop);
    EXPECT_EQ(source("Sound_0_A")->outputGroup, "Sfx");
    EXPECT_FALSE(source("Sound_0_A")->loop);
}

TEST_F(AudioManagerTest, PlayingAPlayingSoundRestartsItWithTheRecordsVolumeAndPitch) {
    // Both records carry the same name on purpose. They get separate sources, told apart by index,
    // but a lookup by name stops at the first.
    w.build({manager(
        {{"sounds", {record("Laugh", 2.0, {{"volume", 0.4}, {"pitch", 1.5}}), record("Laugh", 2.0)}}})});
    w.frames(1);
    audio()->PlaySound("Laugh");
    AudioSource* s = source("Sound_0_Laugh");
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(source("Sound_1_Laugh")->isPlaying()) << "only the first record of a name is reachable";
    w.seconds(0.5);
    // 0.5 s * 1.5 = 0.75 s into the clip; the tolerance allows for time moving in whole frames.
    EXPECT_NEAR(s->time(), 0.75, 0.05) << "half a second at pitch 1.5";
    s->volume = 0.1f; // someone turned the source down in between
    s->pitch = 1.0f;
    audio()->PlaySound("Laugh");
    EXPECT_NEAR(s->time(), 0.0, 1e-6) << "from the beginning again";
    // Volume and pitch are copied from the record on each play, so the changes made to the source
    // above do not last.
    EXPECT_FLOAT_EQ(s->volume, 0.4f);
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_TRUE(audio()->IsPlaying("Laugh"));
    audio()->StopSound("Laugh");
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioManagerTest, ANameWithNoRecordLogsOneLineAndNothingElse) {
    w.build({manager({{"sounds", {record("Game")}}})});
    w.frames(1);
    auto& backend = w.world().system<engine::AudioSystem>().backend();
    // Counted after the start, so lines logged while the manager was set up are left out.
    const size_t lines = engine::Log::history().size();
    audio()->PlaySound("game"); // names compare exactly
    audio()->PlaySound("game");
    audio()->StopSound("game");
    w.frames(2);
    // Two plays and a stop used the unknown name, yet it is reported once.
    EXPECT_EQ(countLog("no sound named \"game\""), 1);
    EXPECT_EQ(engine::Log::history().size(), lines + 1) << "one line, nothing else";
    EXPECT_EQ(backend.voiceCount(), 0u);
    EXPECT_FALSE(audio()->IsPlaying("game"));
}

TEST_F(AudioManagerTest, RandomGroupsPlayOneMemberAndAnEmptyGroupPlaysNothing) {
    w.build({manager({{"sounds", Json::array()},
                      {"_onWinSounds", {record("W0"), record("W1"), record("W2")}},
                      {"_randomBulletSound", {record("Only")}}})});
    w.frames(1);
    std::set<std::string> heard;
    // Fixed seeds make the draws repeatable; forty of them are enough for all three members to
    // turn up.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::seed(seed);
        audio()->PlayRandomWinSound();
        int playing = 0;
        for (const char* n : {"Sound2_0_W0", "Sound2_1_W1", "Sound2_2_W2"})
            if (source(n)->isPlaying()) {
                ++playing;
                heard.insert(n);
                // Stopped at once so that a member still sounding is not counted again in the next
                // round.
                source(n)->stop();
            }
        EXPECT_EQ(playing, 1);
    }
    EXPECT_EQ(heard.size(), 3u) << "every member can come up";
    audio()->PlayRandomBulletSound();
    EXPECT_TRUE(source("Sound2_0_Only")->isPlaying());
    // An empty group is a normal case and stays silent, unlike an unknown name, which is logged.
    const size_t lines = engine::Log::history().size();
    audio()->PlayRandomSoundForKill(); // empty groups
    audio()->PlayRandomGameStartSound();
    EXPECT_EQ(engine::Log::history().size(), lines);
}

TEST_F(AudioManagerTest, TheFirstManagerSurvivesSceneChangesAndLaterCopiesRemoveThemselves) {
    // A looping clip in the first scene's manager, so "still playing" cannot fail merely because
    // the sound ran out.
    Json first = manager({{"sounds", {record("MainMenu", 5, {{"mixer", "Music"}, {"loop", true}})}}});
    Json copy = manager({{"sounds", {record("Other")}}});
    TestScenes scenes(
        {Json::array({first}), Json::array({copy, object("Scene1Thing")}), Json::array({copy})});
    auto& sm = engine::SceneManager::instance();
    ASSERT_TRUE(sm.loadSceneNow(0));
    w.frames(1);
    AudioManager* original = audio();
    ASSERT_NE(original, nullptr);
    original->PlaySound("MainMenu");
    // Differs from the -5 that a start would set, so a copy that applied the stored levels again
    // would show.
    AudioMixer::instance().setFloat("Sfx", -20); // as a settings screen would

    // Scene 1 is loaded twice, to cover coming back to a scene that carries its own copy.
    for (int scene : {1, 2, 1}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(sm.loadSceneNow(scene));
        w.frames(2);
        EXPECT_EQ(audio(), original);
        EXPECT_EQ(w.world().findObjectsOfType<AudioManager>(true).size(), 1u) << "the copy is gone";
        EXPECT_EQ(w.find("Sound_0_Other"), nullptr) << "the copy never started";
        EXPECT_TRUE(original->IsPlaying("MainMenu")) << "the music plays on";
        EXPECT_FLOAT_EQ(parameter("Sfx"), -20) << "the levels are applied once per run";
    }
}

TEST_F(AudioManagerTest, APlayBeforeTheManagersStartStillSounds) {
    // A component of the same scene may start first and switch the music at once.
    w.build({manager({{"sounds", {record("Game")}}})});
    ASSERT_NE(audio(), nullptr);
    // No frame has run since the build, so the sources must be created on demand by the play
    // itself.
    audio()->PlaySound("Game");
    EXPECT_TRUE(audio()->IsPlaying("Game"));
    // Now the normal start runs. It has to notice that the sources exist, or there would be two.
    w.frames(1);
    EXPECT_EQ(w.world().findObjectsOfType<AudioSource>(true).size(), 1u) << "sources are made once";
}

TEST_F(AudioManagerTest, TheGamesSoundTableHoldsEveryNameTheGameUsesAndEachPlays) {
    const std::vector<std::string> names = {
        "BabyLaugh",  "Back",          "BallPick",  "BoxHit",         "Btn1Sound",  "Btn2Sound", "Btn3Sound",
        "Buywarning", "CoinPickUP",    "Crash",     "CutDie",         "Deaths",     "Game",      "GirlScream",
        "GlassBroke", "GoatDeath",     "Homedone",  "HumanFootSound", "HumanShout", "JetFly",    "MainMenu",
        "PewPew",     "PlayFootSound", "Purchased", "RealDeath",      "StarVoice",  "Stun",      "ToiletRun",
        "Wins",       "YouLose",       "YouWin"};
    w.build({object("AudioManager", {component("AudioManager", {{"soundTable", "audio/sounds.json"}})})});
    w.frames(1);
    ASSERT_NE(audio(), nullptr);
    EXPECT_EQ(countLog("audio/sounds.json"), 0) << "the table loads cleanly";
    std::set<std::string> seen;
    // Walks the children by index and ends at the first index without a source, so the table's
    // length need not be known here.
    for (size_t i = 0;; ++i) {
        auto* s = [&]() -> AudioSource* {
            // The underscore after the number matters: without it, index 1 would also match
            // Sound_10_.
            for (auto* t : audio()->transform().children())
                if (t->gameObject().name().rfind("Sound_" + std::to_string(i) + "_", 0) == 0)
                    return t->gameObject().getComponent<AudioSource>();
            return nullptr;
        }();
        if (!s) break;
        // The search starts at 6, just past "Sound_", and so finds the underscore after the index.
        // For Sound_12_Crash that is position 8, and the name starts at 9.
        const std::string name = s->gameObject().name().substr(s->gameObject().name().find('_', 6) + 1);
        // A second record of the same name could never be played by name, so a duplicate counts as
        // an error.
        EXPECT_TRUE(seen.insert(name).second) << name << " is listed twice";
        ASSERT_TRUE(s->clip) << name;
        EXPECT_GT(s->clip->length(), 0.03) << name;
        const bool music = name == "Game" || name == "MainMenu";
        EXPECT_EQ(s->outputGroup, music ? "Music" : "Sfx") << name;
        EXPECT_EQ(s->loop, music || name == "JetFly") << name;
    }
    // Checked in one direction only: each name listed here needs a record, but the table may hold
    // more.
    for (const auto& n : names) {
        EXPECT_TRUE(seen.count(n)) << "no record for " << n;
        audio()->PlaySound(n);
        EXPECT_TRUE(audio()->IsPlaying(n)) << n;
        audio()->StopSound(n);
    }
    EXPECT_EQ(countLog("no sound named"), 0);
    EXPECT_EQ(w.find("Sound1_0_Punch") != nullptr, true) << "the random groups are filled too";
    EXPECT_NE(w.find("Sound2_0_Reload"), nullptr);
}

TEST_F(AudioManagerTest, ABrokenSoundTableLogsOneErrorAndLeavesTheTableEmpty) {
    TestScenes scenes(std::vector<Json>{Json::array()});
    {
        // "sinus" is not a known wave name; the other tests use "sine". The stream closes at the
        // end of the statement, before the manager reads the file.
        std::ofstream(engine::Assets::root() / "audio/bad.json")
            << R"({"sounds": [{"name": "X", "clip": {"wave": "sinus"}}]})";
    }
    w.build({manager({{"soundTable", "audio/bad.json"}})});
    w.frames(1);
    EXPECT_EQ(countLog("audio/bad.json"), 1);
    EXPECT_EQ(countLog("unknown wave"), 1);
    // The name is in the file, but one bad clip discards the table, so the lookup behaves as for
    // any unknown name.
    audio()->PlaySound("X");
    EXPECT_EQ(countLog("no sound named \"X\""), 1);
    // A later scene's copy goes at once and never reads (or synthesises) its table.
    w.build({manager({{"soundTable", "audio/missing.json"}}, "Second")});
    // Reading a file that does not exist would have left its name in the log, so a count of 0
    // shows that the copy never tried.
    EXPECT_EQ(countLog("audio/missing.json"), 0);

    // The asset check finds the same fault, and nothing in the game's own table and mixer layout.
    std::ostringstream out;
    // The expected result of 1 covers all assets checked, so a second fault anywhere would fail
    // here too. The message gives the place as a path into the JSON: first sound, its clip, its
    // wave.
    EXPECT_EQ(engine::AssetValidator::validateAll(out), 1) << out.str();
    EXPECT_NE(out.str().find("audio/bad.json: /sounds/0/clip/wave: unknown wave"), std::string::npos)
        << out.str();
}

TEST_F(AudioManagerTest, TheRunSoundPlaysForAnAttackerModelWhileThereIsAnActivePlayer) {
    // The first row meets both conditions; each of the others drops one, so neither alone is
    // enough to start the sound.
    struct Row {
        const char* team;
        bool player, plays;
    } rows[] = {{"isAttacker", true, true}, {"isAttacker", false, false}, {"isDefender", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.team << (r.player ? " with" : " without") << " a player");
        TestWorld fresh;
        fresh.build({manager({{"sounds", {record("ToiletRun", 0.3)}}}),
                     object("GameManager", {component("GameManager")}),
                     object("Model", {component("PlayerSoundEvent", {{"Team", r.team}})}), object("Player")});
        fresh.frames(1);
        // Set by hand after the first frame: having a Player object in the scene does not count
        // until the game manager names it as active.
        if (r.player) GameManager::Instance->ActivePlayer = fresh.find("Player");
        fresh.get<PlayerSoundEvent>("Model")->PlayerSpiderRunSound();
        EXPECT_EQ(audio()->IsPlaying("ToiletRun"), r.plays);
    }
}

} // namespace
