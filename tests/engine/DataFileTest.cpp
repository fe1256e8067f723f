/*
 * Checks how data files are read, how their JSON is parsed and how asset paths are resolved, using
 * real files, links and a pipe in a scratch folder. Reading reports failure through an error
 * string, parsing throws, and resolving gives back an empty result. The fixture saves the global
 * assets root and restores it, since the path test points it at a folder of its own.
 */
#include "engine/core/DataFile.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep tests that run at the same time in separate folders.
        // Ids are reused, so anything left under the same name is removed first.
        dir_ = fs::temp_directory_path() / ("th-datafile-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        previousRoot_ = Assets::root();
    }
    void TearDown() override {
        Assets::setRoot(previousRoot_);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Binary mode writes the text byte for byte, which the size limits in the reading test depend
    // on.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    fs::path dir_;
    fs::path previousRoot_;
};

TEST_F(DataFileTest, ReadsOnlyRegularFilesUpToTheLimit) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0); // opening it would block for ever
    write("ten.txt", "0123456789");
    struct Case {
        fs::path file;
        std::uintmax_t limit;
        std::string error; // empty: read
    };
    // The limit is inclusive: ten bytes pass at 10 and fail at 9. The device and the pipe have no
    // useful size to compare, so the kind of file has to be checked as well.
    const std::vector<Case> cases = {
        {dir_ / "ten.txt", 10, ""},
        {dir_ / "ten.txt", 9, "larger than 9 bytes"},
        {dir_ / "missing.txt", DataFile::kMaxBytes, "no such file"},
        {dir_, DataFile::kMaxBytes, "not a regular file"},
        {dir_ / "fifo", DataFile::kMaxBytes, "not a regular file"},
        {"/dev/zero", DataFile::kMaxBytes, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        const auto text = DataFile::read(c.file, error, c.limit);
        if (c.error.empty()) {
            ASSERT_TRUE(text) << error;
            EXPECT_EQ(*text, "0123456789");
        } else {
            EXPECT_FALSE(text);
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST_F(DataFileTest, ParsingBoundsNestingAndRefusesDuplicateKeys) {
    // Opens and closes the given number of arrays: depth 3 gives [[[]]].
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(DataFile::parseJson(nested(DataFile::kMaxJsonDepth)));
    struct Case {
        std::string text;
        std::string error;
    };
    // The million levels must be refused while parsing, before recursion could use up the stack.
    // Duplicate keys are an error even when their values agree. Paths in messages write a slash
    // inside a key as ~1, and columns count from 1: the stray brace is the eighth character of its
    // line.
    const std::vector<Case> cases = {
        {nested(DataFile::kMaxJsonDepth + 1), "nested deeper than 128 levels"},
        {nested(1000000), "nested deeper than 128 levels"},
        {R"({"a": 1, "a": 2})", "duplicate key \"a\""},
        {R"({"list": [0, {"x": {"k": 1, "k": 1}}]})", "/list/1/x: duplicate key \"k\""},
        {R"({"a/b": {"k": 1, "k": 2}})", "/a~1b: duplicate key \"k\""},
        {"{\n  \"a\": 1,\n  \"b\": }", "line 3, column 8: malformed JSON"},
        {R"({"objects": [ 33333e33333 ]})", "a number too large to read"},
        {"[-" + std::string(400, '9') + "]", "a number too large to read"},
    };
    for (const auto& c : cases) {
        // Cut short because one of the texts is two million characters long.
        SCOPED_TRACE(c.text.substr(0, 60));
        // Just the parser's own error type is caught; another exception escapes and fails the
        // test.
        try {
            DataFile::parseJson(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const DataFile::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // The same key in different objects is fine.
    EXPECT_NO_THROW(DataFile::parseJson(R"([{"k": 1}, {"k": 2, "o": {"k": 3}}])"));
}

TEST_F(DataFileTest, AssetPathsCannotLeaveTheFolderThroughLinksOrNuls) {
    const fs::path root = dir_ / "assets";
    write("assets/data/in.json", "{}");
    write("secret.json", "{}");
    // This link points at the folder above the root, so up/secret.json looks like a path inside
    // while it leads out.
    fs::create_directory_symlink(dir_, root / "up");
    fs::create_symlink(dir_ / "secret.json", root / "data" / "secret.json");
    // A relative link target is resolved from the link's own folder, so this one stays within
    // data.
    fs::create_symlink("in.json", root / "data" / "alias.json");
    Assets::setRoot(root);
    EXPECT_EQ(Assets::resolve("data/in.json"), root / "data/in.json");
    // The path comes back as it was asked for, through the link, and not as the file the link
    // leads to.
    EXPECT_EQ(Assets::resolve("data/alias.json"), root / "data/alias.json") << "a link that stays inside is fine";
    // The explicit length of 14 keeps the NUL and the x after it; without it the string would end
    // at the NUL and name the valid file. The outside secret.json really exists, so refusing it
    // cannot be put down to an absent file.
    for (const std::string& bad : std::vector<std::string>{"up/secret.json", "data/secret.json", std::string("data/in.json\0x", 14),
                                  std::string("/etc/passwd"), std::string("data/../../secret.json")})
        EXPECT_FALSE(Assets::resolve(bad)) << bad;
}

} // namespace
