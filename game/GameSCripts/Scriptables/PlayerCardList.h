#pragma once

#include "engine/core/Fields.h"
#include "game/GameSCripts/Scriptables/PlayerType.h"
#include "game/Shared/GameFieldRules.h"

#include <string>
#include <vector>

/// The playable characters of both sides (data asset, read only). A character index chosen on the
/// selection screen indexes BabyData on the baby side (map 0) and HumanData on the human side.
struct PlayerCardList {
    static constexpr const char* kTypeName = "PlayerCardList";

    struct PlayerData {
        PlayerType Name = PlayerType::WhiteBean; ///< its member name is the name shown on screen
        float Price = 0.0f;                      ///< catalogue price; the selection screen keeps its own
        bool isUnlocked = false;                 ///< catalogue flag; ownership lives in the save store
        std::string Template;                    ///< template of the playable character ("templates/…json")
        std::string PlayerIcon;                  ///< portrait for the character-unlocked panel (sprite path)

        void visitFields(engine::FieldVisitor& v) {
            v("Name", Name);
            v("Price", Price, game_rules::kCoins);
            v("isUnlocked", isUnlocked);
            v("Template", Template);
            v("PlayerIcon", PlayerIcon);
        }
    };

    std::vector<PlayerData> BabyData;
    std::vector<PlayerData> HumanData;

    /// The side's list: HumanData for any side flag other than 0, else BabyData.
    const std::vector<PlayerData>& side(int sideFlag) const { return sideFlag != 0 ? HumanData : BabyData; }

    void visitFields(engine::FieldVisitor& v) {
        v("BabyData", BabyData);
        v("HumanData", HumanData);
    }
    /// Content rules beyond the shapes: each side needs two characters (entry 1 is the level-1
    /// unlock); paths must stay inside the assets folder. Adds {JSON path, message} pairs.
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;
};
