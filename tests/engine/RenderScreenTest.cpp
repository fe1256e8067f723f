// Screen tests: real frames drawn with GL into an offscreen framebuffer and read back. They need a
// display (make test runs them under Xvfb, with Mesa's software GL) and skip without one.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrade.h"
#include "engine/render/GlWindow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneFile.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgb {
    int r, g, b;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// One hidden window's context for the whole suite: opening one per test is slow under Xvfb.
class RenderScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        window_ = new GlWindow();
        GlWindow::Options o;
        o.width = 64;
        o.height = 64;
        o.hidden = true;
        std::string error;
        if (!window_->open(o, error)) {
            openError_ = error;
            delete window_;
            window_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no DISPLAY: screen tests run under xvfb-run (make test)";
        ASSERT_NE(window_, nullptr) << openError_;
        savedQuality_ = QualitySettings::qualityLevel();
        ASSERT_TRUE(output_.create(kWidth, kHeight));
        world_ = std::make_unique<World>();
        renderer_ = &world_->system<Renderer>();
        renderer_->setContext(&output_);
    }
    void TearDown() override {
        if (!world_) return;
        renderer_->setContext(nullptr);
        world_.reset();
        output_.release();
        QualitySettings::setQualityLevel(savedQuality_);
    }

    // A camera 6 m in front of a red crate on a green floor, looking down a little, under the Day sky.
    void buildScene() {
        GameObject* cam = world_->createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 2.5f, -6});
        cam->transform().setLocalEulerAngles({15, 0, 0});
        camera_ = cam->addComponent<Camera>();
        camera_->fieldOfView = 50.0f;
        GameObject* sun = world_->createObject("Sun");
        sun->transform().setLocalEulerAngles({60, -30, 0});
        sun->addComponent<Light>();
        auto* settings = world_->createObject("Environment")->addComponent<RenderSettings>();
        settings->fog = false;
        auto* floor = world_->createObject("Floor")->addComponent<MeshRenderer>();
        floor->mesh = "plane";
        floor->material.color = {0.2f, 0.7f, 0.2f, 1.0f};
        floor->transform().setLocalScale({4, 1, 4});
        crate_ = world_->createObject("Crate")->addComponent<MeshRenderer>();
        crate_->mesh = "box";
        crate_->material.color = {0.9f, 0.1f, 0.1f, 1.0f};
        crate_->transform().setPosition({0, 0.5f, 0});
    }

    // TH_SCREEN_DUMP=<folder> keeps every frame read as a PNG, for a person to look at.
    bool draw() {
        world_->frame(1.0f / 60.0f);
        if (!renderer_->readPixels(pixels_, width_, height_)) return false;
        if (const char* dump = std::getenv("TH_SCREEN_DUMP")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string file = std::string(dump) + "/" + info->name() + "-" + std::to_string(++frames_) + ".png";
            stbi_write_png(file.c_str(), width_, height_, 3, pixels_.data(), width_ * 3);
        }
        return width_ == kWidth && height_ == kHeight;
    }

    // The pixel where the main camera sees world point `p`.
    Rgb atWorld(const glm::vec3& p) const {
        const glm::vec3 s = camera_->worldToScreenPoint(p);
        return at(static_cast<int>(s.x), height_ - 1 - static_cast<int>(s.y));
    }

    // (x, y) from the top left, as the UI counts.
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    static inline GlWindow* window_ = nullptr;
    static inline std::string openError_;
    OffscreenContext output_;
    std::unique_ptr<World> world_;
    Renderer* renderer_ = nullptr;
    MeshRenderer* crate_ = nullptr;
    Camera* camera_ = nullptr;
    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    int savedQuality_ = QualitySettings::kDefaultLevel;
};

bool reddish(const Rgb& c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; }

} // namespace

