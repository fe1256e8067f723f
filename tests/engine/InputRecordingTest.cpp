/*
 * Checks that recorded input survives encoding, files and playback, and that bad data is refused
 * with a reason. One built sample feeds the codec and file tests; damaged copies of it are either
 * left with a stale checksum or resealed to get past that check. The last test records live input
 * through InputRecorder, then feeds the data to InputPlayback and compares frame by frame. It
 * works on the shared Input state, so scripted keys are cleared between the two passes and again
 * at the end.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputPlayback.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

// The masks hold one bit per action. The any flags are derived from them, so a frame cannot
// contradict itself; a tap inside one frame has down set but held at 0, which gives anyDown
// without anyHeld.
InputRecording::Frame frame(float horizontal, uint32_t held, uint32_t down = 0, uint32_t up = 0) {
    InputRecording::Frame f;
    f.dt = kFrame;
    f.values = {horizontal, 0.0f, 0.0f, 0.0f};
    f.raws = {horizontal > 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    f.held = held;
    f.down = down;
    f.up = up;
    f.anyHeld = held != 0;
    f.anyDown = down != 0;
    return f;
}

// Idle stretches, a held run with easing, a tap (down and up in one frame), commands, a path.
InputRecording sample() {
    // The loops add up to 300 + 20 + 1 + 1 + 3000 = 3322 frames, with 50 path points beside them.
    InputRecording r;
    r.gameStamp = "test build";
    r.meta = {{"seed", "7"}, {"prefs", "{\"coins\":12}"}};
    for (int i = 0; i < 300; ++i) r.frames.push_back(frame(0.0f, 0));
    // The value climbs from 0 to 0.95 in steps of 0.05 while bit 3 stays held; only the first
    // frame carries its press.
    for (int i = 0; i < 20; ++i) r.frames.push_back(frame(static_cast<float>(i) / 20.0f, 1u << 3, i == 0 ? 1u << 3 : 0u));
    r.frames.push_back(frame(0.0f, 0, 1u << 6, (1u << 6) | (1u << 3)));
    r.frames.back().commands = {"Pausebtn"};
    r.frames.push_back(frame(0.0f, 0));
    r.frames.back().commands = {"resume", "ExtraLife"};
    for (int i = 0; i < 3000; ++i) r.frames.push_back(frame(0.0f, 0));
    // Only the frame time differs here, so an encoder that folds this frame into the idle run
    // before it would fail the round trip.
    r.frames.back().dt = 0.25f;
    for (int i = 0; i < 50; ++i) r.track.push_back({glm::vec3(0.1f * i, 0.5f, -3.0f + 0.05f * i), -170.0f + 7.0f * i});
    return r;
}

// 64-bit FNV-1a, which relies on unsigned wraparound. Bytes are read as unsigned char, since a
// negative char would spread its sign over the upper bits. It has to match the codec's own
// checksum, or the resealed cases would stop there.
uint64_t fnv(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// The body changed on purpose, with a checksum that fits, so the parser itself meets the bad data.
std::string resealed(std::string bytes) {
    // The last 8 bytes are the old checksum and are dropped before hashing. The input needs at
    // least 8 bytes, or this size wraps around; callers with a cut body append 8 zeros as filler.
    bytes.resize(bytes.size() - 8);
    uint64_t h = fnv(bytes);
    // The checksum is written low byte first.
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(h >> (8 * i)));
    return bytes;
}

TEST(InputRecording, RoundTripsCompactly) {
    const InputRecording r = sample();
    const std::string bytes = r.encode();
    // 3,372 frames, nearly all repeats: the changes and the path are what costs.
    EXPECT_LT(bytes.size(), 900u);
    std::string error;
    const auto back = InputRecording::decode(bytes, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->gameStamp, r.gameStamp);
    EXPECT_EQ(back->meta, r.meta);
    ASSERT_EQ(back->frames.size(), r.frames.size());
    // Frames must match exactly because playback runs on them; the path below only has to be
    // close.
    for (size_t i = 0; i < r.frames.size(); ++i) ASSERT_EQ(back->frames[i], r.frames[i]) << "frame " << i;
    ASSERT_EQ(back->track.size(), r.track.size());
    for (size_t i = 0; i < r.track.size(); ++i) {
        EXPECT_NEAR(back->track[i].position.x, r.track[i].position.x, 0.001f);
        EXPECT_NEAR(back->track[i].position.z, r.track[i].position.z, 0.001f);
        EXPECT_NEAR(back->track[i].yaw, r.track[i].yaw, 0.01f);
    }
}

TEST(InputRecording, RefusesOtherFilesAndDamageWithAReason) {
    const std::string good = sample().encode();
    std::string version = good;
    // Not resealed, yet the expected reason is the version, so the version has to be checked
    // before the checksum.
    version[4] = 9;
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    std::string manyFrames = good.substr(0, 4 + 4 + 8); // header, layout, then absurd counts
    manyFrames += std::string(1, '\0') + std::string(1, '\0') + std::string(1, '\4');
    manyFrames += std::string("\xff\xff\xff\xff\x7f", 5) + std::string(8, '\0');
    std::string extra = good;
    // Inserted ahead of the checksum, so the extra byte belongs to the body and the parser must
    // notice what is left over.
    extra.insert(extra.size() - 8, "x");
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay file"},
        {"another kind of file", "{\"objects\": []}", "not a replay file"},
        {"another format version", version, "another build"},
        {"cut off", good.substr(0, good.size() - 20), "damaged"},
        {"a byte flipped", flipped, "checksum"},
        {"too many frames", resealed(manyFrames), "too many frames"},
        {"bytes past the end", resealed(extra), "damaged"},
        {"cut off, resealed", resealed(good.substr(0, good.size() / 2) + std::string(8, '\0')), "damaged"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputRecording::decode(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    // No prefix of a good file, resealed, gets through or crashes the parser.
    for (size_t n = 12; n + 8 < good.size(); n += 7) {
        std::string error;
        // The loop bound keeps n below the full body length, since a complete body with a fitting
        // checksum would rightly decode.
        EXPECT_FALSE(InputRecording::decode(resealed(good.substr(0, n) + std::string(8, '\0')), error)) << n;
    }
}

TEST(InputRecording, FilesAreBoundedAndOfThisBuild) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("th-recording-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const InputRecording r = sample();
    std::string error;
    // Nothing has created the folder yet, so save has to make the missing parents; the oversized
    // file below relies on that too.
    ASSERT_TRUE(r.save(dir / "replays" / "run.thr", error)) << error;
    EXPECT_TRUE(InputRecording::load(dir / "replays" / "run.thr", error, "test build")) << error;
    EXPECT_FALSE(InputRecording::load(dir / "replays" / "run.thr", error, "another build"));
    EXPECT_NE(error.find("another build"), std::string::npos) << error;

    {
        // The inner block closes the stream, so all bytes are on disk before load looks at the
        // size. The file starts with a valid recording, which leaves its length as the reason to
        // refuse it.
        std::ofstream big(dir / "big.thr", std::ios::binary);
        big << r.encode();
        big << std::string(InputRecording::kMaxBytes, '\0');
    }
    EXPECT_FALSE(InputRecording::load(dir / "big.thr", error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(InputRecording::load(dir / "replays", error)) << "a folder is no recording";
    EXPECT_FALSE(InputRecording::load(dir / "missing.thr", error));
    fs::remove_all(dir);
}

// What the recorder saw of the named actions comes back the same, frame by frame, while the
// player's own keys are ignored, except the buttons kept for them.
TEST(InputRecording, PlaybackGivesBackWhatWasRecorded) {
    Input::reset();
    World world;
    world.system<InputSystem>();
    InputRecorder recorder;
    recorder.start();
    std::vector<float> seen;
    for (int i = 0; i < 30; ++i) {
        // D is held for frames 5 to 19 and Space for frame 8 alone, so playback must give a run
        // and exactly one jump.
        Input::setScriptedKey("d", i >= 5 && i < 20);
        Input::setScriptedKey("space", i == 8);
        world.frame(kFrame);
        seen.push_back(Input::getAxis("Horizontal"));
    }
    recorder.stop();
    Input::clearScripted();
    ASSERT_EQ(recorder.data().frames.size(), 30u);

    InputPlayback playback(recorder.data());
    playback.keepFromDevices({"Cancel"});
    playback.start();
    int jumps = 0;
    bool cancelled = false;
    for (int i = 0; i < 30; ++i) {
        Input::setScriptedKey("a", true); // the player pushes the other way: nothing comes of it
        Input::setScriptedKey("escape", i == 12);
        // Asked before the frame runs, as the game loop needs the recorded step first. If playback
        // ended early, value_or gives 0 and the comparison fails.
        ASSERT_EQ(playback.nextFrameTime().value_or(0.0f), kFrame);
        world.frame(kFrame);
        EXPECT_EQ(Input::getAxis("Horizontal"), seen[static_cast<size_t>(i)]) << "frame " << i;
        jumps += Input::getButtonDown("Jump") ? 1 : 0;
        cancelled = cancelled || Input::getButtonDown("Cancel");
        // Even the raw key reads as up, although it is scripted as held.
        EXPECT_FALSE(Input::getKey("a"));
    }
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(cancelled) << "Cancel stays the player's";
    EXPECT_TRUE(playback.finished());
    EXPECT_FALSE(playback.nextFrameTime());
    // The A key is still held from the loop, so the first frame after the recording already moves
    // left.
    world.frame(kFrame);
    EXPECT_LT(Input::getAxis("Horizontal"), 0.0f) << "the player has the controls back once it ran out";
    playback.stop();
    Input::clearScripted();
    Input::reset();
}

} // namespace
