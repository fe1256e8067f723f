#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/Scriptables/CatalogueRef.h"
#include "game/GameSCripts/Scriptables/LevelObjectives.h"

class LevelSelectionManager;

/// One level button of the level selection: open when its id is at most the map's completed-level
/// count; map 3's first ten levels are one-against-one levels with their own outline and no number.
class LevelSelectBtn : public engine::Behaviour {
  public:
    int id = 0; ///< level id: the button's place in the screen's list
    CatalogueRef<LevelObjectives> _obj, _gunshipLevelObjective; ///< not read
    engine::Handle<engine::GameObject> _lockObj;
    engine::Handle<engine::GameObject> _stars, _star; ///< not switched by the code
    engine::Handle<engine::Text> _LevelText;
    engine::Handle<engine::Button> _btn;
    engine::Handle<engine::GameObject> OutlineImg_Common, OutlineImg_1v1;
    engine::Handle<engine::GameObject> Default_Outline; ///< the outline in use: one of the two above
    engine::Handle<LevelSelectionManager> _LSM;
    int Level = 0; ///< completed-level count read at the last refresh

    /// Takes its id and screen, and shows its lock, number and outline look for the selected map.
    void UpdateUI(int ID, LevelSelectionManager& LSM);
    void ChangeUI();
    /// Shows the outline exactly when `CheckId` is this level.
    void UpdateOutline(int CheckId);
    /// Outlines the first level of the map not yet completed.
    void UpdateOutlineCrntLevel();
    void SelectLevel();

    void visitFields(engine::FieldVisitor& v) override;
};
