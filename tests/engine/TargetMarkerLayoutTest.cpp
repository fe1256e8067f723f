#include "engine/packages/TargetMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::TargetMarker;
using Placement = TargetMarker::Placement;

namespace {

const glm::vec2 kCanvas{1280.0f, 720.0f};

// A dot with its distance label under it, as the HUD's markers are built.
Placement marker(glm::vec2 at, float distance, bool onEdge = true) {
    Placement p;
    p.point = at;
    p.boxMin = {-70.0f, -57.0f};
    p.boxMax = {70.0f, 28.0f};
    p.distance = distance;
    p.onEdge = onEdge;
    p.margin = 90.0f;
    return p;
}

bool overlap(const Placement& a, glm::vec2 pa, const Placement& b, glm::vec2 pb) {
    return pa.x + a.boxMin.x < pb.x + b.boxMax.x && pb.x + b.boxMin.x < pa.x + a.boxMax.x &&
           pa.y + a.boxMin.y < pb.y + b.boxMax.y && pb.y + b.boxMin.y < pa.y + a.boxMax.y;
}

} // namespace

TEST(TargetMarkerLayout, MarkersNeverOverlapStayOnScreenAndTheNearestKeepsItsPlace) {
    struct Case {
        std::string name;
        std::vector<Placement> wanted;
        size_t nearest;
    };
    const std::vector<Case> cases = {
        {"two at one spot on the foot", {marker({640, 90}, 36), marker({640, 90}, 33)}, 1},
        {"three in a row", {marker({600, 90}, 20), marker({640, 90}, 10), marker({680, 90}, 30)}, 1},
        {"at a corner", {marker({90, 90}, 12), marker({90, 90}, 14), marker({90, 100}, 16)}, 0},
        {"over the view", {marker({400, 300}, 8, false), marker({410, 310}, 5, false)}, 1},
        {"an edge one meets one in view", {marker({640, 90}, 9), marker({650, 120}, 4, false)}, 1},
        {"one alone", {marker({1190, 400}, 3)}, 0},
    };
    for (const Case& c : cases) {
        const std::vector<glm::vec2> spots = TargetMarker::layOut(c.wanted, kCanvas);
        ASSERT_EQ(spots.size(), c.wanted.size()) << c.name;
        EXPECT_EQ(spots[c.nearest], c.wanted[c.nearest].point) << c.name << ": the nearest moved";
        for (size_t i = 0; i < spots.size(); ++i) {
            const Placement& m = c.wanted[i];
            EXPECT_GE(spots[i].x + m.boxMin.x, 0.0f) << c.name << " #" << i;
            EXPECT_GE(spots[i].y + m.boxMin.y, 0.0f) << c.name << " #" << i;
            EXPECT_LE(spots[i].x + m.boxMax.x, kCanvas.x) << c.name << " #" << i;
            EXPECT_LE(spots[i].y + m.boxMax.y, kCanvas.y) << c.name << " #" << i;
            for (size_t j = i + 1; j < spots.size(); ++j)
                EXPECT_FALSE(overlap(m, spots[i], c.wanted[j], spots[j])) << c.name << ": #" << i << " and #" << j;
        }
    }
}

TEST(TargetMarkerLayout, PushedMarkersSlideAlongTheEdgeAndRoundItsCorners) {
    // Three at the foot: the nearest stays in the middle, the others go one to each side of it.
    auto row = TargetMarker::layOut({marker({640, 90}, 5), marker({640, 90}, 6), marker({640, 90}, 7)}, kCanvas);
    EXPECT_FLOAT_EQ(row[1].y, 90.0f);
    EXPECT_FLOAT_EQ(row[2].y, 90.0f);
    EXPECT_GT(row[1].x, 640.0f + 140.0f);
    EXPECT_LT(row[2].x, 640.0f - 140.0f);
    EXPECT_LT(row[1].x, 640.0f + 150.0f) << "only as far as it must";

    // In the bottom-left corner there is no room to the left: the second goes up the left edge or
    // right along the foot, and either way stays on the inset edge.
    auto corner = TargetMarker::layOut({marker({90, 90}, 1), marker({90, 90}, 2)}, kCanvas);
    EXPECT_TRUE(corner[1].x == 90.0f || corner[1].y == 90.0f) << corner[1].x << " " << corner[1].y;
    EXPECT_NE(corner[1], corner[0]);

    // Markers over the view stack up or down, keeping their x.
    auto view = TargetMarker::layOut({marker({400, 300}, 1, false), marker({400, 300}, 2, false)}, kCanvas);
    EXPECT_FLOAT_EQ(view[1].x, 400.0f);
    EXPECT_GE(std::abs(view[1].y - 300.0f), 85.0f);
}
