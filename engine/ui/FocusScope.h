#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace engine {

class Button;
class Selectable;

/// Marks one screen of UI for keyboard and gamepad focus (a menu, a panel, a dialog) and says how it
/// is used. Without one, each child of a root canvas is a screen of its own and works as well: the
/// focus starts on the selectable nearest its middle and Escape presses a button named "…BackButton"
/// or "…CloseButton". The focus lives in the topmost screen with a selectable the pointer could
/// click, screens half the window or more (and those with a FocusScope) before smaller ones such as
/// an ad banner.
class FocusScope : public Behaviour {
  public:
    /// Where the focus starts when the screen opens (empty: the selectable nearest its middle).
    Handle<Selectable> firstSelected;
    /// What Escape, gamepad B and Start press (empty: the back or close button by its name, if any).
    Handle<Button> backButton;
    /// False: the screen's selectables take no focus and its keys stay the game's (the HUD while
    /// playing, whose arrows run the character); screens below it may still hold the focus.
    bool navigable = true;

    void visitFields(FieldVisitor& v) override;
    void onLiveChanged(bool live) override;
};

} // namespace engine
