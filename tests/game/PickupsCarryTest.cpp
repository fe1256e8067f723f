// Picking toys up and carrying them home, the home point's drop spots, the finder arrow, coins,
// hand-held items and the toys' looks. Toys are the real toy templates.

#include "PickupsTestWorld.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/LateBound.h"
#include "game/Player/AlliesPickUps.h"
#include "game/Player/CarryPose.h"
#include "game/Player/HomeTrigger.h"
#include "game/Player/PlayerCollections.h"
#include "game/Player/PlayerPickUps.h"
#include "game/Player/RandomizeSkin.h"
#include "game/Player/ToyDetector.h"

#include <glm/gtc/quaternion.hpp>
#include <set>

using namespace pickups;

namespace {

// Each name serves three ways: as the template's file name, as the key for CarryPose::ForTag, and
// as the name of the toy put into the scene. A kind added here therefore needs both a template and
// a carrying pose.
const char* const kKinds[] = {"Ball", "Pumpkin", "Wood", "Car", "Crystal", "Bulb", "Cement", "Gift"};

std::string toyFile(const std::string& kind) {
    return "templates/toys/" + kind + ".json";
}

Json hands() {
    return object("Baby", {}, {object("Hands", {box(), component("PlayerPickUps")})});
}
// Spot k lies at local x = 2k and the home point at z = 10, so the spots are at world (0, 0, 10),
// (2, 0, 10) and so on. Points names them by path from the root, so those strings have to match
// the object names made here.
Json home(int spots) {
    Json points = Json::array(), children = Json::array();
    for (int k = 0; k < spots; ++k) {
        points.push_back("Home/Spot" + std::to_string(k));
        children.push_back(at(object("Spot" + std::to_string(k)), {float(k) * 2, 0, 0}));
    }
    return at(tagged(object("Home", {box(true), component("HomeTrigger", {{"Points", points}})}, children),
                     "TargetMission"),
              {0, 0, 10});
}

TEST(PickupsCarry, PlayerTakesEachKindIntoItsCarryingPose) {
    for (const char* kind : kKinds) {
        // A fresh World per kind starts with empty hands; otherwise the second toy would be
        // refused, as one toy is carried at a time.
        World w;
        w.scene({hands()});
        GameObject* hand = w.find("Hands");
        GameObject* toy = w.make(toyFile(kind), kind, {2, 0, 3});
        ASSERT_NE(toy, nullptr);
        auto* skin = toy->getComponent<RandomizeSkin>();
        ASSERT_NE(skin, nullptr) << kind;
        GameObject* detector = skin->detector();
        ASSERT_NE(detector, nullptr) << kind;
        EXPECT_EQ(detector->tag(), "Detector");
        ASSERT_NE(skin->ParEffect.get(), nullptr) << kind;
        ASSERT_NE(skin->glow(), nullptr) << kind;

        w.touch(*hand, *toy);
        const CarryPose* pose = CarryPose::ForTag(kind);
        EXPECT_EQ(w.get<PlayerPickUps>("Hands")->SodaCans.get(), toy) << kind;
        EXPECT_EQ(toy->transform().parent(), &hand->transform()) << kind;
        EXPECT_LT(glm::distance(toy->transform().localPosition(), pose->position), 1e-4f) << kind;
        const glm::quat want = glm::quat(glm::radians(pose->rotation));
        // q and -q are the same rotation, so the absolute dot product is compared: 1 means equal
        // whatever the sign.
        EXPECT_GT(std::abs(glm::dot(toy->transform().localRotation(), want)), 0.9999f) << kind;
        EXPECT_FALSE(skin->ParEffect->activeSelf()) << kind;
        EXPECT_FALSE(skin->glow()->activeSelf()) << kind;
        EXPECT_FALSE(toy->getComponent<engine::BoxCollider>()->enabled()) << kind;
        EXPECT_TRUE(w.playing(std::string(kind) == "Ball" ? "BallPick" : "CoinPickUP")) << kind;
        EXPECT_FALSE(w.playing(std::string(kind) == "Ball" ? "CoinPickUP" : "BallPick")) << kind;
        w.frames(1);
        EXPECT_EQ(skin->detector(), nullptr) << kind << ": finder arrows no longer point at it";
    }
}

// The order of touches matters: home with empty hands, pick up, a refused second toy, deliver,
// pick up again. The gift refused earlier is taken at the end, which shows that delivery clears
// SodaCans.
TEST(PickupsCarry, OneToyAtATimeAndHomeOnlyCountsWhatIsCarried) {
    World w;
    w.scene({hands(), home(3)});
    GameObject* hand = w.find("Hands");
    GameObject* homePoint = w.find("Home");
    GameObject* ball = w.make(toyFile("Ball"), "Ball1", {1, 0, 0});
    GameObject* gift = w.make(toyFile("Gift"), "Gift1", {4, 0, 0});

    w.touch(*hand, *homePoint);
    EXPECT_EQ(w.lvl().toyCount(), 0) << "nothing carried, nothing counted";
    EXPECT_FALSE(w.playing("Homedone"));

    w.touch(*hand, *ball);
    w.touch(*hand, *gift);
    EXPECT_EQ(w.get<PlayerPickUps>("Hands")->SodaCans.get(), ball);
    EXPECT_EQ(gift->transform().parent(), nullptr) << "the second toy stays where it is";
    EXPECT_LT(distance(gift, {4, 0, 0}), 1e-4f);

    w.touch(*hand, *homePoint);
    EXPECT_EQ(w.lvl().toyCount(), 1);
    EXPECT_TRUE(w.playing("Homedone"));
    EXPECT_EQ(w.get<PlayerPickUps>("Hands")->SodaCans.get(), nullptr);
    EXPECT_EQ(ball->transform().parent(), &homePoint->transform());
    auto* trigger = w.get<HomeTrigger>("Home");
    EXPECT_EQ(trigger->Points.size(), 2u);
    ASSERT_EQ(trigger->Sodacans.size(), 1u);
    EXPECT_EQ(trigger->Sodacans[0].get(), ball);

    w.touch(*hand, *gift); // empty-handed again: the gift can be taken now
    EXPECT_EQ(w.get<PlayerPickUps>("Hands")->SodaCans.get(), gift);
}

// Calls Home() directly, with no hands involved. Home() lays a toy out but does not count it:
// toyCount() is still 0 at the end, since counting belongs to the component that carries the toy.
TEST(PickupsCarry, HomeSpotsAreUsedUpThenToysLieAtTheHomePoint) {
    World w;
    w.scene({home(2), tagged(object("Crate", {box()}), "Collectible")});
    auto* trigger = w.get<HomeTrigger>("Home");
    std::set<int> used;
    for (int k = 0; k < 2; ++k) {
        GameObject* toy = w.make(toyFile("Bulb"), "Bulb" + std::to_string(k), {-5, 0, 0});
        trigger->Home(toy);
        const glm::vec3 p = toy->transform().position();
        EXPECT_NEAR(p.z, 10.0f, 1e-4f);
        // World x is 2k for spot k, so x / 2 rounded gives the spot's index. The indices go into a
        // set because the order in which spots are given out does not matter here.
        used.insert(static_cast<int>(std::lround(p.x / 2)));
    }
    EXPECT_EQ(used, (std::set<int>{0, 1})) << "each spot once";
    EXPECT_TRUE(trigger->Points.empty());

    GameObject* extra = w.make(toyFile("Bulb"), "Bulb2", {-5, 0, 0});
    trigger->Home(extra);
    // A second toy beyond the spots gives no second warning: the log count below is 1 for two
    // extra toys.
    trigger->Home(w.make(toyFile("Bulb"), "Bulb3", {-5, 0, 0}));
    EXPECT_LT(distance(extra, {0, 0, 10}), 1e-4f) << "no spot left: at the home point itself";
    EXPECT_EQ(countLog("has no free spot left"), 1);
    EXPECT_EQ(trigger->Sodacans.size(), 4u);

    // A "Collectible" that enters is laid out too, but counts for nothing.
    w.touch(*w.find("Home"), *w.find("Crate"));
    EXPECT_EQ(w.find("Crate")->transform().parent(), &w.find("Home")->transform());
    EXPECT_EQ(w.lvl().toyCount(), 0);
}

// Delivery works without a HomeTrigger: the toy is put at the object's own position and counted,
// with one log line. The count therefore cannot depend on HomeTrigger.
TEST(PickupsCarry, AHomePointWithoutItsComponentStillCountsTheToy) {
    World w;
    w.scene({hands(), at(tagged(object("BareHome", {box(true)}), "TargetMission"), {0, 0, -8})});
    GameObject* toy = w.make(toyFile("Wood"), "Log", {1, 0, 1});
    w.touch(*w.find("Hands"), *toy);
    w.touch(*w.find("Hands"), *w.find("BareHome"));
    EXPECT_EQ(w.lvl().toyCount(), 1);
    EXPECT_LT(distance(toy, {0, 0, -8}), 1e-4f);
    EXPECT_EQ(countLog("has no HomeTrigger"), 1);
}

TEST(PickupsCarry, PickThingsThrowsTheToysChildrenAndKeepsTheToy) {
    World w;
    w.scene({hands()});
    GameObject* hand = w.find("Hands");
    w.get<PlayerPickUps>("Hands")->PickThings(); // empty-handed: nothing
    GameObject* toy = w.make(toyFile("Cement"), "Bag", {0, 0, 2});
    w.touch(*hand, *toy);
    // The stone starts with gravity off, kinematic and, further down, its collider disabled: the
    // opposite of what a thrown object needs. Each check after PickThings() thus proves that the
    // throw changed that setting.
    w.build(
        {object("Stone", {box(), component("Rigidbody", {{"useGravity", false}, {"isKinematic", true}})})});
    GameObject* stone = w.find("Stone");
    // PickThings() acts on the held toy's children, so the stone has to hang from the toy before
    // the call.
    stone->transform().setParent(&toy->transform(), false);
    stone->getComponent<engine::BoxCollider>()->setEnabled(false);

    w.get<PlayerPickUps>("Hands")->PickThings();
    EXPECT_EQ(stone->transform().parent(), nullptr);
    auto* body = stone->getComponent<engine::Rigidbody>();
    EXPECT_TRUE(body->useGravity());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(stone->getComponent<engine::BoxCollider>()->enabled());
    w.frames(2);
    EXPECT_GT(glm::dot(body->velocity(), hand->transform().forward()), 5.0f) << "thrown forward";
    EXPECT_EQ(w.get<PlayerPickUps>("Hands")->SodaCans.get(), toy);
}

// An extra baby: its movement on the root, its hands on a child.
Json extraBaby() {
    return object("Ally", {component("AIMovement"), component("Animator")},
                  {object("AllyHands", {box(), component("AlliesPickUps")})});
}

// Follows one toy from pick-up to home with a smash in between. ToyHunger, read by name from the
// movement on the parent, is true once the toy is held and false after delivery, so a change to
// the carrying code has to keep that flag in step.
TEST(PickupsCarry, ExtraBabyKnocksPropsOverWhileKeepingItsToyAndCarriesHome) {
    World w;
    w.scene({extraBaby(), home(4), at(tagged(object("Bin", {box()}), "Bins"), {5, 0, 5})});
    GameObject* hands = w.find("AllyHands");
    auto* pickups = w.get<AlliesPickUps>("AllyHands");
    ASSERT_NE(pickups->iMovement.get(), nullptr) << "found on its parent";

    GameObject* ball = w.make(toyFile("Ball"), "Ball1", {1, 0, 1});
    w.touch(*hands, *ball);
    EXPECT_EQ(pickups->SodaCans.get(), ball);
    EXPECT_TRUE(w.playing("CoinPickUP")) << "an extra baby's ball sounds like any toy";
    EXPECT_FALSE(w.playing("BallPick"));
    EXPECT_EQ(LateBound::get<bool>(pickups->iMovement.get(), "ToyHunger"), std::optional<bool>(true));

    w.touch(*hands, *w.find("Bin"));
    EXPECT_FALSE(w.find("Bin")->activeSelf());
    EXPECT_EQ(w.lvl().DesCount, 1);
    EXPECT_EQ(pickups->SodaCans.get(), ball) << "keeps its toy";
    GameObject* fx = w.world().find("BinsParticles");
    ASSERT_NE(fx, nullptr);
    // The effect appears one unit above the ally's root, not at the bin, which stands at (5, 0,
    // 5).
    EXPECT_LT(distance(fx, w.find("Ally")->transform().position() + glm::vec3(0, 1, 0)), 1e-4f);

    w.touch(*hands, *w.find("Home"));
    EXPECT_EQ(w.lvl().toyCount(), 1);
    EXPECT_EQ(pickups->SodaCans.get(), nullptr);
    EXPECT_EQ(LateBound::get<bool>(pickups->iMovement.get(), "ToyHunger"), std::optional<bool>(false));
}

TEST(PickupsCarry, ACaughtExtraBabyPicksAndKnocksNothing) {
    World w;
    w.scene({extraBaby(), tagged(object("Vase", {box()}), "Destroyable")});
    w.get<AlliesPickUps>("AllyHands")->CanPick = false;
    GameObject* toy = w.make(toyFile("Gift"), "Gift1");
    w.touch(*w.find("AllyHands"), *toy);
    w.touch(*w.find("AllyHands"), *w.find("Vase"));
    EXPECT_EQ(w.get<AlliesPickUps>("AllyHands")->SodaCans.get(), nullptr);
    EXPECT_TRUE(w.find("Vase")->activeSelf());
    EXPECT_EQ(w.lvl().DesCount, 0);
}

TEST(PickupsCarry, DetectorPointsAtTheNearestTargetAboutTheVerticalOnly) {
    World w;
    // B and C are equally far from the player; B comes first in the hierarchy.
    w.scene({at(tagged(object("Player1"), "Player"), {0, 0, 0}),
             at(object("Arrow", {component("ToyDetector")}), {0, 2, 0}),
             at(tagged(object("A"), "Detector"), {0, 0, 9}), at(tagged(object("B"), "Detector"), {4, 3, 0}),
             at(tagged(object("C"), "Detector"), {-4, 3, 0})});
    w.frames(1);
    auto* d = w.get<ToyDetector>("Arrow");
    EXPECT_EQ(d->nearestTarget.get(), w.find("B")) << "a tie goes to the first found";
    EXPECT_EQ(d->targets.size(), 3u);
    // B lies 1 above the arrow (3 against 2), so an arrow aimed straight at it would have a
    // positive y here.
    const glm::vec3 f = w.find("Arrow")->transform().forward();
    EXPECT_NEAR(f.y, 0.0f, 1e-4f) << "turns about the vertical axis only";
    EXPECT_GT(f.x, 0.999f);

    w.find("B")->setActive(false);
    w.frames(1);
    EXPECT_EQ(d->nearestTarget.get(), w.find("C"));
    w.find("C")->setActive(false);
    w.find("A")->setActive(false);
    w.frames(1);
    EXPECT_FALSE(w.find("Arrow")->activeSelf()) << "no target left";
    // A target that returns does not bring the arrow back; whoever wants it shown again has to
    // activate it.
    w.find("A")->setActive(true);
    w.frames(2);
    EXPECT_FALSE(w.find("Arrow")->activeSelf()) << "it stays off";
}

// The sparkle belongs to the coin until the touch, so it has to be detached before the coin is
// removed or it would go with it. It ends up at the coin's x and z, at a height of 0.00671.
TEST(PickupsCarry, CoinSparklesAndGoesButTheSparkleStays) {
    World w;
    w.scene({tagged(object("Baby", {box()}), "Player")});
    GameObject* c = w.make("templates/props/Coin.json", "Coin1", {3, 0, -2});
    w.touch(*c, *w.find("Baby"));
    GameObject* fx = w.world().find("CoinsTick");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeSelf());
    EXPECT_EQ(fx->transform().parent(), nullptr) << "detached before the coin goes";
    EXPECT_LT(distance(fx, {3, 0.00671f, -2}), 1e-3f);
    EXPECT_TRUE(w.playing("CoinPickUP"));
    w.frames(1);
    EXPECT_EQ(w.world().find("Coin1"), nullptr);
    EXPECT_NE(w.world().find("CoinsTick"), nullptr);
}

