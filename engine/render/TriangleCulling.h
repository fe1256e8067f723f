#pragma once

#include <glm/vec4.hpp>

namespace engine::culling {

/// True when GL would draw nothing of the triangle with these clip-space corners: all three beyond
/// one side of the view volume, or (all three in front of the eye) turned away from the viewer,
/// front faces winding clockwise on screen as the engine's views have them. Triangles on the edge
/// of turning away are kept, so a draw with these removed has exactly the pixels of one without.
/// Software GL pays its setup for every triangle it is given, culled or not; the CPU decides this
/// for a fraction of that.
bool hidden(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c);

/// The same with the winding of front faces given: clockwise (true) or counter-clockwise.
bool hidden(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, bool frontClockwise);

} // namespace engine::culling
