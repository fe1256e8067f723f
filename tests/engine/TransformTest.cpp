/*
 * Checks that a transform's world matrix, position, rotation and scale stay right after changes
 * anywhere above it in the tree. A small hierarchy is put through a fixed series of moves, turns,
 * scalings and changes of parent. After a change, expectPose compares what the four transforms
 * answer with values that the helpers compute again from the local poses, without using a kept
 * result. The version number is watched as well, because a changed matrix must come with a new
 * version.
 */
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// The world matrix built afresh from the local poses up the tree.
glm::mat4 composed(const Transform& t) {
    // Applied from right to left: scale, then rotation, then translation. The parent's matrix goes
    // in front, and the recursion ends at a root, whose parent is null.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) *
                            glm::toMat4(t.localRotation()) * glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? composed(*t.parent()) * local : local;
}
glm::quat composedRotation(const Transform& t) {
    return t.parent() ? composedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// Multiplies the scales by component and ignores rotation, so below an uneven scale this is an
// approximation by definition, the same one lossyScale() has to give.
glm::vec3 composedScale(const Transform& t) {
    return t.parent() ? composedScale(*t.parent()) * t.localScale() : t.localScale();
}

void expectPose(const Transform& t) {
    SCOPED_TRACE(t.gameObject().name());
    const glm::mat4 m = t.localToWorldMatrix();
    const glm::mat4 want = composed(t);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(m[c][r], want[c][r], 1e-5f) << "column " << c << " row " << r;
    const glm::vec3 p = t.position();
    EXPECT_NEAR(glm::length(p - glm::vec3(want[3])), 0.0f, 1e-5f);
    const glm::quat q = t.rotation();
    // q and -q are the same rotation, so the dot product of equal rotations may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q, composedRotation(t))), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(t.lossyScale() - composedScale(t)), 0.0f, 1e-5f);
    // A round trip through both directions checks the inverse too; its tolerance is ten times
    // wider because the rounding errors of two conversions add up.
    const glm::vec3 back = t.inverseTransformPoint(t.transformPoint({1, 2, 3}));
    EXPECT_NEAR(glm::length(back - glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
}

// The world pose is worked out once and kept; every change to a transform or to anything above it
// must show in the next answer, for it and for its whole subtree.
TEST(TransformTest, WorldPoseFollowsEveryChangeUpTheTree) {
    World world;
    Transform& root = world.createObject("Root")->transform();
    Transform& mid = world.createObject("Mid", &root)->transform();
    Transform& leaf = world.createObject("Leaf", &mid)->transform();
    Transform& other = world.createObject("Other")->transform();
    mid.setLocalPosition({0, 1, 0});
    leaf.setLocalPosition({0, 0, 2});
    other.setPosition({-4, 0, 1});
    other.setEulerAngles({0, 45, 0});

    // The entries run in order on the same objects, so an entry starts from the pose the one
    // before left behind.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"root moved",
         [&] {
             root.setLocalPosition({3, 0, 0});
         }},
        {"middle turned", [&] { mid.setLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
        {"root scaled",
         [&] {
             root.setLocalScale({2, 2, 2});
         }},
        {"middle turned by Euler angles",
         [&] {
             mid.setLocalEulerAngles({10, 20, 30});
         }},
        {"leaf placed in world space",
         [&] {
             leaf.setPosition({1, 1, 1});
         }},
        {"middle given a world rotation",
         [&] { mid.setRotation(glm::angleAxis(-0.4f, glm::vec3(1, 0, 0))); }},
        {"middle turned about itself",
         [&] {
             mid.rotate({0, 30, 0});
         }},
        {"root turned about the world",
         [&] {
             root.rotate({0, 0, 15}, true);
         }},
        {"middle swung round a point",
         [&] {
             mid.rotateAround({0, 0, 0}, {0, 1, 0}, 40.0f);
         }},
        {"middle aimed",
         [&] {
             mid.lookAt({5, 5, 5});
         }},
        {"root moved along its axes",
         [&] {
             root.translate({0, 0, 1}, true);
         }},
        {"leaf moved under another parent", [&] { leaf.setParent(&other); }},
        {"the other parent moved",
         [&] {
             other.setPosition({0, 3, 0});
         }},
        {"leaf made a root", [&] { leaf.setParent(nullptr); }},
        {"leaf put back, keeping its local pose", [&] { leaf.setParent(&mid, false); }},
        {"middle scaled unevenly",
         [&] {
             mid.setLocalScale({1, 0.5f, 3});
         }},
        {"middle moved under the other", [&] { mid.setParent(&other); }},
        {"root moved, which no longer carries them",
         [&] {
             root.setLocalPosition({9, 9, 9});
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        std::vector<std::pair<glm::mat4, uint64_t>> before;
        for (Transform* t : {&root, &mid, &leaf, &other}) {
            // Reading the kept values first is the point of the test: if a change failed to mark
            // them as outdated, the old values would come back below. Left unread, they would be
            // computed afresh and hide the mistake.
            t->worldToLocalMatrix(), t->rotation(), t->lossyScale();
            before.emplace_back(t->localToWorldMatrix(), t->version());
        }
        change();
        size_t i = 0;
        for (Transform* t : {&root, &mid, &leaf, &other}) {
            expectPose(*t);
            const auto& [matrix, version] = before[i++];
            // Only a real change of the matrix demands a new version. Moving the leaf leaves the
            // root's matrix alone, and nothing is asked of the root's version then.
            if (t->localToWorldMatrix() != matrix) {
                EXPECT_NE(t->version(), version) << t->gameObject().name() << " moved";
            }
        }
    }
}

} // namespace
