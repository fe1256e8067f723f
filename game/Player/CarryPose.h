#pragma once

#include <glm/vec3.hpp>
#include <string_view>

/// How a picked-up toy of one kind sits on its carrier, and what sounds on pickup.
struct CarryPose {
    std::string_view tag;
    glm::vec3 position; ///< local to the carrier
    glm::vec3 rotation; ///< local Euler degrees
    const char* playerSound;
    const char* allySound;

    /// The pose for toy tag `tag`, or nullptr when `tag` is not one of the eight toy kinds.
    static const CarryPose* ForTag(std::string_view tag);
    /// The pooled effect of a prop an ally knocks over or the shield smashes, by the prop's tag
    /// ("Destroyable", "Props", "Bins"); nullptr for any other tag. `number` gets the kind's index.
    static const char* PropEffect(std::string_view tag, int* number = nullptr);
};
