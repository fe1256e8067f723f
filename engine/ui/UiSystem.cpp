/*
 * Lays out the canvases of a world, builds the frame's draw list, and routes pointer, text and key
 * input to the controls. Components arrive through componentLive in nodes_, a table per object;
 * run walks the root canvases and records rects, hit targets and focus entries, and when drawing
 * also quads and glyph runs. Pointer input is tested against the targets of the last run, which
 * ensureLayout repeats when something is dirty or a new frame has begun. Callbacks can change the
 * UI under the code's feet, so handlers are held as handles and map entries are looked up again
 * afterwards.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <glm/common.hpp>
#include <string>

namespace engine {

// What the walk hands down: a child copies its parent's frame and changes its own copy, so nothing
// has to be undone on the way back. In a window 1080 pixels high at scale 1, a = (0, 1080) and b =
// (1, -1), so canvas point (10, 20) is pixel (10, 1060).
struct UiSystem::Frame {
    UiRect rect;       // canvas units, y up
    glm::vec2 a{0.0f}; // window pixel = a + b * canvas point
    glm::vec2 b{1.0f};
    glm::vec2 localScale{1.0f};
    float canvasScale = 1.0f;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
    size_t screen = 0;   // into focusScreens_: the screen the object's selectables belong to
    bool scoped = false; // a FocusScope above names the screen, so deeper objects stay on it
    int depth = 0;       // 0 the root canvas
};

namespace {

constexpr int64_t kFreeSlot = INT64_MIN;

bool isLive(const Component& c) {
    if (c.isPendingDestroy()) return false;
    if (c.isBehaviour()) return static_cast<const Behaviour&>(c).isActiveAndEnabled();
    return c.gameObject().activeInHierarchy();
}

// Resolved right before a call, since an earlier callback may have destroyed or disabled the
// component. Component and PointerHandler are separate bases, so only a dynamic_cast can get from
// one to the other.
PointerHandler* liveHandler(const Handle<Component>& handle) {
    Component* c = handle.get();
    if (!c || !isLive(*c)) return nullptr;
    return dynamic_cast<PointerHandler*>(c);
}

// With b.y negative the lower corner gets the larger pixel y, so the corners are sorted again.
// With a = (0, 1080) and b = (1, -1), the rect (10, 20) to (110, 70) becomes (10, 1010) to (110,
// 1060).
UiRect toScreen(const UiRect& r, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 p = a + b * r.min;
    const glm::vec2 q = a + b * r.max;
    return {glm::min(p, q), glm::max(p, q)};
}

size_t componentIndex(const GameObject& object, const Component* c) {
    const auto& all = object.components();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == c) return i;
    return all.size();
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

UiSystem::UiSystem(World& world) : world_(world), navigator_(std::make_unique<FocusNavigator>(*this)) {}
UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int width, int height) {
    screen_ = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
    dirty_ = true;
}

// --- registration ---------------------------------------------------------------------------------

void UiSystem::componentLive(Component& component, bool live) {
    World& world = component.gameObject().world();
    // A component going away only looks for the system and is content if there is none.
    if (live)
        world.system<UiSystem>().attach(component);
    else if (auto* ui = world.findSystem<UiSystem>())
        ui->detach(component);
}

// Keeps node.live in the object's component order, whatever the order of going live, because
// refresh takes the first of a kind and graphics are drawn in list order. Enabling the first of
// three components again puts it back in front, not at the end. One already listed is left alone,
// or it would be drawn twice.
void UiSystem::attach(Component& c) {
    const GameObject& object = c.gameObject();
    Node& node = nodes_[&object];
    if (std::find(node.live.begin(), node.live.end(), &c) != node.live.end()) return;
    const size_t index = componentIndex(object, &c);
    auto at = std::find_if(node.live.begin(), node.live.end(),
                           [&](Component* other) { return componentIndex(object, other) > index; });
    node.live.insert(at, &c);
    refresh(node);
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) canvases_.push_back(canvas);
    dirty_ = true;
}

void UiSystem::detach(Component& c) {
    // targets_ still holds raw pointers from the last run; the dirty flag makes ensureLayout
    // rebuild it before raycast reads it.
    dirty_ = true;
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) std::erase(canvases_, canvas);
    if (dynamic_cast<Selectable*>(&c)) navigator_->forget(c);
    if (focused_.get() == &c) {
        // Going away is not the player finishing their edit: no onEndEdit.
        static_cast<InputField&>(c).focused_ = false;
        focused_.reset();
    }
    auto it = nodes_.find(&c.gameObject());
    if (it == nodes_.end()) return;
    std::erase(it->second.live, &c);
    if (it->second.live.empty())
        nodes_.erase(it);
    else
        refresh(it->second);
}

// Rebuilds the typed shortcuts from node.live, so the walk need not cast each component again. Of
// rect, canvas, scaler, group, scope, slider and input the first in component order wins;
// graphics, outlines and selectables are all kept.
void UiSystem::refresh(Node& node) {
    node.rect = nullptr;
    node.canvas = nullptr;
    node.scaler = nullptr;
    node.group = nullptr;
    node.slider = nullptr;
    node.input = nullptr;
    node.scope = nullptr;
    node.graphics.clear();
    node.outlines.clear();
    node.selectables.clear();
    for (Component* c : node.live) {
        if (auto* r = dynamic_cast<RectTransform*>(c); r && !node.rect) node.rect = r;
        if (auto* k = dynamic_cast<Canvas*>(c); k && !node.canvas) node.canvas = k;
        if (auto* s = dynamic_cast<CanvasScaler*>(c); s && !node.scaler) node.scaler = s;
        if (auto* g = dynamic_cast<CanvasGroup*>(c); g && !node.group) node.group = g;
        if (auto* f = dynamic_cast<FocusScope*>(c); f && !node.scope) node.scope = f;
        if (auto* g = dynamic_cast<Graphic*>(c)) node.graphics.push_back(g);
        if (auto* o = dynamic_cast<Outline*>(c)) node.outlines.push_back(o);
        if (auto* s = dynamic_cast<Selectable*>(c)) {
            node.selectables.push_back(s);
            if (auto* slider = dynamic_cast<Slider*>(s); slider && !node.slider) node.slider = slider;
            if (auto* input = dynamic_cast<InputField*>(s); input && !node.input) node.input = input;
        }
    }
}

void UiSystem::objectDestroyed(GameObject&) {
    dirty_ = true;
}

// Walks from the object up to the root. A group's own interactable flag is tested before its
// ignoreParentGroups, so ignoring the parents lifts only what the groups further up say. The
// layout applies the same rule from the top down in Frame::interactable; this walk serves callers
// outside a layout.
bool UiSystem::groupsAllowInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (auto* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

// --- layout ---------------------------------------------------------------------------------------

std::vector<Canvas*> UiSystem::rootCanvasesInOrder() const {
    struct Entry {
        int order;
        std::vector<size_t> path; // sibling indices from the world's root down: hierarchy order
        Canvas* canvas;
    };
    std::vector<Entry> entries;
    const auto& roots = world_.roots();
    for (Canvas* canvas : canvases_) {
        bool nested = false;
        for (const Transform* t = canvas->gameObject().transform().parent(); t && !nested; t = t->parent()) {
            auto it = nodes_.find(&t->gameObject());
            nested = it != nodes_.end() && it->second.canvas;
        }
        // A canvas below another live canvas is reached by that one's walk; listing it here would
        // lay it out and draw it twice.
        if (nested) continue;
        Entry e{canvas->sortingOrder, {}, canvas};
        // The path is collected from the canvas upward and then reversed, so that comparison
        // starts at the root. At equal sortingOrder, path {0, 5} sorts before {1}: the canvas
        // later in the hierarchy is drawn later and so on top.
        const Transform* t = &canvas->gameObject().transform();
        for (; t->parent(); t = t->parent())
            e.path.push_back(t->siblingIndex());
        e.path.push_back(
            static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
        std::reverse(e.path.begin(), e.path.end());
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        return x.order != y.order ? x.order < y.order : x.path < y.path;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (auto& e : entries)
        out.push_back(e.canvas);
    return out;
}

// One pass over the whole UI. pass_ is a stamp: a node whose laidOutIn differs was not reached
// this time, and its rects are stale. Hit targets and focus entries are rebuilt in both modes,
// while the draw list and the tints stay untouched without `draw`.
void UiSystem::run(bool draw) {
    ++pass_;
    dirty_ = false;
    laidOutFrame_ = Time::frameCount();
    targets_.clear();
    focusScreens_.clear();
    focusEntries_.clear();
    float dt = 0.0f;
    if (draw) {
        drawList_.clear();
        // Real time goes to the colour fades once per frame; a second drawing pass in the same
        // frame gets dt 0 and does not speed them up.
        if (transitionFrame_ != Time::frameCount()) {
            dt = Time::unscaledDeltaTime();
            transitionFrame_ = Time::frameCount();
        }
    }
    for (Canvas* canvas : rootCanvasesInOrder()) {
        GameObject& object = canvas->gameObject();
        auto it = nodes_.find(&object);
        const CanvasScaler* scaler = it != nodes_.end() ? it->second.scaler : nullptr;
        const float k = scaler ? scaler->computeScale(screen_) : 1.0f;
        canvas->scaleFactor_ = k;
        // A 1920 by 1080 window at k = 1.5 gives a canvas of 1280 by 720 units. The root frame
        // below puts canvas y 0 at the bottom edge: a.y = 1080 and b.y = -1.5, so y 720 lands on
        // pixel 0.
        canvas->size_ = screen_ / k;
        Frame f;
        f.rect = {glm::vec2(0.0f), canvas->size_};
        f.a = {0.0f, screen_.y};
        f.b = {k, -k};
        f.canvasScale = k;
        visit(object, f, true, draw, dt);
    }
    if (draw) {
        finishGlyphUvs();
        drawnFrame_ = Time::frameCount();
        navigator_->refresh();
    }
}

// Lays out one object and then its subtree. The order of the steps is the drawing order: the
// object's own graphics, its children over them, and an input field's caret last. Returning early
// for an inactive object leaves its whole subtree without this pass's stamp.
void UiSystem::visit(GameObject& object, const Frame& parent, bool isRoot, bool draw, float dt) {
    if (!object.activeInHierarchy() || object.isPendingDestroy()) return;
    auto it = nodes_.find(&object);
    Node* node = it == nodes_.end() ? nullptr : &it->second;

    Selectable* focus = navigator_->drawn() ? navigator_->focused() : nullptr;
    Frame f = parent;
    glm::vec2 pivot(0.5f);
    // A root canvas keeps the window-sized rect from run; its own RectTransform and local scale
    // are not consulted.
    if (!isRoot) {
        if (node && node->rect) {
            if (node->slider) node->slider->updateVisuals(); // its fill and handle are laid out below
            f.rect = node->rect->computeRect(parent.rect);
            pivot = node->rect->pivot;
        }
        const glm::vec3& ls = object.transform().localScale();
        const glm::vec2 s(ls.x, ls.y);
        if (s != glm::vec2(1.0f)) {
            const glm::vec2 at = f.rect.min + f.rect.size() * pivot;
            // Moves the origin so that the pivot point stays on its pixel while the rest scales
            // around it. In one axis with a = 0, b = 1, pivot at 100 and s = 0.5, the result is a
            // = 50 and b = 0.5: 100 still maps to 100, and 120 maps to 110.
            f.a = parent.a + parent.b * at * (glm::vec2(1.0f) - s);
            f.b = parent.b * s;
            f.localScale = parent.localScale * s;
        }
    }
    const UiRect screen = toScreen(f.rect, f.a, f.b);

    if (node) {
        // Covers the sliders that the branch above passes over, a root or an object without a live
        // RectTransform, so that updateVisuals runs once per pass either way and before the
        // children are laid out.
        if (node->slider && (isRoot || !node->rect)) node->slider->updateVisuals();
        if (node->input) {
            node->input->syncDisplay();
            // Showing or hiding the placeholder can change the node table.
            it = nodes_.find(&object);
            node = it == nodes_.end() ? nullptr : &it->second;
        }
    }
    // Each root canvas and each of its children is a screen of its own, unless a FocusScope says
    // where one starts.
    f.depth = isRoot ? 0 : parent.depth + 1;
    FocusScope* scope = node && node->scope && node->scope->isActiveAndEnabled() ? node->scope : nullptr;
    // Indices are handed out in visiting order, so a screen that is drawn later has the higher
    // index; focusView relies on this to find the topmost one. Because `scoped` is inherited, a
    // FocusScope on the root canvas keeps the root's children on its screen, though a scope of
    // their own still starts a new one.
    if (scope || f.depth == 0 || (f.depth == 1 && !f.scoped)) {
        f.screen = focusScreens_.size();
        f.scoped = f.scoped || scope != nullptr;
        focusScreens_.push_back({&object, scope, screen});
    }

    if (node) {
        node->laidOutIn = pass_;
        node->canvasRect = f.rect;
        node->screenRect = screen;
        if (node->rect) {
            node->rect->canvasRect_ = f.rect;
            node->rect->screenRect_ = screen;
        }
        if (const CanvasGroup* g = node->group) {
            // The group acts on its own object as well as on those below. Alpha 0.5 inside a group
            // of 0.5 gives 0.25, but with ignoreParentGroups it gives 0.5.
            if (g->ignoreParentGroups) {
                f.alpha = g->alpha;
                f.interactable = g->interactable;
                f.blocks = g->blocksRaycasts;
            } else {
                f.alpha *= g->alpha;
                f.interactable = f.interactable && g->interactable;
                f.blocks = f.blocks && g->blocksRaycasts;
            }
            f.alpha = std::clamp(f.alpha, 0.0f, 1.0f);
        }
        for (Selectable* s : node->selectables) {
            // Unusable controls are listed too, so that focusRectOf and focusScreenOf still find
            // them; reachable turns them down later. Groups that fade a control to 0.01 or less
            // make it unusable.
            if (s->navigable)
                focusEntries_.push_back({s, screen, f.screen,
                                         f.interactable && f.alpha > 0.01f && s->interactable && s->isActiveAndEnabled()});
            // Must come before updateTransition, which reads it to choose the highlighted colour.
            s->focusShown_ = s == focus;
            if (draw) s->updateTransition(dt, f.interactable);
        }
        // Only notes where the ring belongs. The parent's loop over its children draws it once
        // this visit has returned.
        if (focus && std::find(node->selectables.begin(), node->selectables.end(), focus) != node->selectables.end())
            placeFocusRing(*focus, *node, screen, f.canvasScale, f.alpha);
        for (Graphic* g : node->graphics) {
            if (draw) {
                const GraphicDrawContext context{f.rect, screen, f.canvasScale, f.localScale, f.alpha, pivot};
                for (Outline* o : node->outlines)
                    o->populate(drawList_, *g, context);
                g->populate(drawList_, context, g->drawColor(f.alpha), glm::vec2(0.0f));
            }
            // Pushed in drawing order, which topTargetAt depends on. Alpha plays no part: a fully
            // faded graphic still takes the pointer unless its group stops blocking raycasts.
            if (g->raycastTarget && f.blocks) targets_.push_back({g, screen});
        }
    }

    // The focus ring goes behind the focused control and the siblings drawn before it, except those it
    // sits on (a panel's window): so a caption beside the control stays on top of the ring.
    bool ringPending = draw && focus && focus->gameObject().transform().parent() == &object.transform();
    const size_t ringStart = drawList_.order.size();
    std::vector<std::pair<size_t, UiRect>> before; // after each earlier sibling: the list's length, its rect
    const auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        visit(child, f, false, draw, dt);
        if (!ringPending) continue;
        if (&child == &focus->gameObject()) {
            // The pass check fails when the focused child was skipped as inactive, in which case
            // ring_ still describes an earlier pass.
            if (ring_.of == focus && ring_.pass == pass_) drawFocusRing(ringStart, before);
            ringPending = false;
        } else if (auto c = nodes_.find(&child); c != nodes_.end() && c->second.laidOutIn == pass_) {
            before.emplace_back(drawList_.order.size(), c->second.screenRect);
        }
    }

    if (draw && node) {
        // Looked up again because visiting the children can change the node table, so the old
        // `node` must not be dereferenced here.
        it = nodes_.find(&object);
        if (it != nodes_.end() && it->second.input && it->second.input->isFocused())
            drawCaret(*it->second.input, f.canvasScale, f.alpha);
    }
}

void UiSystem::drawCaret(InputField& field, float canvasScale, float alpha) {
    Text* text = field.textComponent.get();
    if (!text || !text->isActiveAndEnabled()) return;
    if (field.caretBlinkRate > 0.0f) {
        const double period = 1.0 / static_cast<double>(field.caretBlinkRate);
        // The caret shows in the first half of each period counted from focusedAt_. At 1.2 blinks
        // per second the period is about 0.83 s, so it is on for about 0.42 s. Unscaled time keeps
        // it blinking while the game is paused.
        if (std::fmod(Time::unscaledTime() - field.focusedAt_, period) >= period * 0.5) return;
    }
    const UiRect caret = text->caretRect();
    UiQuad q;
    // At least one whole pixel, so a small canvas cannot lose its caret: 3 units at scale 0.1 is
    // 0.3, which rounds to 0 and is raised to 1.
    const float width = std::max(1.0f, std::round(field.caretWidth * canvasScale));
    q.min = {caret.min.x, caret.min.y};
    q.max = {caret.min.x + width, caret.max.y};
    q.color = text->drawColor(alpha);
    if (q.color.a > 0.0f) drawList_.add(std::move(q));
}

// Stores the ring's geometry in pixels for drawFocusRing. The widest outline on the object is kept
// so that the ring starts outside it. The corner radius comes from the first Image, even if it is
// 0; without an Image it is a fifth of the shorter side, 10 for a 200 by 50 control.
void UiSystem::placeFocusRing(const Selectable& focus, const Node& node, const UiRect& rect, float canvasScale,
                              float alpha) {
    ring_.of = &focus;
    ring_.pass = pass_;
    ring_.rect = rect;
    ring_.alpha = alpha;
    ring_.outline = 0.0f;
    for (const Outline* o : node.outlines)
        ring_.outline = std::max(ring_.outline,
                                 std::max(std::abs(o->effectDistance.x), std::abs(o->effectDistance.y)) * canvasScale);
    const glm::vec2 size = rect.size();
    ring_.radius = std::min(size.x, size.y) * 0.2f;
    for (const Graphic* g : node.graphics)
        if (auto* image = dynamic_cast<const Image*>(g)) {
            ring_.radius = image->cornerRadius * canvasScale;
            break;
        }
}

void UiSystem::drawFocusRing(size_t start, const std::vector<std::pair<size_t, UiRect>>& before) {
    // A rounded ring in the style of the title: a white line hugging the control's own outline, a
    // band of the accent colour edged in dark brown, and a soft glow around it that breathes in real
    // time (a paused game still shows it).
    size_t at = start;
    // The last earlier sibling that contains the control, give or take a pixel, sets the place:
    // the ring goes right after that sibling's content, or its background would hide the ring.
    // With no such sibling the ring stays at `start`, behind all the children but over the
    // parent's own graphics.
    for (const auto& [length, rect] : before)
        if (rect.min.x <= ring_.rect.min.x + 1.0f && rect.min.y <= ring_.rect.min.y + 1.0f &&
            rect.max.x >= ring_.rect.max.x - 1.0f && rect.max.y >= ring_.rect.max.y - 1.0f)
            at = length;
    // The ring's commands are appended from here on and then rotated into place: A, B, C, ring
    // with `at` 1 becomes A, ring, B, C. Only `order` is rearranged, so the indices into `quads`
    // stay valid.
    const size_t firstQuad = drawList_.order.size();
    // Sized for the window, not the canvas: the same ring on a menu and on the ad network's small canvas.
    const float unit = screen_.y / 1080.0f;
    constexpr float kTwoPi = 6.2831853f;
    constexpr glm::vec4 kEdge{0.42f, 0.22f, 0.04f, 1.0f};
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(Time::unscaledTime()) * kTwoPi / 1.4f);
    struct Layer {
        float grow; // past the control's outline, in pixels of a 1080-line window
        glm::vec4 color;
    };
    // The glow is the accent lightened, so it reads as light on dark screens too; two steps soften it.
    const glm::vec3 light = glm::mix(glm::vec3(focusColor), glm::vec3(1.0f), 0.45f);
    // Largest first: each layer covers the middle of the one before and leaves a band of it. The
    // accent shows from 12 down to 5 and the edge from 15 down to 12. The innermost quad also
    // fills the area behind the control, which is drawn over it.
    const Layer layers[] = {
        {26.0f + 6.0f * pulse, glm::vec4(light, focusColor.a * (0.16f + 0.14f * pulse))},
        {19.0f + 4.0f * pulse, glm::vec4(light, focusColor.a * (0.3f + 0.25f * pulse))},
        {15.0f, kEdge},
        {12.0f, focusColor},
        {5.0f, glm::vec4(1.0f)},
    };
    for (const Layer& layer : layers) {
        const float grow = ring_.outline + layer.grow * unit;
        UiQuad q;
        q.min = ring_.rect.min - glm::vec2(grow);
        q.max = ring_.rect.max + glm::vec2(grow);
        const glm::vec2 grown = q.max - q.min;
        // Growing the radius by the same amount as the rect keeps the corners of all layers
        // concentric; half the shorter side is the most a rounded rectangle can have.
        q.cornerRadius = std::min(ring_.radius + grow, std::min(grown.x, grown.y) * 0.5f);
        q.color = layer.color;
        q.color.a *= ring_.alpha;
        if (q.color.a > 0.0f) drawList_.add(std::move(q));
    }
    // Moved from the end of the list to where the ring goes.
    std::rotate(drawList_.order.begin() + static_cast<std::ptrdiff_t>(at),
                drawList_.order.begin() + static_cast<std::ptrdiff_t>(firstQuad), drawList_.order.end());
}

// Divides glyph positions in atlas pixels by the atlas size, so x 128 in an atlas 512 wide becomes
// u 0.25. It waits for the end of the walk so that one final size serves all labels, even if the
// atlas changed size on the way. It must run once per draw list, because a second division would
// shrink the coordinates again.
void UiSystem::finishGlyphUvs() {
    for (auto& run : drawList_.runs) {
        if (!run.atlas || run.atlas->width <= 0 || run.atlas->height <= 0) continue;
        const glm::vec4 size(static_cast<float>(run.atlas->width), static_cast<float>(run.atlas->height),
                             static_cast<float>(run.atlas->width), static_cast<float>(run.atlas->height));
        for (auto& g : run.glyphs)
            g.uv /= size;
    }
}

void UiSystem::layout() {
    run(false);
}

const UiDrawList& UiSystem::buildDrawList() {
    run(true);
    return drawList_;
}

// Reuses a list already drawn in this frame, even if something has become dirty since;
// buildDrawList runs a new pass each time. Both return the same member, which the next drawing
// pass overwrites.
const UiDrawList& UiSystem::currentDrawList() {
    if (drawnFrame_ != Time::frameCount()) run(true);
    return drawList_;
}

void UiSystem::render() {
    if (drawEveryFrame_) currentDrawList();
}

// Writing a public field such as anchoredPosition sets no dirty flag, so within a frame that is
// already laid out such a change does not reach the hit tests until another pass runs.
void UiSystem::ensureLayout() {
    if (dirty_ || laidOutFrame_ != Time::frameCount()) layout();
}

// --- hit-testing ----------------------------------------------------------------------------------

Graphic* UiSystem::raycast(glm::vec2 p) {
    ensureLayout();
    return topTargetAt(p);
}

Graphic* UiSystem::topTargetAt(glm::vec2 p) const {
    // Searched backwards, because the target pushed last is drawn on top.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
        if (it->rect.contains(p)) return it->graphic;
    return nullptr;
}

bool UiSystem::isLaidOut(const GameObject& object) const {
    auto it = nodes_.find(&object);
    return it != nodes_.end() && it->second.laidOutIn == pass_;
}

Graphic* UiSystem::coveringTarget(const Component& control) {
    // Laid out unconditionally, so that field changes made earlier in this frame count. Null means
    // either that nothing foreign covers the control's centre or that the control was not laid out
    // at all, and callers who care must tell the two apart, for example with isLaidOut.
    layout();
    auto it = nodes_.find(&control.gameObject());
    if (it == nodes_.end() || it->second.laidOutIn != pass_) return nullptr;
    Graphic* hit = raycast(it->second.screenRect.center());
    if (!hit || hit->gameObject().transform().isChildOf(control.gameObject().transform())) return nullptr;
    return hit;
}

// --- pointer routing ------------------------------------------------------------------------------

Component* UiSystem::handlerFor(Graphic* hit) const {
    if (!hit) return nullptr;
    // The object's own components come before those of its parents, so a press on a caption inside
    // a button reaches the button. A disabled component is passed over and the search goes on
    // upward, but a control with `interactable` false is still live and still gets the event.
    for (const Transform* t = &hit->gameObject().transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (dynamic_cast<PointerHandler*>(c.get()) && isLive(*c)) return c.get();
    return nullptr;
}

PointerEvent UiSystem::makeEvent(int pointerId, const Pointer& state, glm::vec2 delta, Graphic* hit) const {
    PointerEvent e;
    e.pointerId = pointerId;
    e.position = state.position;
    e.delta = delta;
    e.pressPosition = state.down ? state.pressPosition : state.position;
    e.target = hit;
    return e;
}

void UiSystem::setHovered(Pointer& state, Component* handler, const PointerEvent& event) {
    Handle<Component> previous = state.hovered;
    if (previous.get() == handler) return;
    Handle<Component> next(handler);
    // Stored before the callbacks, so that input fed in by one of them sees the new hover and
    // sends no second exit. A callback may also erase this pointer's entry, so `state` is not
    // touched after this.
    state.hovered = next;
    if (PointerHandler* h = liveHandler(previous)) h->onPointerExit(event);
    if (PointerHandler* h = liveHandler(next)) h->onPointerEnter(event);
}

bool UiSystem::pointerDown(int pointerId, glm::vec2 p) {
    ensureLayout();
    auto [it, fresh] = pointers_.try_emplace(pointerId);
    Pointer& state = it->second;
    // A new pointer has no earlier position, so its delta is zero instead of a jump from the
    // origin.
    const glm::vec2 delta = fresh ? glm::vec2(0.0f) : p - state.position;
    state.position = p;
    state.pressPosition = p;
    state.down = true;
    Graphic* hit = raycast(p);
    state.downOnTarget = hit != nullptr;
    Handle<Component> handler(handlerFor(hit));
    state.pressed = handler;
    navigator_->pointerUsed();
    const PointerEvent e = makeEvent(pointerId, state, delta, hit);
    setHovered(state, handler.get(), e);
    // A press anywhere but on the field being edited ends the edit.
    if (Component* field = focused_.get(); field && field != handler.get()) setFocus(nullptr);
    // The down comes last, after hover and the end of a former edit, so a touch gets its enter
    // first. Either step can run game code, hence the handler is resolved from its handle again.
    if (PointerHandler* h = liveHandler(handler)) h->onPointerDown(e);
    return hit != nullptr;
}

bool UiSystem::pointerMove(int pointerId, glm::vec2 p) {
    ensureLayout();
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) {
        if (pointerId >= 0) return false; // a touch exists only while it is down
        it = pointers_.try_emplace(pointerId).first;
        it->second.position = p;
    }
    Pointer& state = it->second;
    const glm::vec2 delta = p - state.position;
    state.position = p;
    if (delta != glm::vec2(0.0f)) navigator_->pointerUsed();
    Graphic* hit = raycast(p);
    const PointerEvent e = makeEvent(pointerId, state, delta, hit);
    setHovered(state, handlerFor(hit), e);
    if (state.down)
        if (PointerHandler* h = liveHandler(state.pressed)) h->onDrag(e);
    // While the pointer is held the answer follows the press: a drag begun on the UI counts as
    // used even after leaving it, and one begun elsewhere is not taken when it crosses a control.
    it = pointers_.find(pointerId);
    if (it != pointers_.end() && it->second.down) return it->second.downOnTarget;
    return hit != nullptr;
}

bool UiSystem::pointerUp(int pointerId, glm::vec2 p) {
    ensureLayout();
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.down) return false;
    Pointer& state = it->second;
    const glm::vec2 delta = p - state.position;
    state.position = p;
    Graphic* hit = raycast(p);
    Handle<Component> handler(handlerFor(hit));
    const PointerEvent e = makeEvent(pointerId, state, delta, hit);
    // What the callbacks need is copied out and the press is cleared before the first of them
    // runs; a callback may feed in more input or erase this entry, which is why the map is
    // searched again below.
    Handle<Component> pressed = state.pressed;
    const bool used = state.downOnTarget || hit != nullptr;
    state.down = false;
    state.pressed.reset();
    if (PointerHandler* h = liveHandler(pressed)) h->onPointerUp(e);
    // The click follows the up and needs the handler to be live still, so an onPointerUp that
    // disables its control cancels the click.
    if (pressed.get() && pressed.get() == handler.get())
        if (PointerHandler* h = liveHandler(pressed)) h->onPointerClick(e);
    it = pointers_.find(pointerId);
    if (it == pointers_.end()) return used;
    if (pointerId >= 0) {
        // A lifted finger hovers nothing.
        setHovered(it->second, nullptr, e);
        pointers_.erase(pointerId);
    } else {
        setHovered(it->second, handler.get(), e);
    }
    return used;
}

// --- keyboard -------------------------------------------------------------------------------------

InputField* UiSystem::focusedInputField() const {
    // setFocus puts nothing but an InputField into focused_, which makes the static_cast valid.
    auto* field = static_cast<InputField*>(focused_.get());
    return field && field->isFocused() ? field : nullptr;
}

void UiSystem::setFocus(InputField* field) {
    InputField* current = focusedInputField();
    if (current == field) return;
    // Changed before the fields are told, because ending the old edit can run a listener that
    // focuses yet another field. The check two lines down then finds focused_ changed and leaves
    // the outdated `field` unfocused.
    focused_ = Handle<Component>(field);
    if (current) current->setFocused(false);
    if (field && focused_.get() == field) field->setFocused(true);
}

bool UiSystem::textInput(std::string_view utf8) {
    InputField* field = focusedInputField();
    if (!field) return false;
    field->insertText(utf8);
    return true;
}

bool UiSystem::keyDown(std::string_view keyName) {
    InputField* field = focusedInputField();
    // While a field is focused each key is reported as used, letters included, so it does not act
    // elsewhere too; the characters themselves arrive through textInput.
    if (!field) return false;
    const std::string key = lowered(keyName);
    if (key == "backspace")
        field->backspace();
    else if (key == "return" || key == "enter" || key == "keypad enter" || key == "escape") {
        setFocus(nullptr);
        navigator_->fieldEndedByKey(key == "escape");
    }
    return true;
}

// --- SDL ------------------------------------------------------------------------------------------

int UiSystem::touchSlot(int64_t fingerId, bool create) {
    // The slot index serves as the pointer id, and lifted fingers leave a free slot so that the
    // others keep theirs: fingers A and B get 0 and 1, A lifts, and C takes 0 while B stays 1.
    // Only a finger going down creates a slot; motion or lift of an unknown finger gives -1.
    for (size_t i = 0; i < touchFingers_.size(); ++i)
        if (touchFingers_[i] == fingerId) return static_cast<int>(i);
    if (!create) return -1;
    for (size_t i = 0; i < touchFingers_.size(); ++i)
        if (touchFingers_[i] == kFreeSlot) {
            touchFingers_[i] = fingerId;
            return static_cast<int>(i);
        }
    touchFingers_.push_back(fingerId);
    return static_cast<int>(touchFingers_.size() - 1);
}

bool UiSystem::handleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Touches come again as fingers; the left button is the pointer.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
        const glm::vec2 p(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        return e.type == SDL_MOUSEBUTTONDOWN ? pointerDown(-1, p) : pointerUp(-1, p);
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
        return pointerMove(-1, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int id = touchSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) return false;
        // SDL gives finger positions as fractions of the window: 0.5 in a window 1920 wide is
        // pixel 960.
        const glm::vec2 p(e.tfinger.x * screen_.x, e.tfinger.y * screen_.y);
        if (e.type == SDL_FINGERDOWN) return pointerDown(id, p);
        if (e.type == SDL_FINGERMOTION) return pointerMove(id, p);
        // Freed first, so a finger reported during the callbacks can take the slot; `id` is a copy
        // and still names the pointer that is ending.
        touchFingers_[static_cast<size_t>(id)] = kFreeSlot;
        return pointerUp(id, p);
    }
    case SDL_TEXTINPUT:
        return textInput(e.text.text);
    case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            return keyDown("Backspace");
        case SDLK_RETURN:
            return keyDown("Return");
        case SDLK_KP_ENTER:
            return keyDown("Enter");
        case SDLK_ESCAPE:
            return keyDown("Escape");
        default:
            // An empty name matches no case in keyDown but still counts as used while a field has
            // the focus.
            return keyDown("");
        }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) setScreenSize(e.window.data1, e.window.data2);
        return false;
    default:
        return false;
    }
}

// --- keyboard and gamepad focus --------------------------------------------------------------------

void UiSystem::beginFrame(float unscaledDt) { navigator_->update(unscaledDt); }

Selectable* UiSystem::focusedSelectable() const { return navigator_->focused(); }

bool UiSystem::focusVisible() const { return navigator_->visible(); }

bool UiSystem::reachable(const FocusEntry& e) const {
    if (!e.usable) return false;
    // The centre stands for the whole control: one whose centre lies outside the window is not
    // reachable, even if part of it shows.
    const glm::vec2 at = e.rect.center();
    if (at.x < 0.0f || at.y < 0.0f || at.x > screen_.x || at.y > screen_.y) return false;
    // As for the pointer: nothing but the control itself (or what it holds) may take a press there.
    const Graphic* hit = topTargetAt(at);
    return !hit || hit->gameObject().transform().isChildOf(e.selectable->gameObject().transform());
}

FocusView UiSystem::focusView() const {
    FocusView view;
    // The focus goes to the topmost layer that is a screen in its own right (a menu, a panel: half
    // the window or more, or named by a FocusScope) before any smaller one (a banner, a badge).
    auto isLayer = [this](const FocusScreenEntry& s) {
        // In a 1920 by 1080 window the limit is 1036800 square pixels: a panel of 1200 by 900
        // counts as a layer, one of 1200 by 800 does not unless it has a scope.
        const glm::vec2 size = s.rect.size();
        return s.scope || size.x * size.y >= 0.5f * screen_.x * screen_.y;
    };
    // Two maxima are tracked, the highest screen with a reachable control and the highest one that
    // is also a layer; the layer wins if there is one. A full-window menu on screen 2 beats a
    // badge on screen 5, but with no layer the badge's screen is chosen.
    size_t top = SIZE_MAX;
    size_t topLayer = SIZE_MAX;
    std::vector<const FocusEntry*> open;
    for (const FocusEntry& e : focusEntries_) {
        const FocusScope* scope = focusScreens_[e.screen].scope;
        if ((scope && !scope->navigable) || !reachable(e)) continue;
        open.push_back(&e);
        if (top == SIZE_MAX || e.screen > top) top = e.screen;
        if (isLayer(focusScreens_[e.screen]) && (topLayer == SIZE_MAX || e.screen > topLayer)) topLayer = e.screen;
    }
    if (topLayer != SIZE_MAX) top = topLayer;
    if (top == SIZE_MAX) return view;
    view.screen = focusScreens_[top].object;
    view.scope = focusScreens_[top].scope;
    view.screenRect = focusScreens_[top].rect;
    for (const FocusEntry* e : open)
        if (e->screen == top) {
            view.selectables.push_back(e->selectable);
            view.rects.push_back(e->rect);
        }
    return view;
}

GameObject* UiSystem::focusScreenOf(const Selectable& selectable) const {
    for (const FocusEntry& e : focusEntries_)
        if (e.selectable == &selectable) return focusScreens_[e.screen].object;
    return nullptr;
}

UiRect UiSystem::focusRectOf(const Selectable& selectable) const {
    for (const FocusEntry& e : focusEntries_)
        if (e.selectable == &selectable) return e.rect;
    // A control without an entry from the last run, such as one with `navigable` false, gets an
    // empty rect at the origin.
    return {};
}

// The first caller to claim a name in a frame gets true and later ones false, so two controls
// sharing a shortcut do not both act on one press. The map holds the frame of the last claim, so a
// new frame frees the name without any clearing.
bool UiSystem::claimShortcut(const std::string& name) {
    const auto frame = static_cast<uint64_t>(Time::frameCount());
    auto [it, fresh] = shortcutFrames_.try_emplace(name, frame);
    if (!fresh && it->second == frame) return false;
    it->second = frame;
    return true;
}

} // namespace engine
