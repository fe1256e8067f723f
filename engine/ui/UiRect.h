#pragma once

#include <glm/vec2.hpp>

namespace engine {

/// An axis-aligned rectangle of the UI: in canvas units (y up) or in window pixels (y down),
/// depending on who hands it out.
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    /// Edges count as inside.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

} // namespace engine
