#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"

/// One chapter button of the level selection. Chapters 1-3 open at 9, 19 and 29 completed levels of
/// the selected map and then stay open on every map.
class ChapterBtn : public engine::Behaviour {
  public:
    engine::Handle<engine::Button> _btn;
    engine::Handle<engine::GameObject> _outline;
    int _mode = 0; ///< last value read from "Chapter" + id
    bool locked = true;
    engine::Handle<engine::GameObject> LockImage;
    int id = 0; ///< chapter number 0-3

    /// Reads the chapter's unlock flag from the store and shows it.
    void Refresh();

    void start() override;
    void visitFields(engine::FieldVisitor& v) override;
};
