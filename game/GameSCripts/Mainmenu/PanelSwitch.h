#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <vector>

/// Lets a menu button show and hide panels on top of its own calls: `hide` goes first, then `show`.
class PanelSwitch : public engine::Behaviour {
  public:
    std::vector<engine::Handle<engine::GameObject>> show;
    std::vector<engine::Handle<engine::GameObject>> hide;

    void Switch();
    void visitFields(engine::FieldVisitor& v) override;
};
