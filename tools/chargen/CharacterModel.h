#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace chargen {

/// One rounded shape of a character: an engine primitive's unit shape ("sphere", "capsule",
/// "cylinder", "cone", "box") placed on a bone, blended into the body with a smooth-union radius.
/// A "paint" shape adds no volume: it only colours the surface inside it (a belt, a fringe line).
struct Shape {
    enum class Kind { Sphere, Capsule, Cylinder, Cone, Box };
    Kind kind = Kind::Sphere;
    int bone = 0;
    int color = 0;
    float blend = 0.0f;  ///< smooth-union radius, metres
    float round = 0.0f;  ///< edge rounding of boxes, cylinders and cones, metres
    bool paint = false;
    bool cover = false;  ///< clothes over skin: its colour wins wherever it reaches the surface
    float reach = 0.0f;  ///< how far past its own surface a covering shape colours (a skirt over the thighs)
    glm::mat4 toLocal{1.0f}; ///< character space to the shape's unscaled frame
    glm::vec3 scale{1.0f};
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f}; ///< character space, loose

    /// Signed distance (metres, negative inside) from a character-space point; exact on the surface.
    float distance(const glm::vec3& p) const;
};

/// A character's generator data: the skeleton at rest, the palette and the shapes.
class CharacterModel {
public:
    /// Reads the data file's JSON; false with a message naming `label` and the JSON path on bad input.
    bool load(const nlohmann::json& doc, const std::string& label, std::string& error);

    std::vector<std::string> bones;        ///< paths below the character root, parents first
    std::vector<glm::mat4> bindPoses;      ///< bone to character space
    std::vector<glm::vec3> colors;         ///< linear 0..1, as the engine's material colours
    std::vector<Shape> shapes;
    int triangles = 5000;                  ///< the mesh's target size
    float weightFalloff = 0.04f;           ///< metres over which a bone's influence fades past its shapes

    /// The blended body's signed distance at `p` (metres).
    float field(const glm::vec3& p) const;
    /// The shape whose own surface lies closest to `p` (volume shapes only).
    const Shape& nearest(const glm::vec3& p) const;
    /// The colour at a surface point: the nearest shape's, unless a covering or paint shape reaches it.
    int colorAt(const glm::vec3& p) const;
    /// Zero on the border between colours `a` and `b` near `p`, negative on `a`'s side.
    float seam(const glm::vec3& p, int a, int b) const;
    void bounds(glm::vec3& min, glm::vec3& max) const;
};

} // namespace chargen
