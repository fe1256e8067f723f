#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

/// One map (environment) button of the level selection: locked until the previous map has two
/// completed levels, with a progress bar of the map's completed levels out of 50.
class MapSelectBtn : public engine::Behaviour {
  public:
    int id = 0;            ///< map number e
    int levelsToShow = 10; ///< not used by the code
    engine::Handle<engine::GameObject> _lockObj;
    engine::Handle<engine::GameObject> _percentageObj;
    engine::Handle<engine::Image> _percentageFillImage;
    engine::Handle<engine::Text> _percentageText;
    engine::Handle<engine::Outline> _outline;
    engine::Handle<engine::Button> _btn;
    engine::Handle<engine::GameObject> _text; ///< hidden once the map is open
    bool locked = true;
    int _mode = 0; ///< last value read from "Mode" + id

    /// Reads the map's unlock flag and progress from the store and shows them.
    void Refresh();
    /// The outline is on exactly when this map is the selected one.
    void RefreshOutline();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;
};
