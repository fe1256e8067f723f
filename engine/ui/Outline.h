#pragma once

#include "engine/core/Behaviour.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Graphic;
struct GraphicDrawContext;
struct UiDrawList;

/// Draws the shape of the graphic on its object again behind it, pushed out by effectDistance in
/// every direction: a border, or with a bright colour a selection highlight. Enable and disable it to
/// mark the selected item.
class Outline : public Behaviour {
  public:
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f}; ///< canvas units; the sign does not matter
    bool useGraphicAlpha = true;           ///< fade with the graphic (and its groups)

    /// Adds the outline of `graphic` to `out`, before the graphic itself is added.
    void populate(UiDrawList& out, Graphic& graphic, const GraphicDrawContext& context);

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
