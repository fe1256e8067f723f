/*
 * Works out which of four states a control shows and fades its graphic's tint toward that state's
 * colour. The pointer callbacks only edit two lists of pointer ids, inside and down;
 * updateTransition, called by UiSystem in a drawing pass, reads them through stateFor and sets the
 * tint. A press that starts and ends between two such passes is therefore never seen as a colour.
 * When the control stops being live, the lists and the fade are reset, so it starts afresh.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

template <> struct EnumNames<Selectable::Transition> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"None", "ColorTint"};
};

namespace {

bool has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
void add(std::vector<int>& ids, int id) {
    if (!has(ids, id)) ids.push_back(id);
}
void remove(std::vector<int>& ids, int id) {
    std::erase(ids, id);
}

} // namespace

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && UiSystem::groupsAllowInteraction(gameObject());
}

// Needs the same id in both lists: touch 0 down and touch 1 merely inside gives false. The down id
// stays until onPointerUp, so sliding off the control drops the pressed look and sliding back
// restores it.
bool Selectable::isPressed() const {
    for (int id : pointersDown_)
        if (has(pointersInside_, id)) return true;
    return false;
}

Selectable::State Selectable::currentState() const {
    return stateFor(UiSystem::groupsAllowInteraction(gameObject()));
}

// Takes the groups' answer as an argument because the layout has already combined the groups on
// its way down; currentState has to walk the parents for it.
Selectable::State Selectable::stateFor(bool groupsAllow) const {
    if (!interactable || !groupsAllow || !isActiveAndEnabled()) return State::Disabled;
    if (isPressed()) return State::Pressed;
    if (!pointersInside_.empty() || focusShown_) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::resolvedTarget() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return gameObject().getComponent<Graphic>();
}

glm::vec4 Selectable::stateColor(State state) const {
    glm::vec4 c = normalColor;
    if (state == State::Highlighted) c = highlightedColor;
    if (state == State::Pressed) c = pressedColor;
    if (state == State::Disabled) c = disabledColor;
    return c * colorMultiplier;
}

void Selectable::updateTransition(float dt, bool groupsAllow) {
    Graphic* target = resolvedTarget();
    // Without the reset to white the former graphic would keep its last tint. Clearing
    // tintStarted_ makes the new one snap to its colour instead of fading.
    if (tinted_.get() != target) {
        if (Graphic* old = tinted_.get()) old->setTint(glm::vec4(1.0f));
        tinted_ = target;
        tintStarted_ = false;
    }
    if (transition == Transition::None) {
        tint_ = glm::vec4(1.0f);
        if (target) target->setTint(tint_);
        return;
    }
    const State state = stateFor(groupsAllow);
    const glm::vec4 goal = stateColor(state);
    if (!tintStarted_ || fadeDuration <= 0.0f) {
        tint_ = goal;
        shownState_ = state;
        fadeElapsed_ = fadeDuration;
        tintStarted_ = true;
    } else {
        if (state != shownState_) {
            // Starts from the tint on screen, not the old state's colour, so a change in mid-fade
            // does not jump. With fadeDuration 0.1 and dt 0.02, going from 1.0 to 0.72 first shows
            // 1.0 - 0.2 * 0.28 = 0.944.
            fadeFrom_ = tint_;
            fadeElapsed_ = 0.0f;
            shownState_ = state;
        }
        fadeElapsed_ = std::min(fadeElapsed_ + std::max(dt, 0.0f), fadeDuration);
        tint_ = glm::mix(fadeFrom_, goal, fadeElapsed_ / fadeDuration);
    }
    if (target) target->setTint(tint_);
}

void Selectable::onPointerEnter(const PointerEvent& e) {
    add(pointersInside_, e.pointerId);
}
void Selectable::onPointerExit(const PointerEvent& e) {
    remove(pointersInside_, e.pointerId);
}
void Selectable::onPointerDown(const PointerEvent& e) {
    add(pointersDown_, e.pointerId);
}
void Selectable::onPointerUp(const PointerEvent& e) {
    remove(pointersDown_, e.pointerId);
}

void Selectable::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("interactable", interactable);
    v("navigable", navigable);
    v("transition", transition);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
    v("fadeDuration", fadeDuration);
}

void Selectable::onLiveChanged(bool live) {
    if (!live) {
        // A control that stops shows nothing of its last state: its graphic goes back to plain.
        if (Graphic* g = tinted_.get()) g->setTint(glm::vec4(1.0f));
        tinted_.reset();
        tintStarted_ = false;
        tint_ = glm::vec4(1.0f);
        pointersInside_.clear();
        pointersDown_.clear();
        focusShown_ = false;
    }
    UiSystem::componentLive(*this, live);
}

} // namespace engine