// Body holds the collider and PlayerCollections, while Hand is a separate child of Human that
// receives the items. GunTrigger and HammerTrigger start inactive, and after a pick-up just the
// one for the held item is on.
TEST(PickupsCarry, DefenderSwapsGunForHammer) {
    World w;
    w.scene(
        {object("GameManager", {component("GameManager", {{"PlayerTeam", "isDefender"}})}),
         object("Human", {},
                {object("Hand"), object("GunTrigger", {}, {}, false), object("HammerTrigger", {}, {}, false),
                 object("Body", {box(), component("PlayerCollections",
                                                  {{"handTransform", "Human/Hand"},
                                                   {"GunTrigger", "Human/GunTrigger"},
                                                   {"HammerTrigger", "Human/HammerTrigger"}})})}),
         at(object("Gun", {box(true), component("Collectible", {{"type", "Gun"}})}), {1, 0, 0}),
         at(object("Hammer", {box(true), component("Collectible", {{"type", "Hammer"}})}), {-1, 0, 0})});
    GameObject* body = w.find("Body");
    w.touch(*body, *w.find("Gun"));
    EXPECT_EQ(w.find("Gun")->transform().parent(), &w.find("Hand")->transform());
    EXPECT_TRUE(w.active("GunTrigger"));

    // Moving the whole character takes Hand to (0, 0, 5), away from the gun's first place at (1,
    // 0, 0). The drop check can then tell a gun left where the hand is from one sent back to where
    // it came from.
    w.find("Human")->transform().setPosition({0, 0, 5});
    w.touch(*body, *w.find("Hammer"));
    EXPECT_EQ(w.find("Gun")->transform().parent(), nullptr);
    EXPECT_LT(distance(w.find("Gun"), {0, 0, 5}), 1e-4f) << "dropped where it is";
    EXPECT_EQ(w.find("Hammer")->transform().parent(), &w.find("Hand")->transform());
    EXPECT_FALSE(w.active("GunTrigger"));
    EXPECT_TRUE(w.active("HammerTrigger"));
    EXPECT_EQ(countLog("Collected: Hammer"), 1);
    w.touch(*body, *w.find("Gun"));
    EXPECT_EQ(w.find("Gun")->transform().parent(), nullptr) << "the gun just dropped is not taken back at once";
    // The exit event is called by hand to stand for the body stepping off the gun. It lifts the
    // block on the item just dropped.
    w.find("Body")->getComponent<PlayerCollections>()->onTriggerExit(*w.find("Gun")->getComponent<engine::Collider>());
    w.touch(*body, *w.find("Gun"));
    EXPECT_EQ(w.find("Gun")->transform().parent(), &w.find("Hand")->transform()) << "once stepped off, it can be";

    // The hammer was dropped when the gun was taken back, so it is blocked in the same way.
    // Clearing that block first leaves the team as the one reason for refusing it.
    w.find("Body")->getComponent<PlayerCollections>()->onTriggerExit(*w.find("Hammer")->getComponent<engine::Collider>());
    GameManager::Instance->PlayerTeam = teamtype::isAttacker;
    w.touch(*body, *w.find("Hammer"));
    EXPECT_EQ(w.find("Hammer")->transform().parent(), nullptr) << "attackers collect nothing";
}

