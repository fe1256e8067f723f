#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/FocusRules.h"
#include "engine/ui/UiRect.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Button;
class Component;
class FocusScope;
class GameObject;
class Selectable;
class UiSystem;

/// What keyboard and gamepad focus can reach at one moment: the selectables of the topmost screen
/// that holds any the pointer could click (usable, visible, not covered), and that screen.
struct FocusView {
    GameObject* screen = nullptr;
    FocusScope* scope = nullptr; ///< the screen's FocusScope, if it has one
    UiRect screenRect;
    std::vector<Selectable*> selectables; ///< valid until the tree changes
    std::vector<UiRect> rects;            ///< window pixels, one per selectable

    int indexOf(const Selectable* s) const;
    bool empty() const { return selectables.empty(); }
};

/// Keyboard and gamepad focus over a UiSystem's screens: arrows, the d-pad and the left stick move it
/// to the nearest selectable that way, Tab and Shift+Tab in reading order; Return, Space or A press
/// it as a click does; Escape, B or Start press the screen's back button. Sliders take left and right
/// while focused, text fields take typing (Return ends it). A screen that opens starts on its
/// FocusScope's first selectable; one uncovered again gets back the focus it had. The ring shows from
/// the first key or pad press until the pointer is used. Acting on a key claims its shortcut names
/// for the frame, so a button's own shortcut for the same key does not fire as well.
class FocusNavigator {
  public:
    static constexpr float kRepeatDelay = 0.4f;    ///< seconds a direction is held before it repeats
    static constexpr float kRepeatPeriod = 0.12f;  ///< seconds between repeats
    static constexpr float kStickThreshold = 0.5f; ///< stick deflection that counts as a direction

    explicit FocusNavigator(UiSystem& ui);

    /// Step 1 of each frame: reads the keys and pads and acts; lays the UI out only when one was used.
    void update(float unscaledDt);
    /// After a drawn layout while the ring shows: follows screens that open, close or cover each other.
    void refresh();
    /// The pointer was used: the ring hides. The focus stays where the keys left it, so Return does
    /// not press whatever the mouse clicked last.
    void pointerUsed();
    /// A text field's edit was ended by Return (back = false) or Escape (true) as the key arrived.
    void fieldEndedByKey(bool back) { fieldEnded_ = back ? 2 : 1; }
    /// A selectable stops (inactive, disabled, destroyed): it holds the focus no more.
    void forget(const Component& selectable);

    Selectable* focused() const;
    /// The ring shows (keys or pad in use).
    bool visible() const { return visible_; }
    /// The ring is drawn this frame: it shows and the focus is on the topmost screen.
    bool drawn() const { return visible_ && inView_; }

  private:
    struct Repeat {
        bool held = false;
        float heldFor = 0.0f;
        float nextAt = 0.0f;
        /// True when the direction fires this frame: on its press, then after the delay at the period.
        bool step(bool pressed, bool holding, float dt);
    };
    struct Intent {
        std::optional<FocusDirection> move;
        int tab = 0;         // +1 forward, -1 back
        bool submit = false; // Return, keypad Enter, A
        bool space = false;
        bool back = false;
        bool any() const { return move || tab != 0 || submit || space || back; }
    };

    Intent read(float dt);
    /// Keeps the focus if the view holds it, else picks the screen's: what it had when covered, its
    /// first selectable, or the one nearest its middle. A text field picked so starts taking typing.
    void resolve(const FocusView& view);
    void moveTo(Selectable* next);
    /// Puts the focus on `next`; a text field starts taking typing.
    void take(Selectable& next);
    void press(Selectable& target);
    bool stepSlider(Selectable& target, FocusDirection direction);
    Button* backButton(const FocusView& view) const;
    void claim(const std::vector<std::string>& names);

    UiSystem& ui_;
    Handle<Component> focus_;
    struct Remembered {
        Handle<GameObject> screen;
        Handle<Component> selectable;
    };
    std::vector<Remembered> remembered_; // the focus of screens covered by another
    std::array<Repeat, 4> directions_{};
    Repeat tab_;
    int fieldEnded_ = 0; // 1 Return, 2 Escape ended an edit since the last update
    bool visible_ = false;
    bool inView_ = false;
};

} // namespace engine
