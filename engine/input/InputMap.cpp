/*
 * Keeps the live key and pad bindings as editable copies of the default tables. An action id is
 * resolved through a fixed action list to a pair of slots inside those copies, and rebinding,
 * conflict checks, saving and loading all work on these slots. A rebind first takes the code from
 * rival actions, then writes the slot, then raises the change event, so listeners see the finished
 * state. Loading starts from the defaults and overwrites one action at a time. Labels and prompts
 * turn stored codes into display text.
 */
#include "engine/input/InputMap.h"

#include "engine/input/InputState.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// The bits combine to 3, so an action with this value shares a context with both level and brawl
// actions.
constexpr unsigned kBoth = InputMap::InLevel | InputMap::InBrawl;

std::string upper(std::string s) {
    // The lambda takes unsigned char because toupper is undefined for negative values other than
    // EOF, and a plain char above 127 may be negative.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Keeps empty pieces: "a," gives "a" and an empty part. Even empty text gives one empty part,
// which is why parseEntry can read parts[0] without a size check.
std::vector<std::string_view> split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(by, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "a,b" into two ints; false for anything else.
bool parsePair(std::string_view text, std::array<int, 2>& out) {
    const auto parts = split(text, ',');
    if (parts.size() != 2) return false;
    for (size_t i = 0; i < 2; ++i) {
        const char* end = parts[i].data() + parts[i].size();
        auto [ptr, ec] = std::from_chars(parts[i].data(), end, out[i]);
        // Stopping short of the end counts as failure, so "44x" is refused although from_chars
        // reads 44 from it. The first number may already be in out when the second fails.
        if (ec != std::errc() || ptr != end || parts[i].empty()) return false;
    }
    return true;
}

// An empty slot passes here, unlike in bindKey, because a saved pair may well hold one.
bool keyUsable(int code) { return code == 0 || (code > 0 && code < InputState::kKeyCount && !InputMap::reservedKey(code)); }
bool padUsable(int b) { return b == -1 || (b >= 0 && b < InputState::kPadButtonCount && !InputMap::reservedPadButton(b)); }

std::string pairText(const std::array<int, 2>& p) { return std::to_string(p[0]) + "," + std::to_string(p[1]); }

} // namespace

// Each input must name a row of the default tables, and each action with hasPad a button row:
// bindKey, bindPadButton, serialize and parseEntry dereference the slots without a null check. Ids
// must contain no space or colon, since those separate the saved text.
const std::vector<InputMap::Action>& InputMap::actions() {
    static const std::vector<Action> list = {
        {"MoveUp", "Vertical", +1, kBoth, false},
        {"MoveDown", "Vertical", -1, kBoth, false},
        {"MoveLeft", "Horizontal", -1, kBoth, false},
        {"MoveRight", "Horizontal", +1, kBoth, false},
        {"Jump", "Jump", 0, InLevel, true},
        {"Attack", "Attack", 0, InLevel, true},
        {"Jetpack", "Jetpack", 0, InLevel, true},
        {"Boost", "Boost", 0, InLevel, true},
        {"Vanish", "Vanish", 0, InLevel, true},
        {"Fire1", "Fire1", 0, InBrawl, true},
        {"Fire3", "Fire3", 0, InBrawl, true},
    };
    return list;
}

const InputMap::Action* InputMap::findAction(std::string_view id) {
    for (const Action& a : actions())
        if (a.id == id) return &a;
    return nullptr;
}

InputMap& InputMap::current() {
    static InputMap map;
    return map;
}

InputMap::InputMap() : axes_(defaultAxisBindings()), buttons_(defaultButtonBindings()) {}

// The pointer leads into axes_ or buttons_ itself, so writing through the non-const overload
// changes the live binding. For an axis the sign of axisSide picks the pair: MoveDown (-1) gets
// the negative keys of "Vertical", MoveUp (+1) the positive ones.
const std::array<int, 2>* InputMap::keySlots(const Action& action) const {
    if (action.axisSide != 0) {
        for (const AxisBinding& a : axes_)
            if (a.name == action.input) return action.axisSide < 0 ? &a.negativeKeys : &a.positiveKeys;
        return nullptr;
    }
    for (const ButtonBinding& b : buttons_)
        if (b.name == action.input) return &b.keys;
    return nullptr;
}

const std::array<int, 2>* InputMap::padSlots(const Action& action) const {
    if (!action.hasPad) return nullptr;
    for (const ButtonBinding& b : buttons_)
        if (b.name == action.input) return &b.padButtons;
    return nullptr;
}

std::array<int, 2>* InputMap::keySlots(const Action& action) {
    // as_const selects the const overload; without it this would call itself forever. Casting the
    // const away is valid because this object is not const here.
    return const_cast<std::array<int, 2>*>(std::as_const(*this).keySlots(action));
}

std::array<int, 2>* InputMap::padSlots(const Action& action) {
    return const_cast<std::array<int, 2>*>(std::as_const(*this).padSlots(action));
}

std::array<int, 2> InputMap::keys(std::string_view id) const {
    const Action* a = findAction(id);
    const auto* slots = a ? keySlots(*a) : nullptr;
    return slots ? *slots : std::array<int, 2>{0, 0};
}

std::array<int, 2> InputMap::padButtons(std::string_view id) const {
    const Action* a = findAction(id);
    const auto* slots = a ? padSlots(*a) : nullptr;
    return slots ? *slots : std::array<int, 2>{-1, -1};
}

// Empties matching slots with `none` (0 for keys, -1 for pads) and returns the ids that lost
// something. Inputs outside actions(), such as Submit or Fire2, are not searched and keep their
// codes.
std::vector<std::string> InputMap::takeFromOthers(const Action& action, int code, bool pad, int none) {
    std::vector<std::string> took;
    for (const Action& other : actions()) {
        // Shared bits decide: Boost (1) and Fire3 (2) may both keep left shift since 1 & 2 is 0,
        // while binding it to MoveUp (3) takes it from both.
        if (other.id == action.id || (other.contexts & action.contexts) == 0) continue;
        auto* slots = pad ? padSlots(other) : keySlots(other);
        if (!slots) continue;
        bool lost = false;
        for (int& s : *slots)
            if (s == code) {
                s = none;
                lost = true;
            }
        // Reported once even if both slots held the code.
        if (lost) took.emplace_back(other.id);
    }
    return took;
}

InputMap::Rebind InputMap::bindKey(std::string_view id, int scancode) {
    Rebind r;
    const Action* action = findAction(id);
    if (!action) {
        r.problem = "no action named \"" + std::string(id) + "\"";
        return r;
    }
    // Refusing before takeFromOthers leaves every binding untouched and raises no event.
    if (scancode <= 0 || scancode >= InputState::kKeyCount || reservedKey(scancode)) {
        r.problem = keyLabel(scancode) + " is kept for the menus";
        return r;
    }
    r.tookFrom = takeFromOthers(*action, scancode, false, 0);
    auto& slots = *keySlots(*action);
    // takeFromOthers skips the action itself, so a code in its own second slot is cleared here to
    // avoid holding it twice. With slots 26,82, binding 82 gives 82,0; the old first key is
    // dropped, not moved.
    if (slots[1] == scancode) slots[1] = 0;
    slots[0] = scancode;
    r.ok = true;
    changed_.raise();
    return r;
}

InputMap::Rebind InputMap::bindPadButton(std::string_view id, int button) {
    Rebind r;
    const Action* action = findAction(id);
    // Movement actions have no pad slots, so they are refused just like an unknown id.
    if (!action || !action->hasPad) {
        r.problem = "no pad action named \"" + std::string(id) + "\"";
        return r;
    }
    if (button < 0 || button >= InputState::kPadButtonCount || reservedPadButton(button)) {
        r.problem = padLabel(button) + " is kept for the menus";
        return r;
    }
    r.tookFrom = takeFromOthers(*action, button, true, -1);
    auto& slots = *padSlots(*action);
    if (slots[1] == button) slots[1] = -1;
    slots[0] = button;
    r.ok = true;
    changed_.raise();
    return r;
}

// Rebinding removes clashes as it goes, but parse writes pairs as they stand, so loaded text can
// leave some for this to find.
std::vector<std::string> InputMap::conflicts(std::string_view id) const {
    std::vector<std::string> out;
    const Action* action = findAction(id);
    if (!action) return out;
    auto shares = [](const std::array<int, 2>* a, const std::array<int, 2>* b, int none) {
        if (!a || !b) return false;
        for (int x : *a)
            if (x != none && std::find(b->begin(), b->end(), x) != b->end()) return true;
        return false;
    };
    for (const Action& other : actions()) {
        if (other.id == action->id || (other.contexts & action->contexts) == 0) continue;
        if (shares(keySlots(*action), keySlots(other), 0) || shares(padSlots(*action), padSlots(other), -1))
            out.emplace_back(other.id);
    }
    return out;
}

void InputMap::resetToDefaults() {
    axes_ = defaultAxisBindings();
    buttons_ = defaultButtonBindings();
    changed_.raise();
}

// Comparing by index works because only slots inside the rows are ever changed; the copies keep
// the defaults' size and order.
bool InputMap::isDefault() const {
    const auto& da = defaultAxisBindings();
    const auto& db = defaultButtonBindings();
    for (size_t i = 0; i < axes_.size(); ++i)
        if (axes_[i].negativeKeys != da[i].negativeKeys || axes_[i].positiveKeys != da[i].positiveKeys) return false;
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].keys != db[i].keys || buttons_[i].padButtons != db[i].padButtons) return false;
    return true;
}

