/*
 * Mirrors the ad network's state in UI objects, one pass per call of sync. That pass first drops
 * the views of banners that are gone, then makes or updates a view for each banner left, and last
 * shows or hides the single full-screen view. Views are held by handle and ads by weak pointer, so
 * neither side keeps the other alive. Input runs the other way: button listeners call click or
 * close on the ad, and the next sync picks up whatever that changed.
 */
#include "engine/packages/AdNetworkViews.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/packages/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

constexpr glm::vec4 kWhite{1.0f};

// Anchors are fractions of the parent. With both anchors equal, `size` is the object's own size;
// with anchors 0 and 1 it is added to the parent's, so a zero size fills the parent.
GameObject* uiObject(World& world, const std::string& name, GameObject& parent, glm::vec2 anchorMin,
                     glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    GameObject* o = world.createObject(name, &parent.transform());
    auto* r = o->addComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return o;
}

// The text stretches over its whole parent and is no raycast target, so a press on the words goes
// to the button underneath.
Text* label(World& world, const std::string& name, GameObject& parent, const std::string& text, int size,
            bool bold = false) {
    GameObject* o = uiObject(world, name, parent, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.5f),
                             glm::vec2(0.0f), glm::vec2(0.0f));
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->color = kWhite;
    t->raycastTarget = false;
    return t;
}

// Banners hang off the edge or corner their position names.
void anchorFor(AdPosition position, RectTransform& r) {
    // Center keeps this middle value. The y axis points up, so 1 is the top edge and 0 the bottom.
    glm::vec2 a(0.5f);
    switch (position) {
    case AdPosition::Top:
        a = {0.5f, 1.0f};
        break;
    case AdPosition::Bottom:
        a = {0.5f, 0.0f};
        break;
    case AdPosition::TopLeft:
        a = {0.0f, 1.0f};
        break;
    case AdPosition::TopRight:
        a = {1.0f, 1.0f};
        break;
    case AdPosition::BottomLeft:
        a = {0.0f, 0.0f};
        break;
    case AdPosition::BottomRight:
        a = {1.0f, 0.0f};
        break;
    case AdPosition::Center:
        break;
    }
    // Sharing one value between anchors and pivot puts the banner's own corner on the canvas
    // corner: TopLeft gives (0, 1) for both, so a zero offset keeps the whole banner on screen.
    r.anchorMin = r.anchorMax = r.pivot = a;
    r.anchoredPosition = glm::vec2(0.0f);
}

// Scales the colour only and forces alpha to 1, so the backdrop stays opaque even for a
// translucent creative. With f = 0.3 a channel of 0.5 becomes 0.15.
glm::vec4 darker(const glm::vec4& c, float f) {
    return {c.r * f, c.g * f, c.b * f, 1.0f};
}

// Takes null, which the full-screen handle yields before the first such ad. It acts only on a real
// change, because sync calls it every frame.
void setActive(GameObject* o, bool active) {
    if (o && o->activeSelf() != active) o->setActive(active);
}

} // namespace

// The shared slot exists from the start, since button listeners copy the pointer to it when the
// views are built; until a full-screen ad is synced it holds an empty weak pointer.
AdNetworkViews::AdNetworkViews(World& world)
    : world_(world), shownAd_(std::make_shared<std::weak_ptr<AdNetworkFullScreenAd>>()) {}

AdNetworkViews::~AdNetworkViews() = default;

GameObject* AdNetworkViews::ensureCanvas() {
    // A canvas already marked for destruction counts as missing, or new views would be parented to
    // it and go down with it.
    if (GameObject* c = canvas_.get(); c && !c->isPendingDestroy()) return c;
    GameObject* c = world_.createObject("AdNetworkCanvas");
    c->addComponent<RectTransform>();
    c->addComponent<Canvas>()->sortingOrder = kSortingOrder;
    auto* scaler = c->addComponent<CanvasScaler>();
    scaler->referenceResolution = {640.0f, 360.0f}; // a landscape phone in density-independent pixels
    world_.dontDestroyOnLoad(c);
    canvas_ = c;
    return c;
}

