/*
 * Turns held keys, pad buttons and the stick into one intent per frame and applies it to the
 * selectables of the topmost screen. update() reads the input, lays out the UI, takes a fresh
 * FocusView, lets resolve() settle the focus inside that view, and only then handles back, press,
 * Tab or a direction, in that order of precedence. Views hold raw pointers and are used at once;
 * what outlives a frame, the focus and the remembered focus of covered screens, is kept in
 * handles. Keys acted on are claimed before their effect runs.
 */
#include "engine/ui/FocusNavigator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace engine {
namespace {

constexpr int kKeyboardPointer = -2; // the id a key press carries as a click
// Both arrays are indexed by the value of FocusDirection, so their order must match that enum.
constexpr const char* kArrowKeys[4] = {"up", "down", "left", "right"};
constexpr const char* kPadDirections[4] = {"dpad up", "dpad down", "dpad left", "dpad right"};

// Every shortcut name a press or a back key may also stand for on some button.
const std::vector<std::string> kPressNames = {"button:Submit", "button:Jump", "button:Fire1",
                                              "key:return",    "key:enter",   "key:space"};
const std::vector<std::string> kBackNames = {"button:Cancel", "key:escape"};

// Compares the tail without regard to case: "PauseBACKBUTTON" ends with "BackButton", while a name
// shorter than the tail never matches.
bool endsWith(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

bool horizontal(FocusDirection d) { return d == FocusDirection::Left || d == FocusDirection::Right; }

} // namespace

int FocusView::indexOf(const Selectable* s) const {
    auto it = std::find(selectables.begin(), selectables.end(), s);
    return it == selectables.end() ? -1 : static_cast<int>(it - selectables.begin());
}

FocusNavigator::FocusNavigator(UiSystem& ui) : ui_(ui) {}

Selectable* FocusNavigator::focused() const { return static_cast<Selectable*>(focus_.get()); }

// A steady hold fires at 0 s, then at about 0.4, 0.52 and 0.64 s. The stick gives no press event,
// so holding without held counts as the press. nextAt advances by the period instead of restarting
// from heldFor, so a late frame does not shift later repeats; one call fires at most once.
bool FocusNavigator::Repeat::step(bool pressed, bool holding, float dt) {
    if (pressed || (holding && !held)) {
        held = holding || pressed;
        heldFor = 0.0f;
        nextAt = kRepeatDelay;
        return true;
    }
    if (!holding) {
        held = false;
        return false;
    }
    heldFor += dt;
    if (heldFor < nextAt) return false;
    nextAt += kRepeatPeriod;
    return true;
}

FocusNavigator::Intent FocusNavigator::read(float dt) {
    Intent in;
    const glm::vec2 stick = Input::getPadStick("left");
    const bool stickOut = std::max(std::abs(stick.x), std::abs(stick.y)) >= kStickThreshold;
    // Most frames nothing is held at all: no need to ask for each key by name.
    if (!stickOut && !Input::anyKey() && !Input::anyKeyDown()) {
        // Releasing every direction here makes the next lean or press fire at once instead of
        // continuing an old delay.
        for (Repeat& r : directions_) r.held = false;
        tab_.held = false;
        return in;
    }
    // The stick points where it leans most.
    std::optional<FocusDirection> stickWay;
    if (stickOut)
        stickWay = std::abs(stick.x) > std::abs(stick.y) ? (stick.x > 0 ? FocusDirection::Right : FocusDirection::Left)
                                                         : (stick.y > 0 ? FocusDirection::Up : FocusDirection::Down);
    for (int d = 0; d < 4; ++d) {
        const auto way = static_cast<FocusDirection>(d);
        const bool pressed = Input::getKeyDown(kArrowKeys[d]) || Input::getPadButtonDown(kPadDirections[d]);
        const bool holding = Input::getKey(kArrowKeys[d]) || Input::getPadButton(kPadDirections[d]) || stickWay == way;
        // step() runs before the test of in.move, so each direction's timer advances even when an
        // earlier one has already fired. With two firing together, the lower enum value wins.
        if (directions_[static_cast<size_t>(d)].step(pressed, holding, dt) && !in.move) in.move = way;
    }
    if (tab_.step(Input::getKeyDown("tab"), Input::getKey("tab"), dt))
        in.tab = Input::getKey("left shift") || Input::getKey("right shift") ? -1 : 1;
    in.submit = Input::getButtonDown("Submit");
    in.space = Input::getKeyDown("space");
    in.back = Input::getButtonDown("Cancel");
    return in;
}

void FocusNavigator::update(float unscaledDt) {
    const Intent in = read(unscaledDt);
    // Taken and cleared before the early return, so an edit that ended in this frame cannot
    // swallow a key pressed in a later one.
    const int fieldEnded = std::exchange(fieldEnded_, 0);
    if (!in.any()) return;
    const bool wasVisible = visible_;
    visible_ = true;

    ui_.layout();
    const FocusView view = ui_.focusView();
    inView_ = !view.empty();
    if (view.empty()) return; // no screen takes the focus: the keys stay the game's
    // Must precede the actions below: they index the view by the focused selectable, which may
    // have gone or been covered since the last frame.
    resolve(view);
    Selectable* current = focused();
    if (!current) return;
    InputField* editing = ui_.focusedInputField();
    const bool typing = editing && editing == current;

    // The key that ended an edit as it arrived does no more; Return still reaches the screen's own
    // shortcut (the profile box saves).
    if (fieldEnded != 0) {
        // Without this claim, the Escape that ended the edit could also click a button whose
        // shortcut is Cancel.
        if (in.back) claim(kBackNames);
        return;
    }
    if (in.back) {
        if (typing) {
            // The first back press only ends the typing; it takes another to reach the screen's
            // back button.
            ui_.setFocus(nullptr);
            claim(kBackNames);
        } else if (Button* back = backButton(view)) {
            // Claimed only when a back button was found; otherwise the names stay free for a
            // button with its own Cancel shortcut.
            claim(kBackNames);
            back->click();
        }
        return;
    }
    if (in.submit || in.space) {
        if (typing) {
            if (in.submit) ui_.setFocus(nullptr); // Return ends typing and, unclaimed, saves as above
            return;                               // a space is typed
        }
        claim(kPressNames);
        press(*current);
        return;
    }
    // The first move after the pointer was used shows where the focus is before moving it.
    if (!wasVisible) return;
    if (in.tab != 0) {
        claim({"key:tab"});
        const std::vector<int> order = focusrules::readingOrder(view.rects);
        const auto at = std::find(order.begin(), order.end(), view.indexOf(current));
        const int n = static_cast<int>(order.size());
        const int i = at == order.end() ? 0 : static_cast<int>(at - order.begin());
        // Adding n keeps the remainder from going negative: Shift+Tab on the first of 5 gives (0 -
        // 1 + 5) % 5 = 4, the last one.
        moveTo(view.selectables[static_cast<size_t>(order[static_cast<size_t>((i + in.tab + n) % n)])]);
        return;
    }
    if (in.move) {
        const FocusDirection way = *in.move;
        if (typing && horizontal(way)) return; // left and right belong to the text being typed
        claim({std::string("key:") + kArrowKeys[static_cast<int>(way)]});
        // A slider that takes the step ends the move here, even at the end of its range, so the
        // focus leaves it only along the other axis.
        if (stepSlider(*current, way)) return;
        const int next = focusrules::nearestInDirection(view.rects, view.indexOf(current), way);
        if (next >= 0) moveTo(view.selectables[static_cast<size_t>(next)]);
    }
}

void FocusNavigator::refresh() {
    if (!visible_) return;
    const FocusView view = ui_.focusView();
    inView_ = !view.empty();
    if (inView_) resolve(view);
}

void FocusNavigator::pointerUsed() { visible_ = false; }

void FocusNavigator::forget(const Component& selectable) {
    if (focus_.get() == &selectable) focus_.reset();
    // Also sweeps out entries whose screen or selectable has died, so the list does not gather
    // dead handles.
    std::erase_if(remembered_, [&](const Remembered& r) {
        return r.selectable.get() == &selectable || !r.selectable.get() || !r.screen.get();
    });
}

// Needs a view that is not empty, since the last resort indexes into it; both callers check this
// first.
void FocusNavigator::resolve(const FocusView& view) {
    Selectable* current = focused();
    if (current && view.indexOf(current) >= 0) return;
    // Covered by another screen rather than gone: the screen gets it back once uncovered.
    if (current)
        if (GameObject* screen = ui_.focusScreenOf(*current); screen && screen != view.screen) {
            // Keeps one entry per screen, the latest focus replacing the older.
            std::erase_if(remembered_, [&](const Remembered& r) { return r.screen.get() == screen; });
            remembered_.push_back({Handle<GameObject>(screen), Handle<Component>(current)});
        }
    Selectable* next = nullptr;
    for (auto it = remembered_.begin(); it != remembered_.end(); ++it)
        if (it->screen.get() == view.screen) {
            auto* s = static_cast<Selectable*>(it->selectable.get());
            // The selectable is read before the erase invalidates the iterator. The entry is spent
            // even if its selectable is no longer reachable, and the choice then falls to the
            // scope.
            remembered_.erase(it);
            if (s && view.indexOf(s) >= 0) next = s;
            break;
        }
    if (!next && view.scope) {
        // A first selectable that is on the screen but unreachable, such as a disabled one, is
        // passed over silently; only one outside the screen's subtree is warned about.
        Selectable* first = view.scope->firstSelected.get();
        if (first && view.indexOf(first) >= 0)
            next = first;
        else if (first && !first->gameObject().transform().isChildOf(view.screen->transform()))
            Log::warningOnce("focus-first:" + view.screen->path(),
                             "UI: the first selectable of " + view.screen->path() + " (" + first->gameObject().path() +
                                 ") is not on that screen");
    }
    if (!next)
        next = view.selectables[static_cast<size_t>(focusrules::nearestTo(view.rects, view.screenRect.center()))];
    take(*next);
}

void FocusNavigator::moveTo(Selectable* next) {
    Selectable* current = focused();
    if (!next || next == current) return;
    // Has to come before take(), which may start an edit in the next field that this call would
    // otherwise end.
    if (current && ui_.focusedInputField() == current) ui_.setFocus(nullptr); // leaving ends the edit
    take(*next);
}

void FocusNavigator::take(Selectable& next) {
    focus_ = Handle<Component>(&next);
    // Traced at debug level: a scenario can follow the focus through "expect log".
    Log::debug("UI: focus on " + next.gameObject().path());
    if (auto* field = dynamic_cast<InputField*>(&next)) field->activateInputField();
}

void FocusNavigator::press(Selectable& target) {
    if (auto* field = dynamic_cast<InputField*>(&target)) {
        field->activateInputField();
        return;
    }
    if (dynamic_cast<Slider*>(&target)) return; // a slider is moved, not pressed
    // The click a pointer would make at the middle of it, so every control reacts as it does to one.
    PointerEvent e;
    e.pointerId = kKeyboardPointer;
    e.position = e.pressPosition = ui_.focusRectOf(target).center();
    target.onPointerClick(e);
}

// Returns true when the key was used up by the slider, false when the caller should move the focus
// instead.
bool FocusNavigator::stepSlider(Selectable& target, FocusDirection direction) {
    auto* slider = dynamic_cast<Slider*>(&target);
    if (!slider) return false;
    const bool across =
        slider->direction == Slider::Direction::LeftToRight || slider->direction == Slider::Direction::RightToLeft;
    if (across != horizontal(direction)) return false; // the other axis leaves the slider
    bool up = direction == FocusDirection::Right || direction == FocusDirection::Up;
    if (slider->direction == Slider::Direction::RightToLeft || slider->direction == Slider::Direction::TopToBottom)
        up = !up;
    // A range of 0 to 1 moves by 0.1 a step, 0 to 50 by 5, and whole numbers by 1 whatever the
    // range.
    const float step = slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10.0f;
    slider->setValue(slider->value + (up ? step : -step));
    return true;
}

Button* FocusNavigator::backButton(const FocusView& view) const {
    if (view.scope && view.scope->backButton.get()) {
        Button* named = view.scope->backButton.get();
        // A named back button that is out of reach gives null rather than falling back to the
        // search by name, so back does nothing.
        return view.indexOf(named) >= 0 ? named : nullptr;
    }
    for (Selectable* s : view.selectables)
        if (auto* b = dynamic_cast<Button*>(s))
            if (endsWith(b->gameObject().name(), "BackButton") || endsWith(b->gameObject().name(), "CloseButton"))
                return b;
    return nullptr;
}

// The results are ignored: the navigator acts whether or not a name was already taken.
void FocusNavigator::claim(const std::vector<std::string>& names) {
    for (const auto& n : names) ui_.claimShortcut(n);
}

} // namespace engine