TEST(PickupsCarry, ToyLooksComeFromTheirListsAndEmptyListsKeepTheLook) {
    World w;
    w.scene({});
    // Switching the toy off and on makes it choose a look again, and read returns what identifies
    // that look. Sixty rounds make a missed look very unlikely: with five equally likely looks the
    // chance is about 5 x 0.8^60, under one in 100,000.
    auto looksOf = [&](const char* kind, auto read) {
        GameObject* toy = w.make(toyFile(kind), kind);
        std::set<std::string> seen;
        for (int k = 0; k < 60; ++k) {
            toy->setActive(false);
            toy->setActive(true);
            seen.insert(read(*toy->getComponentInChildren<engine::MeshRenderer>()));
        }
        return std::pair{toy, seen};
    };
    auto [ball, meshes] = looksOf("Ball", [](engine::MeshRenderer& r) { return r.mesh; });
    auto* skin = ball->getComponent<RandomizeSkin>();
    EXPECT_EQ(meshes, std::set<std::string>(skin->PickMesh.begin(), skin->PickMesh.end()));
    EXPECT_GE(meshes.size(), 2u);

    // Looks are told apart by their red value alone, as text with six decimals. Two PickSkins with
    // the same red would count as one and fail the comparison with the list's size.
    auto [wood, colours] =
        looksOf("Wood", [](engine::MeshRenderer& r) { return std::to_string(r.material.color.r); });
    EXPECT_EQ(colours.size(), wood->getComponent<RandomizeSkin>()->PickSkins.size());

    // A toy without looks keeps its own, with one warning.
    wood->getComponent<RandomizeSkin>()->PickSkins.clear();
    auto* r = wood->getComponentInChildren<engine::MeshRenderer>();
    // A colour set by hand, so that a look applied on reactivation would overwrite it and show up
    // in the green value.
    r->material.color = {0.1f, 0.2f, 0.3f, 1.0f};
    wood->setActive(false);
    wood->setActive(true);
    EXPECT_FLOAT_EQ(r->material.color.g, 0.2f);
    EXPECT_EQ(countLog("has no PickSkins"), 1);
}

