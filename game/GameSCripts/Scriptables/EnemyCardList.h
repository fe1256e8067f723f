#pragma once

#include "engine/core/Fields.h"
#include "game/GameSCripts/Scriptables/PlayerType.h"

#include <string>
#include <vector>

/// The ally characters (the extra babies) the allies squad draws from (data asset, read only).
struct EnemyCardList {
    static constexpr const char* kTypeName = "EnemyCardList";

    struct EnemyData {
        PlayerType Name = PlayerType::WhiteBean;
        std::string Template; ///< template of the ally ("templates/…json")

        void visitFields(engine::FieldVisitor& v) {
            v("Name", Name);
            v("Template", Template);
        }
    };

    std::vector<EnemyData> Allies;

    /// The Template of an entry drawn uniformly over Allies; "" (and one logged error) when the list is empty.
    std::string GetRandomAllyBabyData() const;

    void visitFields(engine::FieldVisitor& v) { v("Allies", Allies); }
    /// Allies must not be empty; templates must be paths inside the assets folder.
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;
};