TEST_F(RenderScreen, SceneAndUiLandWhereTheyShould) {
    buildScene();
    // A blue panel, a half radial fill and a glyph of a hand-made atlas, all in window pixels.
    GlyphAtlas atlas;
    atlas.width = atlas.height = 4;
    atlas.pixels.assign(16, 255);
    atlas.version = 1;
    UiDrawList ui;
    UiQuad panel;
    panel.min = {10, 10};
    panel.max = {70, 40};
    panel.color = {0.1f, 0.2f, 0.9f, 1.0f};
    panel.cornerRadius = 8.0f;
    ui.add(panel);
    UiQuad ring;
    ring.min = {240, 20};
    ring.max = {300, 80};
    ring.color = {1, 1, 1, 1};
    ring.cornerRadius = 30.0f;
    ring.fill = UiQuad::Fill::Radial360;
    ring.fillAmount = 0.5f; // clockwise from the bottom: the left half
    ui.add(ring);
    UiGlyphRun run;
    run.atlas = &atlas;
    run.color = {1, 1, 0, 1};
    run.glyphs.push_back({{100, 140}, {120, 160}, {0, 0, 1, 1}});
    ui.add(run);
    // Asked for at drawing time, as the UI system hands its list over.
    renderer_->setUiDrawListSource([&ui] { return &ui; });
    ASSERT_TRUE(draw());

    // The frame is not blank: the sky, the floor and the crate differ.
    const Rgb sky = at(160, 3), floor = atWorld({-2, 0, -2}), crate = atWorld({0, 0.5f, -0.5f});
    EXPECT_GT(sky.b, sky.r) << "sky " << sky;
    EXPECT_GT(sky.b, 150) << "sky " << sky;
    EXPECT_GT(floor.g, floor.r + 40) << "floor " << floor;
    EXPECT_TRUE(reddish(crate)) << "crate " << crate;
    // The panel's own colour, antialiased at its rounded corner only.
    const Rgb inside = at(40, 25);
    EXPECT_NEAR(inside.r, 26, 2);
    EXPECT_NEAR(inside.g, 51, 2);
    EXPECT_NEAR(inside.b, 230, 2);
    const Rgb corner = at(10, 10);
    EXPECT_NE(corner.b, inside.b) << "the corner is cut round";
    // Half a radial fill: the left half white, the right half shows the sky behind.
    const Rgb left = at(255, 50), right = at(285, 50);
    EXPECT_GT(left.r + left.g + left.b, 3 * 245) << "left " << left;
    EXPECT_LT(right.r, 230) << "right " << right;
    const Rgb glyph = at(110, 150);
    EXPECT_GT(glyph.r, 245);
    EXPECT_GT(glyph.g, 245);
    EXPECT_LT(glyph.b, 10);
    EXPECT_GT(renderer_->stats().meshesDrawn, 1);
    EXPECT_GT(renderer_->stats().uiDrawCalls, 0);
}

TEST_F(RenderScreen, EveryQualityLevelDrawsTheCrate) {
    buildScene();
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        SCOPED_TRACE(QualitySettings::level(level).name);
        QualitySettings::setQualityLevel(level);
        ASSERT_TRUE(draw());
        EXPECT_TRUE(reddish(atWorld({0, 0.5f, -0.5f}))) << atWorld({0, 0.5f, -0.5f});
        EXPECT_GT(at(160, 3).b, 150);
        const RenderStats& s = renderer_->stats();
        if (QualitySettings::level(level).shadowMap)
            EXPECT_GT(s.shadowCasters, 0);
        else
            EXPECT_GT(s.blobs, 0) << "a blob under the crate instead of a shadow map";
    }
}

// Merged props lose their turned-away and off-screen triangles on the CPU; GL would cull the same
// ones, so the picture must not change by a single pixel, seen close, from afar and at an angle.
TEST_F(RenderScreen, PropsLoseHiddenTrianglesWithoutChangingAPixel) {
    buildScene();
    camera_->clearFlags = Camera::ClearFlags::SolidColor; // the sky's clouds drift from frame to frame
    const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    for (int i = 0; i < 60; ++i) {
        auto* r = world_->createObject("Prop" + std::to_string(i))->addComponent<MeshRenderer>();
        r->mesh = meshes[i % 5];
        r->material.color = {0.2f + 0.013f * static_cast<float>(i), 0.5f, 0.9f - 0.01f * static_cast<float>(i), 1.0f};
        r->transform().setPosition({static_cast<float>(i % 10) - 4.5f, 0.4f + 0.3f * static_cast<float>(i % 3),
                                    static_cast<float>(i / 10) * 1.5f - 3.0f});
        r->transform().setLocalEulerAngles({17.0f * static_cast<float>(i), 41.0f * static_cast<float>(i), 7.0f * static_cast<float>(i)});
        r->transform().setLocalScale(glm::vec3(0.5f + 0.05f * static_cast<float>(i % 7)));
    }
    const std::pair<glm::vec3, glm::vec3> views[] = {{{0, 2.5f, -6}, {15, 0, 0}}, {{-3, 1, -2.5f}, {5, 40, 0}},
                                                     {{0, 12, -14}, {40, 0, 0}}};
    for (const auto& [at, angles] : views) {
        camera_->transform().setPosition(at);
        camera_->transform().setLocalEulerAngles(angles);
        renderer_->setTriangleCulling(false);
        ASSERT_TRUE(draw());
        const std::vector<uint8_t> glOnly = pixels_;
        EXPECT_EQ(renderer_->stats().trianglesCulled, 0);
        renderer_->setTriangleCulling(true);
        ASSERT_TRUE(draw());
        EXPECT_GT(renderer_->stats().trianglesCulled, 100);
        size_t differing = 0;
        for (size_t i = 0; i < pixels_.size(); ++i) differing += pixels_[i] != glOnly[i];
        EXPECT_EQ(differing, 0u) << "from " << at.x << ", " << at.y << ", " << at.z;
    }
}