TEST(PickupsCarry, BodyWalkingIntoAToyPicksItUpThroughPhysics) {
    World w;
    // The hands are a solid sphere on a child of the moving body: toys and the home point are triggers.
    w.scene({at(object("Runner", {component("Rigidbody", {{"useGravity", false}})},
                       {at(object("Hands", {component("SphereCollider", {{"radius", 0.4}}),
                                            component("PlayerPickUps")}),
                           {0, 0.8, 0})}),
                {0, 0, -3}),
             at({{"template", "templates/props/HomePoint.json"}, {"name", "HomeTrigger"}}, {0, 0, 6})});
    GameObject* toy = w.make(toyFile("Pumpkin"), "Pumpkin1", {0, 0, 0});
    auto* body = w.get<engine::Rigidbody>("Runner");
    body->setVelocity({0, 0, 4});
    // From z = -3 at speed 4 the toy at z = 0 is reached in under a second. The loop stops at the
    // first frame with a toy in hand, and the frame limit keeps a failure from running for ever.
    for (int k = 0; k < 120 && !w.get<PlayerPickUps>("Hands")->SodaCans; ++k)
        w.frames(1);
    EXPECT_EQ(w.get<PlayerPickUps>("Hands")->SodaCans.get(), toy);
    for (int k = 0; k < 240 && w.lvl().toyCount() == 0; ++k) {
        // The speed is set again each frame so that losing it on the way, for instance at the
        // pick-up, cannot stop the body short of home at z = 6.
        body->setVelocity({0, 0, 4});
        w.frames(1);
    }
    EXPECT_EQ(w.lvl().toyCount(), 1);
    EXPECT_EQ(toy->transform().parent(), &w.find("HomeTrigger")->transform());
    // A delivery uses up one spot, so 15 left means the template has 16; changing its spots
    // changes this number.
    EXPECT_EQ(w.get<HomeTrigger>("HomeTrigger")->Points.size(), 15u);
}

} // namespace
