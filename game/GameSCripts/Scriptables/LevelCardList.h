#pragma once

#include "engine/core/Fields.h"
#include "game/GameSCripts/Scriptables/PlayerType.h"

#include <string>
#include <vector>

/// Opponents and their pictures for one-against-one levels (data asset, read only). Level selection
/// holds a reference; nothing reads the entries yet.
struct LevelCardList {
    static constexpr const char* kTypeName = "LevelCardList";

    struct data {
        PlayerType EnemyType = PlayerType::WhiteBean;
        std::string PlayersImg; ///< sprite path

        void visitFields(engine::FieldVisitor& v) {
            v("EnemyType", EnemyType);
            v("PlayersImg", PlayersImg);
        }
    };

    std::vector<data> OneVsOne;

    void visitFields(engine::FieldVisitor& v) { v("OneVsOne", OneVsOne); }
    void validate(std::vector<std::pair<std::string, std::string>>& problems) const;
};
