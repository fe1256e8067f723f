// Photo mode in a real window: the scenario of tests/scenarios/window goes the player's way and the
// photos it takes must land in the pictures folder at the window's size, in the filter picked. Needs a
// display (make test runs under Xvfb) and skips without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

Picture load(const fs::path& file) {
    Picture p;
    int channels = 0;
    if (unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 3)) {
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
        stbi_image_free(data);
    }
    return p;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PhotoWindow, PhotosLandInThePicturesFolderAtTheWindowsSizeAndLook) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: the window test runs under xvfb-run (make test)";
    const fs::path dir = fs::path(testing::TempDir()) / ("photo-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path scenario =
        fs::path(TH_DEFAULT_ASSETS_DIR).parent_path() / "tests" / "scenarios" / "window" / "photo_mode.scn";
    const std::string command = "cd '" + dir.string() + "' && TH_PICTURES='" + (dir / "pics").string() + "' '" +
                                TH_TINYHAVOC_BINARY + "' --data-dir '" + (dir / "data").string() + "' --scenario '" +
                                scenario.string() + "' >out.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(dir / "out.txt");

    const Picture window = load(dir / "window.png");
    ASSERT_GT(window.width, 0) << "the scenario's screenshot of the window";
    std::vector<fs::path> photos;
    for (const auto& e : fs::directory_iterator(dir / "pics" / "TinyHavoc")) photos.push_back(e.path());
    std::sort(photos.begin(), photos.end());
    ASSERT_EQ(photos.size(), 2u) << "one photo by Space, one by Return";
    const std::string first = photos[0].stem().string();
    EXPECT_EQ(first.rfind("TinyHavoc 20", 0), 0u) << first;
    // Taken within the same second the second photo is numbered, or it is a second later.
    EXPECT_NE(photos[0], photos[1]);

    for (const fs::path& file : photos) {
        const Picture photo = load(file);
        EXPECT_EQ(photo.width, window.width) << file;
        EXPECT_EQ(photo.height, window.height) << file;
        // Black & White: grey everywhere; the screen's own buttons (coloured) stayed out of it.
        size_t coloured = 0;
        for (size_t i = 0; i + 2 < photo.rgb.size(); i += 3) {
            const int r = photo.rgb[i], g = photo.rgb[i + 1], b = photo.rgb[i + 2];
            if (std::abs(r - g) > 4 || std::abs(g - b) > 4) ++coloured;
        }
        EXPECT_LT(coloured, photo.rgb.size() / 3 / 200) << file << ": " << coloured << " coloured pixels";
    }
    const Picture ui = load(dir / "photo-mode-ui.png");
    size_t colouredUi = 0;
    for (size_t i = 0; i + 2 < ui.rgb.size(); i += 3)
        if (std::abs(ui.rgb[i] - ui.rgb[i + 2]) > 40) ++colouredUi;
    EXPECT_GT(colouredUi, 1000u) << "the screen itself shows its coloured buttons over the grey view";
    fs::remove_all(dir);
}

} // namespace
