/*
 * Checks how the photo folder is chosen and how pictures are written into it. The folder tests
 * hand PicturesFolder a made-up environment instead of the process's own, so the outcome doesn't
 * depend on the machine. Tests that touch the disk share a fixture that gives each one an empty
 * folder and removes it afterwards, and they check the files through plain streams rather than
 * through the code being tested.
 */
#include "engine/platform/PicturesFolder.h"
#include "engine/platform/PngFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class PhotoFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep runs that share the temp folder apart. It is
        // still cleared first, because a leftover shot.png from a crashed run would shift the
        // numbers the tests expect.
        dir_ = fs::path(::testing::TempDir()) / ("pictures-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static void write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the test goes on.
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir_;
};

// The returned function owns the map, so it can outlive the caller's argument. A name not in the
// map gives nullopt, like an unset variable, and not an empty string.
PicturesFolder::Environment env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// A commented line or a longer name such as XDG_PICTURES_DIRS doesn't count, the last of two
// assignments wins, and a relative or empty value gives no folder.
TEST(PicturesFolder, UserDirsLineIsReadAsTheShellWouldSourceIt) {
    const fs::path home = "/home/ann";
    const struct {
        const char* text;
        std::optional<fs::path> expected;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", fs::path("/home/ann/Pictures")},
        {"XDG_PICTURES_DIR=\"${HOME}/My Photos\"", fs::path("/home/ann/My Photos")},
        {"# XDG_PICTURES_DIR=\"/nope\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR = \"/srv/pics\"\r\n",
         fs::path("/srv/pics")},
        {"XDG_PICTURES_DIR=/unquoted/pics\n", fs::path("/unquoted/pics")},
        {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"$HOME/second\"\n", fs::path("/home/ann/second")},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt}, // relative: no folder of its own
        {"XDG_PICTURES_DIR=\"\"\n", std::nullopt},
        {"XDG_PICTURES_DIRS=\"/other\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PicturesFolder::fromUserDirs(c.text, home), c.expected) << c.text;
    EXPECT_EQ(PicturesFolder::fromUserDirs("XDG_PICTURES_DIR=\"$HOME/P\"", fs::path()), std::nullopt)
        << "no home to put in";
}

TEST_F(PhotoFiles, FolderComesFromTheEnvironmentThenUserDirsThenHome) {
    const std::string home = (dir_ / "home").string();
    const std::string config = (dir_ / "config").string();
    // The two files name different folders, so the result shows which one was read: Bilder for
    // XDG_CONFIG_HOME, Fotos for .config under HOME. Relative values are passed over: with both
    // picture variables set to "rel", the search goes on to the config file and ends at
    // home/Bilder/TinyHavoc.
    write(dir_ / "config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    write(dir_ / "home" / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    const fs::path sub = "TinyHavoc";
    const struct {
        std::map<std::string, std::string> vars;
        fs::path expected;
    } cases[] = {
        {{{"TH_PICTURES", "/t"}, {"XDG_PICTURES_DIR", "/x"}, {"HOME", home}}, fs::path("/t") / sub},
        {{{"XDG_PICTURES_DIR", "/x"}, {"HOME", home}}, fs::path("/x") / sub},
        {{{"TH_PICTURES", "rel"}, {"XDG_PICTURES_DIR", "rel"}, {"HOME", home}, {"XDG_CONFIG_HOME", config}},
         fs::path(home) / "Bilder" / sub},
        {{{"HOME", home}}, fs::path(home) / "Fotos" / sub},
        {{{"HOME", home}, {"XDG_CONFIG_HOME", (dir_ / "empty").string()}}, fs::path(home) / "Pictures" / sub},
        {{{"HOME", home}, {"XDG_CONFIG_HOME", "relative"}}, fs::path(home) / "Fotos" / sub},
        {{}, fs::path()},
    };
    for (const auto& c : cases) {
        std::string vars;
        for (const auto& [k, v] : c.vars) vars += k + "=" + v + " ";
        EXPECT_EQ(PicturesFolder::resolve(env(c.vars)), c.expected) << vars;
    }
}

TEST(PicturesFolder, PhotoNameHoldsTheMomentWithoutColons) {
    LocalDateTime t;
    t.year = 2027, t.month = 1, t.day = 2, t.hour = 9, t.minute = 5, t.second = 7;
    EXPECT_EQ(PicturesFolder::photoName(t), "TinyHavoc 2027-01-02 09.05.07");
}

TEST_F(PhotoFiles, NewPhotosNeverReplaceAFileAndCarryTheirSize) {
    // 3 wide, 2 high and 3 bytes a pixel make 18 bytes.
    const std::vector<uint8_t> rgb(3 * 2 * 3, 200);
    write(dir_ / "pics" / "shot.png", "keep me");
    std::string error;
    const auto second = PngFile::writeNew(dir_ / "pics", "shot", 3, 2, rgb, error);
    const auto third = PngFile::writeNew(dir_ / "pics", "shot", 3, 2, rgb, error);
    ASSERT_TRUE(second && third) << error;
    EXPECT_EQ(second->filename(), "shot (2).png");
    EXPECT_EQ(third->filename(), "shot (3).png");
    EXPECT_EQ(read(dir_ / "pics" / "shot.png"), "keep me");
    // PNG signature, then the header chunk's big-endian width and height.
    const std::string png = read(*third);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The signature takes 8 bytes and the chunk's length and type 4 each, so the width starts at
    // 16 and the height at 20. The explicit length 8 is needed because the literal begins with a
    // zero byte, which would otherwise end it at once.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8));

    const auto fresh = PngFile::writeNew(dir_ / "new" / "deeper", "shot", 3, 2, rgb, error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->filename(), "shot.png") << "the folder is made";
}

TEST_F(PhotoFiles, PhotoThatCannotBeWrittenSaysWhy) {
    std::string error;
    EXPECT_FALSE(PngFile::writeNew(dir_, "shot", 3, 2, std::vector<uint8_t>(5), error));
    EXPECT_EQ(error, "no picture to write");
    // A plain file in the parent's place makes creating the folder fail even for root, whom a
    // read-only folder would not stop.
    write(dir_ / "file", "a file where the folder should be");
    const std::vector<uint8_t> rgb(3 * 2 * 3, 0);
    EXPECT_FALSE(PngFile::writeNew(dir_ / "file" / "pics", "shot", 3, 2, rgb, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

} // namespace
} // namespace engine
