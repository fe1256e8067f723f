// The five places and the levels laid out in them: every spawn, pickup and home point, every human's
// start and every smashable prop stands on the place's navigation mesh and can be walked to from
// where the player starts; every level of the gameplay scene uses the points laid out for its own
// place; and the shipped mesh caches are current.

#include "app/GameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/EngineComponents.h"
#include "engine/scene/SceneFile.h"
#include "game/GameRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Json;

namespace {

// In LvlManager::Enviornments order.
const char* const kPlaces[] = {"Apartment", "House", "Farm", "Beach", "Playground"};

// The label goes into the failure trace, so a bad position can be found by name in the template.
struct Point {
    std::string label;
    glm::vec3 position;
};

// Collects the direct children of one group with their positions, labelled like "Props/Chair". A
// missing group gives an empty list and no failure, so callers check the size where the group is
// required.
std::vector<Point> childrenOf(GameObject& root, const std::string& group) {
    std::vector<Point> out;
    engine::Transform* g = root.transform().find(group);
    if (!g) return out;
    for (engine::Transform* c : g->children()) out.push_back({group + "/" + c->gameObject().name(), c->position()});
    return out;
}

// Builds templates from the real assets folder below an inactive holder. The assets root and the
// template cache are shared by the whole process, so both are put back after each test.
class EnvironmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::registerEngineComponents();
        registerGameComponents();
        oldRoot_ = engine::Assets::root();
        engine::Assets::setRoot(TH_DEFAULT_ASSETS_DIR);
        // Templates already cached may have been read under another root, so the cache is emptied
        // after every change of root, here and in TearDown.
        engine::Instantiate::clearTemplateCache();
        // Switched off, so nothing below it goes live (no humans walk, no intro starts).
        holder_ = loop_.world().createObject("Holder");
        holder_->setActive(false);
    }
    void TearDown() override {
        engine::Assets::setRoot(oldRoot_);
        engine::Instantiate::clearTemplateCache();
    }

    GameObject* instantiate(const std::string& path) {
        GameObject* o = engine::Instantiate::fromTemplate(path, &holder_->transform());
        // ASSERT cannot be used in a function that returns a value, so a failed build is only
        // recorded here. Callers must check for null before they use the object.
        EXPECT_NE(o, nullptr) << path;
        return o;
    }

    app::GameLoop loop_;
    // Belongs to the world inside loop_, so it is not deleted here.
    GameObject* holder_ = nullptr;
    fs::path oldRoot_;
};

// The place and its levels hang below the same holder, so their points and the mesh share one set
// of coordinates. The points are gathered first and then all checked against a single bake.
TEST_F(EnvironmentsTest, EverySpawnPickupAndHomePointIsOnThePlacesMeshAndReachableFromTheStart) {
    for (const char* place : kPlaces) {
        SCOPED_TRACE(place);
        GameObject* env = instantiate(std::string("templates/environments/") + place + ".json");
        ASSERT_NE(env, nullptr);
        auto* surface = env->getComponent<engine::NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        surface->useCache = false; // a fresh bake of what is in the template now; nothing written
        ASSERT_TRUE(surface->bake());
        const engine::NavMesh& mesh = *surface->navMesh();

        std::vector<Point> points = childrenOf(*env, "Humans");
        EXPECT_EQ(points.size(), 4u) << "four humans";
        const std::vector<Point> props = childrenOf(*env, "Props");
        EXPECT_GE(props.size(), 8u);
        points.insert(points.end(), props.begin(), props.end());
        glm::vec3 start{0.0f};
        // Both sides add their points, but `start` is overwritten on each pass. After the loop it
        // holds the first spawn of the Human level, and every path below is measured from there,
        // the baby side's points included.
        for (const char* side : {"Baby", "Human"}) {
            GameObject* level = instantiate(std::string("templates/levels/") + place + side + ".json");
            ASSERT_NE(level, nullptr);
            std::vector<Point> spawns = childrenOf(*level, "SpawnPos");
            ASSERT_FALSE(spawns.empty());
            start = spawns[0].position;
            for (auto& group : {spawns, childrenOf(*level, "PickupPos")})
                for (const Point& p : group) points.push_back({std::string(side) + " " + p.label, p.position});
            // Not every level has to have a home point, so a missing one is passed over.
            if (engine::Transform* home = level->transform().find("HomeTrigger"))
                points.push_back({"HomeTrigger", home->position()});
        }
        EXPECT_GE(points.size(), 4u + 2u + 1u + 1u);

        for (const Point& p : points) {
            SCOPED_TRACE(p.label);
            // The search is wider than the error allowed, so the two checks below can tell why a
            // point is bad. A spawn 0.5 m inside a wall still finds mesh, then fails the 0.2 m
            // limit on the flat.
            auto hit = mesh.samplePosition(p.position, 1.0f);
            ASSERT_TRUE(hit.has_value()) << "no mesh within 1 m";
            const glm::vec2 offset{hit->position.x - p.position.x, hit->position.z - p.position.z};
            EXPECT_LT(glm::length(offset), 0.2f) << "the point stands in or against something solid";
            EXPECT_LT(std::abs(hit->position.y - p.position.y), 0.3f) << "the point floats or sinks";
            // A point can lie on the mesh and still be cut off, such as on an island behind
            // furniture. Only a Complete path rules that out; a partial one ends short of the
            // point.
            EXPECT_EQ(mesh.calculatePath(start, p.position).status, engine::NavMeshPathStatus::Complete)
                << "cannot be walked to from the player's start";
        }
    }
}

