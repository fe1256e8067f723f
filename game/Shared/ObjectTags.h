#pragma once

#include <array>
#include <string_view>

/// The tags the level's loose things carry: the toys a baby carries home and the props that count as
/// smashed. Scene data uses the same words.
namespace tags {

inline constexpr std::array<std::string_view, 8> kToys = {"Ball", "Pumpkin", "Wood", "Car", "Crystal", "Bulb", "Cement", "Gift"};
inline constexpr std::array<std::string_view, 3> kProps = {"Destroyable", "Props", "Bins"};

} // namespace tags
