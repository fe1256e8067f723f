/*
 * Checks the audio engine from the mixer up to finished files: decibel gains and group layouts,
 * sources played through a World, clips synthesised from JSON or read from WAV, and the
 * wave-writing and OpenAL backends. Most source tests step a World by fixed frames on the null
 * backend and then read time, playing state and voice count, so they need no sound card. Mixer,
 * backend choice, time scale, log history, clip cache and assets root are reached through static
 * calls, so tests set them up before use and put them back afterwards. A backend is configured
 * before the AudioSystem of the World under test is first asked for. Failures are checked by their
 * returned error text, or by counting lines in the log history.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipRef.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSynth.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A clip of `seconds` at a constant level, so mixed output can be read back exactly.
std::shared_ptr<const AudioClip> flatClip(double seconds, float level = 0.5f, int channels = 1) {
    // Rounds to whole frames, so 0.1 s gives 4410 frames and no float error can drop one. The
    // sample count is frames times channels, because channels are interleaved.
    const auto frames = static_cast<size_t>(std::lround(seconds * 44100));
    // The cast truncates: level 0.5 becomes 16383, not 16383.5. Tests that read the level back
    // therefore compare with a small tolerance.
    std::vector<int16_t> samples(frames * static_cast<size_t>(channels), static_cast<int16_t>(level * 32767));
    return std::make_shared<AudioClip>(44100, channels, std::move(samples));
}

// Counts log lines that contain the text, not occurrences within a line. Callers use it to show
// that a message was logged exactly once, so the history has to be cleared before any earlier line
// with the same text could count.
int countLines(const std::string& text) {
    const auto& h = Log::history();
    return static_cast<int>(std::count_if(
        h.begin(), h.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// The process id keeps test processes running at the same time out of each other's files. TearDown
// deletes the whole folder.
fs::path scratchRoot() {
    return fs::temp_directory_path() / ("th-audio-" + std::to_string(getpid()));
}

// Empties the folder first, so leftovers from an earlier use of the same name cannot make a test
// pass.
fs::path scratchDir(const std::string& name) {
    fs::path dir = scratchRoot() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Fixture that gives each test a fresh World and resets the shared audio state around it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend choice and the mixer outlive a single World, so they are reset here as well
        // as in TearDown. A test then starts from the built-in mixer layout and an empty log,
        // whatever ran before it.
        AudioSystem::configure(AudioSystem::Backend::Null);
        AudioMixer::instance().reset();
        Log::clearHistory();
    }
    void TearDown() override {
        // Some tests change the time scale, the mixer and the backend, and a failed ASSERT leaves
        // the test body early. Undoing those changes here covers that case too.
        Time::setTimeScale(1.0f);
        AudioMixer::instance().reset();
        AudioSystem::configure(AudioSystem::Backend::Null);
        fs::remove_all(scratchRoot());
    }
    // Creates an object with one source on it. The clip is assigned after addComponent has
    // returned and playOnAwake keeps its default, so a test that wants it off clears it on the
    // returned pointer. The World owns the source.
    AudioSource* makeSource(std::shared_ptr<const AudioClip> clip, const char* name = "Speaker") {
        auto* s = world.createObject(name)->addComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    void run(double seconds) {
        // Rounding matters because kFrame as a float is slightly more than 1/60: 0.5 / kFrame is
        // about 29.999998, which truncation would turn into 29 frames instead of 30.
        for (long i = std::lround(seconds / kFrame); i > 0; --i)
            world.frame(kFrame);
    }
    World world;
};

// ---- Mixer ----------------------------------------------------------------------------------------

TEST_F(AudioTest, MixerDecibelsGiveGainsFromSilenceToPlusTwenty) {
    // Expected gain is 10^(dB/20), so -5 dB gives 10^-0.25 = 0.5623 and 20 dB gives 10. Values are
    // clamped to -80..20 on the way in, which is why -100 reads back as -80 and 35 as 20. A value
    // out of range is still accepted, not refused.
    struct Row {
        float set, reads, gain;
    } rows[] = {{-100, -80, 0.0f}, {-80, -80, 0.0f}, {-55, -55, 0.0017783f}, {-5, -5, 0.562341f},
                {0, 0, 1.0f},      {20, 20, 10.0f},  {35, 20, 10.0f}};
    auto& mixer = AudioMixer::instance();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        ASSERT_TRUE(mixer.setFloat("Sfx", r.set));
        float db = 99;
        ASSERT_TRUE(mixer.getFloat("Sfx", db));
        EXPECT_FLOAT_EQ(db, r.reads);
        // The tolerance scales with the gain, so a tiny gain such as 0.00178 is still checked
        // closely. For the silent rows it becomes zero and demands exact silence; the plain
        // formula would give 0.0001 at -80 dB, so the floor has to be a special case.
        EXPECT_NEAR(mixer.effectiveGain("Sfx"), r.gain, r.gain * 1e-4f);
    }
}

TEST_F(AudioTest, MixerNestedGroupsMultiplyAndUnknownNamesAreRefused) {
    auto& mixer = AudioMixer::instance();
    // One settings screen drives the bus, the other the group under it: both count.
    ASSERT_TRUE(mixer.setFloat("SfxVolume", -6.0f));
    // "SfxVolume" drives the group SfxBus and "Sfx" the group below it. Each is set to -6 dB, a
    // factor of 0.501187, and the product 0.251189 is what reaches the lower group.
    ASSERT_TRUE(mixer.setFloat("Sfx", -6.0f));
    EXPECT_NEAR(mixer.effectiveGain("SfxBus"), 0.501187f, 1e-5f);
    EXPECT_NEAR(mixer.effectiveGain("Sfx"), 0.251189f, 1e-5f);
    EXPECT_FLOAT_EQ(mixer.effectiveGain("Music"), 1.0f);
    // This call takes a group name, where setFloat takes an exposed parameter name. Master is an
    // ancestor of Music, so silencing it silences Music even though Music's own volume is
    // untouched.
    mixer.setGroupVolume("Master", -80.0f);
    EXPECT_EQ(mixer.effectiveGain("Music"), 0.0f);

    // The 7 is a marker: a refused getFloat must leave the caller's variable alone. The three
    // refused calls below share one log line, so a script that repeats a wrong name each frame
    // does not flood the log.
    float db = 7;
    EXPECT_FALSE(mixer.setFloat("Volume", -3.0f));
    EXPECT_FALSE(mixer.setFloat("Volume", -3.0f));
    EXPECT_FALSE(mixer.getFloat("Volume", db));
    EXPECT_EQ(db, 7);
    EXPECT_EQ(countLines("no exposed parameter \"Volume\""), 1);
}

TEST_F(AudioTest, MixerLayoutLoadsFromJsonAndABrokenOneKeepsThePrevious) {
    auto& mixer = AudioMixer::instance();
    // Fx names its parent before Bus has been declared, so parents can only be resolved once the
    // whole group list is read. Bus names no parent, yet Master's volume still reaches Fx through
    // it: -6 dB twice is -12 dB, or 0.251189.
    const Json layout = Json::parse(R"({
        "groups": [ {"name": "Fx", "parent": "Bus", "volume": -6}, {"name": "Bus"},
                    {"name": "Master", "volume": -6} ],
        "exposed": { "FxLevel": "Fx", "All": "Master" } })");
    ASSERT_TRUE(mixer.load(layout, "mixer.json"));
    EXPECT_NEAR(mixer.effectiveGain("Fx"), 0.251189f, 1e-5f); // its own start volume and Master's
    EXPECT_FALSE(mixer.hasGroup("Sfx"));                      // the built-in layout is gone

    struct Bad {
        const char* json;
        const char* says;
    } bad[] = {
        {R"({"groups": [{"name": "A", "parent": "Nowhere"}]})",
         "/groups/0/parent: no group named \"Nowhere\""},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})",
         "/groups/0/parent: the parents of \"A\" form a loop"},
        {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "/groups/1/name: a second group named \"A\""},
        {R"({"exposed": {"X": "Nowhere"}})", "/exposed/X: no group named \"Nowhere\""},
        {R"({"groups": [], "exposd": {}})", "/exposd: unknown key"},
    };
    // The message for a bad layout holds the file name, the JSON path of the offending value and
    // the reason. A parent loop is reported at the first group found on it.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.json);
        // Without this, lines from earlier rows would stay in the history and blur the count of
        // one.
        Log::clearHistory();
        EXPECT_FALSE(mixer.load(Json::parse(b.json), "broken.json"));
        EXPECT_EQ(countLines(std::string("broken.json: ") + b.says), 1);
        float db = 0;
        // "FxLevel" exists only in the layout loaded at the top of the test. Finding it after a
        // failed load shows that the old layout is still whole and was not replaced halfway.
        EXPECT_TRUE(mixer.getFloat("FxLevel", db));
    }
}

// ---- Sources on the null backend --------------------------------------------------------------------

TEST_F(AudioTest, PlayingAPlayingSourceRestartsItFromTheBeginning) {
    AudioSource* s = makeSource(flatClip(1.0));
    // Leaves play() as the only thing that can start the sound, so the times measured below count
    // from a known moment.
    s->playOnAwake = false;
    s->play();
    run(0.5);
    ASSERT_TRUE(s->isPlaying());
    // The tolerance of 0.01 s is smaller than one frame (0.0167 s), so a source that starts a
    // frame late or skips one fails here.
    EXPECT_NEAR(s->time(), 0.5, 0.01);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // The position is back at zero straight after play(), before another frame has run.
    EXPECT_EQ(s->time(), 0.0f);
    run(0.25);
    EXPECT_NEAR(s->time(), 0.25, 0.01);
    EXPECT_EQ(world.system<AudioSystem>().backend().voiceCount(), 1u) << "a restart replaces the voice";
}

TEST_F(AudioTest, AClipStopsByItselfUnlessItLoopsAndFollowsRealTime) {
    // Each row plays a clip of length `clip` for `after` seconds. At pitch 2 a 0.5 s clip lasts
    // 0.25 s, so it is over after 0.3 s, while at pitch 1 it would still be playing. With time
    // scale 0 the 0.25 s clip still ends within 0.4 s, because sound follows the unscaled frame
    // time.
    struct Row {
        const char* what;
        bool loop;
        float pitch, timeScale;
        double clip, after;
        bool playing;
    } rows[] = {
        {"a clip that does not loop ends", false, 1, 1, 0.25, 0.4, false},
        {"it is still playing just before its end", false, 1, 1, 0.25, 0.2, true},
        {"a looping clip goes on", true, 1, 1, 0.25, 0.6, true},
        {"pitch 2 plays twice as fast", false, 2, 1, 0.5, 0.3, false},
        {"a paused game (time scale 0) does not hold sound", false, 1, 0, 0.25, 0.4, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AudioSource* s = makeSource(flatClip(r.clip));
        s->loop = r.loop;
        s->pitch = r.pitch;
        s->play();
        Time::setTimeScale(r.timeScale);
        run(r.after);
        // Restored before the checks so that the next row starts at normal speed.
        Time::setTimeScale(1.0f);
        EXPECT_EQ(s->isPlaying(), r.playing);
        if (r.loop) {
            // After 0.6 s a 0.25 s loop has gone round more than twice. time() must report the
            // place within the clip, not the total time played.
            EXPECT_LT(s->time(), r.clip);
        }
        // The looping source would otherwise play on in the same World during the following rows.
        world.destroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioTest, PauseHoldsThePlaceAndDeactivationStopsTheSource) {
    AudioSource* s = makeSource(flatClip(2.0));
    s->play();
    run(0.2);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    // Half a second passes while paused, but the position stays at 0.2 s. After unPause another
    // 0.1 s brings it to 0.3 s, so the pause is not caught up.
    run(0.5);
    EXPECT_NEAR(s->time(), 0.2, 0.01);
    s->unPause();
    run(0.1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3, 0.01);

    // A one-shot gets a voice of its own next to the main clip, hence two voices. Both belong to
    // this source and must go when its object is deactivated.
    s->playOneShot(flatClip(1.0), 0.5f);
    AudioBackend& backend = world.system<AudioSystem>().backend();
    EXPECT_EQ(backend.voiceCount(), 2u);
    s->gameObject().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(backend.voiceCount(), 0u) << "the one-shot stops with its source";
    // Playing on an inactive object is refused with a log line. The clip starts below because the
    // object is activated, not because this request was kept.
    s->play();
    EXPECT_EQ(countLines("is not active; it cannot play"), 1);
    s->gameObject().setActive(true);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake plays again when the source is live again";
    // Deactivation stops the source, it does not pause it: playback begins at 0 again, not at the
    // 0.3 s reached earlier.
    EXPECT_EQ(s->time(), 0.0f);
}

// ---- Clips in fields, registration -----------------------------------------------------------------

TEST_F(AudioTest, AClipFieldTakesADescriptionOrAPathAndReportsWhatIsWrong) {
    registerAudioComponents();
    // The second call makes the checks below cover repeated registration too, which must still
    // leave a type that can be found with its methods.
    registerAudioComponents();
    const ComponentType* type = ComponentRegistry::instance().find("AudioSource");
    ASSERT_NE(type, nullptr);
    // These are the names under which the methods are called by text, and they differ in case from
    // the C++ ones. Renaming one would break data that refers to it.
    for (const char* m : {"Play", "Stop", "Pause", "UnPause"})
        EXPECT_NE(ComponentRegistry::instance().findMethod(*type, m), nullptr) << m;

    AudioSource* s = makeSource(nullptr);
    s->playOnAwake = false;
    WorldReferences refs;
    const Json beep = {{"wave", "square"}, {"freq", 880}, {"duration", 0.1}};
    loadFields(*s, {{"clip", beep}, {"outputGroup", "Sfx"}, {"volume", 0.5}}, refs);
    ASSERT_TRUE(s->clip);
    EXPECT_NEAR(s->clip->length(), 0.1, 1e-4);
    EXPECT_EQ(saveFields(*s, refs)["clip"], beep) << "a described clip saves as its description";
    // Calls through the registry instead of s->play(). As playOnAwake is off, only this call can
    // have started the source.
    ComponentRegistry::instance().findMethod(*type, "Play")->call(*s, "");
    EXPECT_TRUE(s->isPlaying());

    try {
        loadFields(*s, Json::parse(R"({"clip": {"layers": [{"wave": "sinus"}]}})"), refs);
        ADD_FAILURE() << "a bad description loaded";
    } catch (const DataError& e) {
        // The path joins the field name with the path inside the description: "/clip" from the
        // field loader and "/layers/0/wave" from the synthesiser. The author of a scene is led to
        // the exact value.
        EXPECT_EQ(e.path, "/clip/layers/0/wave");
        EXPECT_NE(std::string(e.what()).find("unknown wave \"sinus\""), std::string::npos) << e.what();
    }
    // A path to a missing file and a value of the wrong type both throw while the fields load, so
    // neither turns into a quietly silent source.
    EXPECT_THROW(loadFields(*s, {{"clip", "audio/missing.wav"}}, refs), DataError);
    EXPECT_THROW(loadFields(*s, {{"clip", 3}}, refs), DataError);
}

// ---- Synthesis ------------------------------------------------------------------------------------

struct Example {
    const char* name;
    const char* json;
    // Expected length, to within one sample. It is the end of the longest layer: laugh has 4
    // bursts of 0.13 and 3 gaps of 0.06, giving 0.70. The jetpack loop loses its crossfade, 1.05 -
    // 0.05 = 1.00. Tunes count beats: 16 beats at 100 bpm last 9.6 s.
    double seconds;
};

// The kinds of sound the game's table uses; the same descriptions serve as its starting point.
const Example kExamples[] = {
    {"laugh", R"({"layers": [
        {"wave": "saw", "freq": 620, "freqEnd": 430, "duration": 0.13, "attack": 0.01, "decay": 0.05,
         "sustain": 0.7, "release": 0.05, "vibratoRate": 9, "vibratoDepth": 0.04,
         "repeat": 4, "repeatGap": 0.06, "repeatPitch": 0.93, "lowpass": 2600, "volume": 0.6},
        {"wave": "triangle", "freq": 1240, "freqEnd": 860, "duration": 0.13, "attack": 0.01, "decay": 0.05,
         "sustain": 0.6, "release": 0.05, "vibratoRate": 9, "vibratoDepth": 0.04,
         "repeat": 4, "repeatGap": 0.06, "repeatPitch": 0.93, "volume": 0.25}]})",
     0.70},
    {"crash", R"({"layers": [
        {"wave": "noise", "duration": 0.5, "attack": 0.001, "decay": 0.45, "sustain": 0,
         "highpass": 1500, "volume": 0.35},
        {"wave": "noise", "duration": 0.25, "attack": 0.001, "decay": 0.22, "sustain": 0,
         "lowpass": 400, "normalize": true, "volume": 0.4},
        {"wave": "sine", "freq": 110, "freqEnd": 45, "duration": 0.3, "attack": 0.001, "decay": 0.28,
         "sustain": 0, "volume": 0.35},
        {"wave": "sine", "freq": 3520, "delay": 0.04, "duration": 0.3, "attack": 0.001, "decay": 0.28,
         "sustain": 0, "volume": 0.12},
        {"wave": "sine", "freq": 4699, "delay": 0.11, "duration": 0.25, "attack": 0.001, "decay": 0.23,
         "sustain": 0, "volume": 0.1}]})",
     0.50},
    {"footstep", R"({"layers": [
        {"wave": "noise", "duration": 0.09, "attack": 0.002, "decay": 0.07, "sustain": 0,
         "lowpass": 300, "normalize": true, "volume": 0.8},
        {"wave": "sine", "freq": 90, "freqEnd": 50, "duration": 0.09, "attack": 0.002, "decay": 0.08,
         "sustain": 0, "volume": 0.5}]})",
     0.09},
    {"jetpack loop", R"({"loop": true, "loopCrossfade": 0.05, "layers": [
        {"wave": "noise", "duration": 1.05, "attack": 0, "release": 0, "lowpass": 900,
         "normalize": true, "volume": 0.6},
        {"wave": "noise", "duration": 1.05, "attack": 0, "release": 0, "highpass": 3000,
         "normalize": true, "volume": 0.12},
        {"wave": "saw", "freq": 55, "duration": 1.05, "attack": 0, "release": 0, "lowpass": 400,
         "volume": 0.3}]})",
     1.00},
    {"chime", R"({"layers": [
        {"wave": "sine", "freq": 1046.5, "duration": 1.2, "attack": 0.005, "decay": 0.1, "sustain": 0.5,
         "release": 1.0, "volume": 0.5},
        {"wave": "sine", "freq": 1568, "delay": 0.1, "duration": 1.1, "attack": 0.005, "decay": 0.1,
         "sustain": 0.4, "release": 0.9, "volume": 0.4},
        {"wave": "sine", "freq": 2093, "delay": 0.2, "duration": 1.0, "attack": 0.005, "decay": 0.1,
         "sustain": 0.3, "release": 0.8, "volume": 0.3}]})",
     1.20},
    {"shout", R"({"layers": [
        {"wave": "saw", "freq": 230, "freqEnd": 310, "duration": 0.55, "attack": 0.03, "decay": 0.1,
         "sustain": 0.8, "release": 0.2, "vibratoRate": 5.5, "vibratoDepth": 0.03,
         "lowpass": 1800, "volume": 0.7},
        {"wave": "square", "freq": 460, "freqEnd": 620, "duration": 0.55, "attack": 0.03, "decay": 0.1,
         "sustain": 0.7, "release": 0.2, "vibratoRate": 5.5, "vibratoDepth": 0.03,
         "lowpass": 2500, "volume": 0.15},
        {"wave": "noise", "duration": 0.5, "attack": 0.03, "sustain": 0.5, "release": 0.2,
         "highpass": 2500, "volume": 0.06}]})",
     0.55},
    {"menu music", R"({"layers": [
        {"bpm": 100, "instrument": {"wave": "triangle", "attack": 0.01, "decay": 0.15, "sustain": 0.5,
                                    "release": 0.12, "volume": 0.4},
         "notes": [["C5",1],["E5",1],["G5",1],["E5",1],["F5",1],["A5",1],["G5",2],
                   ["E5",1],["D5",1],["C5",1],["D5",1],["E5",1],["D5",1],["C5",2]]},
        {"bpm": 100, "gate": 0.95, "instrument": {"wave": "square", "attack": 0.01, "release": 0.1,
                                                  "lowpass": 700, "volume": 0.15},
         "notes": [[["C3","G3"],4],[["F2","C3"],4],[["C3","G3"],4],[["G2","D3"],4]]}]})",
     9.60},
    {"game music", R"({"layers": [
        {"bpm": 140, "gate": 0.8, "instrument": {"wave": "saw", "attack": 0.005, "decay": 0.1, "sustain": 0.6,
                                                 "release": 0.05, "lowpass": 900, "volume": 0.35},
         "notes": [["A2",0.5],["A3",0.5],["A2",0.5],["A3",0.5],["A2",0.5],["A3",0.5],["A2",0.5],["A3",0.5],
                   ["F2",0.5],["F3",0.5],["F2",0.5],["F3",0.5],["C3",0.5],["C4",0.5],["G2",0.5],["G3",0.5],
                   ["A2",0.5],["A3",0.5],["A2",0.5],["A3",0.5],["A2",0.5],["A3",0.5],["A2",0.5],["A3",0.5],
                   ["F2",0.5],["F3",0.5],["F2",0.5],["F3",0.5],["G2",0.5],["G3",0.5],["E2",0.5],["E3",0.5]]},
        {"bpm": 140, "instrument": {"wave": "square", "attack": 0.01, "decay": 0.1, "sustain": 0.5,
                                    "release": 0.08, "lowpass": 3000, "volume": 0.25},
         "notes": [["E5",1],["-",0.5],["E5",0.5],["D5",0.5],["C5",0.5],["D5",1],
                   ["C5",1],["-",0.5],["A4",0.5],["C5",1],["-",1],
                   ["G4",1],["B4",1],["D5",1],["E5",1],["D5",2],["-",2]]},
        {"bpm": 140, "gate": 0.25,
         "instrument": {"wave": "noise", "attack": 0.001, "decay": 0.04, "sustain": 0, "release": 0,
                        "highpass": 6000, "volume": 0.2},
         "notes": [["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],
                   ["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],
                   ["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],
                   ["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5],["-",0.5],[60,0.5]]}]})",
     16 * 60.0 / 140},
};

// The largest jump between neighbouring samples of the first channel, used as a yardstick for how
// big a step the sound makes anyway. A clip with fewer than two frames gives 0.
float largestStep(const AudioClip& c) {
    float m = 0;
    for (size_t i = 1; i < c.frames(); ++i)
        m = std::max(m, std::abs(c.sample(i, 0) - c.sample(i - 1, 0)));
    return m;
}

TEST_F(AudioTest, ExampleSoundsAreDeterministicOfTheirLengthAudibleAndNeverClipped) {
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        const Json description = Json::parse(e.json);
        AudioSynth::Error error;
        auto a = AudioSynth::synthesize(description, error);
        ASSERT_TRUE(a) << error.text();
        auto b = AudioSynth::synthesize(description, error);
        // Several examples use noise, so equal samples mean that the noise repeats exactly from
        // one synthesis to the next.
        EXPECT_EQ(a->samples(), b->samples());
        EXPECT_EQ(a->sampleRate(), 44100);
        EXPECT_EQ(a->channels(), 1);
        EXPECT_NEAR(a->length(), e.seconds, 1.0 / 44100);
        // The upper bound does not follow from the volumes alone: the five layers of crash add up
        // to 1.32. The lower bound catches an example that comes out nearly silent.
        EXPECT_LE(a->peak(), 1.0f);
        EXPECT_GT(a->peak(), 0.2f);
        // Loops and tunes are checked for a clean join; one-off effects are not. Reading a missing
        // key of a const Json with [] is undefined, so an example without "loop": true needs a
        // non-empty "layers" array.
        if (description.value("loop", false) || description["layers"][0].contains("notes")) {
            // Seamless: the step from the last sample back to the first is no bigger than steps inside.
            const float wrap = std::abs(a->sample(0, 0) - a->sample(a->frames() - 1, 0));
            EXPECT_LE(wrap, largestStep(*a));
        }
    }
}

TEST_F(AudioTest, SynthesisedClipsAreCachedByDescription) {
    // The count of two at the end is exact, so clips cached by earlier tests have to go first.
    AudioClips::clear();
    auto a = AudioClips::synthesize(Json::parse(R"({"wave": "saw", "freq": 300, "duration": 0.2})"));
    auto b = AudioClips::synthesize(Json::parse(R"({"duration": 0.2, "freq": 300.0, "wave": "saw"})"));
    auto c = AudioClips::synthesize(Json::parse(R"({"wave": "saw", "freq": 301, "duration": 0.2})"));
    ASSERT_TRUE(a && c);
    // Compares the pointers, so this demands the very same clip and not merely an equal one. 300
    // and 300.0 compare equal as JSON numbers, and objects keep their keys sorted.
    EXPECT_EQ(a, b) << "key order and number spelling do not make a new clip";
    EXPECT_NE(a, c);
    EXPECT_EQ(AudioClips::cachedCount(), 2u);
}

// Counts upward zero crossings over the clip to read its pitch.
double pitchOf(const AudioClip& c, size_t from, size_t to) {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (c.sample(i - 1, 0) < 0 && c.sample(i, 0) >= 0) ++crossings;
    return crossings * 44100.0 / static_cast<double>(to - from);
}

TEST_F(AudioTest, SynthesisFollowsPitchesSweepsRepeatsAndDelays) {
    AudioSynth::Error error;
    // An instrument tuned to 440 playing C4 then A4, one beat each at 60 bpm.
    auto seq = AudioSynth::synthesize(
        Json::parse(R"({"bpm": 60, "gate": 1, "instrument": {"wave": "sine", "freq": 440},
                                                     "notes": [["C4", 1], [69, 1]]})"),
        error);
    ASSERT_TRUE(seq) << error.text();
    EXPECT_NEAR(seq->length(), 2.0, 1e-4);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) = 261.63. The window leaves out the first
    // and last 2000-odd frames of the note, where attack and release shape the sound.
    EXPECT_NEAR(pitchOf(*seq, 2000, 42000), 261.63, 3);
    // The second beat starts at frame 44100, so this is the same window moved on by one second.
    // Note 69 is the MIDI number of A4.
    EXPECT_NEAR(pitchOf(*seq, 46100, 86100), 440, 3);

    auto sweep = AudioSynth::synthesize(
        Json::parse(R"({"wave": "sine", "freq": 200, "freqEnd": 800, "duration": 1})"), error);
    ASSERT_TRUE(sweep);
    // Measures the first and last tenth of a second. The pitch already moves within each window,
    // so these are loose bounds and not exact values.
    EXPECT_LT(pitchOf(*sweep, 0, 4410), 230);
    EXPECT_GT(pitchOf(*sweep, 39690, 44100), 700);

    // Three bursts of 0.1 s with 0.05 s gaps, the whole thing 0.2 s late.
    auto bursts = AudioSynth::synthesize(
        Json::parse(
            R"({"wave": "square", "freq": 500, "duration": 0.1, "repeat": 3, "repeatGap": 0.05,
                "delay": 0.2})"),
        error);
    ASSERT_TRUE(bursts);
    EXPECT_NEAR(bursts->length(), 0.2 + 3 * 0.1 + 2 * 0.05, 1e-4);
    // Looks at 100 samples around t. One cycle of the 500 Hz tone is 88.2 samples, so the window
    // holds a full cycle wherever it falls. t must be above 50 / 44100, as the unsigned index
    // would wrap below zero.
    auto loudAt = [&](double t) {
        float m = 0;
        for (auto i = static_cast<size_t>(t * 44100) - 50, end = i + 100; i < end; ++i)
            m = std::max(m, std::abs(bursts->sample(i, 0)));
        return m > 0.5f;
    };
    EXPECT_FALSE(loudAt(0.1));
    // With the delay the bursts cover 0.2-0.3, 0.35-0.45 and 0.5-0.6 s, so 0.25 and 0.4 fall in
    // the middle of the first two.
    EXPECT_TRUE(loudAt(0.25));
    EXPECT_FALSE(loudAt(0.325)); // the first gap
    EXPECT_TRUE(loudAt(0.4));
}

TEST_F(AudioTest, BadDescriptionsAreRefusedNamingWhereAndWhy) {
    // The path must point at the offending value, such as the second layer's freq and not the
    // layer as a whole. Limits apply to the finished sound as well: 2 s repeated 100 times is at
    // least 200 s, over the 120 s allowed, although each number is acceptable alone.
    struct Row {
        const char* json;
        const char* path;
        const char* says;
    } rows[] = {
        {R"({"wave": "sinus"})", "/wave", "unknown wave \"sinus\""},
        {R"({"layers": [{"wave": "sine"}, {"freq": -3}]})", "/layers/1/freq",
         "expected a number from 1 to 22050, got -3"},
        {R"({"notes": [["H4", 1]]})", "/notes/0/0", "note name"},
        {R"({"notes": [["C4", 0]]})", "/notes/0/1", "above 0"},
        {R"({"wave": "sine", "lyers": []})", "/lyers", "unknown key \"lyers\" for a tone"},
        {R"({"layers": [], "notes": []})", "", "either \"layers\" or \"notes\""},
        {R"({"duration": 2, "repeat": 100})", "", "longer than 120 s"},
        {R"([1, 2])", "", "expected an object"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.json);
        AudioSynth::Error error;
        EXPECT_FALSE(AudioSynth::synthesize(Json::parse(r.json), error));
        EXPECT_EQ(error.path, r.path);
        EXPECT_NE(error.message.find(r.says), std::string::npos) << error.message;
    }
    Log::clearHistory();
    // AudioClips has no error argument: it returns null and writes path and reason to the log,
    // where AudioSynth hands them to its caller.
    EXPECT_FALSE(AudioClips::synthesize(Json::parse(R"({"wave": "sinus"})")));
    EXPECT_EQ(countLines("bad sound description: /wave: unknown wave"), 1);
}

// ---- WAV files ------------------------------------------------------------------------------------

std::vector<uint8_t> wavBytes(int channels, int bits, int rate, const std::vector<uint8_t>& data,
                              bool withFmt = true) {
    std::vector<uint8_t> b;
    // Copies exactly four characters, so a tag needs at least that many; "fmt " carries its
    // trailing space for this reason.
    auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    // WAV numbers are little-endian, so the low byte goes first. Bits above the lower 16 are
    // dropped by the casts, and u32 relies on this to write its low half and then its high half.
    auto u16 = [&](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v)), b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    text("RIFF");
    u32(static_cast<uint32_t>(4 + (withFmt ? 24 : 0) + 8 + data.size()));
    text("WAVE");
    // The size field says 3 but four bytes follow, since chunks start on even offsets. A reader
    // that moved on by 3 would land on the zero byte and miss the next tag.
    text("LIST"), u32(3), b.insert(b.end(), {'a', 'b', 'c', 0}); // an odd-sized chunk to skip, padded
    if (withFmt) {
        text("fmt "), u32(16), u16(1), u16(static_cast<uint32_t>(channels)), u32(static_cast<uint32_t>(rate));
        // Bytes per second and bytes per frame: stereo at 16 bits and 44100 Hz gives 176400 and 4.
        u32(static_cast<uint32_t>(rate * channels * bits / 8)),
            u16(static_cast<uint32_t>(channels * bits / 8)), u16(static_cast<uint32_t>(bits));
    }
    text("data"), u32(static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST_F(AudioTest, WavReaderReadsPcmAndRefusesBrokenFilesClearly) {
    std::string error;
    auto mono8 = AudioClip::fromWav(wavBytes(1, 8, 22050, {128, 255, 0}), error);
    ASSERT_TRUE(mono8) << error;
    EXPECT_EQ(mono8->sampleRate(), 22050);
    EXPECT_EQ(mono8->frames(), 3u);
    // 8-bit WAV samples are unsigned with silence at 128, so the reader computes (byte - 128) *
    // 256: 255 becomes 32512 and 0 becomes -32768.
    EXPECT_EQ(mono8->samples(), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
    // 16-bit samples are signed and low byte first: 01 00 is 1, FF FF is -1, 00 80 is -32768 and
    // FF 7F is 32767. The pairs alternate between left and right.
    auto stereo16 =
        AudioClip::fromWav(wavBytes(2, 16, 44100, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}), error);
    ASSERT_TRUE(stereo16) << error;
    EXPECT_EQ(stereo16->channels(), 2);
    EXPECT_EQ(stereo16->samples(), (std::vector<int16_t>{1, -1, -32768, 32767}));

    auto truncated = wavBytes(1, 16, 44100, {1, 0, 2, 0, 3, 0, 4, 0});
    // The data chunk still claims 8 bytes but only 5 are left, so a reader that trusted the size
    // would run past the buffer.
    truncated.resize(truncated.size() - 3);
    struct Row {
        std::vector<uint8_t> bytes;
        const char* says;
    } rows[] = {
        {{'R', 'I', 'F', 'F'}, "too short"},
        {{'O', 'g', 'g', 'x', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF file"},
        {wavBytes(1, 24, 44100, {0, 0, 0}), "unsupported sample size of 24 bits"},
        {wavBytes(6, 16, 44100, {}), "unsupported channel count 6"},
        {wavBytes(1, 16, 44100, {1, 0}, false), "data chunk before the fmt chunk"},
        {truncated, "data chunk runs past the end of the file"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.says);
        // Clears the text of the row before, which could otherwise satisfy the search below.
        error.clear();
        EXPECT_FALSE(AudioClip::fromWav(r.bytes, error));
        EXPECT_NE(error.find(r.says), std::string::npos) << error;
    }
}

TEST_F(AudioTest, ClipFilesLoadFromTheAssetsFolderOnceAndBrokenOnesLogTheirName) {
    // The assets root is shared by the whole process, so the old one is kept and put back at the
    // end.
    const fs::path oldRoot = Assets::root();
    const fs::path dir = scratchDir("assets");
    Assets::setRoot(dir);
    AudioClips::clear();
    fs::create_directories(dir / "audio");
    std::string error;
    auto stereo = flatClip(0.25, 0.25f, 2);
    ASSERT_TRUE(stereo->saveWav(dir / "audio/hit.wav", error)) << error;
    std::ofstream(dir / "audio/beep.json") << R"({"wave": "sine", "duration": 0.5})";
    // An array and not a string pointer, because the bytes contain zeros. sizeof also counts the
    // closing zero, hence the -1: 16 bytes are written, with a valid RIFF header and no proper
    // chunk after it.
    const char broken[] = "RIFF\x10\0\0\0WAVEjunk";
    std::ofstream(dir / "audio/broken.wav", std::ios::binary).write(broken, sizeof broken - 1);

    auto hit = AudioClips::load("audio/hit.wav");
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->samples(), stereo->samples());
    EXPECT_EQ(hit->channels(), 2);
    // The second load must return the same clip object, so sources that share a file share its
    // samples.
    EXPECT_EQ(AudioClips::load("audio/hit.wav"), hit);
    EXPECT_EQ(AudioClipRef(hit).toJson(), "audio/hit.wav");
    auto beep = AudioClips::load("audio/beep.json");
    ASSERT_TRUE(beep);
    EXPECT_NEAR(beep->length(), 0.5, 1e-4);
    EXPECT_EQ(AudioClipRef(beep).toJson(), "audio/beep.json") << "a clip file saves as its path";

    // Both loads fail, yet only one line is logged, so a missing or damaged sound asked for again
    // and again does not fill the log.
    EXPECT_FALSE(AudioClips::load("audio/broken.wav"));
    EXPECT_FALSE(AudioClips::load("audio/broken.wav"));
    EXPECT_EQ(countLines("audio/broken.wav: no fmt chunk"), 1);
    EXPECT_FALSE(AudioClips::load("../outside.wav"));
    EXPECT_EQ(countLines("is not a path inside the assets folder"), 1);

    // The relative paths used above mean other files under another root, so the cache is emptied
    // before the root changes back.
    AudioClips::clear();
    Assets::setRoot(oldRoot);
}

// ---- The wave writer ------------------------------------------------------------------------------

TEST_F(AudioTest, WaveWriterMixesSourcesInFrameTimeIntoAFileOfTheRunsLength) {
    struct Row {
        const char* what;
        float pitch;
        bool loop;
        // The 0.1 s clip started at 0.5 ends at 0.6, or at 0.55 with pitch 2. The loop is still
        // sounding when the run stops at 1.0.
        double soundEnds; // seconds; the sound starts at 0.5
    } rows[] = {{"plain", 1, false, 0.6},
                {"pitch 2 halves the length", 2, false, 0.55},
                {"a loop plays on", 1, true, 1.0}};
    const fs::path dir = scratchDir("wave");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path file = dir / (std::string(r.what) + ".wav");
        {
            World w;
            AudioSystem::configure(AudioSystem::Backend::Wave, file.string());
            AudioMixer::instance().setFloat("Sfx", -6.0206f); // half
            // These 15 frames, the next 15 and the last 30 make 60 frames, or one second. At 735
            // samples a frame that is the 44100 checked below, so the writer has to fill in this
            // early stretch as silence.
            for (int i = 0; i < 15; ++i)
                w.frame(kFrame); // time passes before the audio system exists
            auto* s = w.createObject("Speaker")->addComponent<AudioSource>();
            ASSERT_EQ(w.system<AudioSystem>().activeBackend(), AudioSystem::Backend::Wave);
            s->clip = flatClip(0.1, 0.5f);
            s->volume = 0.5f;
            s->pitch = r.pitch;
            s->loop = r.loop;
            s->outputGroup = "Sfx";
            // The clip is already set during these frames, and the check at 0.49 s expects
            // silence, so the sound must come from play() alone.
            for (int i = 0; i < 15; ++i)
                w.frame(kFrame);
            s->play(); // heard from t = 0.5 s
            for (int i = 0; i < 30; ++i)
                w.frame(kFrame);
            // The file has to be complete before loadFile reads it below, and this happens while
            // the World is still alive.
            AudioSystem::configure(AudioSystem::Backend::Null); // closes the file
        }
        std::string error;
        auto mix = AudioClip::loadFile(file, error);
        ASSERT_TRUE(mix) << error;
        EXPECT_EQ(mix->channels(), 2);
        EXPECT_EQ(mix->sampleRate(), 44100);
        EXPECT_EQ(mix->frames(), 44100u) << "one second of frames is one second of sound";
        // Reads the right channel. The source clip is mono, so a level here shows that it is mixed
        // into both sides. t has to stay below 1, the length of the file.
        auto level = [&](double t) { return mix->sample(static_cast<size_t>(t * 44100), 1); };
        EXPECT_EQ(level(0.49), 0.0f);
        EXPECT_NEAR(level(0.502), 0.125f, 0.002f); // 0.5 clip × 0.5 volume × 0.5 group
        // Checks sit 2 ms, about 88 samples, on either side of an edge, which leaves room for
        // rounding while still catching an end that is a frame off.
        EXPECT_NEAR(level(r.soundEnds - 0.002), 0.125f, 0.002f);
        // The loop sounds to the end of the file, so there is no silence to check, and 1.002 s
        // would lie past the last frame.
        if (r.soundEnds < 1.0) {
            EXPECT_EQ(level(r.soundEnds + 0.002), 0.0f);
        }
    }
}

// ---- OpenAL Soft, on its own null output ------------------------------------------------------------

TEST_F(AudioTest, OpenAlPlaysOnADeviceAndRunsSilentWithoutOne) {
    // The final 0 keeps a driver list that is already set in the environment, so a run can still
    // choose a real output.
    setenv("ALSOFT_DRIVERS", "null", 0); // no sound card in CI; read when OpenAL first opens a device
    AudioSystem::configure(AudioSystem::Backend::OpenAL, "no such device");
    {
        World w;
        // A device that cannot be opened is no error for the game: the system falls back to the
        // null backend and says so once.
        EXPECT_EQ(w.system<AudioSystem>().activeBackend(), AudioSystem::Backend::Null);
        EXPECT_EQ(countLines("Audio: no sound device; running silent"), 1);
    }
    AudioSystem::configure(AudioSystem::Backend::OpenAL);
    World w;
    // Opening a device depends on the machine, so the rest is skipped there and not counted as a
    // failure.
    if (w.system<AudioSystem>().activeBackend() != AudioSystem::Backend::OpenAL)
        GTEST_SKIP() << "OpenAL Soft opened no device";
    auto* s = w.createObject("Speaker")->addComponent<AudioSource>();
    s->clip = flatClip(5.0);
    // OpenAL plays on its own clock and not on the frame steps given here. A long looping clip
    // cannot run out between two checks, however slow the machine is.
    s->loop = true;
    s->play();
    w.frame(kFrame);
    EXPECT_TRUE(s->isPlaying());
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    s->unPause();
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    // stop() must also give the voice back; a source that is merely silent would still hold one.
    EXPECT_EQ(w.system<AudioSystem>().backend().voiceCount(), 0u);
}

} // namespace
