#pragma once

#include "engine/core/Fields.h"

#include <glm/vec4.hpp>
#include <string>
#include <utility>
#include <vector>

/// One grant of a wheel prize: an amount for a saved key.
struct multiReward {
    std::string prefsValue = "Coins"; ///< the saved key that receives the amount
    int value = 0;
    bool addValue = true; ///< add to the stored value (true) or replace it (false)

    void visitFields(engine::FieldVisitor& v) {
        v("prefsValue", prefsValue);
        v("value", value);
        v("addValue", addValue);
    }
};

/// A prize of the wheel (data asset, one file a slot): its label, its picture, what it grants and how
/// often it is drawn relative to the other slots.
struct BC_Reward {
    static constexpr const char* kTypeName = "BC_Reward";

    std::string _name;   ///< label on the wheel and in the prize panel
    std::string _sp;     ///< picture (sprite path); empty draws `_color` behind `_icon`
    std::string _icon;   ///< a glyph drawn on the picture ("★")
    glm::vec4 _color{1.0f};
    std::vector<multiReward> _rewards;
    int priority = 100; ///< relative weight in the draw; 0 or less never wins

    void visitFields(engine::FieldVisitor& v) {
        v("_name", _name);
        v("_sp", _sp);
        v("_icon", _icon);
        v("_color", _color);
        v("_rewards", _rewards);
        v("priority", priority);
    }
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;
};
