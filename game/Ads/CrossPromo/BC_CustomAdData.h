#pragma once

#include "engine/core/Fields.h"
#include "game/Ads/CrossPromo/AdData.h"

#include <string>
#include <utility>
#include <vector>

/// The studio's other games, in the order the cross-promotion carousel shows them (data asset, read
/// only). An empty list is allowed: the banner and icon then hide.
struct BC_CustomAdData {
    static constexpr const char* kTypeName = "BC_CustomAdData";

    std::vector<AdData> _ads;

    void visitFields(engine::FieldVisitor& v) { v("_ads", _ads); }
    /// Names and identifiers present, pictures inside the assets folder.
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;
};
