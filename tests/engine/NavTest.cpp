/*
 * Checks path finding, agent movement, point queries and the on-disk mesh cache by building small
 * worlds in code and looking at the outcome. The fixture points the cache at a fresh folder and
 * empties the log before a test body runs, so bakes and warnings are counted from zero. A test
 * puts boxes under one root, adds a surface to that root, then asks NavigationSystem directly or
 * lets an agent walk while frames are run by hand. The mesh keeps clear of walls and edges, so the
 * expected numbers combine box sizes with a 0.4 m agent radius.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshCache.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

size_t logCount(const std::string& text) {
    size_t n = 0;
    for (const auto& line : Log::history())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// A 30 m square floor whose top is at y = 0, with a 1 x 2 x 10 m wall across the x axis at the
// origin; the cache goes to a folder of the test's own.
class NavTest : public ::testing::Test {
  protected:
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folder. It is emptied first because a mesh left by an aborted run with the same id
    // would turn an expected bake into a cache load.
    void SetUp() override {
        cacheDir =
            fs::temp_directory_path() / ("th-navtest-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(cacheDir);
        NavMeshCache::setDirectory(cacheDir);
        Log::clearHistory();
    }
    void TearDown() override {
        NavMeshCache::setDirectory({});
        fs::remove_all(cacheDir);
    }

    // Position is local to the parent and the size lives on the source, not in the transform's
    // scale, so a scaled or turned parent scales and turns the box too. A box that is not walkable
    // still takes part in the bake, as an obstacle that cuts into the floor.
    static GameObject* box(World& w, GameObject& parent, const char* name, glm::vec3 position, glm::vec3 size,
                           bool walkable) {
        GameObject* o = w.createObject(name, &parent.transform());
        o->transform().setLocalPosition(position);
        auto* s = o->addComponent<NavMeshSource>();
        s->size = size;
        s->walkable = walkable;
        return o;
    }

    // The floor's centre at -0.1 with a height of 0.2 puts its top at 0; the wall spans x -0.5 to
    // 0.5 and z -5 to 5. The root's name also names the cache file, so surfaces that must not
    // share a file need different names.
    static NavMeshSurface* environment(World& w, const char* name = "Env", bool withWall = true) {
        GameObject* root = w.createObject(name);
        box(w, *root, "Floor", {0.0f, -0.1f, 0.0f}, {30.0f, 0.2f, 30.0f}, true);
        if (withWall) box(w, *root, "Wall", {0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 10.0f}, false);
        return root->addComponent<NavMeshSurface>();
    }

    static NavMeshAgent* agentAt(World& w, glm::vec3 position, const char* name = "Walker") {
        GameObject* o = w.createObject(name);
        o->transform().setPosition(position);
        return o->addComponent<NavMeshAgent>();
    }

    // The cast drops any fraction, so the time run may be up to a frame short of the one asked
    // for; 0.5 s is about 30 frames.
    static void run(World& w, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            w.frame(kFrame);
    }

    fs::path cacheDir;
};

TEST_F(NavTest, AgentWalksAroundTheWallAndHaltsWithinItsStoppingDistance) {
    World world;
    environment(world);
    NavMeshAgent* agent = agentAt(world, {-5.0f, 0.0f, 0.0f});
    agent->setStoppingDistance(0.5f);

    // No frame has run yet, so the request is accepted while its path is still pending. The
    // distance is infinite rather than 0, because 0 would pass for arrival in a check against the
    // stopping distance.
    ASSERT_TRUE(agent->setDestination({5.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(std::isinf(agent->remainingDistance())) << "no distance is known before the path is";

    // Asked directly, the system answers without a frame being run. Three corners are the least a
    // detour can have: start, one turn and the end. Rounding the wall at the 0.4 m radius takes
    // about 6.8 + 1.8 + 6.8 = 15.4 m, against 10 m straight through.
    const NavMeshPath planned = world.system<NavigationSystem>().calculatePath({-5, 0, 0}, {5, 0, 0});
    ASSERT_EQ(planned.status, NavMeshPathStatus::Complete);
    EXPECT_GE(planned.corners.size(), 3u) << "the straight line is blocked by the wall";
    EXPECT_GT(planned.length(), 15.0f);

    float widest = 0.0f;
    bool arrived = false;
    for (int frame = 0; frame < 60 * 20 && !arrived; ++frame) {
        world.frame(kFrame);
        const glm::vec3 p = agent->transform().position();
        widest = std::max(widest, std::abs(p.z));
        // The wall's half width is 0.5 m; the 0.3 m added for the agent is a little under its
        // radius, which leaves room for voxel rounding.
        ASSERT_FALSE(std::abs(p.x) < 0.5f + 0.3f && std::abs(p.z) < 5.0f)
            << "walked through the wall at frame " << frame;
        arrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance();
    }
    ASSERT_TRUE(arrived) << "still " << agent->remainingDistance() << " m to go";
    EXPECT_GT(widest, 5.0f) << "the path goes round the end of the wall";
    EXPECT_TRUE(agent->hasPath());
    const glm::vec3 end = agent->transform().position();
    EXPECT_LT(glm::distance(end, glm::vec3(5, 0, 0)), 0.5f + 0.15f);
    EXPECT_NEAR(end.y, 0.0f, 0.15f) << "the agent stands on the floor's surface";

    // Halted inside the stopping distance: it stays put.
    run(world, 1.0f);
    EXPECT_LT(glm::distance(agent->transform().position(), end), 0.05f);
    EXPECT_LT(glm::length(agent->velocity()), 0.01f);
    // It faces where it was going (+x) after turning at 120 degrees a second.
    EXPECT_GT(agent->transform().forward().x, 0.3f);

    // Stopped agents keep their path but do not move; resumed ones go on.
    ASSERT_TRUE(agent->setDestination({5.0f, 0.0f, 10.0f}));
    agent->stop();
    run(world, 1.0f);
    EXPECT_LT(glm::distance(agent->transform().position(), end), 0.05f);
    agent->resume();
    run(world, 5.0f);
    EXPECT_LT(agent->remainingDistance(), 0.5f + 1e-3f);
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(5, 0, 10)), 0.7f);
}

TEST_F(NavTest, SamplePositionFindsTheNearestPointWithinItsRange) {
    World world;
    NavMeshSurface* surface = environment(world);
    // A 1 x 0.5 x 1 m block under a parent scaled 4x and turned 45 degrees: a 4 x 2 x 4 m diamond
    // (|dx| + |dz| <= 2.83 around (8, 8)).
    GameObject* turned = world.createObject("Turned", &surface->transform());
    turned->transform().setLocalPosition({8.0f, 0.0f, 8.0f});
    turned->transform().setLocalScale(glm::vec3(4.0f));
    turned->transform().setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    box(world, *turned, "Block", {0.0f, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f}, false);
    auto& nav = world.system<NavigationSystem>();

    struct Case {
        const char* what;
        glm::vec3 point;
        float range;
        bool hit;
        float distance; // expected, within the voxel tolerance
    };
    const float edge = 15.0f - 0.4f; // the floor's edge less the agent radius
    // From (0, 0, 2) the nearest way out of the wall is sideways, 0.5 + 0.4 = 0.9 m, so a range of
    // 0.5 misses and 2 hits. The last two points tell a turned block from an unturned one: (2.2,
    // 2.2) sums to 4.4, well outside the diamond, but would be within the radius of a square's
    // corner at (2, 2); 2.5 along z is inside the tip, but would be clear of a square ending at 2
    // + 0.4.
    const std::vector<Case> cases = {
        {"1 m above the floor", {-5, 1, 3}, 1.5f, true, 1.0f},
        {"on the floor", {3, 0, -8}, 0.1f, true, 0.0f},
        {"3 m above, range 2", {-5, 3, 3}, 2.0f, false, 0.0f},
        {"1 m past the floor's edge", {edge + 1.0f, 0, 0}, 2.0f, true, 1.0f},
        {"past the edge, out of range", {edge + 1.0f, 0, 0}, 0.5f, false, 0.0f},
        {"inside the wall", {0, 0, 2}, 0.5f, false, 0.0f},
        {"inside the wall, reaching out", {0, 0, 2}, 2.0f, true, 0.9f},
        {"by the unturned block's corner, clear of the diamond",
         {8.0f + 2.2f, 0, 8.0f + 2.2f},
         0.3f,
         true,
         0.0f},
        {"inside the diamond's tip", {8.0f, 0, 8.0f + 2.5f}, 0.3f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto hit = nav.samplePosition(c.point, c.range);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, c.distance, 0.25f);
        EXPECT_NEAR(glm::distance(hit->position, c.point), hit->distance, 1e-3f);
        EXPECT_NEAR(hit->position.y, 0.0f, 0.15f);
        EXPECT_GT(hit->normal.y, 0.95f);
        EXPECT_EQ(hit->area, 0);
    }
    EXPECT_FALSE(nav.samplePosition({-5, 1, 3}, 1.5f, 1 << 3)) << "no floor of area 3";
    // This ray runs along the mesh: it stops where the mesh ends, 0.4 m before the wall's face at
    // -0.5, so near x = -0.9.
    const auto blocked = nav.raycast({-5, 0, 0}, {5, 0, 0});
    ASSERT_TRUE(blocked.has_value());
    EXPECT_NEAR(blocked->position.x, -0.5f - 0.4f, 0.25f);
    EXPECT_FALSE(nav.raycast({-5, 0, -8}, {5, 0, -8})) << "clear past the wall's end";
}

TEST_F(NavTest, DestinationOffTheMeshIsRefusedWithOneWarning) {
    World world;
    environment(world);
    NavMeshAgent* agent = agentAt(world, {-5.0f, 0.0f, 0.0f});
    world.frame(kFrame);

    EXPECT_FALSE(agent->setDestination({40.0f, 0.0f, 40.0f}));
    EXPECT_FALSE(agent->setDestination({-40.0f, 0.0f, -40.0f}));
    EXPECT_EQ(logCount("is not on a NavMesh"), 1u) << "one warning until a destination is accepted";
    EXPECT_NE(logCount("Walker': destination (40.00, 0.00, 40.00)"), 0u);
    EXPECT_FALSE(agent->hasPath());
    // With no path at all the distance is 0, unlike the infinity of a pending one, so 0 alone does
    // not mean that an agent has arrived.
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    run(world, 0.5f);
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(-5, 0, 0)), 0.05f);

    // A point a little off the mesh is snapped onto it.
    EXPECT_TRUE(agent->setDestination({-5.0f, 2.0f, 8.0f}));
    EXPECT_NEAR(agent->destination().y, 0.0f, 0.15f);
}

TEST_F(NavTest, AgentOffTheMeshStandsAndLogsOnceUntilWarpedOn) {
    World world;
    environment(world);
    NavMeshAgent* agent = agentAt(world, {50.0f, 0.0f, 50.0f}, "Stray");
    run(world, 0.5f);
    EXPECT_EQ(logCount("NavMeshAgent 'Stray' is not on a NavMesh"), 1u);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->setDestination({5.0f, 0.0f, 5.0f}));
    run(world, 0.5f);
    // Compared exactly, since an agent off the mesh must not move at all, not even by a rounding
    // error.
    EXPECT_EQ(agent->transform().position(), glm::vec3(50.0f, 0.0f, 50.0f));
    EXPECT_EQ(logCount("NavMeshAgent 'Stray' is not on a NavMesh"), 1u);

    EXPECT_FALSE(agent->warp({60.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(agent->warp({5.0f, 0.3f, 5.0f}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.15f) << "warped onto the surface";
    ASSERT_TRUE(agent->setDestination({10.0f, 0.0f, 5.0f}));
    run(world, 3.0f);
    EXPECT_LT(agent->remainingDistance(), 0.1f);

    // Moved off by game code: it stands again, and says so once more at most.
    agent->transform().setPosition({-50.0f, 0.0f, 0.0f});
    run(world, 0.5f);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform().position(), glm::vec3(-50.0f, 0.0f, 0.0f));
    // The log has not been cleared since the test began, so the 1 covers both strandings: going
    // off the mesh again added no line.
    EXPECT_EQ(logCount("NavMeshAgent 'Stray' is not on a NavMesh"), 1u);
}

TEST_F(NavTest, AgentKeepsItsRigidBodyKinematicWhileItDrivesIt) {
    World world;
    environment(world);
    GameObject* goat = world.createObject("Goat");
    goat->transform().setPosition({-5.0f, 0.0f, -8.0f});
    auto* body = goat->addComponent<Rigidbody>();
    auto* agent = goat->addComponent<NavMeshAgent>();
    // The agent takes the body over as it is added, before any frame, so gravity gets no step in
    // which to move it.
    EXPECT_TRUE(body->isKinematic());
    ASSERT_TRUE(agent->setDestination({5.0f, 0.0f, -8.0f}));
    world.frame(kFrame);
    body->setKinematic(false); // game code switching it back is undone on the next frame
    run(world, 4.0f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_LT(agent->remainingDistance(), 0.1f);
    EXPECT_NEAR(goat->transform().position().y, 0.0f, 0.15f) << "gravity never took it";

    agent->setEnabled(false); // as a caught goat's death does
    EXPECT_FALSE(body->isKinematic());
    EXPECT_FALSE(agent->setDestination({0.0f, 0.0f, -8.0f}));
}

// Several different things answered by one mesh, to compare a baked mesh with its reload.
std::vector<float> answers(NavigationSystem& nav) {
    // 1e9 stands for a miss and keeps three numbers per point, so a lost hit cannot be hidden by
    // later values sliding into its place. The path's corners come last; a different number of
    // them changes the length and so makes the vectors unequal.
    std::vector<float> out;
    for (glm::vec3 p :
         {glm::vec3(-5, 1, 3), glm::vec3(0, 0, 2), glm::vec3(14.9f, 0, 14.9f), glm::vec3(3, -0.5f, -9)}) {
        const auto hit = nav.samplePosition(p, 3.0f);
        out.insert(out.end(), {hit ? hit->position.x : 1e9f, hit ? hit->position.y : 1e9f,
                               hit ? hit->position.z : 1e9f});
    }
    const auto path = nav.calculatePath({-5, 0, 0}, {5, 0, 1});
    for (const auto& c : path.corners)
        out.insert(out.end(), {c.x, c.y, c.z});
    return out;
}

TEST_F(NavTest, CachedMeshAnswersLikeTheBakeAndBadCachesAreRebuilt) {
    std::vector<float> baked;
    fs::path file;
    {
        // The enclosing block ends this world before the next one is made, so the second mesh can
        // come only from the file.
        World world;
        NavMeshSurface* surface = environment(world);
        baked = answers(world.system<NavigationSystem>());
        EXPECT_EQ(surface->loadedFrom(), NavMeshSurface::LoadedFrom::Bake);
        file = surface->cacheFile();
        EXPECT_EQ(file, cacheDir / "Env.bin");
        ASSERT_TRUE(fs::exists(file));
    }
    {
        World world;
        NavMeshSurface* surface = environment(world);
        EXPECT_EQ(answers(world.system<NavigationSystem>()), baked);
        EXPECT_EQ(surface->loadedFrom(), NavMeshSurface::LoadedFrom::Cache);
    }

    const auto pristine = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    struct Damage {
        const char* what;
        void (*apply)(std::vector<char>&);
        const char* logged;
    };
    // The messages show the order of the checks. An empty file is reported as bad magic, so the
    // magic is looked at before the size; a flipped byte leaves both of those right and is caught
    // by the checksum.
    const std::vector<Damage> damages = {
        {"bad magic", [](std::vector<char>& b) { b[0] = 'X'; }, "is corrupt (bad magic)"},
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }, "is corrupt (wrong size)"},
        {"trailing bytes", [](std::vector<char>& b) { b.push_back(0); }, "is corrupt (wrong size)"},
        {"flipped tile byte", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5a; },
         "is corrupt (checksum mismatch)"},
        {"empty file", [](std::vector<char>& b) { b.clear(); }, "is corrupt (bad magic)"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        auto bytes = pristine;
        d.apply(bytes);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the world below opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Log::clearHistory();
        World world;
        NavMeshSurface* surface = environment(world);
        EXPECT_EQ(answers(world.system<NavigationSystem>()), baked);
        EXPECT_EQ(surface->loadedFrom(), NavMeshSurface::LoadedFrom::Bake);
        EXPECT_EQ(logCount(d.logged), 1u);
        EXPECT_EQ(NavMeshCache::read(file, surface->inputHash()).status, NavMeshCache::Status::Loaded)
            << "rewritten";
    }

    // Moving a source changes the input: the old cache is stale.
    Log::clearHistory();
    World world;
    // The root is called Env again, so it finds the same cache file. The wall moves before the
    // first frame, so the load already sees it in its new place.
    NavMeshSurface* surface = environment(world);
    world.find("Env/Wall")->transform().setLocalPosition({2.0f, 1.0f, 0.0f});
    world.frame(kFrame);
    EXPECT_EQ(surface->loadedFrom(), NavMeshSurface::LoadedFrom::Bake);
    EXPECT_EQ(logCount("is stale; rebaking"), 1u);
    EXPECT_NE(answers(world.system<NavigationSystem>()), baked);

    // A FIFO in the cache's place is not waited on (the load would hang): it counts as corrupt.
    fs::remove(file);
    // mkfifo fails if the path exists, hence the removal first. A plain open of a FIFO for reading
    // blocks until a writer turns up, so the reader has to notice the file type without one. The
    // hash passed plays no part in the result.
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    const NavMeshCache::ReadResult fifo = NavMeshCache::read(file, 0);
    EXPECT_EQ(fifo.status, NavMeshCache::Status::Corrupt);
    EXPECT_EQ(fifo.reason, "not a regular file");
    fs::remove(file);
}

TEST_F(NavTest, NothingWalkableLeavesNoMeshAndAgentsStand) {
    World world;
    GameObject* root = world.createObject("Bare");
    box(world, *root, "Block", {0, 1, 0}, {4, 2, 4}, false);
    GameObject* hidden = box(world, *root, "HiddenFloor", {0, -0.1f, 0}, {30, 0.2f, 30}, true);
    hidden->setActive(false); // inactive sources are not part of the bake
    NavMeshSurface* surface = root->addComponent<NavMeshSurface>();
    NavMeshAgent* agent = agentAt(world, {5, 0, 5});
    run(world, 0.5f);

    EXPECT_EQ(logCount("NavMesh: nothing walkable under 'Bare'"), 1u);
    EXPECT_FALSE(surface->hasMesh());
    EXPECT_EQ(world.system<NavigationSystem>().navMesh(), nullptr);
    EXPECT_FALSE(world.system<NavigationSystem>().samplePosition({5, 0, 5}, 10.0f));
    EXPECT_EQ(world.system<NavigationSystem>().calculatePath({0, 0, 0}, {1, 0, 1}).status,
              NavMeshPathStatus::Invalid);
    EXPECT_FALSE(agent->setDestination({1, 0, 1}));
    EXPECT_EQ(agent->transform().position(), glm::vec3(5, 0, 5));
    EXPECT_EQ(logCount("no NavMesh in this world"), 1u);
    EXPECT_FALSE(fs::exists(surface->cacheFile()));

    // The floor coming back and a rebake put the agent on the new mesh.
    hidden->setActive(true);
    EXPECT_TRUE(surface->bake());
    world.frame(kFrame);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavTest, TheSurfaceLoadedLastIsActiveAndTheOtherTakesOverWhenItGoes) {
    World world;
    environment(world, "House");
    NavMeshSurface* farm = environment(world, "Farm", false);
    farm->gameObject().setActive(false);
    auto& nav = world.system<NavigationSystem>();
    // The two floors coincide, so one point tells which mesh is in use: (0, 0, 2) is inside the
    // house's wall, 0.9 m from its mesh and out of the 0.3 m range, while the farm has open floor
    // there.
    EXPECT_FALSE(nav.samplePosition({0, 0, 2}, 0.3f)) << "the house has its wall there";
    farm->gameObject().setActive(true);
    EXPECT_TRUE(nav.samplePosition({0, 0, 2}, 0.3f)) << "the farm has none";
    farm->gameObject().setActive(false);
    EXPECT_FALSE(nav.samplePosition({0, 0, 2}, 0.3f));
}

} // namespace
