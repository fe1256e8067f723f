#pragma once

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuilder.h"

#include <glm/vec3.hpp>

namespace engine {

/// Marks an object's geometry for the NavMesh bake of the surface above it: a box in the object's
/// own space (so it turns and scales with the object).
class NavMeshSource : public Component {
  public:
    enum class Shape { Box };

    Shape shape = Shape::Box;
    glm::vec3 center{0.0f}; ///< box centre in the object's space, metres
    glm::vec3 size{1.0f};   ///< box size in the object's space, metres (before the object's scale)
    bool walkable = true;   ///< true: its top faces are floor; false: a solid that blocks agents
    int area = 0;           ///< area index of its floor, 0 (walkable) to 15

    /// The box as bake input, in world space (the object's full transform, rotation and scale included).
    NavMeshBox worldBox() const;
    void visitFields(FieldVisitor& v) override;
};

} // namespace engine
