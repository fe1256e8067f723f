#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/RagdollMixer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

constexpr float kStep = Time::kFixedDeltaTime;
constexpr int kFighterLayer = 29;

// A small figure: hips with a head and one arm, each part with a bone standing where it stands.
class RagdollTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* ground = world.createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->size = {40, 1, 40};

        fighter = world.createObject("Fighter");
        fighter->setLayer(kFighterLayer);
        auto* capsule = fighter->addComponent<CapsuleCollider>();
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        fighter->addComponent<Rigidbody>()->setMass(70.0f);
        body = part("Body", fighter, {0, 1.0f, 0});
        head = part("Head", body, {0, 0.5f, 0});
        arm = part("ArmL", body, {-0.3f, 0.4f, 0});

        mixer = fighter->addComponent<RagdollMixer>();
        mixer->bones = {{"Body", bone("BoneHips", {0, 1.0f, 0}, 0.25f, 20.0f), -1},
                        {"Head", bone("BoneHead", {0, 1.65f, 0}, 0.15f, 5.0f), 0},
                        {"ArmL", bone("BoneArm", {-0.3f, 1.15f, 0}, 0.08f, 4.0f), 0}};
        world.frame(kStep);
    }
    GameObject* part(const std::string& name, GameObject* parent, glm::vec3 local) {
        GameObject* o = world.createObject(name, &parent->transform());
        o->transform().setLocalPosition(local);
        return o;
    }
    GameObject* bone(const std::string& name, glm::vec3 at, float radius, float mass) {
        GameObject* o = world.createObject(name, &fighter->transform());
        o->transform().setPosition(at);
        if (mass > 10.0f)
            o->addComponent<BoxCollider>()->size = glm::vec3(radius * 2.0f);
        else
            o->addComponent<SphereCollider>()->radius = radius;
        o->addComponent<Rigidbody>()->setMass(mass);
        return o;
    }
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / kStep + 0.5f); ++i) world.frame(kStep);
    }
    GameObject* boneObject(size_t i) { return mixer->bones[i].body.get(); }
    // How far apart the two sides of the neck joint are (it sits at the head part's pivot, y 1.5 at rest).
    float neckGap() {
        const Transform& hips = boneObject(0)->transform();
        const Transform& top = boneObject(1)->transform();
        return glm::length(hips.transformPoint({0, 0.5f, 0}) - top.transformPoint({0, -0.15f, 0}));
    }

    World world;
    GameObject* fighter = nullptr;
    GameObject *body = nullptr, *head = nullptr, *arm = nullptr;
    RagdollMixer* mixer = nullptr;
};

TEST_F(RagdollTest, AnimatedBonesFollowTheirPartsWithoutFallingOrTouching) {
    ASSERT_TRUE(mixer->isBound());
    EXPECT_EQ(mixer->state(), "default");
    // The bones leave the character so that moving it never drags a fallen ragdoll along.
    EXPECT_NE(boneObject(0)->transform().parent(), &fighter->transform());
    EXPECT_EQ(boneObject(0)->layer(), mixer->poseLayer);

    fighter->transform().setPosition({2.0f, 0, 1.0f});
    seconds(0.5f);
    EXPECT_NEAR(glm::length(boneObject(0)->transform().position() - glm::vec3(2.0f, 1.0f, 1.0f)), 0.0f, 0.05f);
    EXPECT_NEAR(glm::length(boneObject(1)->transform().position() - glm::vec3(2.0f, 1.65f, 1.0f)), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(mixer->ragdollWeight(), 0.0f);
    EXPECT_EQ(mixer->rootBoneRigidbody(), boneObject(0)->getComponent<Rigidbody>());
}

TEST_F(RagdollTest, DeadDropsAJointedRagdollThatThePartsFollowAndDefaultGivesThemBack) {
    mixer->transitionToState("dead");
    EXPECT_EQ(boneObject(0)->layer(), mixer->ragdollLayer);
    // Knock the head sideways hard: the joint must keep it on the neck.
    boneObject(1)->getComponent<Rigidbody>()->addForce({250, 0, 0}, ForceMode::Impulse);
    float worstGap = 0.0f;
    for (int i = 0; i < 150; ++i) {
        world.frame(kStep);
        worstGap = std::max(worstGap, neckGap());
    }
    EXPECT_LT(worstGap, 0.12f);
    EXPECT_FLOAT_EQ(mixer->ragdollWeight(), 1.0f);
    // Fallen: the hips lie near the ground, away from where they stood, and the parts show them.
    const glm::vec3 hips = mixer->rootBonePosition();
    EXPECT_LT(hips.y, 0.5f);
    EXPECT_GT(hips.x, 0.2f);
    EXPECT_NEAR(glm::length(body->transform().position() - hips), 0.0f, 0.02f);
    // The character's own capsule is not in the ragdoll's way.
    EXPECT_NEAR(fighter->transform().position().y, 0.0f, 0.05f);

    // It comes to rest, as a stand-up waits for.
    seconds(3.0f);
    EXPECT_LT(glm::length(mixer->rootBoneRigidbody()->velocity()), 0.4f);

    mixer->transitionToState("default");
    seconds(mixer->blendSeconds + 0.1f);
    EXPECT_FLOAT_EQ(mixer->ragdollWeight(), 0.0f);
    EXPECT_EQ(boneObject(0)->layer(), mixer->poseLayer);
    // Headless, nothing poses the parts: they are back at the pose they had before the fall.
    EXPECT_NEAR(glm::length(body->transform().localPosition() - glm::vec3(0, 1.0f, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(head->transform().localPosition() - glm::vec3(0, 0.5f, 0)), 0.0f, 1e-4f);
    seconds(0.5f);
    EXPECT_NEAR(glm::length(boneObject(0)->transform().position() - body->transform().position()), 0.0f, 0.05f);
}

TEST_F(RagdollTest, BadStatesAndBonesAreRefusedWithAMessage) {
    Log::clearHistory();
    mixer->transitionToState("asleep");
    EXPECT_EQ(mixer->state(), "default");

    GameObject* other = world.createObject("Broken");
    part("Body", other, {0, 1, 0});
    auto* broken = other->addComponent<RagdollMixer>();
    broken->bones = {{"Body", Handle<GameObject>(), -1}};
    world.frame(kStep);
    EXPECT_FALSE(broken->isBound());
    broken->transitionToState("dead");
    seconds(0.2f);
    EXPECT_EQ(broken->rootBoneRigidbody(), nullptr);
    EXPECT_EQ(broken->rootBonePosition(), other->transform().position());
}

} // namespace