std::string InputMap::serialize() const {
    std::string out = "v1";
    for (const Action& a : actions()) {
        out += " " + std::string(a.id) + ":" + pairText(*keySlots(a));
        if (const auto* pads = padSlots(a)) out += ":" + pairText(*pads);
    }
    return out;
}

// Reads into local pairs and writes the slots only once everything has passed, so a broken entry
// cannot leave an action half changed.
bool InputMap::parseEntry(std::string_view entry, std::string& problem) {
    const auto parts = split(entry, ':');
    const Action* action = findAction(parts[0]);
    if (!action) {
        problem = "unknown action \"" + std::string(parts[0]) + "\"";
        return false;
    }
    std::array<int, 2> keys{}, pads{-1, -1};
    // The part count is tested first, which guards the reads of parts[1] and parts[2]:
    // "Jump:44,0:0,-1" needs three parts, "MoveUp:26,82" two.
    const bool shapeOk = parts.size() == (action->hasPad ? 3u : 2u) && parsePair(parts[1], keys) &&
                         (!action->hasPad || parsePair(parts[2], pads));
    if (!shapeOk || !keyUsable(keys[0]) || !keyUsable(keys[1]) || !padUsable(pads[0]) || !padUsable(pads[1])) {
        problem = "broken binding \"" + std::string(entry) + "\"";
        return false;
    }
    *keySlots(*action) = keys;
    if (auto* slots = padSlots(*action)) *slots = pads;
    return true;
}

