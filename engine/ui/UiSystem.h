#pragma once

#include "engine/core/Handle.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace engine {

class World;
class GameObject;
class Component;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class FocusNavigator;
class FocusScope;
class Graphic;
class InputField;
class Outline;
class RectTransform;
class Selectable;
class Slider;
struct FocusView;

/// The UI of one World (World::system<UiSystem>()): lays out every live Canvas for the screen, hit-tests
/// the pointer against raycast targets, routes pointer, text and key input to controls, and fills the
/// draw list the renderer draws over the 3D view at step 7 of each frame. At step 1 its FocusNavigator
/// moves the keyboard and gamepad focus (see FocusNavigator.h), before any button reads its shortcut.
/// Screen positions are window pixels, origin at the top left, y down.
class UiSystem : public WorldSystem {
  public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    /// The window size in pixels the UI lays out for (headless default 1280×720).
    void setScreenSize(int width, int height);
    glm::vec2 screenSize() const { return screen_; }

    /// Lays out every live canvas now: rects, group states and raycast targets (no drawing).
    void layout();
    /// Lays out and fills the draw list now; what render() does each frame, for headless tests.
    const UiDrawList& buildDrawList();
    /// The draw list of this frame, built now if render() has not built it yet (for a renderer that
    /// may run before the UI at step 7).
    const UiDrawList& currentDrawList();
    /// The last list built.
    const UiDrawList& drawList() const { return drawList_; }
    /// Off: render() at step 7 builds no list (a headless run has nobody to draw it; a renderer still
    /// gets one on demand through currentDrawList()). On by default.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }

    /// The topmost raycast target under `screenPoint`, or nullptr. Uses the layout of this frame (made
    /// on demand); after changing the tree within one frame, call layout() first.
    Graphic* raycast(glm::vec2 screenPoint);
    /// The raycast target that covers the centre of `control`'s rect, when it is neither the control's
    /// own object nor below it; nullptr when nothing covers it or the control is not on a canvas.
    /// Lays out first.
    Graphic* coveringTarget(const Component& control);
    /// True when `object` was laid out on a canvas by the last layout.
    bool isLaidOut(const GameObject& object) const;

    /// Pointer input: -1 the mouse, 0..n touches. Each returns true when the pointer is over (or, while
    /// down, went down on) a raycast target, so the game can leave the event alone.
    bool pointerDown(int pointerId, glm::vec2 screenPoint);
    bool pointerMove(int pointerId, glm::vec2 screenPoint);
    bool pointerUp(int pointerId, glm::vec2 screenPoint);
    /// Typed text (UTF-8) for the focused input field; false when none is focused.
    bool textInput(std::string_view utf8);
    /// A key by name ("Backspace", "Return", "Enter", "Escape"); true when a focused field took it
    /// (every key is taken while a field has the focus).
    bool keyDown(std::string_view keyName);
    /// Turns an SDL event into the calls above: left mouse button and motion, finger events (window
    /// fractions scaled to the screen size), SDL_TEXTINPUT, SDL_KEYDOWN, and window size changes.
    /// True when the UI used the event.
    bool handleSdlEvent(const SDL_Event& event);

    /// The input field being typed into, or nullptr.
    InputField* focusedInputField() const;
    /// A keyboard/gamepad shortcut's use this frame: true the first time `name` is claimed in a frame,
    /// false after, so one press clicks one button.
    bool claimShortcut(const std::string& name);
    /// Moves the keyboard focus (nullptr ends editing); the field losing it gets onEndEdit.
    void setFocus(InputField* field);

    /// Keyboard and gamepad focus: the selectable Return or A would press now (nullptr: none).
    Selectable* focusedSelectable() const;
    /// True while the focus ring shows (keys or pad in use since the pointer last was).
    bool focusVisible() const;
    /// What the focus can reach, from the last layout (call layout() first after changing the tree).
    FocusView focusView() const;
    /// The screen `selectable` was laid out on by the last layout (reachable or not), or nullptr.
    GameObject* focusScreenOf(const Selectable& selectable) const;
    /// The rect `selectable` was laid out at by the last layout, in window pixels.
    UiRect focusRectOf(const Selectable& selectable) const;
    /// The focus ring's colour: the gold the menus mark a chosen card with.
    glm::vec4 focusColor{1.0f, 0.78f, 0.2f, 1.0f};