// Size and position are read from the banner here, while the creative's name and colour are left
// for sync to fill in.
GameObject* AdNetworkViews::makeBannerView(const std::shared_ptr<AdNetworkBanner>& banner) {
    GameObject* canvas = ensureCanvas();
    const bool medium = banner->size() == AdSize::mediumRectangle();
    const glm::vec2 size(static_cast<float>(banner->size().width), static_cast<float>(banner->size().height));
    GameObject* o = uiObject(world_, medium ? "AdMediumRectangle" : "AdBanner", *canvas, glm::vec2(0.5f),
                             glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), size);
    anchorFor(banner->position(), *o->getComponent<RectTransform>());
    auto* image = o->addComponent<Image>();
    image->cornerRadius = 4.0f;
    auto* button = o->addComponent<Button>();
    button->navigable = false; // pressed by pointer or touch only
    // The listener holds the banner weakly, so the view does not prolong its life and a press
    // after it has gone does nothing.
    button->onClick.listeners.subscribe([weak = std::weak_ptr<AdNetworkBanner>(banner)] {
        if (auto b = weak.lock()) b->click();
    });
    // Starts empty; sync looks this child up by name to write the creative's name, so the two
    // strings must match.
    label(world_, "AdBannerName", *o, "", medium ? 24 : 16, true);
    GameObject* badge = uiObject(world_, "AdBannerBadge", *o, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f},
                                 {4.0f, -2.0f}, {24.0f, 12.0f});
    auto* badgeText = badge->addComponent<Text>();
    badgeText->text = "Ad";
    badgeText->fontSize = 9;
    badgeText->color = kWhite;
    badgeText->raycastTarget = false;
    return o;
}

// One view serves every full-screen ad in turn. Its children are found again by name in
// syncFullScreen, so renaming one here means renaming it there.
GameObject* AdNetworkViews::ensureFullScreenView() {
    if (GameObject* f = fullScreen_.get(); f && !f->isPendingDestroy()) return f;
    GameObject* canvas = ensureCanvas();
    GameObject* f = uiObject(world_, "AdFullScreen", *canvas, glm::vec2(0.0f), glm::vec2(1.0f),
                             glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(0.0f));
    f->addComponent<Image>(); // covers the game and takes every click meant for it

    // On a 640 by 360 canvas this spans 60 to 280 from the bottom, leaving 80 above it for the
    // badge, countdown and close button, which reach down 46 at most.
    GameObject* creative = uiObject(world_, "AdCreative", *f, glm::vec2(0.5f), glm::vec2(0.5f),
                                    glm::vec2(0.5f), glm::vec2(0.0f, -10.0f), glm::vec2(440.0f, 220.0f));
    creative->addComponent<Image>()->cornerRadius = 18.0f;
    // The picture takes clicks and taps; the focus goes only to the close button, once it shows (until
    // then A and B do nothing here, and the game below cannot be reached either).
    auto* creativeButton = creative->addComponent<Button>();
    creativeButton->navigable = false;
    // Captures the shared slot rather than `this`: the press reaches whichever ad is shown at that
    // moment, and the listener stays valid even if it outlives this object.
    creativeButton->onClick.listeners.subscribe([shown = shownAd_] {
        if (auto ad = shown->lock()) ad->click();
    });
    label(world_, "AdName", *creative, "", 30, true);

    GameObject* badge = uiObject(world_, "AdBadge", *f, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f},
                                 {12.0f, -10.0f}, {60.0f, 24.0f});
    label(world_, "AdBadgeLabel", *badge, "Ad", 14, true);

    GameObject* countdown = uiObject(world_, "AdCountdown", *f, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f},
                                     {0.0f, -10.0f}, {260.0f, 28.0f});
    auto* countdownText = countdown->addComponent<Text>();
    countdownText->fontSize = 16;
    countdownText->color = kWhite;
    countdownText->raycastTarget = false;

    GameObject* close = uiObject(world_, "AdCloseButton", *f, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f},
                                 {-10.0f, -10.0f}, {36.0f, 36.0f});
    auto* closeImage = close->addComponent<Image>();
    closeImage->color = {0.0f, 0.0f, 0.0f, 0.55f};
    closeImage->cornerRadius = 18.0f;
    close->addComponent<Button>()->onClick.listeners.subscribe([shown = shownAd_] {
        if (auto ad = shown->lock(); ad && ad->isClosable()) ad->close();
    });
    label(world_, "AdCloseLabel", *close, "X", 18, true);

    fullScreen_ = f;
    return f;
}

