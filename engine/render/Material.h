#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

namespace engine {

class FieldVisitor;

/// How a mesh's surface looks. A plain record: components that swap looks (the invisibility effect)
/// keep Materials of their own and assign them to MeshRenderer::material.
struct Material {
    glm::vec4 color{1.0f};         ///< straight RGBA 0..1; alpha below 1 draws the mesh blended
    std::string texture;           ///< asset path of a picture, "rt:<name>" for a camera's render texture, or empty
    glm::vec2 tiling{1.0f};        ///< texture repeats across the mesh's uvs
    glm::vec2 offset{0.0f};        ///< added to the uvs after tiling
    glm::vec4 emissive{0.0f, 0.0f, 0.0f, 1.0f}; ///< light of its own, RGB 0..1 (alpha unused); glows through fog's dimming
    float smoothness = 0.25f;      ///< 0 matte .. 1 glossy highlight
    bool transparent = false;      ///< blended (and sorted back to front) even at alpha 1, for fades

    /// True when the surface is drawn blended: `transparent` or an alpha below 1.
    bool isTransparent() const { return transparent || color.a < 0.999f; }
    void visitFields(FieldVisitor& v);
};

} // namespace engine
