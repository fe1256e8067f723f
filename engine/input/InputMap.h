#pragma once

#include "engine/core/Event.h"
#include "engine/input/InputBindings.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The bindings the input state reads, as the player has them now: a copy of the shipped tables that
/// the player may remap action by action, with conflict checks and a text form for the save store.
/// Each remappable action has two key slots and (for buttons) two gamepad slots; a rebind sets the
/// first slot, the second keeps its shipped extra (the arrows, right shift…) until that is taken.
/// The menus' Submit and Cancel, the mouse buttons and the sticks stay fixed so that nobody can
/// remap themselves out of the menus.
class InputMap {
public:
    /// When an action is read: two actions conflict only if they can be read at the same time.
    enum Context : unsigned { InLevel = 1u, InBrawl = 2u };

    /// One action the player can rebind: a named button, or one side of a named key axis.
    struct Action {
        std::string_view id;    ///< "Jump", "MoveUp"… (also the {Name} prompts use)
        std::string_view input; ///< the button or axis it feeds
        int axisSide = 0;       ///< 0 a button; -1/+1 the axis's negative or positive keys
        unsigned contexts = InLevel;
        bool hasPad = true;     ///< key axes keep to the sticks on a pad
    };

    /// Outcome of a rebind: `ok` false with `problem` for a key the game keeps to itself.
    struct Rebind {
        bool ok = false;
        std::string problem;
        std::vector<std::string> tookFrom; ///< actions that lost the key or button to this one
    };

    /// The actions in the order the controls screen lists them.
    static const std::vector<Action>& actions();
    /// The action with `id`, or null.
    static const Action* findAction(std::string_view id);
    /// The process-wide map that the input state reads.
    static InputMap& current();

    /// A map holding the shipped bindings.
    InputMap();
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    const std::vector<AxisBinding>& axes() const { return axes_; }
    const std::vector<ButtonBinding>& buttons() const { return buttons_; }

    /// The scancodes of `id`'s two key slots (0 = none); {0, 0} for an unknown id.
    std::array<int, 2> keys(std::string_view id) const;
    /// The SDL_GameControllerButtons of `id`'s two pad slots (-1 = none).
    std::array<int, 2> padButtons(std::string_view id) const;

    /// Binds `scancode` to `id`'s first key slot; any other action read at the same time loses it.
    Rebind bindKey(std::string_view id, int scancode);
    /// The same for a gamepad button.
    Rebind bindPadButton(std::string_view id, int button);
    /// Other actions read at the same time as `id` that share one of its keys or pad buttons.
    std::vector<std::string> conflicts(std::string_view id) const;
    /// Back to the shipped bindings.
    void resetToDefaults();
    bool isDefault() const;

    /// One line, "v1 MoveUp:26,82 Jump:44,0:0,-1 …": every action's key slots and pad slots.
    std::string serialize() const;
    /// Takes the bindings of `text` (from serialize). Every entry that is broken, unknown or binds a
    /// reserved key leaves its action at the default; the problems found are returned (none: all read).
    std::vector<std::string> parse(std::string_view text);

    /// Raised after every change (rebind, reset, parse) so prompts can rename their keys.
    Event<>& changed() { return changed_; }

    /// Keys the game keeps: Escape (back, pause, cancelling a capture) and F11 (full screen).
    static bool reservedKey(int scancode);
    /// Pad buttons the game keeps: B and Start (back, pause), the guide button.
    static bool reservedPadButton(int button);
    /// A key's name on the player's keyboard layout, in capitals ("SPACE", "L-SHIFT", "Z"…).
    static std::string keyLabel(int scancode);
    /// A pad button's name as printed on the pad ("A", "RB", "START"…).
    static std::string padLabel(int button);
    /// The label of `id`'s first bound key for prompts, a modifier without its side ("SHIFT"); "—"
    /// when it has none.
    std::string keyPrompt(std::string_view id) const;
    /// The label of `id`'s first bound pad button; "—" when none.
    std::string padPrompt(std::string_view id) const;

private:
    std::array<int, 2>* keySlots(const Action& action);
    std::array<int, 2>* padSlots(const Action& action);
    const std::array<int, 2>* keySlots(const Action& action) const;
    const std::array<int, 2>* padSlots(const Action& action) const;
    /// Takes `code` out of every other action sharing a context with `action` (keys or pads).
    std::vector<std::string> takeFromOthers(const Action& action, int code, bool pad, int none);
    bool parseEntry(std::string_view entry, std::string& problem);

    std::vector<AxisBinding> axes_;
    std::vector<ButtonBinding> buttons_;
    Event<> changed_;
};

} // namespace engine
