/*
 * Each test runs the game binary as a separate process and judges it by its exit status and
 * printed text. The fixture first lets the bot play one seeded level, which leaves a recording in
 * that run's data directory. The tests then replay this recording as it is, with changed input, or
 * in a form the game must refuse. Exit status 0 stands for a matching end state, 1 for a differing
 * one and 2 for a refused file.
 */
#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// A level the autopilot plays is recorded; played back in another run of the game it must end in
// the very state the run ended in, and a recording that is damaged, of another build or of other
// input must be told apart.
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
};

// Runs the game through the shell and waits for it. Output and errors go to one file in `dir`, so
// a test can search both; the single quotes keep paths with spaces whole.
Outcome tinyhavoc(const std::string& args, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path out = dir / "out.txt";
    const std::string command = std::string("'") + TH_TINYHAVOC_BINARY + "' " + args + " --data-dir '" +
                                (dir / "data").string() + "' >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    Outcome run;
    // The raw value from system() is a wait status, so the exit code must be unpacked; -1 marks a
    // run that did not exit normally.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

class Replay : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("th-replay-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // Runs anew before each test. The fixed seed and clock keep the played level repeatable.
        const Outcome played = tinyhavoc("--headless --bot --map 0 --level 0 --player 0 --seconds 150 --seed 7 "
                                     "--fake-now '2030/01/02 03:04:05'",
                                     dir / "played");
        ASSERT_EQ(played.status, 0) << played.out;
        recording = dir / "played" / "data" / "replays" / "best-0-0-0.thr";
        ASSERT_TRUE(fs::exists(recording)) << played.out;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The recording changed by `edit` and written beside it.
    template <class Edit> fs::path edited(const char* name, Edit edit) {
        // Saving through the recording class yields a well-formed file, so the game gets past the
        // damage check and reacts to the edit itself.
        std::string error;
        auto r = engine::InputRecording::load(recording, error);
        EXPECT_TRUE(r) << error;
        edit(*r);
        const fs::path file = dir / name;
        EXPECT_TRUE(r->save(file, error)) << error;
        return file;
    }

    fs::path dir;
    fs::path recording;
};

TEST_F(Replay, APlayedBackRunEndsInTheRecordedState) {
    const Outcome replayed = tinyhavoc("--replay '" + recording.string() + "'", dir / "replayed");
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_NE(replayed.out.find("replay: the end state matches the recording"), std::string::npos) << replayed.out;
    EXPECT_NE(replayed.out.find("state hash: "), std::string::npos);
}

TEST_F(Replay, OtherInputPlaysOutOtherwiseAndIsToldSo) {
    // The run's first steps to the right become steps to the left.
    const fs::path file = edited("swerved.thr", [](engine::InputRecording& r) {
        int changed = 0;
        // Changes at most 60 frames: a first value of 0.8 becomes -1 in both arrays, while 0.1
        // stays.
        for (auto& f : r.frames)
            if (!f.values.empty() && f.values[0] > 0.2f && changed < 60) {
                f.values[0] = f.raws[0] = -1.0f;
                ++changed;
            }
        // Without a changed frame the replay would match and the test would prove nothing.
        EXPECT_GT(changed, 0);
    });
    const Outcome replayed = tinyhavoc("--replay '" + file.string() + "'", dir / "swerved");
    EXPECT_EQ(replayed.status, 1) << replayed.out;
    EXPECT_NE(replayed.out.find("differs from the recording"), std::string::npos) << replayed.out;
}

TEST_F(Replay, ADamagedRecordingOrOneOfAnotherBuildIsRefusedClearly) {
    const fs::path damaged = dir / "damaged.thr";
    fs::copy_file(recording, damaged);
    {
        // Opening for reading as well keeps the contents; output alone would truncate the file.
        // The block closes the stream, so the byte is on disk before the game reads it.
        std::fstream f(damaged, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(fs::file_size(damaged) / 2));
        f.put('\x5a');
    }
    const fs::path older = edited("older.thr", [](engine::InputRecording& r) { r.gameStamp = "gameplay 0"; });
    const struct {
        fs::path file;
        const char* says;
    } cases[] = {
        {damaged, "damaged"},
        {older, "another build"},
        {dir / "missing.thr", "no such file"},
    };
    for (const auto& c : cases) {
        const Outcome replayed = tinyhavoc("--replay '" + c.file.string() + "'", dir / "refused");
        EXPECT_EQ(replayed.status, 2) << c.file << replayed.out;
        EXPECT_NE(replayed.out.find(std::string("tinyhavoc: --replay: ") + c.file.string() + ": "), std::string::npos)
            << replayed.out;
        EXPECT_NE(replayed.out.find(c.says), std::string::npos) << replayed.out;
    }
}

} // namespace
