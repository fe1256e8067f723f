// The world props: the crate that falls apart, the exploding car, the dropping tile floor, the
// rotating prop, the helicopter's rotor and sway, and the catapult's shot. Crate, car and catapult
// are the shipped templates; the tile floor is a small fixture.

#include "LevelUiTestWorld.h"

#include "engine/animation/Animation.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameSCripts/AudioManager.h"
#include "game/Player/B_ObjectPooler.h"
#include "game/Player/BreakableObjects.h"
#include "game/Player/Catapult.h"
#include "game/Player/Helicopter.h"
#include "game/Player/ObjectsDestroyer.h"
#include "game/Player/Rotate.h"
#include "game/Player/Tile.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

using namespace levelui;
using engine::GameObject;
using engine::Rigidbody;

namespace {

/// A body tagged "Player" (or `tag`) flying at 5 m/s along +z without gravity, from `position`.
Json ball(const std::string& name, glm::vec3 position, const std::string& tag = "Player") {
    Json o = object(name, {component("SphereCollider", {{"radius", 0.4}}),
                           component("Rigidbody", {{"useGravity", false}, {"velocity", {0, 0, 5}}})});
    o["tag"] = tag;
    o["position"] = {position.x, position.y, position.z};
    return o;
}

GameObject* instantiate(const std::string& file, glm::vec3 position = glm::vec3(0.0f)) {
    GameObject* o = engine::Instantiate::fromTemplate(file);
    EXPECT_NE(o, nullptr) << file;
    if (o) o->transform().setPosition(position);
    return o;
}

/// A collision as the physics would report it from `other`.
engine::Collision contactWith(GameObject& other) {
    engine::Collision c;
    c.object = &other;
    c.rigidbody = other.getComponent<Rigidbody>();
    return c;
}

/// Degrees of `q` about +y, for a rotation that has no other component.
float yawOf(const glm::quat& q) {
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

} // namespace

TEST(WorldPropsTest, CrateBreaksOnceWhenThePlayerRunsIntoItAndGoesFiveSecondsLater) {
    TestWorld w;
    GameObject* crate = instantiate("templates/props/Crate.json");
    w.build({ball("Baby", {0.0f, 0.8f, -2.5f})});
    auto* breakable = crate->getComponent<BreakableObjects>();
    ASSERT_NE(breakable, nullptr);
    ASSERT_FALSE(breakable->Boxes.empty());
    for (auto& piece : breakable->Boxes)
        EXPECT_TRUE(piece->getComponent<Rigidbody>()->isKinematic());

    // 1.65 m to cover at 5 m/s before the ball touches the crate's box.
    auto* box = crate->getComponent<engine::BoxCollider>();
    int frames = 0;
    for (; frames < 64 && box->enabled(); ++frames)
        w.frames(1);
    EXPECT_GT(frames, 15);
    EXPECT_FALSE(box->enabled());
    for (auto& chunk : breakable->InActivateableChunks)
        EXPECT_FALSE(chunk->activeSelf());
    for (auto& piece : breakable->Boxes)
        EXPECT_FALSE(piece->getComponent<Rigidbody>()->isKinematic());

    // A second contact (two colliders of the player reported after the same step) breaks nothing again.
    Rigidbody* held = breakable->Boxes.front()->getComponent<Rigidbody>();
    held->setKinematic(true);
    breakable->onCollisionEnter(contactWith(*w.find("Baby")));
    EXPECT_TRUE(held->isKinematic());
    held->setKinematic(false);

    engine::Handle<GameObject> alive = crate;
    w.seconds(4.9);
    EXPECT_TRUE(alive);
    w.seconds(0.15);
    EXPECT_FALSE(alive);
}

TEST(WorldPropsTest, OnlyThePlayerBreaksACrate) {
    TestWorld w;
    GameObject* crate = instantiate("templates/props/Crate.json");
    w.build({ball("Human", {0.0f, 0.8f, -2.5f}, "Enemy")});
    w.seconds(0.6);
    EXPECT_TRUE(crate->getComponent<engine::BoxCollider>()->enabled());
    for (auto& chunk : crate->getComponent<BreakableObjects>()->InActivateableChunks)
        EXPECT_TRUE(chunk->activeSelf());
}

TEST(WorldPropsTest, CarExplodesOnceWithAPooledEffectThatOutlivesIt) {
    TestWorld w;
    const Json crash = {
        {"name", "Crash"}, {"clip", {{"wave", "noise"}, {"duration", 0.5}}}, {"mixer", "Sfx"}};
    w.build(
        {object("AudioManager", {component("AudioManager", {{"mixer", ""}, {"sounds", {crash}}})}),
         object("Pools", {component("B_ObjectPooler", {{"_pools",
                                                        {{{"tag", "CarExplosion"},
                                                          {"template", "templates/props/TileWarning.json"},
                                                          {"size", 2}}}}})})});
    GameObject* car = instantiate("templates/props/Car.json", {0.0f, 0.0f, 3.0f});
    w.frames(1);
    B_ObjectPooler* pool = B_ObjectPooler::instance.get();
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->CountOf("CarExplosion"), 2);

