#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerHandler.h"

#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Graphic;

/// The base of every control (Button, Slider, InputField): the interactable flag and the colour-tint
/// transition that shows normal, highlighted (hover or keyboard focus), pressed and disabled on its
/// target graphic.
class Selectable : public Behaviour, public PointerHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    /// False: the pointer and touch may press it, but keyboard and pad focus never land on it (an ad's
    /// picture: a stray A must not count as a click on an advertisement).
    bool navigable = true;
    Transition transition = Transition::ColorTint;
    Handle<Graphic> targetGraphic; ///< empty: the first Image or Text on this object
    // Multiplied into the target's colour. Above 1 brightens (the result is clamped).
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlightedColor{1.1f, 1.1f, 1.1f, 1.0f};
    glm::vec4 pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
    glm::vec4 disabledColor{0.58f, 0.58f, 0.58f, 0.6f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f; ///< seconds of real time between two states' colours

    /// Interactable itself, active and enabled, and allowed by every CanvasGroup above it.
    bool isInteractable() const;
    /// Turns the control on or off (off shows the disabled colour).
    void setInteractable(bool value) { interactable = value; }
    /// What the control shows now (Disabled before anything else).
    State currentState() const;
    /// The graphic the transition tints: targetGraphic, else the first Graphic on this object.
    Graphic* resolvedTarget() const;
    /// The tint the transition is at now (white before the first frame).
    const glm::vec4& currentTint() const { return tint_; }

    void onPointerEnter(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;

  protected:
    /// True while at least one pointer that went down on the control is over it.
    bool isPressed() const;

  private:
    friend class UiSystem;
    /// Moves the tint toward the state's colour by `dt` real seconds and applies it; `groupsAllow` is
    /// the CanvasGroups' say as the layout found it.
    void updateTransition(float dt, bool groupsAllow);
    State stateFor(bool groupsAllow) const;
    glm::vec4 stateColor(State state) const;

    std::vector<int> pointersInside_;
    std::vector<int> pointersDown_;
    glm::vec4 tint_{1.0f};
    glm::vec4 fadeFrom_{1.0f};
    State shownState_ = State::Normal;
    float fadeElapsed_ = 0.0f;
    bool tintStarted_ = false;
    bool focusShown_ = false; // the keyboard focus ring is on it: it shows as highlighted
    Handle<Graphic> tinted_; // the graphic our tint went to, reset to white when we stop
};

} // namespace engine
