/*
 * Holds two fixed tables that are searched by exact tag, one for carried toys and one for prop
 * effects. Results point into static storage, so they stay valid for the whole run and the caller
 * must not free them.
 */
#include "game/Player/CarryPose.h"

#include "engine/core/Fields.h"
#include <array>

namespace {

// Keep the array size equal to the number of rows; a spare entry would be zero-filled, with null
// sound names.
constexpr std::array<CarryPose, 8> kPoses{{
    {"Wood", {-0.4f, -3.89f, 3.56f}, {90, 0, 0}, "CoinPickUP", "CoinPickUP"},
    {"Crystal", {0.1514217f, -3.39f, 3.13f}, {90, 0, 0}, "CoinPickUP", "CoinPickUP"},
    {"Gift", {-0.04571097f, -3.305007f, 3.32283f}, {0, -90, -90}, "CoinPickUP", "CoinPickUP"},
    {"Cement", {0.09f, 0.29f, 2.91f}, {0, 0, -90}, "CoinPickUP", "CoinPickUP"},
    {"Car", {0, -3.8f, 2.95f}, {0, 90, 90}, "CoinPickUP", "CoinPickUP"},
    {"Ball", {0, -3.554f, 2.97f}, {90, 0, 0}, "BallPick", "CoinPickUP"},
    {"Bulb", {-0.08857726f, -3.277503f, 3.657116f}, {0, 0, 0}, "CoinPickUP", "CoinPickUP"},
    {"Pumpkin", {-0.09f, -3.7f, 4.1f}, {90, 0, -0.01f}, "CoinPickUP", "CoinPickUP"},
}};

} // namespace

const CarryPose* CarryPose::ForTag(std::string_view tag) {
    for (const CarryPose& p : kPoses)
        if (p.tag == tag) return &p;
    return nullptr;
}

// The row index is what callers receive, so "Bins" gives 2 and reordering the rows changes the
// numbers. For an unknown tag, number is left untouched.
const char* CarryPose::PropEffect(std::string_view tag, int* number) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 3> kProps{
        {{"Destroyable", "DestroyProps"}, {"Props", "BenchProps"}, {"Bins", "BinsParticles"}}};
    for (size_t i = 0; i < kProps.size(); ++i)
        if (kProps[i].first == tag) {
            if (number) *number = static_cast<int>(i);
            return kProps[i].second;
        }
    return nullptr;
}