    // The copies wait under the car, as a caller might have left one: the explosion must leave it.
    std::vector<GameObject*> copies;
    w.world().forEachInHierarchy(
        [&](GameObject& o) {
            if (o.name() == "TileWarning") copies.push_back(&o);
            return true;
        },
        true);
    ASSERT_EQ(copies.size(), 2u);
    for (GameObject* c : copies)
        c->transform().setParent(&car->transform());

    w.build({ball("Baby", {0.0f, 0.6f, 0.0f})});
    engine::Handle<GameObject> alive = car;
    for (int k = 0; k < 64 && !engine::Log::historyContains("SpawnFromPool"); ++k)
        w.frames(1);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(AudioManager::instance->IsPlaying("Crash"));
    // The car stands for 0.1 s more: touching it again then must not blow it up twice.
    car->getComponent<ObjectsDestroyer>()->onCollisionEnter(contactWith(*w.find("Baby")));
    EXPECT_EQ(countLog("SpawnFromPool"), 1);

    int active = 0;
    GameObject* effect = nullptr;
    w.world().forEachInHierarchy(
        [&](GameObject& o) {
            if (o.name() == "TileWarning" && o.activeSelf()) ++active, effect = &o;
            return true;
        },
        true);
    ASSERT_EQ(active, 1);
    EXPECT_NEAR(effect->transform().position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(effect->transform().position().z, 3.0f, 1e-4f);
    EXPECT_EQ(effect->transform().parent(), nullptr);

    w.seconds(0.15);
    EXPECT_FALSE(alive);
    EXPECT_EQ(w.find("TileWarning"), effect);
}

TEST(WorldPropsTest, CarWithoutPoolOrSoundStillGoesAndSaysWhy) {
    TestWorld w;
    GameObject* car = instantiate("templates/props/Car.json", {0.0f, 0.0f, 3.0f});
    engine::Handle<GameObject> alive = car;
    w.build({ball("Baby", {0.0f, 0.6f, 0.0f})});
    w.seconds(0.6);
    EXPECT_FALSE(alive);
    EXPECT_EQ(countLog("no B_ObjectPooler"), 1);
    EXPECT_EQ(countLog("no AudioManager"), 1);
}

namespace {

Json tileFloor(int tiles, const std::string& warning = "templates/props/TileWarning.json") {
    Json children = Json::array(), paths = Json::array();
    for (int i = 0; i < tiles; ++i) {
        Json t = object("T" + std::to_string(i));
        t["position"] = {2 * i, 0, 0};
        children.push_back(t);
        paths.push_back("Floor/T" + std::to_string(i));
    }
    return object("Floor", {component("Tile", {{"objectsToTurnOff", paths}, {"TileParticle", warning}})},
                  children);
}

int standing(TestWorld& w, int tiles) {
    int n = 0;
    for (int i = 0; i < tiles; ++i)
        n += w.active("T" + std::to_string(i)) ? 1 : 0;
    return n;
}

} // namespace

TEST(WorldPropsTest, TileFloorDropsOneWarnedTileEveryFourSecondsUntilNoneIsLeft) {
    TestWorld w;
    engine::Random::seed(7);
    w.build({tileFloor(3)});
    w.frames(1);
    Tile* tile = w.get<Tile>("Floor");
    for (int drop = 1; drop <= 3; ++drop) {
        SCOPED_TRACE(drop);
        // The warning stands over the tile that drops next.
        GameObject* warning = w.find("TileWarning");
        ASSERT_NE(warning, nullptr);
        GameObject* next = nullptr;
        for (auto& t : tile->objectsToTurnOff)
            if (glm::distance(t->transform().position(), warning->transform().position()) < 1e-4f)
                next = t.get();
        ASSERT_NE(next, nullptr);

        w.seconds(3.9);
        EXPECT_EQ(standing(w, 3), 4 - drop);
        w.seconds(0.1);
        w.frames(1);
        EXPECT_EQ(standing(w, 3), 3 - drop);
        EXPECT_FALSE(next->activeSelf());
        EXPECT_EQ(tile->objectsToTurnOff.size(), static_cast<size_t>(3 - drop));
        EXPECT_EQ(countLog("RandomTileNum"), std::min(drop + 1, 3));
    }
    // A floor of n tiles is gone after 4·n s; its last warning went with the last tile.
    w.frames(2);
    EXPECT_EQ(w.find("TileWarning"), nullptr);
    w.seconds(8);
    EXPECT_EQ(countLog("RandomTileNum"), 3);
}

TEST(WorldPropsTest, TileLogsTheDrawnIndexAndCopesWithTilesGoneOrMissingWarning) {
    {
        TestWorld w;
        w.build({tileFloor(1)});
        w.frames(1);
        EXPECT_TRUE(engine::Log::historyContains("0RandomTileNum"));
    }
    {
        // Tiles destroyed by something else while a warning shows: the floor ends without them.
        TestWorld w;
        w.build({tileFloor(3, "")});
        w.frames(1);
        EXPECT_EQ(countLog("has no TileParticle"), 1);
        for (auto& t : w.get<Tile>("Floor")->objectsToTurnOff)
            w.world().destroy(t.get());
        w.seconds(4.1);
        EXPECT_TRUE(w.get<Tile>("Floor")->objectsToTurnOff.empty());
        EXPECT_EQ(countLog("RandomTileNum"), 1);
    }
    {
        TestWorld w;
        w.build({object("Floor", {component("Tile")})});
        w.seconds(5);
        EXPECT_EQ(countLog("RandomTileNum"), 0);
    }
}

TEST(WorldPropsTest, RotateWrapsToZeroPastFullTurnDroppingTheExcessAndTheTilt) {
    struct Row {
        float before, after;
    } rows[] = {
        {0.0f, 1.5f},     // 75 °/s × 0.02 s
        {358.0f, 359.5f}, // up to 360 is kept
        {358.5f, 360.0f}, // exactly 360 is not past it
        {359.0f, 0.0f},   // 360.5 wraps to 0, not to 0.5
        {720.0f, 0.0f},   // any value past 360 wraps
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        TestWorld w;
        Json o = object("Fan", {component("Rotate")});
        o["rotation"] = {30, 0, 0};
        w.build({o});
        w.frames(1); // started: y = 0, speed 75
        auto* rotate = w.get<Rotate>("Fan");
        // Set y as a scenario would, then run one fixed step alone: 0.02 s is one step of 50 Hz.
        engine::Json fields = {{"y", r.before}};
        engine::WorldReferences refs;
        engine::loadFields(*rotate, fields, refs);
        w.loop().frame(0.02f);
        const engine::Json now = engine::saveFields(*rotate, refs);
        EXPECT_NEAR(now["y"].get<float>(), r.after, 1e-3f);
        const glm::quat q = w.find("Fan")->transform().localRotation();
        EXPECT_NEAR(std::abs(q.x) + std::abs(q.z), 0.0f, 1e-5f);
        EXPECT_NEAR(std::fmod(yawOf(q) + 360.0f, 360.0f), std::fmod(r.after, 360.0f), 1e-2f);
    }
}

TEST(WorldPropsTest, HelicopterRotorAndSwayStepOncePerFrameWhateverTheFrameRate) {
    for (float dt : {1.0f / 30.0f, 1.0f / 120.0f}) {
        SCOPED_TRACE(dt);
        TestWorld w;
        w.build({object(
            "Heli", {component("Helicopter", {{"Blades", "Heli/Rotor"}, {"_minrange", 1}, {"_maxrange", 1}})},
            {object("Rotor")})});
        for (int k = 0; k < 40; ++k)
            w.loop().frame(dt);
        engine::WorldReferences refs;
        auto* heli = w.get<Helicopter>("Heli");
        Json f = engine::saveFields(*heli, refs);
        // One count per rendered frame up to the amplitude of 1° (300 counts): 40 frames, 40 counts.
        EXPECT_NEAR(f["b"].get<float>(), 40.0f, 1.0f);
        EXPECT_NEAR(f["c"].get<float>(), 40.0f, 1.0f);
        EXPECT_NEAR(yawOf(w.find("Heli/Rotor")->transform().localRotation()), 40 * 3.0f, 1e-2f);
        EXPECT_NEAR(w.find("Heli")->transform().localEulerAngles().y, f["b"].get<float>() / 300.0f, 0.01f);

        // Disabled and enabled again, it still sways one count a frame, not two.
        heli->setEnabled(false);
        heli->setEnabled(true);
        const float b = engine::saveFields(*heli, refs)["b"].get<float>();
        for (int k = 0; k < 10; ++k)
            w.loop().frame(dt);
        EXPECT_NEAR(engine::saveFields(*heli, refs)["b"].get<float>() - b, 10.0f, 1.0f);
    }
}

TEST(WorldPropsTest, HelicopterWithAZeroRangeKeepsRunningFrames) {
    TestWorld w;
    w.build({object("Heli", {component("Helicopter")})});
    w.frames(20); // each empty half still waits a frame: no endless loop
    EXPECT_LT(glm::length(w.find("Heli")->transform().localEulerAngles()), 1e-4f);
}

namespace {

struct CatapultFixture {
    TestWorld w;
    GameObject* root = instantiate("templates/props/Catapult.json");
    Catapult* cat = root ? root->getComponent<Catapult>() : nullptr;
    engine::Animation* anim() { return root->getComponent<engine::Animation>(); }
    GameObject* goat() { return cat->MainGoat.get(); }
};

} // namespace

TEST(WorldPropsTest, CatapultShotTimesFollowTheDrawItHolds) {
    struct Row {
        const char* load;
        float loadTime, shootY;
    } rows[] = {
        {"never loaded", 0.0f, 0.0f},
        {"entered", 0.37f, 0.37f * 2.695f},
        {"aimed full up", 0.1855f, 0.1855f * 2.695f},
        {"aimed full down", 0.3695f, 0.3695f * 2.695f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.load);
        CatapultFixture f;
        ASSERT_NE(f.cat, nullptr);
        f.w.frames(1);
        const std::string load = r.load;
        if (load == "entered") f.cat->enterObject();
        if (load == "aimed full up") f.cat->controllVehicleMain({0.0f, 1.0f});
        if (load == "aimed full down") f.cat->controllVehicleMain({0.0f, -1.0f});
        EXPECT_NEAR(f.anim()->state("Load").time, r.loadTime, 1e-5f);
        if (load == "entered") {
            f.w.frames(3); // the draw is held: speed 0
            EXPECT_NEAR(f.anim()->state("Load").time, 0.37f, 1e-5f);
            EXPECT_TRUE(f.anim()->isPlaying("Load"));
        }

        f.cat->shoot();
        EXPECT_NEAR(f.cat->shootVector.y, r.shootY, 1e-5f);
        EXPECT_FLOAT_EQ(f.cat->shootVector.x, 0.0f);
        EXPECT_NEAR(f.anim()->state("Fire").time, (1.0f - r.shootY) * 0.167f, 1e-5f);
        EXPECT_FLOAT_EQ(f.anim()->state("Fire").speed, 1.0f);
        EXPECT_EQ(f.anim()->clip, "Fire");
        EXPECT_TRUE(f.anim()->isPlaying("Load_and_Fire"));
    }
}

TEST(WorldPropsTest, CatapultLaunchesItsGoat017SecondsAfterTheShot) {
    CatapultFixture f;
    ASSERT_NE(f.cat, nullptr);
    f.w.frames(1);
    GameObject* goat = f.goat();
    ASSERT_NE(goat, nullptr);
    Rigidbody* body = goat->getComponent<Rigidbody>();
    f.cat->exitObject();
    EXPECT_FALSE(f.cat->GoatCatapulter->activeSelf());

    f.cat->shoot();
    f.w.seconds(0.16);
    EXPECT_NE(goat->transform().parent(), nullptr);
    EXPECT_FALSE(body->useGravity());

    f.w.seconds(0.03);
    EXPECT_EQ(goat->transform().parent(), nullptr);
    EXPECT_TRUE(f.cat->GoatCatapulter->activeSelf());
    EXPECT_FALSE(f.cat->inCatapult);
    EXPECT_TRUE(body->useGravity());
    f.w.frames(2);
    // 1000 N·s on the template's 100 kg goat: about 10 m/s along the launch direction.
    const glm::vec3 dir = f.cat->CataDir->transform().forward();
    EXPECT_NEAR(glm::length(body->velocity()), 10.0f, 0.6f);
    EXPECT_GT(glm::dot(glm::normalize(body->velocity()), dir), 0.99f);
}

TEST(WorldPropsTest, CatapultShotWithoutGoatOrClipsSaysSoAndDoesNotFail) {
    TestWorld w;
    w.build({object("Cata", {component("Catapult")})});
    auto* cat = w.get<Catapult>("Cata");
    w.frames(1);
    cat->shoot();
    EXPECT_FLOAT_EQ(cat->shootVector.y, 0.0f);
    w.seconds(0.3);
    EXPECT_EQ(countLog("has no MainGoat"), 1);
    EXPECT_EQ(countLog("has no Animation"), 1);
    EXPECT_FALSE(cat->isDead());
}