    void beginFrame(float unscaledDt) override;

    size_t canvasCount() const { return canvases_.size(); }

    void render() override;
    void objectDestroyed(GameObject& object) override;

    /// Called by every UI component from onLiveChanged.
    static void componentLive(Component& component, bool live);
    /// False when a live CanvasGroup on `object` or above it turns interaction off.
    static bool groupsAllowInteraction(const GameObject& object);

  private:
    struct Node {
        std::vector<Component*> live; // in the object's component order
        RectTransform* rect = nullptr;
        Canvas* canvas = nullptr;
        CanvasScaler* scaler = nullptr;
        CanvasGroup* group = nullptr;
        Slider* slider = nullptr;
        InputField* input = nullptr;
        std::vector<Graphic*> graphics;
        std::vector<Outline*> outlines;
        std::vector<Selectable*> selectables;
        FocusScope* scope = nullptr;
        UiRect canvasRect;
        UiRect screenRect;
        uint64_t laidOutIn = 0; // layout pass that last reached this node
    };
    struct Frame; // the layout state handed from parent to child
    struct Target {
        Graphic* graphic;
        UiRect rect;
    };
    // The screens and selectables of the last layout, in drawing order (later screens on top).
    struct FocusScreenEntry {
        GameObject* object;
        FocusScope* scope;
        UiRect rect;
    };
    struct FocusEntry {
        Selectable* selectable;
        UiRect rect;
        size_t screen; // into focusScreens_
        bool usable;   // interactable, enabled and visible as the layout found it
    };
    struct Pointer {
        Handle<Component> pressed;
        Handle<Component> hovered;
        glm::vec2 position{0.0f};
        glm::vec2 pressPosition{0.0f};
        bool down = false;
        bool downOnTarget = false;
    };

    void attach(Component& component);
    void detach(Component& component);
    static void refresh(Node& node);
    void run(bool draw);
    void visit(GameObject& object, const Frame& parent, bool isRoot, bool draw, float dt);
    void ensureLayout();
    std::vector<Canvas*> rootCanvasesInOrder() const;
    PointerEvent makeEvent(int pointerId, const Pointer& state, glm::vec2 delta, Graphic* hit) const;
    Component* handlerFor(Graphic* hit) const;
    void setHovered(Pointer& state, Component* handler, const PointerEvent& event);
    void drawCaret(InputField& field, float canvasScale, float alpha);
    void placeFocusRing(const Selectable& focus, const Node& node, const UiRect& rect, float canvasScale, float alpha);
    /// Adds the ring's quads behind the focused control: at `start` in the draw order, or after the last
    /// sibling drawn before it (`before`: list length after it, its rect) that holds the control.
    void drawFocusRing(size_t start, const std::vector<std::pair<size_t, UiRect>>& before);
    Graphic* topTargetAt(glm::vec2 p) const;
    bool reachable(const FocusEntry& entry) const;
    void finishGlyphUvs();
    int touchSlot(int64_t fingerId, bool create);

    World& world_;
    glm::vec2 screen_{1280.0f, 720.0f};
    std::unordered_map<const GameObject*, Node> nodes_;
    std::vector<Canvas*> canvases_;
    std::vector<Target> targets_;
    std::vector<FocusScreenEntry> focusScreens_;
    std::vector<FocusEntry> focusEntries_;
    std::unique_ptr<FocusNavigator> navigator_;
    // Where the focus ring goes, as the focused control was laid out in this pass.
    struct FocusRing {
        const Selectable* of = nullptr; // compared with the live focus only, never followed
        UiRect rect;
        float outline = 0.0f; // pixels
        float radius = 0.0f;
        float alpha = 1.0f;
        uint64_t pass = 0;
    } ring_;
    UiDrawList drawList_;
    uint64_t pass_ = 0;
    int64_t laidOutFrame_ = -1;
    int64_t drawnFrame_ = -1;
    int64_t transitionFrame_ = -1;
    bool dirty_ = true;
    std::map<int, Pointer> pointers_;
    Handle<Component> focused_;
    std::unordered_map<std::string, uint64_t> shortcutFrames_; // name → frame it was last used
    bool drawEveryFrame_ = true;
    std::vector<int64_t> touchFingers_; // index = pointer id of the touch; kFreeSlot when unused
};

} // namespace engine