TEST_F(RenderScreen, ShadowsDarkenTheFloorBesideTheCrate) {
    buildScene();
    // Light falling at 45 degrees towards +X: the shadow map puts the crate's shadow on the floor to
    // its right; low quality levels put a blob right under it instead.
    Transform& sun = world_->find("Sun")->transform();
    sun.lookAt(sun.position() + glm::vec3(1, -1, 0));
    const glm::vec3 inSun(-1.5f, 0.0f, -0.3f);
    const std::pair<int, glm::vec3> cases[] = {{2, {1.0f, 0.0f, -0.3f}}, {5, {1.0f, 0.0f, -0.3f}}, {0, {0.6f, 0.0f, 0.0f}}};
    for (const auto& [level, inShadow] : cases) {
        SCOPED_TRACE(QualitySettings::level(level).name);
        QualitySettings::setQualityLevel(level);
        world_->find("Sun")->getComponent<Light>()->shadows = true;
        ASSERT_TRUE(draw());
        const Rgb lit = atWorld(inSun), shaded = atWorld(inShadow);
        EXPECT_GT(lit.g, shaded.g + 20) << "lit " << lit << " shaded " << shaded;
        world_->find("Sun")->getComponent<Light>()->shadows = false;
        ASSERT_TRUE(draw());
        const Rgb unshadowed = atWorld(inShadow);
        EXPECT_GT(unshadowed.g, shaded.g + 20) << "the darkening came from the shadow " << unshadowed;
    }
}

TEST_F(RenderScreen, ShadowFollowsACrateThatMovesAfterResting) {
    // A crate that kept still is in the cached map of things at rest; once it moves, its shadow must
    // leave the old spot at once, and stay at the new one after it settles again.
    buildScene();
    QualitySettings::setQualityLevel(2);
    Transform& sun = world_->find("Sun")->transform();
    sun.lookAt(sun.position() + glm::vec3(1, -1, 0));
    const glm::vec3 oldSpot(1.0f, 0.0f, -0.3f), newSpot(-1.0f, 0.0f, -0.3f);
    const auto settle = [&] {
        for (int i = 0; i < 30; ++i) ASSERT_TRUE(draw());
    };
    settle();
    const Rgb before = atWorld(oldSpot), open = atWorld(newSpot);
    EXPECT_GT(open.g, before.g + 20) << "shadow right of the crate at rest " << before;
    crate_->transform().setPosition({-2.0f, 0.5f, 0.0f});
    ASSERT_TRUE(draw());
    EXPECT_GT(atWorld(oldSpot).g, before.g + 20) << "no shadow left behind " << atWorld(oldSpot);
    EXPECT_LT(atWorld(newSpot).g, open.g - 20) << "the shadow moved with it " << atWorld(newSpot);
    settle();
    EXPECT_LT(atWorld(newSpot).g, open.g - 20) << "and stays once it rests " << atWorld(newSpot);
    EXPECT_GT(atWorld(oldSpot).g, before.g + 20);
}

