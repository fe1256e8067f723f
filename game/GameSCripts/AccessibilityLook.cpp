/*
 * Keeps a record of each label's normal look and derives the enlarged or high-contrast look from
 * that record. lateUpdate() calls Apply() when the options' revision changes or the look interval
 * has passed, and the same pass picks up new labels and refreshes known ones. Because every pass
 * starts from the recorded values, it can be repeated without sizes adding up, and turning an
 * option off restores them.
 */
#include "game/GameSCripts/AccessibilityLook.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Shared/AccessibilityOptions.h"

#include <cmath>
#include <unordered_set>

using namespace engine;

namespace {

// Rounds to the nearest whole size: 15 at a scale of 1.25 is 18.75, which gives 19.
int Scaled(int size, float scale) { return static_cast<int>(std::lround(static_cast<float>(size) * scale)); }

} // namespace

void AccessibilityLook::awake() { AccessibilityOptions::Load(); }

void AccessibilityLook::lateUpdate() {
    // Unscaled time keeps the looks coming while the game's own time stands still, as in a pause.
    sinceLook_ += Time::unscaledDeltaTime();
    // A changed revision is applied on this very frame; the interval only paces the search for new
    // labels.
    if (revision_ == AccessibilityOptions::revision() && sinceLook_ < lookSeconds) return;
    revision_ = AccessibilityOptions::revision();
    sinceLook_ = 0.0f;
    Apply();
}

void AccessibilityLook::Apply() {
    ScaleText(AccessibilityOptions::textScale());
    SetContrast(AccessibilityOptions::highContrast());
}

void AccessibilityLook::ScaleText(float scale) {
    std::unordered_set<const Text*> known;
    // Labels that were destroyed go first, because the loop over labels_ uses each handle without
    // testing it.
    std::erase_if(labels_, [](const Label& l) { return !l.text; });
    // Guards against recording a label twice. A label of 20 shown at 30 would otherwise be
    // recorded as 30 and grow to 45 at the same scale of 1.5.
    for (const Label& l : labels_) known.insert(l.text.get());
    // New labels keep the size they were made with as their normal size.
    for (Text* t : gameObject().getComponentsInChildren<Text>(true))
        if (!known.contains(t)) labels_.push_back({t, t->fontSize, t->minSize, t->maxSize, t->bestFit});
    for (Label& l : labels_) {
        Text* t = l.text.get();
        t->fontSize = Scaled(l.fontSize, scale);
        if (scale == 1.0f) {
            t->bestFit = l.bestFit, t->minSize = l.minSize, t->maxSize = l.maxSize;
            continue;
        }
        // Grow up to the scaled size where the box has room, never below the size it had.
        t->bestFit = true;
        // At a scale of 1.5, a plain label of 20 may fit between 20 and 30, while one that already
        // fitted itself between 10 and 40 now has 10 to 60.
        t->minSize = l.bestFit ? l.minSize : l.fontSize;
        t->maxSize = Scaled(l.bestFit ? l.maxSize : l.fontSize, scale);
    }
    appliedScale = scale;
}

bool AccessibilityLook::WantsPlate(const Text& text) {
    // Dark words already sit on something light, and a button is its own backing.
    const glm::vec4& c = text.color;
    // Weighted brightness of the colour, from 0 to 1: yellow comes to 0.886 and may get a plate,
    // pure blue to 0.114 and does not.
    if (0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 0.5f) return false;
    const Transform* parent = text.gameObject().transform().parent();
    return parent && !parent->gameObject().getComponent<Button>();
}

// Builds what the label lacks and records its outline as it was; SetContrast() then applies the
// strong look. The recording must come before that, or there would be nothing to go back to.
void AccessibilityLook::AddContrast(Text& text) {
    Contrast c;
    c.text = &text;
    GameObject& owner = text.gameObject();
    if (Transform* parent = owner.transform().parent(); parent && WantsPlate(text)) {
        // A plate in the label's own rect, drawn just before it among its siblings.
        GameObject* plate = gameObject().world().createObject(owner.name() + "Plate", parent);
        auto* mine = owner.getComponent<RectTransform>();
        auto* r = plate->addComponent<RectTransform>();
        if (mine) {
            r->anchorMin = mine->anchorMin, r->anchorMax = mine->anchorMax, r->pivot = mine->pivot;
            // The margin makes the plate slightly larger than the words: with fixed anchors, a
            // label of 200 by 30 gets a plate of 212 by 34.
            r->anchoredPosition = mine->anchoredPosition, r->sizeDelta = mine->sizeDelta + glm::vec2(12.0f, 4.0f);
        }
        auto* image = plate->addComponent<Image>();
        image->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.82f);
        image->cornerRadius = 10.0f;
        // The plate is only a backing and must not catch presses meant for what lies under it.
        image->raycastTarget = false;
        plate->transform().setSiblingIndex(owner.transform().siblingIndex());
        c.plate = plate;
    }
    Outline* outline = owner.getComponent<Outline>();
    c.added = outline == nullptr;
    if (!outline) outline = owner.addComponent<Outline>();
    c.outline = outline;
    c.color = outline->effectColor;
    c.distance = outline->effectDistance;
    contrast_.push_back(c);
}

void AccessibilityLook::SetContrast(bool on) {
    std::erase_if(contrast_, [](const Contrast& c) { return !c.text; });
    // New labels are gathered only while contrast is on. The loop below runs either way, since
    // turning it off has to restore the recorded ones.
    if (on) {
        std::unordered_set<const Text*> known;
        for (const Contrast& c : contrast_) known.insert(c.text.get());
        for (const Handle<GameObject>& root : contrastRoots)
            if (GameObject* r = root.get())
                for (Text* t : r->getComponentsInChildren<Text>(true))
                    if (!known.contains(t)) AddContrast(*t);
    }
    for (Contrast& c : contrast_) {
        // activeSelf() is enough here, because plate and label share a parent and a hidden parent
        // hides both. Plates are switched off, not destroyed, so they serve again next time.
        if (GameObject* plate = c.plate.get()) {
            // The plate follows its label in and out of view.
            plate->setActive(on && c.text->gameObject().activeSelf());
        }
        if (Outline* o = c.outline.get()) {
            o->effectColor = on ? glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) : c.color;
            o->effectDistance = on ? glm::vec2(3.0f, 3.0f) : c.distance;
            // Only an outline that was added here is switched off; a label's own outline stays and
            // gets its old colour and distance back.
            if (c.added) o->setEnabled(on);
        }
    }
    appliedContrast = on;
}

void AccessibilityLook::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("contrastRoots", contrastRoots);
    v("lookSeconds", lookSeconds);
    v("appliedScale", appliedScale);
    v("appliedContrast", appliedContrast);
}
