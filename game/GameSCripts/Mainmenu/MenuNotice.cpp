/*
 * Shows a short timed message and turns store links that did not open into such messages. A
 * failure can arrive in two ways: OpenLink learns of it at once from StoreLinks::Open, or update()
 * collects it later from TakeFailedOpens. Both end in ShowUnopenedLink and then Show, which starts
 * the countdown that update() runs down.
 */
#include "game/GameSCripts/Mainmenu/MenuNotice.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/GameSCripts/Mainmenu/StoreLinks.h"

void MenuNotice::Show(const std::string& title, const std::string& detail) {
    if (engine::Text* t = _title.get()) t->text = title;
    if (engine::Text* t = _detail.get()) t->text = detail;
    menu::SetActive(_panel, true);
    // With `showSeconds` at 0 or below, update() never starts counting and the notice stays until
    // Close() is called.
    remaining_ = showSeconds;
}

void MenuNotice::Close() {
    menu::SetActive(_panel, false);
    remaining_ = 0.0f;
}

// Reads the panel itself, not the countdown, so a notice without a time limit counts as showing
// too.
bool MenuNotice::IsShowing() const {
    const engine::GameObject* panel = _panel.get();
    return panel && panel->activeSelf();
}

// Static so that a caller without a notice can still open the page.
void MenuNotice::OpenLink(MenuNotice* notice, const std::string& url) {
    if (StoreLinks::Open(url)) return;
    if (!notice) {
        engine::Log::errorOnce("MenuNotice.missing", "MenuNotice: no notice to tell the player a link did not open");
        return;
    }
    notice->ShowUnopenedLink(url);
}

void MenuNotice::ShowUnopenedLink(const std::string& url) {
    if (url.empty())
        Show("This link is not set up yet", "");
    else
        Show("Open this page in your browser", url);
}

void MenuNotice::update() {
    // If several links failed, each Show replaces the texts before it and the last one stays on
    // screen.
    if (reportsFailedLinks)
        for (const std::string& url : StoreLinks::TakeFailedOpens())
            ShowUnopenedLink(url);
    if (remaining_ <= 0.0f) return;
    // Real time: the notice goes on time even if something paused the game under it.
    remaining_ -= engine::Time::unscaledDeltaTime();
    if (remaining_ <= 0.0f) Close();
}

void MenuNotice::visitFields(engine::FieldVisitor& v) {
    engine::Behaviour::visitFields(v);
    v("_panel", _panel);
    v("_title", _title);
    v("_detail", _detail);
    v("showSeconds", showSeconds);
    v("reportsFailedLinks", reportsFailedLinks);
}
