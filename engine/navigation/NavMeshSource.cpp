/*
 * Turns a marked object into one box of bake input and exposes its fields for loading and editing.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

template <> struct EnumNames<NavMeshSource::Shape> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Box"};
};

NavMeshBox NavMeshSource::worldBox() const {
    NavMeshBox box;
    // Applied right to left: scale by size, shift by center, then the object's matrix. With size 2
    // and center 1, the face at 0.5 lands at 2.
    box.toWorld = glm::scale(glm::translate(transform().localToWorldMatrix(), center), size);
    box.walkable = walkable;
    box.area = area;
    return box;
}

void NavMeshSource::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v("shape", shape);
    v("center", center, rules::kPosition);
    v("size", size, FieldRule::range(0, 1e4));
    v("walkable", walkable);
    v("area", area, FieldRule::range(0, 15));
}

} // namespace engine
