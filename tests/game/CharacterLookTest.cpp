// The shipped characters wear generated skinned meshes: every look a level, a menu or a cutscene
// builds finds all its bones, at the rest pose its generator data was made in, and each body is its own.

#include "LevelUiTestWorld.h"

#include "engine/render/SkinnedMeshRenderer.h"

#include <filesystem>
#include <set>

namespace {

TEST(CharacterLookTest, EveryLookFindsItsBonesAtTheRestPoseItWasMadeIn) {
    levelui::TestWorld w;
    std::set<std::string> skins;
    int looks = 0;
    for (const char* folder : {"characters", "humans", "cutscenes/actors", "allies", "players", "wearers", "brawl"}) {
        for (const auto& entry : std::filesystem::directory_iterator(engine::Assets::root() / "templates" / folder)) {
            const std::string file = std::string("templates/") + folder + "/" + entry.path().filename().string();
            engine::GameObject* o = engine::Instantiate::fromTemplate(file);
            ASSERT_NE(o, nullptr) << file;
            w.frames(1);
            for (auto* r : o->getComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
                ++looks;
                skins.insert(r->skin);
                const engine::MeshData* mesh = r->meshData();
                ASSERT_NE(mesh, nullptr) << file << ": " << r->skin;
                EXPECT_TRUE(r->missingBones().empty()) << file << " lacks " << r->missingBones().front();
                EXPECT_LT(r->bindMismatch(), 0.001f) << file << ": its bones moved away from " << r->skin
                                                     << "; edit tools/characters to match";
                EXPECT_GT(mesh->triangleCount(), 2500u) << r->skin;
                EXPECT_LT(mesh->triangleCount(), 6500u) << r->skin;
            }
            w.world().destroy(o);
            w.frames(1);
        }
    }
    EXPECT_GT(looks, 20);
    EXPECT_EQ(skins.size(), 10u) << "six playable characters and four humans, each a body of its own";
}

} // namespace