TEST_F(RenderScreen, TransparencyRenderTexturesAndSkies) {
    buildScene();
    // The invisibility look: a see-through crate shows what is behind it, tinted.
    const glm::vec3 face(0, 0.5f, -0.5f);
    ASSERT_TRUE(draw());
    const Rgb solid = atWorld(face);
    crate_->gameObject().setActive(false);
    ASSERT_TRUE(draw());
    const Rgb behind = atWorld(face);
    crate_->gameObject().setActive(true);
    crate_->material.color.a = 0.3f;
    ASSERT_TRUE(draw());
    const Rgb ghost = atWorld(face);
    EXPECT_GT(ghost.r, behind.r + 10) << "behind " << behind << " ghost " << ghost << " solid " << solid;
    EXPECT_LT(ghost.r, solid.r - 10);
    EXPECT_GT(ghost.g, solid.g + 30) << "the floor shows through";
    crate_->material.color.a = 1.0f;

    // A second camera draws the crate into "rt:portrait", which a UI quad then shows.
    GameObject* portraitCam = world_->createObject("Portrait Camera");
    portraitCam->transform().setPosition({0, 0.5f, -2});
    auto* pc = portraitCam->addComponent<Camera>();
    pc->targetTexture = "portrait";
    pc->targetWidth = pc->targetHeight = 64;
    pc->clearFlags = Camera::ClearFlags::SolidColor;
    pc->backgroundColor = {0, 0, 0, 1};
    UiDrawList ui;
    UiQuad q;
    q.min = {0, 0};
    q.max = {60, 60};
    q.texture = "rt:portrait";
    ui.add(q);
    renderer_->setUiDrawList(&ui);
    ASSERT_TRUE(draw());
    EXPECT_TRUE(reddish(at(30, 30))) << "the portrait's middle is the crate " << at(30, 30);
    EXPECT_EQ(renderer_->stats().cameras, 2);
    renderer_->setUiDrawList(nullptr);

    // Each sky colours the top of the frame its own way.
    auto* settings = world_->find("Environment")->getComponent<RenderSettings>();
    std::vector<Rgb> tops;
    for (int i = 0; i < 4; ++i) {
        settings->setSkybox(i);
        ASSERT_TRUE(draw());
        tops.push_back(at(160, 3));
    }
    EXPECT_GT(tops[0].b, tops[0].r) << "Day is blue " << tops[0];
    EXPECT_GT(tops[2].b + tops[2].g + tops[2].r, 0);
    EXPECT_LT(tops[2].b + tops[2].g + tops[2].r, 120) << "Night is dark " << tops[2];
    EXPECT_LT(std::abs(tops[3].r - tops[3].b), 30) << "Overcast is grey " << tops[3];
    const Rgb sunsetHorizon = [&] {
        settings->setSkybox(1);
        EXPECT_TRUE(draw());
        return atWorld(camera_->transform().position() + glm::vec3(-0.4f, 0.03f, 1.0f) * 500.0f);
    }();
    EXPECT_GT(sunsetHorizon.r, sunsetHorizon.b + 40) << "Sunset glows warm near the horizon " << sunsetHorizon;
}

