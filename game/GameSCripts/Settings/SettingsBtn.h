#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

#include <string>

/// A button that opens and closes a settings panel, showing a close mark while the panel is open.
class SettingsBtn : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> _panel;
    std::string _closeBtnSprite, _settingBtnSprite;
    engine::Handle<engine::Image> _btnImage;
    bool isPanelActive = false;

    void OnSettingsBtn();
    void visitFields(engine::FieldVisitor& v) override;
};
