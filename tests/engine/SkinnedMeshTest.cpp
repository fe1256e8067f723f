// Skinned meshes: the file format's round trip and its refusals, the renderer's linear blend
// skinning against bones that move, go missing or sit away from the pose the file was made in, and
// the coarser levels: the shipped ones' sizes, their posing by the same bones, damaged ones refused.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedMeshFile.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Two bones: "Body" at 1 m up, "Body/Arm" 0.5 m to its right. Vertex 0 rides the body, vertex 1 the
// arm, vertex 2 half and half; one triangle.
SkinnedMeshData twoBones() {
    SkinnedMeshData d;
    d.bones = {"Body", "Body/Arm"};
    d.bindPoses = {glm::translate(glm::mat4(1.0f), {0, 1, 0}), glm::translate(glm::mat4(1.0f), {0.5f, 1, 0})};
    d.mesh.positions = {{0, 1.2f, 0}, {1.0f, 1, 0}, {0.75f, 1, 0}};
    d.mesh.normals = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    d.mesh.uvs = {{0, 0}, {1, 0}, {0, 1}};
    d.mesh.indices = {0, 1, 2};
    d.boneIndices = {{{0, 0, 0, 0}}, {{1, 0, 0, 0}}, {{0, 1, 0, 0}}};
    d.boneWeights = {{{1, 0, 0, 0}}, {{1, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}}};
    return d;
}

// The same with two coarser levels: level 1 the same triangle with its shared vertex on the arm alone,
// level 2 a triangle wholly on the arm.
SkinnedMeshData withLevels() {
    SkinnedMeshData d = twoBones();
    SkinnedLevel middle{d.mesh, d.boneIndices, d.boneWeights};
    middle.boneIndices[2] = {1, 0, 0, 0};
    middle.boneWeights[2] = {1, 0, 0, 0};
    middle.mesh.computeBounds();
    SkinnedLevel far = middle;
    far.mesh.positions = {{0.5f, 1.1f, 0}, {1.0f, 1, 0}, {0.6f, 1, 0}};
    far.boneIndices = {{{1, 0, 0, 0}}, {{1, 0, 0, 0}}, {{1, 0, 0, 0}}};
    far.boneWeights = {{{1, 0, 0, 0}}, {{1, 0, 0, 0}}, {{1, 0, 0, 0}}};
    far.mesh.computeBounds();
    d.levels = {middle, far};
    return d;
}

void expectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SkinnedMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clearHistory();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("th-skin-" + std::to_string(::getpid()) + "-" + info->name());
        fs::create_directories(dir_);
        shippedRoot_ = Assets::root();
        Assets::setRoot(dir_);
        SkinnedMeshRenderer::clearCache();
    }
    void TearDown() override {
        Assets::setRoot(shippedRoot_);
        SkinnedMeshRenderer::clearCache();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A character root with its bones at `bodyAt` and `armAt` (local), and the renderer on "Skin".
    SkinnedMeshRenderer* character(World& world, glm::vec3 bodyAt = {0, 1, 0}, glm::vec3 armAt = {0.5f, 0, 0},
                                   const SkinnedMeshData& data = twoBones()) {
        std::string error;
        EXPECT_TRUE(SkinnedMeshFile::save(dir_ / "two.skin", data, error)) << error;
        GameObject* root = world.createObject("Hero");
        GameObject* body = world.createObject("Body", &root->transform());
        body->transform().setLocalPosition(bodyAt);
        world.createObject("Arm", &body->transform())->transform().setLocalPosition(armAt);
        auto* r = world.createObject("Skin", &root->transform())->addComponent<SkinnedMeshRenderer>();
        r->skin = "two.skin";
        return r;
    }

    fs::path dir_, shippedRoot_;
};

