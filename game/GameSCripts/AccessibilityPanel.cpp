/*
 * Shows the accessibility choices and passes each press on to AccessibilityOptions. The panel
 * keeps no copy of the choices: every setter writes the option and then calls Refresh(), which
 * reads all of them back and marks the rows through Highlight(). Becoming active refreshes it as
 * well, so it opens with the current values.
 */
#include "game/GameSCripts/AccessibilityPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/GameSCripts/Mainmenu/MenuSupport.h"
#include "game/Shared/AccessibilityOptions.h"

using namespace engine;

namespace {

constexpr const char* kTick = "✓ ";

} // namespace

void AccessibilityPanel::Open() {
    menu::PlaySound("Btn2Sound");
    gameObject().setActive(true);
}

void AccessibilityPanel::Close() {
    menu::PlaySound("Back");
    gameObject().setActive(false);
}

void AccessibilityPanel::onEnable() { Refresh(); }

void AccessibilityPanel::Highlight(const std::vector<Handle<Image>>& options, int chosen) const {
    for (size_t i = 0; i < options.size(); ++i) {
        Image* image = options[i].get();
        // An empty slot is skipped but still uses up its index, so the options after it keep their
        // meaning.
        if (!image) continue;
        const bool on = static_cast<int>(i) == chosen;
        image->setSprite(on ? _OnBtnSprite : _OffBtnSprite);
        // Not by colour alone: the chosen option's label carries a tick.
        if (Text* label = image->gameObject().getComponentInChildren<Text>(true)) {
            std::string words = label->text;
            // The old tick comes off first, so repeated refreshes never stack them: "✓ Large"
            // becomes "Large" and then "✓ Large" again. The length is taken from the string
            // because the tick takes more than one byte.
            if (words.starts_with(kTick)) words.erase(0, std::string(kTick).size());
            label->setText(on ? kTick + words : words);
        }
    }
}

void AccessibilityPanel::Refresh() {
    // The on option comes first in its row, so true maps to index 0 and false to 1. Text size is
    // an index already and is passed as it is.
    Highlight(captionsImage, AccessibilityOptions::captions() ? 0 : 1);
    Highlight(textSizeImage, AccessibilityOptions::textSize());
    Highlight(contrastImage, AccessibilityOptions::highContrast() ? 0 : 1);
    Highlight(reducedMotionImage, AccessibilityOptions::reducedMotion() ? 0 : 1);
}

void AccessibilityPanel::SetCaptions(bool on) {
    AccessibilityOptions::setCaptions(on);
    Refresh();
}

void AccessibilityPanel::SetTextSize(int size) {
    AccessibilityOptions::setTextSize(size);
    Refresh();
}

void AccessibilityPanel::SetHighContrast(bool on) {
    AccessibilityOptions::setHighContrast(on);
    Refresh();
}

void AccessibilityPanel::SetReducedMotion(bool on) {
    AccessibilityOptions::setReducedMotion(on);
    Refresh();
}

void AccessibilityPanel::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_OnBtnSprite", _OnBtnSprite);
    v("_OffBtnSprite", _OffBtnSprite);
    v("captionsImage", captionsImage);
    v("textSizeImage", textSizeImage);
    v("contrastImage", contrastImage);
    v("reducedMotionImage", reducedMotionImage);
}
