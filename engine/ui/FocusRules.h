#pragma once

#include "engine/ui/UiRect.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

/// A way the focus moves on screen (window pixels, y down).
enum class FocusDirection { Up, Down, Left, Right };

/// Where keyboard and gamepad focus goes among the rects of a screen's selectables: the geometry
/// alone, so the rules read (and test) apart from the UI that feeds them.
namespace focusrules {

/// The index of the rect the focus reaches from rects[from] going `direction`: of those whose centre
/// lies past rects[from]'s in that direction, the one nearest along it, with sideways distance
/// weighing three times (a button straight below beats a closer one off to the side). -1: none.
int nearestInDirection(const std::vector<UiRect>& rects, int from, FocusDirection direction);

/// The rects' indices in reading order: rows from the top (a rect whose centre lies within the
/// height of a row's first rect joins that row), each row from the left.
std::vector<int> readingOrder(const std::vector<UiRect>& rects);

/// The index of the rect whose centre is nearest `point`; the first in reading order on a tie. -1 for none.
int nearestTo(const std::vector<UiRect>& rects, glm::vec2 point);

} // namespace focusrules
} // namespace engine