std::vector<std::string> InputMap::parse(std::string_view text) {
    // Starting from the defaults means actions absent from the text get their shipped bindings,
    // and unreadable text acts as a reset.
    axes_ = defaultAxisBindings();
    buttons_ = defaultButtonBindings();
    std::vector<std::string> problems;
    std::vector<std::string_view> tokens;
    for (std::string_view t : split(text, ' '))
        if (!t.empty()) tokens.push_back(t);
    if (tokens.empty() || tokens[0] != "v1") {
        problems.push_back("not a list of bindings");
    } else {
        for (size_t i = 1; i < tokens.size(); ++i) {
            std::string problem;
            if (!parseEntry(tokens[i], problem)) problems.push_back(problem);
        }
    }
    // Raised once after all entries, and also when problems were found, since the reset above may
    // have changed bindings.
    changed_.raise();
    return problems;
}

bool InputMap::reservedKey(int scancode) { return scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_F11; }

bool InputMap::reservedPadButton(int button) {
    return button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_START ||
           button == SDL_CONTROLLER_BUTTON_GUIDE;
}

std::string InputMap::keyLabel(int scancode) {
    if (scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return "—";
    const auto code = static_cast<SDL_Scancode>(scancode);
    switch (code) {
    // Short forms: the labels also sit on the small action buttons.
    case SDL_SCANCODE_LSHIFT: return "L-SHIFT";
    case SDL_SCANCODE_RSHIFT: return "R-SHIFT";
    case SDL_SCANCODE_LCTRL: return "L-CTRL";
    case SDL_SCANCODE_RCTRL: return "R-CTRL";
    case SDL_SCANCODE_LALT: return "L-ALT";
    case SDL_SCANCODE_RALT: return "R-ALT";
    default: break;
    }
    // The layout's name for the key at this place (a French keyboard's W place says Z); without a
    // keymap (no window yet) SDL names the place as on a US keyboard.
    const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(code));
    if (!name || !*name) name = SDL_GetScancodeName(code);
    // The number keeps a key that SDL has no name for distinguishable from an empty slot.
    if (!name || !*name) return "KEY " + std::to_string(scancode);
    return upper(name);
}

std::string InputMap::padLabel(int button) {
    static const char* const labels[] = {"A",  "B",  "X",  "Y",  "BACK", "GUIDE", "START", "L3",
                                         "R3", "LB", "RB", "D-PAD UP", "D-PAD DOWN", "D-PAD LEFT",
                                         "D-PAD RIGHT", "MISC", "PADDLE 1", "PADDLE 2", "PADDLE 3",
                                         "PADDLE 4", "TOUCHPAD"};
    // This checks only the number of labels; their order must follow SDL_GameControllerButton,
    // because the button value is the index.
    static_assert(std::size(labels) == InputState::kPadButtonCount, "one label a pad button");
    if (button < 0 || button >= InputState::kPadButtonCount) return "—";
    return labels[button];
}

std::string InputMap::keyPrompt(std::string_view id) const {
    for (int k : keys(id))
        if (k > 0) {
            // A prompt names the modifier, not its side: the icons are small and either side is near.
            const std::string label = keyLabel(k);
            // The prefix test includes the dash, so "L-SHIFT" becomes "SHIFT" while the plain L
            // key stays "L".
            if (label.rfind("L-", 0) == 0 || label.rfind("R-", 0) == 0) return label.substr(2);
            return label;
        }
    return "—";
}

std::string InputMap::padPrompt(std::string_view id) const {
    for (int b : padButtons(id))
        if (b >= 0) return padLabel(b);
    return "—";
}

} // namespace engine
