#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <string>

/// A short notice in the menus' style: a title and a detail line on `_panel`, closed by its button
/// or by itself after `showSeconds` of real time. It sits on an object that stays active so that,
/// with `reportsFailedLinks` on, it can tell the player about a store link whose opener ran but could
/// not show the page.
class MenuNotice : public engine::Behaviour {
  public:
    engine::Handle<engine::GameObject> _panel;
    engine::Handle<engine::Text> _title, _detail;
    float showSeconds = 5.0f;
    bool reportsFailedLinks = false;

    /// Shows the panel with these texts for `showSeconds` from now (a second call starts the time again).
    void Show(const std::string& title, const std::string& detail);
    void Close();
    bool IsShowing() const;

    /// Opens a store page; when that cannot be done the notice shows the page's address instead.
    static void OpenLink(MenuNotice* notice, const std::string& url);

    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

  private:
    void ShowUnopenedLink(const std::string& url);
    float remaining_ = 0.0f;
};
