#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"

#include <glm/vec4.hpp>
#include <vector>

namespace engine {

/// A dot on the minimap for its object. It shows while it is enabled: it registers itself with the
/// minimaps when it goes live and leaves when it stops being live.
class MinimapMarker : public Behaviour {
public:
    /// The dot's outline, so that what it means does not rest on its colour alone.
    enum class Shape { Circle, Square };

    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f}; ///< RGBA 0..1
    Shape shape = Shape::Circle;
    float size = 14.0f;                      ///< dot diameter, canvas units (typical 10-24)
    bool clampToEdge = true;                 ///< beyond the map's range: shown at its rim (true) or hidden

    /// The live markers of every World, in the order they went live.
    static const std::vector<Handle<MinimapMarker>>& all();

    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;
};

} // namespace engine

template <> struct engine::EnumNames<engine::MinimapMarker::Shape> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Circle", "Square"};
};
