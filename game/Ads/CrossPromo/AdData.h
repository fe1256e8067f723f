#pragma once

#include "engine/core/Fields.h"

#include <glm/vec4.hpp>
#include <string>

/// One of the studio's other games, as the cross-promotion banner and icon show it.
struct AdData {
    std::string _name;         ///< the game's display name
    std::string _link;         ///< its store identifier, put into the store page's address
    std::string _bannerSprite; ///< picture under the assets folder ("sprites/promo/…png")
    glm::vec4 _color{1.0f};    ///< accent colour of the frame

    void visitFields(engine::FieldVisitor& v) {
        v("_name", _name);
        v("_link", _link);
        v("_bannerSprite", _bannerSprite);
        v("_color", _color);
    }
};
