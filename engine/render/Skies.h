#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One procedural sky: a gradient from the ground through the horizon to the zenith, a sun (or moon)
/// disc with a glow, and optional stars and clouds; also the ambient light it suggests.
struct SkyLook {
    const char* name;
    glm::vec3 zenith, horizon, ground;
    glm::vec3 sunColor;
    float sunSize;       ///< angular radius of the disc, radians
    float sunGlow;       ///< strength of the haze around it
    float stars;         ///< 0..1
    float clouds;        ///< cover 0..1
    glm::vec3 cloudColor;
    glm::vec3 ambientSky, ambientGround; ///< light from above and below when the scene takes its ambient from the sky
    glm::vec3 defaultSunDirection;       ///< towards the sun when no light gives one
    float lamps;    ///< how strongly point lights (lamps) shine under this sky: off by day, full at night
    float exposure; ///< multiplies the place's exposure, so a dark sky's scene still reads
};

/// The four skies a level can switch between: 0 "Day", 1 "Sunset", 2 "Night", 3 "Overcast".
class Skies {
public:
    static int count();
    /// The sky of `index`, clamped into range.
    static const SkyLook& get(int index);
    /// Index of the sky called `name` (case-sensitive), or -1.
    static int find(std::string_view name);
    static std::vector<std::string> names();
};

} // namespace engine