TEST_F(RenderScreen, PicturesFromTheAssetsFolderAreUprightAndMissingOnesFallBack) {
    // A 2x2 picture, blue on top and yellow below, in a scratch assets folder.
    const std::filesystem::path previousRoot = Assets::root();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("th-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sprites");
    const uint8_t pixels[] = {0, 0, 255, 0, 0, 255, 255, 255, 0, 255, 255, 0};
    ASSERT_TRUE(stbi_write_png((dir / "sprites/flag.png").c_str(), 2, 2, 3, pixels, 6));
    Assets::setRoot(dir);
    Log::clearHistory();

    buildScene();
    crate_->material.texture = "sprites/flag.png"; // on a mesh: the box's sides show it with v up
    UiDrawList ui;
    UiQuad q;
    q.min = {10, 10};
    q.max = {70, 70};
    q.texture = "sprites/flag.png";
    ui.add(q);
    UiQuad missing;
    missing.min = {100, 10};
    missing.max = {130, 40};
    missing.color = {0.0f, 1.0f, 0.0f, 1.0f};
    missing.texture = "sprites/none.png";
    ui.add(missing);
    renderer_->setUiDrawList(&ui);
    ASSERT_TRUE(draw());
    ASSERT_TRUE(draw()); // a second frame: the missing picture is not reported again
    const Rgb top = at(40, 20), bottom = at(40, 60);
    EXPECT_GT(top.b, 200) << "the picture's top row at the top " << top;
    EXPECT_LT(top.r, 60);
    EXPECT_GT(bottom.r, 200) << bottom;
    EXPECT_GT(bottom.g, 200);
    EXPECT_LT(bottom.b, 60);
    const Rgb green = at(115, 25);
    EXPECT_GT(green.g, 240) << "a missing picture draws its colour alone " << green;
    EXPECT_LT(green.r + green.b, 20);
    size_t reports = 0;
    for (const auto& line : Log::history()) reports += line.find("sprites/none.png") != std::string::npos;
    EXPECT_EQ(reports, 1u);
    const Rgb upper = atWorld({0, 0.8f, -0.5f}), lower = atWorld({0, 0.2f, -0.5f});
    EXPECT_GT(upper.b, upper.r) << "blue at the top of the crate's face " << upper;
    EXPECT_GT(lower.r, lower.b) << "yellow at its foot " << lower;

    Assets::setRoot(previousRoot);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST_F(RenderScreen, ParticlesShowAndResizeIsFollowed) {
    buildScene();
    crate_->gameObject().setActive(false);
    auto* ps = world_->createObject("Sparks")->addComponent<ParticleSystem>();
    ps->transform().setPosition({0, 1.0f, 0});
    ps->rateOverTime = 0.0f;
    ps->startSpeed = {0.0f, 0.0f};
    ps->shapeRadius = 0.0f;
    ps->startSize = {1.5f, 1.5f};
    ps->startLifetime = {5.0f, 5.0f};
    ps->startColor = ps->startColorMax = {1.0f, 0.0f, 1.0f, 1.0f};
    ps->bursts = {{0.0f, 1, 1, 0.0f}};
    ps->stopAndClear();
    ps->play();
    ASSERT_TRUE(draw());
    const Rgb middle = atWorld({0, 1.0f, 0});
    EXPECT_GT(middle.r, 200) << middle;
    EXPECT_GT(middle.b, 200) << middle;
    EXPECT_LT(middle.g, 80) << middle;
    EXPECT_EQ(renderer_->stats().particles, 1);

    // A new drawable size is followed on the next frame.
    output_.release();
    ASSERT_TRUE(output_.create(200, 100));
    world_->frame(1.0f / 60.0f);
    EXPECT_EQ(renderer_->screenSize(), glm::ivec2(200, 100));
    EXPECT_EQ(world_->find("Main Camera")->getComponent<Camera>()->pixelRect(), glm::vec4(0, 0, 200, 100));
}

TEST_F(RenderScreen, GradeChangesTheColoursOfTheScene) {
    buildScene();
    QualitySettings::setQualityLevel(QualitySettings::kDefaultLevel);
    ASSERT_TRUE(draw());
    const Rgb plain = atWorld({0, 0.5f, -0.5f});
    ASSERT_TRUE(reddish(plain)) << plain;
    auto* grade = world_->createObject("Look")->addComponent<ColorGrade>();
    struct Case {
        const char* what;
        float exposure, saturation;
        glm::vec4 tint;
        bool (*holds)(const Rgb& plain, const Rgb& graded);
    };
    const Case cases[] = {
        {"neutral", 1.0f, 1.0f, {1, 1, 1, 1},
         [](const Rgb& p, const Rgb& g) { return std::abs(p.r - g.r) <= 2 && std::abs(p.g - g.g) <= 2; }},
        {"no saturation is grey", 1.0f, 0.0f, {1, 1, 1, 1},
         [](const Rgb&, const Rgb& g) { return std::abs(g.r - g.g) <= 3 && std::abs(g.g - g.b) <= 3 && g.r > 20; }},
        {"low exposure darkens", 0.3f, 1.0f, {1, 1, 1, 1}, [](const Rgb& p, const Rgb& g) { return g.r + 30 < p.r; }},
        {"a blue tint drops red", 1.0f, 1.0f, {0.3f, 0.3f, 1.2f, 1}, [](const Rgb& p, const Rgb& g) { return g.r + 40 < p.r; }},
        {"nonsense is clamped, not black", -5.0f, 9.0f, {1, 1, 1, 1}, [](const Rgb&, const Rgb& g) { return g.r > 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grade->exposure = c.exposure;
        grade->saturation = c.saturation;
        grade->tint = c.tint;
        ASSERT_TRUE(draw());
        const Rgb graded = atWorld({0, 0.5f, -0.5f});
        EXPECT_TRUE(c.holds(plain, graded)) << "plain " << plain << " graded " << graded;
    }
    // Gone again: the neutral look is back.
    world_->destroyImmediate(&grade->gameObject());
    ASSERT_TRUE(draw());
    EXPECT_NEAR(atWorld({0, 0.5f, -0.5f}).r, plain.r, 2);
}

TEST_F(RenderScreen, LampsLightTheirSurroundingsAndNoLightStillDraws) {
    buildScene();
    QualitySettings::setQualityLevel(QualitySettings::kDefaultLevel);
    world_->destroyImmediate(world_->find("Sun"));
    world_->destroyImmediate(world_->find("Environment"));
    ASSERT_TRUE(draw()) << "no light, no settings, no grade";
    EXPECT_EQ(renderer_->stats().pointLights, 0);
    EXPECT_TRUE(reddish(atWorld({0, 0.5f, -0.5f}))) << "the sky's light alone shows the crate";
    // Lamps shine fully under the night sky.
    auto* night = world_->createObject("Night")->addComponent<RenderSettings>();
    night->skybox = "Night";
    night->fog = false;
    ASSERT_TRUE(draw());
    const glm::vec3 nearLamp(-1.5f, 0.0f, -1.0f), farFromLamp(1.5f, 0.0f, -1.0f);
    const Rgb dark = atWorld(nearLamp);

    GameObject* lamp = world_->createObject("Lamp");
    lamp->transform().setPosition({-1.5f, 1.0f, -1.0f});
    auto* light = lamp->addComponent<Light>();
    light->type = Light::Type::Point;
    light->range = 2.5f;
    light->intensity = 2.0f;
    ASSERT_TRUE(draw());
    EXPECT_EQ(renderer_->stats().pointLights, 1);
    const Rgb lit = atWorld(nearLamp), beyond = atWorld(farFromLamp);
    EXPECT_GT(lit.g, dark.g + 30) << "under the lamp " << lit << " before " << dark;
    EXPECT_GT(lit.g, beyond.g + 30) << "out of its range " << beyond;

    // Left out: a lamp whose reach the camera cannot see, any lamp by day, and one reaching nowhere
    // (not divided by).
    lamp->transform().setPosition({0.0f, 1.0f, -12.0f});
    ASSERT_TRUE(draw());
    EXPECT_EQ(renderer_->stats().pointLights, 0) << "behind the camera";
    lamp->transform().setPosition({-1.5f, 1.0f, -1.0f});
    night->skybox = "Day";
    ASSERT_TRUE(draw());
    EXPECT_EQ(renderer_->stats().pointLights, 0) << "by day";
    night->skybox = "Night";
    light->range = 0.0f;
    ASSERT_TRUE(draw());
    EXPECT_EQ(renderer_->stats().pointLights, 0);
    EXPECT_NEAR(atWorld(nearLamp).g, dark.g, 3);
}

TEST_F(RenderScreen, PostPassesOnlyFromHighAndBloomGlowsRoundBrightThings) {
    buildScene();
    // A white-hot crate against the sky: bloom spills its light onto the pixels beside it.
    crate_->material.emissive = {1, 1, 1, 1};
    crate_->material.color = {1, 1, 1, 1};
    world_->find("Floor")->getComponent<MeshRenderer>()->material.color = {0.05f, 0.05f, 0.05f, 1.0f};
    const glm::vec3 beside(0.6f, 0.5f, -0.5f);
    int glowOff = 0, glowOn = 0;
    for (int level = 0; level < QualitySettings::kLevelCount; ++level) {
        SCOPED_TRACE(QualitySettings::level(level).name);
        QualitySettings::setQualityLevel(level);
        ASSERT_TRUE(draw());
        const QualityLevel& q = QualitySettings::level(level);
        EXPECT_EQ(renderer_->stats().postPasses, q.fxaa || q.bloom ? (q.bloom ? 2 : 1) : 0);
        EXPECT_EQ(q.fxaa || q.bloom, level >= 3) << "the default and lower levels draw no post pass";
        if (level == 2) glowOff = atWorld(beside).g;
        if (level == 3) glowOn = atWorld(beside).g;
    }
    EXPECT_GT(glowOn, glowOff + 15) << "beside the crate without bloom " << glowOff << ", with " << glowOn;

    auto* grade = world_->createObject("Look")->addComponent<ColorGrade>();
    grade->bloom = 0.0f; // a place may turn its glow off
    QualitySettings::setQualityLevel(3);
    ASSERT_TRUE(draw());
    EXPECT_EQ(renderer_->stats().postPasses, 1);
}
