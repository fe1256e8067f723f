/*
 * Hands a material's look to a FieldVisitor, one name and value at a time, in declaration order.
 */
#include "engine/render/Material.h"

#include "engine/core/Fields.h"

namespace engine {

void Material::visitFields(FieldVisitor& v) {
    v("color", color);
    v("texture", texture);
    v("tiling", tiling);
    v("offset", offset);
    v("emissive", emissive);
    v("smoothness", smoothness);
    v("transparent", transparent);
}

} // namespace engine