void AdNetworkViews::sync(AdNetwork& network) {
    if (world_.isTearingDown()) return;

    // Banners: one view per live banner of the network, shown while it is visible and holds an ad.
    std::erase_if(banners_, [](BannerView& v) {
        // A banner can be destroyed while someone still holds a pointer to it, so an expired
        // pointer and the destroyed flag are both checked.
        auto b = v.banner.lock();
        if (b && !b->isDestroyed()) return false;
        if (GameObject* o = v.object.get()) o->world().destroy(o);
        return true;
    });
    for (const auto& banner : network.banners()) {
        auto it = std::find_if(banners_.begin(), banners_.end(),
                               [&](const BannerView& v) { return v.banner.lock() == banner; });
        if (it == banners_.end()) {
            if (!banner->isLoaded()) continue; // an empty view draws nothing
            banners_.push_back({banner, makeBannerView(banner), ""});
            it = std::prev(banners_.end());
        }
        GameObject* o = it->object.get();
        if (!o) {
            it->object = makeBannerView(banner);
            o = it->object.get();
        }
        // A hidden banner keeps its view and merely goes inactive, so showing it again builds
        // nothing.
        setActive(o, banner->isVisible() && banner->isLoaded());
        // A new entry's `shownName` is empty, so the first named creative gets written; later
        // frames touch colour and text only when the name changes.
        if (banner->isLoaded() && it->shownName != banner->creative().name) {
            it->shownName = banner->creative().name;
            o->getComponent<Image>()->color = banner->creative().color;
            if (Transform* t = o->transform().find("AdBannerName"))
                t->gameObject().getComponent<Text>()->text = it->shownName;
        }
    }

    syncFullScreen(network.fullScreenOnShow());
}

// The slot is updated before anything else, so the buttons stop answering an ad that has left the
// screen. A null ad hides the view but keeps it for the next one.
void AdNetworkViews::syncFullScreen(const std::shared_ptr<AdNetworkFullScreenAd>& ad) {
    *shownAd_ = ad;
    if (!ad) {
        setActive(fullScreen_.get(), false);
        return;
    }
    GameObject* f = ensureFullScreenView();
    setActive(f, true);
    Transform& root = f->transform();
    // Joining the response info to the name lets two ads with the same creative still count as
    // different when their info differs.
    if (shownName_ != ad->creative().name + ad->responseInfo()) {
        shownName_ = ad->creative().name + ad->responseInfo();
        f->getComponent<Image>()->color = darker(ad->creative().color, 0.3f);
        if (Transform* c = root.find("AdCreative"))
            c->gameObject().getComponent<Image>()->color = ad->creative().color;
        if (Transform* n = root.find("AdCreative/AdName"))
            n->gameObject().getComponent<Text>()->text = ad->creative().name;
    }
    if (Transform* c = root.find("AdCountdown")) {
        Text* t = c->gameObject().getComponent<Text>();
        // Only rewarded ads show a countdown. Rounding up makes 4.2 seconds left read "5 s", and
        // the last second reads "1 s" rather than "0 s".
        if (ad->format() != AdFormat::Rewarded)
            t->text.clear();
        else if (ad->rewardEarned())
            t->text = "Reward earned";
        else
            t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(ad->countdownLeft()))) + " s";
    }
    if (Transform* c = root.find("AdCloseButton")) {
        setActive(&c->gameObject(), ad->isClosable());
        // A pad's A pressed out of habit must not throw a reward away: until it is earned the close
        // button takes clicks and taps only, and the keys wait with the countdown.
        const bool forfeits = ad->format() == AdFormat::Rewarded && !ad->rewardEarned();
        c->gameObject().getComponent<Button>()->navigable = !forfeits;
    }
}

} // namespace engine
