// Skinned meshes: the file format's round trip and its refusals, and the renderer's linear blend
// skinning against bones that move, go missing or sit away from the pose the file was made in.

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedMeshFile.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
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
    SkinnedMeshRenderer* character(World& world, glm::vec3 bodyAt = {0, 1, 0}, glm::vec3 armAt = {0.5f, 0, 0}) {
        std::string error;
        EXPECT_TRUE(SkinnedMeshFile::save(dir_ / "two.skin", twoBones(), error)) << error;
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
        {"an index past the vertices", poke(bytes.size() - 4, std::string("\x09\x00\x00\x00", 4)), "past the vertices"},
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

} // namespace