TEST_F(SkinnedMeshTest, FileRoundTripsAndRefusesDamage) {
    const std::string bytes = SkinnedMeshFile::encode(twoBones());
    SkinnedMeshData back;
    std::string error;
    ASSERT_TRUE(SkinnedMeshFile::parse(bytes, back, error, "two.skin")) << error;
    EXPECT_EQ(back.bones, twoBones().bones);
    EXPECT_EQ(back.mesh.indices, twoBones().mesh.indices);
    EXPECT_EQ(back.boneWeights[2][1], 0.5f);
    EXPECT_EQ(back.bindPoses[1], twoBones().bindPoses[1]);
    EXPECT_EQ(back.mesh.boundsMax, glm::vec3(1.0f, 1.2f, 0));

    // Offsets into the encoding: magic 8, bone count 4, "Body" 4+4+64, "Body/Arm" 4+8+64, vertex count 4;
    // each vertex 8 floats, 4 bone bytes and 4 weights (52 bytes).
    const size_t vertices = 8 + 4 + 72 + 76 + 4;
    const auto poke = [&](size_t at, const std::string& with) {
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    const std::string one(reinterpret_cast<const char*>("\x00\x00\x80\x3f"), 4), quarter("\x00\x00\x80\x3e", 4);
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"an OBJ file", "v 0 0 0\n", "wrong magic"},
        {"cut inside the bones", bytes.substr(0, 40), "truncated in bone 0"},
        {"cut inside the vertices", bytes.substr(0, vertices + 60), "truncated or negative weight at vertex 1"},
        {"a bone past the list", poke(vertices + 32, std::string("\x07", 1)), "names bone past the bone list"},
        {"weights adding up to 1.25", poke(vertices + 2 * 52 + 36, quarter + one), "add up to 1.25"},
        // The last four bytes count the levels (none here); the last index sits before them.
        {"an index past the vertices", poke(bytes.size() - 8, std::string("\x09\x00\x00\x00", 4)), "past the vertices"},
        {"a version from the future", poke(7, std::string("\x03", 1)), "version 3 is not 1..2"},
        {"trailing bytes", bytes + "x", "trailing bytes"},
    };
    for (const auto& c : cases) {
        SkinnedMeshData out;
        EXPECT_FALSE(SkinnedMeshFile::parse(c.bytes, out, error, "two.skin")) << c.what;
        EXPECT_NE(error.find("two.skin: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(SkinnedMeshTest, VerticesFollowTheirBonesByWeight) {
    World world;
    SkinnedMeshRenderer* r = character(world);
    const MeshData* rest = r->meshData();
    ASSERT_NE(rest, nullptr);
    expectNear(rest->positions[1], {1.0f, 1, 0});
    EXPECT_LT(r->bindMismatch(), 1e-5f);
    const uint64_t before = r->meshRevision();
    r->meshData();
    EXPECT_EQ(r->meshRevision(), before) << "nothing moved: no new pose, no new upload";

    // The arm turns 90 degrees about z: its vertex swings from its right to above it; the shared
    // vertex blends the two bones; the body's vertex stays.
    Transform* armT = r->transform().parent()->find("Body/Arm");
    ASSERT_NE(armT, nullptr);
    armT->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    const MeshData* posed = r->meshData();
    EXPECT_GT(r->meshRevision(), before);
    expectNear(posed->positions[0], {0, 1.2f, 0});
    expectNear(posed->positions[1], {0.5f, 1.5f, 0});
    expectNear(posed->positions[2], {0.625f, 1.125f, 0});
    expectNear(posed->normals[1], {0, 0, 1});
    EXPECT_NEAR(posed->boundsMax.y, 1.5f, 1e-4f);

    // Moving the whole character moves its drawing transform, not the skinned vertices.
    r->transform().parent()->setLocalPosition({5, 0, 3});
    expectNear(r->meshData()->positions[1], {0.5f, 1.5f, 0});
}

TEST_F(SkinnedMeshTest, MissingBonesAndMovedRestPosesAreReported) {
    World world;
    SkinnedMeshRenderer* r = character(world, {0, 1, 0}, {0.6f, 0, 0});
    r->transform().parent()->find("Body/Arm")->gameObject().setName("Wing");
    ASSERT_NE(r->meshData(), nullptr);
    EXPECT_EQ(r->missingBones(), std::vector<std::string>{"Body/Arm"});
    EXPECT_TRUE(Log::historyContains("has no bone 'Body/Arm'"));
    // The arm's part stays at rest; the body still drives its own.
    r->transform().parent()->find("Body")->setLocalPosition({0, 2, 0});
    expectNear(r->meshData()->positions[0], {0, 2.2f, 0});
    expectNear(r->meshData()->positions[1], {1.0f, 1, 0});

    World other;
    SkinnedMeshRenderer* moved = character(other, {0, 1, 0}, {0.6f, 0, 0});
    moved->meshData();
    EXPECT_NEAR(moved->bindMismatch(), 0.1f, 1e-4f) << "the template's arm sits 10 cm from the file's";

    World broken;
    SkinnedMeshRenderer* none = character(broken);
    none->skin = "missing.skin";
    EXPECT_EQ(none->meshData(), nullptr);
    EXPECT_TRUE(Log::historyContains("missing.skin"));
}

TEST_F(SkinnedMeshTest, LevelsRoundTripAndDamagedOnesAreRefused) {
    const std::string bytes = SkinnedMeshFile::encode(withLevels());
    SkinnedMeshData back;
    std::string error;
    ASSERT_TRUE(SkinnedMeshFile::parse(bytes, back, error, "two.skin")) << error;
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[1].mesh.positions, withLevels().levels[1].mesh.positions);
    EXPECT_EQ(back.levels[0].boneWeights[2], (std::array<float, 4>{1, 0, 0, 0}));
    EXPECT_EQ(back.levels[1].mesh.boundsMin, glm::vec3(0.5f, 1, 0));

    // A file from before levels (version 1, nothing after the triangles) loads with none.
    std::string v1 = SkinnedMeshFile::encode(twoBones());
    v1[7] = '\x01';
    v1.resize(v1.size() - 4);
    ASSERT_TRUE(SkinnedMeshFile::parse(v1, back, error, "old.skin")) << error;
    EXPECT_TRUE(back.levels.empty());
    EXPECT_EQ(back.mesh.indices, twoBones().mesh.indices);

    // Each level is 4 (vertex count) + 3 * 52 + 4 (index count) + 3 * 4 = 176 bytes, level 2 last.
    const size_t farAt = bytes.size() - 176, middleAt = farAt - 176;
    const auto poke = [&](size_t at, const std::string& with) {
        std::string b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    SkinnedMeshData bigger = withLevels();
    bigger.levels[1].mesh.indices = {0, 1, 2, 2, 1, 0};
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"three levels", poke(middleAt - 4, std::string("\x03", 1)), "level count missing or above 2"},
        {"level 2 cut short", bytes.substr(0, bytes.size() - 6), "level 2: index 1 truncated"},
        {"a level's bone past the list", poke(middleAt + 4 + 32, std::string("\x05", 1)),
         "level 1: vertex 0 names bone past the bone list"},
        {"a level's index past its vertices", poke(bytes.size() - 4, std::string("\x03", 1)),
         "level 2: index 2 truncated or past the vertices"},
        {"a level larger than the one before", SkinnedMeshFile::encode(bigger), "level 2: 2 triangles, more than the 1"},
        {"an empty level", poke(farAt + 4 + 3 * 52, std::string(4, '\0')).substr(0, bytes.size() - 12),
         "level 2: has no triangles"},
    };
    for (const auto& c : cases) {
        SkinnedMeshData out;
        EXPECT_FALSE(SkinnedMeshFile::parse(c.bytes, out, error, "two.skin")) << c.what;
        EXPECT_NE(error.find("two.skin: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }

    // A damaged file is refused where the game and the validator read it, naming the file.
    {
        std::ofstream out(dir_ / "bad.skin", std::ios::binary);
        out << poke(bytes.size() - 4, std::string("\x03", 1));
    }
    World world;
    SkinnedMeshRenderer* r = character(world);
    r->skin = "bad.skin";
    EXPECT_EQ(r->meshLod(2), nullptr);
    EXPECT_TRUE(Log::historyContains("bad.skin: level 2: index 2"));
}

TEST_F(SkinnedMeshTest, LevelsArePosedLazilyByTheSameBones) {
    World world;
    SkinnedMeshRenderer* r = character(world, {0, 1, 0}, {0.5f, 0, 0}, withLevels());
    const MeshData* full = r->meshLod(0);
    const MeshData* middle = r->meshLod(1);
    const MeshData* far = r->meshLod(2);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(r->levelCount(), 3u);
    EXPECT_NE(full, middle);
    EXPECT_EQ(r->meshLod(7), far) << "past the last level: the coarsest";
    expectNear(far->positions[0], {0.5f, 1.1f, 0});
    const uint64_t still = r->meshRevision();
    r->meshLod(1);
    r->meshLod(2);
    EXPECT_EQ(r->meshRevision(), still) << "nothing moved: no level posed again";

    // The arm turns 90 degrees about z. Asked for the full mesh and level 1 only, level 2 waits.
    r->transform().parent()->find("Body/Arm")->setLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    r->meshLod(0);
    r->meshLod(1);
    const uint64_t moved = r->meshRevision();
    EXPECT_GT(moved, still);
    expectNear(full->positions[2], {0.625f, 1.125f, 0});
    // Level 1 by its own weights: its shared vertex wholly on the arm.
    expectNear(middle->positions[2], {0.5f, 1.25f, 0});
    // Level 2 is not posed before it is asked for.
    expectNear(far->positions[0], {0.5f, 1.1f, 0});
    EXPECT_EQ(r->meshLod(2), far);
    expectNear(far->positions[0], {0.4f, 1.0f, 0});
    expectNear(far->positions[1], {0.5f, 1.5f, 0});
    EXPECT_NEAR(far->boundsMax.y, 1.5f, 1e-4f);
    EXPECT_EQ(r->meshRevision(), moved) << "one bone move, one revision, whichever levels show it";
}

TEST_F(SkinnedMeshTest, AFileWithoutLevelsDrawsItsFullMeshAtEveryLevel) {
    World world;
    SkinnedMeshRenderer* r = character(world);
    const MeshData* full = r->meshData();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(r->levelCount(), 1u);
    EXPECT_EQ(r->meshLod(1), full);
    EXPECT_EQ(r->meshLod(2), full);
}

TEST_F(SkinnedMeshTest, ShippedCharactersCarryCoarseLevelsInTheirBudget) {
    const fs::path folder = shippedRoot_ / "generated" / "characters";
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int skins = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".skin") continue;
        ++skins;
        const std::string name = entry.path().filename().string();
        SkinnedMeshData d;
        std::string error;
        ASSERT_TRUE(SkinnedMeshFile::load(entry.path(), d, error, name)) << error;
        ASSERT_EQ(d.levels.size(), 2u) << name;
        const auto full = static_cast<float>(d.mesh.triangleCount());
        const float budget[2][2] = {{0.30f, 0.45f}, {0.10f, 0.18f}};
        // The palette's blocks the full mesh uses: a level draws in the same colours.
        std::set<std::pair<float, float>> blocks;
        for (const glm::vec2& uv : d.mesh.uvs) blocks.insert({uv.x, uv.y});
        for (size_t l = 0; l < 2; ++l) {
            const MeshData& m = d.levels[l].mesh;
            const float share = static_cast<float>(m.triangleCount()) / full;
            EXPECT_GE(share, budget[l][0]) << name << " level " << l + 1;
            EXPECT_LE(share, budget[l][1]) << name << " level " << l + 1;
            for (const glm::vec2& uv : m.uvs)
                ASSERT_TRUE(blocks.count({uv.x, uv.y})) << name << " level " << l + 1 << " leaves the palette";
            // The same body, only coarser: its box within a few centimetres of the full one, and its
            // soles on the ground, not floating over it.
            const float near = l == 0 ? 0.06f : 0.08f;
            EXPECT_LT(glm::length(m.boundsMin - d.mesh.boundsMin), near) << name << " level " << l + 1;
            EXPECT_LT(glm::length(m.boundsMax - d.mesh.boundsMax), near) << name << " level " << l + 1;
            EXPECT_LT(m.boundsMin.y - d.mesh.boundsMin.y, 0.02f) << name << " level " << l + 1;
        }
    }
    EXPECT_EQ(skins, 10);
}

} // namespace