// Reads the scene as plain JSON and builds nothing, so it checks the names and paths written in
// the file. The pointers reach into `scene`, which must outlive them.
TEST_F(EnvironmentsTest, EachLevelUsesThePointsLaidOutForThePlaceItStandsIn) {
    std::ifstream in(fs::path(TH_DEFAULT_ASSETS_DIR) / "scenes" / "gameplay.json");
    const Json scene = Json::parse(in);
    const Json* envs = nullptr;
    const Json* modes = nullptr;
    for (const Json& o : scene["objects"]) {
        if (o.value("name", "") == "Enviornments") envs = &o;
        if (o.value("name", "") == "Modes") modes = &o;
    }
    ASSERT_TRUE(envs && modes);

    ASSERT_EQ((*envs)["children"].size(), 5u);
    // The position of a place among the children is its index in kPlaces, and the levels below
    // rely on the same order.
    for (size_t i = 0; i < 5; ++i) {
        const Json& instance = (*envs)["children"][i]["children"][0];
        EXPECT_EQ(instance.value("template", ""), std::string("templates/environments/") + kPlaces[i] + ".json");
        EXPECT_EQ(instance.value("name", ""), "Place");
    }

    int levels = 0;
    for (const Json& map : (*modes)["children"]) {
        const std::string mapName = map["name"];
        const bool babySide = mapName == "Map0";
        for (const Json& level : map["children"]) {
            if (!level.contains("template")) continue; // the side's HUD
            ++levels;
            SCOPED_TRACE(mapName + "/" + level.value("name", ""));
            const Json& fields = level["overrides"][""]["LvlManager"];
            const std::string env = fields["SelectEnviornment"];
            // The last character is the place's number counted from 1: a name ending in "3" gives
            // index 2, the Farm. Anything but 1 to 5 fails the check below before it can index
            // kPlaces.
            const int index = env.back() - '1';
            ASSERT_TRUE(index >= 0 && index < 5) << env;
            // A baby-side level may be the place's guarded one (with its guard dog); a brawl keeps one
            // spawn point: the side's character, which its fighter replaces.
            const std::string used = level["template"];
            const std::string base = std::string("templates/levels/") + kPlaces[index];
            const bool brawl = used.ends_with("Brawl.json");
            // For the Farm, the baby side accepts FarmBaby.json or FarmBabyGuarded.json, and the
            // other side FarmHuman.json or FarmBrawl.json. A template of another place fails even
            // if its own points are sound.
            EXPECT_TRUE(used == base + (babySide ? "Baby" : brawl ? "Brawl" : "Human") + ".json" ||
                        (babySide && used == base + "BabyGuarded.json"))
                << used;
            const std::string path = "Modes/" + mapName + "/" + level.value("name", "") + "/";
            EXPECT_GE(fields["SpawnPos"].size(), babySide ? 2u : brawl ? 1u : 3u);
            // rfind with position 0 can match only at the start, so this is a prefix test: each
            // path must lead into this very level's SpawnPos group and not into a neighbour's.
            for (const Json& p : fields["SpawnPos"]) EXPECT_EQ(p.get<std::string>().rfind(path + "SpawnPos/", 0), 0u) << p;
            if (babySide) {
                EXPECT_FALSE(fields["PickupPos"].empty());
                for (const Json& p : fields["PickupPos"])
                    EXPECT_EQ(p.get<std::string>().rfind(path + "PickupPos/", 0), 0u) << p;
            }
        }
    }
    // Counts only children with a template. Without this total, levels lost from the scene would
    // go unnoticed, as the loop would simply skip them.
    EXPECT_EQ(levels, 50);
}

TEST_F(EnvironmentsTest, TheShippedMeshCachesMatchThePlaces) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(kPlaces[i]);
        GameObject* env = instantiate(std::string("templates/environments/") + kPlaces[i] + ".json");
        ASSERT_NE(env, nullptr);
        auto* surface = env->getComponent<engine::NavMeshSurface>();
        ASSERT_NE(surface, nullptr);
        // The cache is named after the object's path in the gameplay scene. The instance here
        // hangs below Holder instead, so that path is written out, with places numbered from 1.
        const fs::path cache = engine::NavMeshCache::fileFor("Enviornments/Enviornment" + std::to_string(i + 1) + "/Place");
        // The hash is taken from the template as it is now, so a place changed without baking
        // again no longer matches its file. Nothing is baked in this test.
        EXPECT_EQ(engine::NavMeshCache::read(cache, surface->inputHash()).status, engine::NavMeshCache::Status::Loaded)
            << cache << " is missing or out of date: run `tinyhavoc --bake-navmesh`";
    }
}

} // namespace
