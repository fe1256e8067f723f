/*
 * Builds the rating dialog out of UI objects and keeps it in step with the review service. sync()
 * reads whether a dialog is on show and how many stars are picked, builds the objects through
 * ensureDialog() when they are needed, then shows, hides or recolours them. Clicks go the other
 * way: the buttons only call the service, and the change becomes visible at the next sync(). The
 * dialog state itself stays in the service, while this side holds handles to the canvas and the
 * dialog.
 */
#include "engine/packages/ReviewServiceViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/packages/DevicePrompt.h"
#include "engine/packages/ReviewService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {
namespace {

constexpr glm::vec4 kStarOn{1.0f, 0.76f, 0.18f, 1.0f};
constexpr glm::vec4 kStarOff{0.78f, 0.78f, 0.8f, 1.0f};
constexpr glm::vec4 kInk{0.13f, 0.13f, 0.16f, 1.0f};

GameObject* uiObject(World& world, const std::string& name, GameObject& parent, glm::vec2 anchor,
                     glm::vec2 position, glm::vec2 size) {
    GameObject* o = world.createObject(name, &parent.transform());
    auto* r = o->addComponent<RectTransform>();
    // Both anchors are one point and the pivot is the middle, so position is the offset of the
    // box's centre from that point.
    r->anchorMin = r->anchorMax = anchor;
    r->pivot = glm::vec2(0.5f);
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

Text* label(World& world, const std::string& name, GameObject& parent, const std::string& text, int size,
            glm::vec4 color) {
    GameObject* o = world.createObject(name, &parent.transform());
    o->addComponent<RectTransform>()->stretchToParent();
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    // The text covers its whole parent, so it must let clicks through to the button below it.
    t->raycastTarget = false;
    return t;
}

GameObject* button(World& world, const std::string& name, GameObject& parent, glm::vec2 position,
                   glm::vec2 size, const std::string& text, glm::vec4 fill, glm::vec4 ink) {
    GameObject* o = uiObject(world, name, parent, {0.5f, 0.5f}, position, size);
    auto* image = o->addComponent<Image>();
    image->color = fill;
    // Half the height rounds the ends fully; a 38 by 38 star button becomes a circle.
    image->cornerRadius = size.y * 0.5f;
    o->addComponent<Button>();
    label(world, name + "Label", *o, text, 15, ink);
    return o;
}

} // namespace

// Returns the dialog from an earlier call while it lives. An object waiting to be destroyed can
// still be reached through its handle, so it counts as gone and a new one is made. The canvas is
// checked separately and may outlast its dialog.
GameObject* ReviewServiceViews::ensureDialog(ReviewService& service) {
    if (GameObject* d = dialog_.get(); d && !d->isPendingDestroy()) return d;
    GameObject* canvas = canvas_.get();
    if (!canvas || canvas->isPendingDestroy()) {
        canvas = world_.createObject("ReviewServiceCanvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>()->sortingOrder = kSortingOrder;
        canvas->addComponent<CanvasScaler>()->referenceResolution = {640.0f, 360.0f};
        // The canvas stays through a scene load, so an open dialog isn't lost with the scene.
        world_.dontDestroyOnLoad(canvas);
        canvas_ = canvas;
    }
    // A dimmed backdrop that takes the clicks meant for the game while the dialog is up.
    GameObject* d = world_.createObject("ReviewDialog", &canvas->transform());
    d->addComponent<RectTransform>()->stretchToParent();
    d->addComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.45f};

    GameObject* panel = uiObject(world_, "ReviewPanel", *d, {0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 190.0f});
    auto* back = panel->addComponent<Image>();
    back->color = {0.98f, 0.98f, 0.99f, 1.0f};
    back->cornerRadius = 16.0f;
    // Anchored to the panel's top edge, so the negative y moves the title down from there.
    GameObject* title =
        uiObject(world_, "ReviewTitle", *panel, {0.5f, 1.0f}, {0.0f, -26.0f}, {300.0f, 28.0f});
    label(world_, "ReviewTitleLabel", *title, "Enjoying Tiny Havoc?", 18, kInk)->bold = true;
    GameObject* hint = uiObject(world_, "ReviewHint", *panel, {0.5f, 1.0f}, {0.0f, -52.0f}, {300.0f, 20.0f});
    Text* hintText = label(world_, "ReviewHintLabel", *hint, "Tap a star to rate it.", 12, kInk);
    auto* prompt = hint->addComponent<DevicePrompt>();
    prompt->target = hintText;
    prompt->mouse = "Click a star to rate it.";
    prompt->keyboard = "Pick a star with the arrows, Return to rate it.";
    prompt->gamepad = "Pick a star with the d-pad, A to rate it.";
    prompt->apply();

    // Star 3 sits in the middle: the centres run from -88 to 88 in steps of 44, which leaves 6
    // units between buttons 38 wide.
    for (int i = 1; i <= 5; ++i) {
        GameObject* star = button(world_, "ReviewStar" + std::to_string(i), *panel,
                                  {static_cast<float>(i - 3) * 44.0f, 8.0f}, {38.0f, 38.0f}, "\u2605",
                                  kStarOff, glm::vec4(1.0f));
        // i is copied, so each star reports its own number. The service is held by reference and
        // must outlive the buttons.
        star->getComponent<Button>()->onClick.listeners.subscribe([&service, i] { service.pickStars(i); });
    }
    GameObject* notNow = button(world_, "ReviewNotNow", *panel, {-70.0f, -60.0f}, {120.0f, 32.0f}, "Not now",
                                {0.9f, 0.9f, 0.92f, 1.0f}, kInk);
    notNow->getComponent<Button>()->onClick.listeners.subscribe([&service] { service.closeDialog(); });
    GameObject* submit = button(world_, "ReviewSubmit", *panel, {70.0f, -60.0f}, {120.0f, 32.0f}, "Submit",
                                {0.2f, 0.55f, 0.95f, 1.0f}, glm::vec4(1.0f));
    // Submit and "Not now" end in the same call; no stars are passed along.
    submit->getComponent<Button>()->onClick.listeners.subscribe([&service] { service.closeDialog(); });
    dialog_ = d;
    return d;
}

void ReviewServiceViews::sync(ReviewService& service) {
    // A world being torn down must not be given new objects.
    if (world_.isTearingDown()) return;
    if (!service.isDialogOnShow()) {
        // The dialog is hidden, not destroyed, so the next showing uses the same objects again.
        if (GameObject* d = dialog_.get(); d && d->activeSelf()) d->setActive(false);
        return;
    }
    GameObject* d = ensureDialog(service);
    if (!d->activeSelf()) d->setActive(true);
    Transform& root = d->transform();
    // The stars are found by path, so these names must match those in ensureDialog(). With 3
    // picked, stars 1 to 3 light up and 4 and 5 stay grey; with 0, colours left from an earlier
    // showing are cleared.
    for (int i = 1; i <= 5; ++i)
        if (Transform* s = root.find("ReviewPanel/ReviewStar" + std::to_string(i)))
            s->gameObject().getComponent<Image>()->color = i <= service.dialogStars() ? kStarOn : kStarOff;
    // Submit can't be pressed until a star is picked, while "Not now" is left as it is.
    if (Transform* s = root.find("ReviewPanel/ReviewSubmit"))
        s->gameObject().getComponent<Button>()->interactable = service.dialogStars() > 0;
}

} // namespace engine
