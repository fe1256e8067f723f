/*
 * Flips a flag on each press, then makes the panel and the button's picture follow it.
 */
#include "game/GameSCripts/Settings/SettingsBtn.h"

#include "engine/core/Fields.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"

void SettingsBtn::OnSettingsBtn() {
    // The flag decides, not the panel's actual state, so its initial value has to match how the
    // panel starts out.
    isPanelActive = !isPanelActive;
    menu::SetActive(_panel, isPanelActive);
    if (engine::Image* image = _btnImage.get()) image->setSprite(isPanelActive ? _closeBtnSprite : _settingBtnSprite);
}

void SettingsBtn::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_panel", _panel);
    v("_closeBtnSprite", _closeBtnSprite);
    v("_settingBtnSprite", _settingBtnSprite);
    v("_btnImage", _btnImage);
    v("isPanelActive", isPanelActive);
}
