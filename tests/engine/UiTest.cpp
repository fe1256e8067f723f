/*
 * Tests the UI system from layout through hit-testing and drawing to input, on a real World. The
 * shared fixture builds a scaled root canvas and offers small helpers that hang elements below it;
 * tests then change components and compare rectangles, quads, glyphs or the object under a point.
 * Layout works in canvas units with y up, while pointers, hits and draw lists use window pixels
 * with y down, so expected numbers pass through the canvas scale. Components are often changed by
 * plain field writes, so a test usually lays out or builds the draw list before it reads a result.
 * World frames run only where time or scripted input matters.
 */
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdio>
#include <glm/glm.hpp>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Tolerance for rectangle edges, in canvas units or pixels, wide enough for the float rounding of
// the scale factors.
constexpr float kEps = 0.01f;

void expectRect(const UiRect& r, glm::vec2 min, glm::vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, kEps) << what;
    EXPECT_NEAR(r.min.y, min.y, kEps) << what;
    EXPECT_NEAR(r.max.x, max.x, kEps) << what;
    EXPECT_NEAR(r.max.y, max.y, kEps) << what;
}

// A world with one scaled canvas at 1280×720 and helpers to hang elements on it.
class UiFixture : public ::testing::Test {
  protected:
    // The fixtures derived from this one that have their own SetUp call it first, because their
    // elements hang from root.
    void SetUp() override {
        Log::clearHistory();
        registerUiComponents();
        root = makeCanvas("Canvas", 0);
    }

    GameObject* makeCanvas(const std::string& name, int sortingOrder) {
        GameObject* o = world.createObject(name);
        o->addComponent<Canvas>()->sortingOrder = sortingOrder;
        // The scaler keeps its defaults, which act as a reference size of 1920×1080: a window of
        // 1280×720 gives a scale of 2/3.
        o->addComponent<CanvasScaler>();
        o->addComponent<RectTransform>();
        return o;
    }

    // An element anchored at one point of its parent (or stretched when the anchors differ).
    GameObject* element(const std::string& name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        GameObject* o = world.createObject(name, &parent->transform());
        auto* r = o->addComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = position;
        // The size adds to the span between the anchors. With equal anchors the span is zero and
        // this is the whole size; with anchors 0 and 1 the element takes the parent's size plus
        // this, so -20 makes it 20 units narrower.
        r->sizeDelta = size;
        return o;
    }

    // A centred box of `size` canvas units at `position` from the parent's centre.
    GameObject* box(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size) {
        return element(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), position, size);
    }

    // The Image makes the box a pointer target and gives it a quad in the draw list. A plain box
    // has neither and can only group others.
    GameObject* imageBox(const std::string& name, GameObject* parent, glm::vec2 position, glm::vec2 size) {
        GameObject* o = box(name, parent, position, size);
        o->addComponent<Image>();
        return o;
    }

    glm::vec2 centreOf(GameObject* o) {
        // screenRect comes from the last layout, so freshly added elements need one before their
        // centre is read. The result is in window pixels, as the pointer calls expect.
        ui.layout();
        return o->getComponent<RectTransform>()->screenRect().center();
    }

    GameObject* hitObject(glm::vec2 p) {
        Graphic* g = ui.raycast(p);
        return g ? &g->gameObject() : nullptr;
    }

    // Finds a quad by its colour, within 0.001 a channel, so the element looked for needs a colour
    // of its own. Returns the first match, or null when there is none; the pointer goes into the
    // list and lasts only as long as its quads.
    const UiQuad* quadOf(const UiDrawList& list, glm::vec4 color) {
        for (const auto& q : list.quads)
            if (glm::all(glm::lessThan(glm::abs(q.color - color), glm::vec4(1e-3f)))) return &q;
        return nullptr;
    }

    // Declared before ui, since members are initialised in this order and ui is taken from the
    // world.
    World world;
    UiSystem& ui = world.system<UiSystem>();
    GameObject* root = nullptr;
};

// --- layout ------------------------------------------------------------------------------------------

using UiLayout = UiFixture;

// The elements are a stretched panel, a box in a corner, a nested child and a bar stretched in one
// direction. Their expected canvas rectangles are written in terms of the canvas size, so one set
// of formulas serves all the window sizes and match values below.
TEST_F(UiLayout, AnchorsPivotAndScalerAtSeveralScreenSizes) {
    GameObject* panel = element("Panel", root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Both offsets are measured from the parent's corners, so this leaves a margin of 20 units on
    // all sides.
    panel->getComponent<RectTransform>()->setOffsets({20, 20}, {-20, -20});
    GameObject* corner = element("Corner", root, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 80});
    GameObject* inner = element("Inner", panel, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 50});
    GameObject* bar = element("Bar", panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-100, 40});

    struct Case {
        int w, h;
        float match;
        float scale;
        glm::vec2 canvas;
    };
    // A match of 0 takes the width ratio, 1 the height ratio and 0.5 their geometric mean, and the
    // canvas is the window divided by the result. For 1000×1000 at 0.5 that is 1000 / sqrt(1920 ×
    // 1080) = 1000 / 1440, giving a canvas of 1440×1440.
    const Case cases[] = {
        {1920, 1080, 0.5f, 1.0f, {1920, 1080}},
        {1280, 720, 0.5f, 2.0f / 3.0f, {1920, 1080}},
        {1000, 1000, 0.5f, 1000.0f / 1440.0f, {1440, 1440}}, // sqrt(1000/1920 × 1000/1080)
        {1000, 1000, 0.0f, 1000.0f / 1920.0f, {1920, 1920}},
        {1000, 1000, 1.0f, 1000.0f / 1080.0f, {1080, 1080}},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        root->getComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        ui.setScreenSize(c.w, c.h);
        ui.layout();
        const Canvas* canvas = root->getComponent<Canvas>();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << what;
        EXPECT_NEAR(canvas->size().x, c.canvas.x, 0.05f) << what;
        EXPECT_NEAR(canvas->size().y, c.canvas.y, 0.05f) << what;
        const glm::vec2 W = canvas->size();
        expectRect(panel->getComponent<RectTransform>()->canvasRect(), {20, 20}, W - 20.0f, what + " panel");
        // The pivot is the top-right corner, so the box hangs from W - 10 and its far corner lies
        // at W - (10 + 200, 10 + 80).
        expectRect(corner->getComponent<RectTransform>()->canvasRect(), W - glm::vec2(210, 90), W - 10.0f,
                   what + " corner");
        // Positions count from the panel's corner, not the canvas's: 20 of margin and 5 of offset
        // give 25, and 50 of size ends at 75.
        expectRect(inner->getComponent<RectTransform>()->canvasRect(), {25, 25}, {75, 75}, what + " inner");
        // The panel is W.x - 40 wide and the bar 100 less, centred, so it leaves 20 + 50 = 70 on
        // either side. Its top is 20 + 30 = 50 below the canvas top and its height is 40, which
        // puts the bottom at 90.
        expectRect(bar->getComponent<RectTransform>()->canvasRect(), {70, W.y - 90}, {W.x - 70, W.y - 50},
                   what + " bar");
        // Window pixels: y flips, everything scales; the stretched panel keeps 20-unit margins.
        const float k = c.scale;
        expectRect(panel->getComponent<RectTransform>()->screenRect(), glm::vec2(20 * k),
                   glm::vec2(static_cast<float>(c.w), static_cast<float>(c.h)) - 20.0f * k,
                   what + " panel px");
        // The canvas counts y from the bottom and the window from the top, so the upper edge at 75
        // becomes the smaller y. At 1280×720 with k = 2/3, the range 25 to 75 turns into 670 to
        // about 703.3.
        expectRect(inner->getComponent<RectTransform>()->screenRect(), {25 * k, c.h - 75 * k},
                   {75 * k, c.h - 25 * k}, what + " inner px");
    }
}

TEST_F(UiLayout, LocalScaleShrinksAboutThePivotAndCarriesToChildren) {
    ui.setScreenSize(1920, 1080);
    GameObject* popup = element("Popup", root, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {400, 200});
    GameObject* label = element("Label", popup, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Scaling 400×200 by a half about the top-right corner leaves 200×100 pixels against that
    // corner, x 1720 to 1920 and y 0 to 100 in the window. The label stretches over the popup and
    // so ends up with the same rectangle.
    popup->transform().setLocalScale({0.5f, 0.5f, 1.0f});
    ui.layout();
    // The pivot (the top-right corner) stays put; size and the child halve; layout rects do not change.
    expectRect(popup->getComponent<RectTransform>()->screenRect(), {1720, 0}, {1920, 100}, "popup");
    expectRect(label->getComponent<RectTransform>()->screenRect(), {1720, 0}, {1920, 100}, "label");
    expectRect(popup->getComponent<RectTransform>()->canvasRect(), {1520, 880}, {1920, 1080}, "popup layout");
}

TEST_F(UiLayout, ObjectsWithoutARectFillTheirParentAndNothingOutsideACanvasIsLaidOut) {
    ui.setScreenSize(1920, 1080);
    GameObject* panel = box("Panel", root, {0, 0}, {600, 400});
    // Plain has no RectTransform and so takes the panel's rectangle, x 660 to 1260 in this window.
    // The panel is a bare box, which leaves Plain as the only possible hit at 960 and nothing at
    // 1500.
    GameObject* plain = world.createObject("Plain", &panel->transform());
    plain->addComponent<Image>();
    // Has an Image but no canvas above it, so layout skips it.
    GameObject* loose = world.createObject("Loose");
    loose->addComponent<Image>();
    ui.layout();
    EXPECT_TRUE(ui.isLaidOut(*plain));
    EXPECT_FALSE(ui.isLaidOut(*loose));
    EXPECT_EQ(hitObject({960, 540}), plain);
    EXPECT_EQ(hitObject({1500, 540}), nullptr);
}

// --- hit-testing and draw order -------------------------------------------------------------------

using UiHitTest = UiFixture;

TEST_F(UiHitTest, TopmostTargetFollowsDrawOrderFlagsAndInactiveParents) {
    GameObject* back = imageBox("Back", root, {0, 0}, {800, 600});
    GameObject* front = imageBox("Front", root, {0, 0}, {400, 300});
    GameObject* child = imageBox("Child", back, {0, 0}, {100, 100});
    const glm::vec2 centre = centreOf(back);

    // A later sibling is on top of an earlier one's children.
    EXPECT_EQ(hitObject(centre), front);
    // From here on Front lets the pointer through, so a later null means that nothing under Back
    // was hit either.
    front->getComponent<Image>()->raycastTarget = false;
    ui.layout();
    EXPECT_EQ(hitObject(centre), child);
    // The switches from here on are followed by a raycast without a layout() in between, so they
    // have to count at once.
    child->getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(hitObject(centre), back);
    back->setActive(false);
    EXPECT_EQ(hitObject(centre), nullptr);
    back->setActive(true);
    child->getComponent<Image>()->setEnabled(true);
    EXPECT_EQ(hitObject(centre), child);
    // Outside everything.
    EXPECT_EQ(hitObject({1, 1}), nullptr);
}

// Overlay's group also governs the nested island, whose own group has to opt out to differ. The
// island sits 200 units right of the centre and is 100 wide, so the centre point tests the dimmer
// and the other point the island.
TEST_F(UiHitTest, CanvasGroupsBlockAndUnlockNested) {
    GameObject* below = imageBox("Below", root, {0, 0}, {800, 600});
    GameObject* overlay = box("Overlay", root, {0, 0}, {800, 600});
    auto* group = overlay->addComponent<CanvasGroup>();
    GameObject* dimmer = imageBox("Dimmer", overlay, {0, 0}, {800, 600});
    GameObject* island = box("Island", overlay, {200, 0}, {100, 100});
    auto* islandGroup = island->addComponent<CanvasGroup>();
    GameObject* islandButton = imageBox("IslandButton", island, {0, 0}, {100, 100});
    auto* button = islandButton->addComponent<Button>();
    const glm::vec2 centre = centreOf(below);
    const glm::vec2 islandAt = centreOf(islandButton);

    EXPECT_EQ(hitObject(centre), dimmer);
    // The two flags act on different paths: blocksRaycasts decides what a raycast finds, while
    // interactable decides whether a control accepts a click, even one made from code.
    group->blocksRaycasts = false;
    group->interactable = false;
    ui.layout();
    EXPECT_EQ(hitObject(centre), below) << "a group that does not block lets the pointer through";
    // The island's group still has its defaults, but a blocking group inside a non-blocking one
    // does not block.
    EXPECT_EQ(hitObject(islandAt), below);
    EXPECT_FALSE(button->click()) << "no control works below a non-interactable group";

    // Cuts the island off from Overlay's settings, so its own defaults apply: it blocks and its
    // controls work.
    islandGroup->ignoreParentGroups = true;
    ui.layout();
    EXPECT_EQ(hitObject(islandAt), islandButton)
        << "a group that ignores its parents takes the pointer again";
    EXPECT_TRUE(button->click());

    // Without this group nothing shields the island, and Overlay's settings reach it again.
    islandGroup->setEnabled(false);
    ui.layout();
    EXPECT_EQ(hitObject(islandAt), below) << "a disabled group has no say";
}

TEST_F(UiHitTest, SortingOrderPutsALaterCanvasBelowAndDrawsInThatOrder) {
    ui.setScreenSize(1920, 1080);
    GameObject* top = makeCanvas("Top", -1); // later in the hierarchy but ordered below
    GameObject* a = imageBox("TopImage", top, {0, 0}, {200, 200});
    a->getComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* b = imageBox("RootImage", root, {0, 0}, {200, 200});
    b->getComponent<Image>()->color = {0, 1, 0, 1};
    EXPECT_EQ(hitObject({960, 540}), b);
    // The first quad is drawn first and so lies lowest, which is right for the canvas with order
    // -1.
    EXPECT_EQ(ui.buildDrawList().quads.at(0).color, glm::vec4(1, 0, 0, 1));
    // Turns the order round: 5 is above the root canvas's 0, so Top is now drawn last and hit
    // first.
    top->getComponent<Canvas>()->setSortingOrder(5);
    // Within one canvas: parent, then children depth first, then later siblings; outlines behind.
    GameObject* panel = imageBox("Panel", root, {500, 0}, {300, 300});
    panel->getComponent<Image>()->color = {0, 0, 1, 1};
    auto* outline = panel->addComponent<Outline>();
    outline->effectColor = {1, 1, 0, 1};
    outline->effectDistance = {4, 4};
    GameObject* inPanel = imageBox("InPanel", panel, {0, 0}, {100, 100});
    inPanel->getComponent<Image>()->color = {0, 1, 1, 1};
    GameObject* after = imageBox("After", root, {500, 0}, {50, 50});
    after->getComponent<Image>()->color = {1, 0, 1, 1};

    ui.layout();
    EXPECT_EQ(hitObject({960, 540}), a);
    const UiDrawList& list = ui.buildDrawList();
    std::vector<glm::vec4> colors;
    // order is the drawing sequence, and an entry names a kind and an index into the array of that
    // kind. No Text exists here, so an entry of another kind would make the lookup in quads
    // meaningless.
    for (const auto& c : list.order) {
        ASSERT_EQ(c.kind, UiDrawList::Command::Kind::Quad);
        colors.push_back(list.quads[c.index].color);
    }
    // RootImage, the outline, Panel, InPanel and After from the root canvas, then TopImage from
    // the canvas moved above it.
    const std::vector<glm::vec4> expected = {{0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},
                                             {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 0, 0, 1}};
    EXPECT_EQ(colors, expected);
    // The outline is the panel grown by its distance.
    const UiQuad* ring = quadOf(list, {1, 1, 0, 1});
    ASSERT_NE(ring, nullptr);
    // At scale 1 the panel's centre is 960 + 500 = 1460 by 540, and half of 300 on either side
    // gives 1310 to 1610 and 390 to 690.
    expectRect({ring->min, ring->max}, glm::vec2(1310, 390) - 4.0f, glm::vec2(1610, 690) + 4.0f, "outline");
}

TEST_F(UiHitTest, CoveringTargetIgnoresTheControlsOwnChildren) {
    GameObject* buttonObject = imageBox("Play", root, {0, 0}, {300, 100});
    auto* button = buttonObject->addComponent<Button>();
    GameObject* label = box("Label", buttonObject, {0, 0}, {300, 100});
    // Made a target on purpose: the label now lies over the button, but a child passes its hits up
    // to the button and so does not cover it.
    label->addComponent<Text>()->raycastTarget = true;
    EXPECT_EQ(ui.coveringTarget(*button), nullptr);

    // A later sibling larger than the button, so it takes the pointer there.
    GameObject* popup = imageBox("Popup", root, {0, 0}, {1000, 800});
    EXPECT_EQ(ui.coveringTarget(*button), popup->getComponent<Image>());
    // The popup is still drawn, but it no longer takes the pointer from the button below.
    popup->addComponent<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_EQ(ui.coveringTarget(*button), nullptr);

    // A button outside any canvas cannot be covered.
    auto* loose = world.createObject("Loose")->addComponent<Button>();
    EXPECT_EQ(ui.coveringTarget(*loose), nullptr);
}

TEST_F(UiHitTest, GroupAlphaMultipliesIntoTheDrawnColour) {
    GameObject* outer = box("Outer", root, {0, 0}, {400, 400});
    outer->addComponent<CanvasGroup>()->setAlpha(0.5f);
    GameObject* inner = box("Inner", outer, {0, 0}, {400, 400});
    inner->addComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* picture = imageBox("Picture", inner, {0, 0}, {100, 100});
    picture->getComponent<Image>()->color = {1, 1, 1, 0.8f};
    // Only Picture has an Image, so it gives the one quad. Its alpha is 0.8 × 0.5 × 0.5 = 0.2, its
    // own value times those of both groups.
    const UiDrawList& list = ui.buildDrawList();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_NEAR(list.quads[0].color.a, 0.2f, 1e-5f);
    // Invisible but still there for the pointer.
    outer->getComponent<CanvasGroup>()->setAlpha(0.0f);
    // A fully transparent element is left out of the list rather than drawn with alpha 0.
    EXPECT_TRUE(ui.buildDrawList().quads.empty());
    EXPECT_EQ(hitObject(centreOf(picture)), picture);
}

// --- images ---------------------------------------------------------------------------------------

using UiImage = UiFixture;

TEST_F(UiImage, FillsAndTexturesReachTheQuad) {
    ui.setScreenSize(1920, 1080);
    auto* image = imageBox("Ring", root, {0, 0}, {200, 200})->getComponent<Image>();
    image->sprite = "rt:portrait";
    image->cornerRadius = 24.0f;

    // The first five fields go onto the image and the last four describe the expected quad. A row
    // that draws nothing uses only drawn, and one without a fill stops after fill.
    struct Case {
        Image::Type type;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        bool drawn;
        UiQuad::Fill fill;
        int quadOrigin;
        float quadAmount;
    };
    // A Simple image ignores the fill settings. An origin past the method's range comes out inside
    // it: 7 gives 3 for Radial360 and 3 gives 1 for Vertical. A fill amount of 0 produces no quad
    // at all.
    const Case cases[] = {
        {Image::Type::Simple, Image::FillMethod::Radial360, 2, true, 0.3f, true, UiQuad::Fill::None, 0, 1.0f},
        {Image::Type::Filled, Image::FillMethod::Radial360, 2, false, 0.3f, true, UiQuad::Fill::Radial360, 2,
         0.3f},
        {Image::Type::Filled, Image::FillMethod::Radial360, 3, true, 0.75f, true, UiQuad::Fill::Radial360, 3,
         0.75f},
        {Image::Type::Filled, Image::FillMethod::Radial360, 7, true, 1.0f, true, UiQuad::Fill::Radial360, 3,
         1.0f},
        {Image::Type::Filled, Image::FillMethod::Radial360, 0, true, 0.0f, false, UiQuad::Fill::None, 0,
         0.0f},
        {Image::Type::Filled, Image::FillMethod::Horizontal, 1, true, 0.5f, true, UiQuad::Fill::Horizontal, 1,
         0.5f},
        {Image::Type::Filled, Image::FillMethod::Vertical, 3, true, 0.25f, true, UiQuad::Fill::Vertical, 1,
         0.25f},
    };
    for (const Case& c : cases) {
        const std::string what = "origin " + std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        // One image is reused, so all five settings are written again for each row.
        image->type = c.type;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->setFillAmount(c.amount);
        const UiDrawList& list = ui.buildDrawList();
        if (!c.drawn) {
            EXPECT_TRUE(list.quads.empty()) << what;
            continue;
        }
        ASSERT_EQ(list.quads.size(), 1u) << what;
        const UiQuad& q = list.quads[0];
        EXPECT_EQ(q.fill, c.fill) << what;
        EXPECT_EQ(q.texture, "rt:portrait") << what;
        EXPECT_FLOAT_EQ(q.cornerRadius, 24.0f) << what;
        if (c.fill == UiQuad::Fill::None) continue;
        EXPECT_EQ(q.fillOrigin, c.quadOrigin) << what;
        EXPECT_FLOAT_EQ(q.fillAmount, c.quadAmount) << what;
        EXPECT_EQ(q.fillClockwise, c.clockwise) << what;
    }
    // Scene data past the range is clamped on load too.
    WorldReferences refs;
    // The value 3.5 arrives as scene data instead of through setFillAmount, and is held to 1.
    loadFields(*image, Json{{"fillAmount", 3.5}}, refs);
    EXPECT_FLOAT_EQ(image->fillAmount, 1.0f);
}

TEST_F(UiImage, CornerRadiusScalesWithTheCanvasAndStaysInsideTheRect) {
    ui.setScreenSize(1280, 720);
    auto* image = imageBox("Pill", root, {0, 0}, {300, 60})->getComponent<Image>();
    image->cornerRadius = 24.0f;
    // The radius is given in canvas units and the quad's in pixels: 24 × 2/3 = 16.
    EXPECT_NEAR(ui.buildDrawList().quads.at(0).cornerRadius, 16.0f, 1e-4f);
    image->cornerRadius = 500.0f; // a pill, never more than half the short side
    // The rectangle is 300 × 2/3 = 200 by 60 × 2/3 = 40 pixels, so half of the short side caps the
    // radius at 20.
    EXPECT_NEAR(ui.buildDrawList().quads.at(0).cornerRadius, 20.0f, 1e-4f);
}

// --- buttons --------------------------------------------------------------------------------------

using UiButton = UiFixture;

TEST_F(UiButton, TintFollowsHoverPressAndDisabledAndClickNeedsUpOverTheButton) {
    GameObject* o = imageBox("Play", root, {0, 0}, {300, 100});
    const glm::vec4 base{1.0f, 0.5f, 0.25f, 1.0f};
    o->getComponent<Image>()->color = base;
    auto* button = o->addComponent<Button>();
    // Without a fade a new tint counts at once; otherwise the colours below would need world
    // frames to settle.
    button->fadeDuration = 0.0f;
    int clicks = 0;
    button->onClick.listeners.subscribe([&] { ++clicks; });
    const glm::vec2 at = centreOf(o);
    const glm::vec2 away{5, 5};
    // Builds the list anew on each use, so the tint is the current one. The button's Image is the
    // only graphic, hence quad 0.
    auto shown = [&] { return ui.buildDrawList().quads.at(0).color; };
    // The Image's colour is multiplied by the tint and clamped to 0 to 1, since a tint above 1
    // could otherwise push a channel out of range.
    auto times = [&](glm::vec4 tint) { return glm::clamp(base * tint, glm::vec4(0.0f), glm::vec4(1.0f)); };

    EXPECT_EQ(shown(), times(button->normalColor));
    // Pointer -1 is the mouse, which can hover without being down; the touches in other tests use
    // ids from 0 up.
    ui.pointerMove(-1, at);
    EXPECT_EQ(button->currentState(), Selectable::State::Highlighted);
    EXPECT_EQ(shown(), times(button->highlightedColor));
    ui.pointerDown(-1, at);
    EXPECT_EQ(shown(), times(button->pressedColor));
    ui.pointerMove(-1, away); // dragged off: no longer pressed
    EXPECT_EQ(button->currentState(), Selectable::State::Normal);
    ui.pointerUp(-1, away);
    EXPECT_EQ(clicks, 0) << "released elsewhere";

    ui.pointerMove(-1, at);
    ui.pointerDown(-1, at);
    // Leaving and coming back while held keeps the press, so the place of release decides about
    // the click.
    ui.pointerMove(-1, away);
    ui.pointerMove(-1, at);
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed) << "back over it while still down";
    ui.pointerUp(-1, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->currentState(), Selectable::State::Highlighted);

    // The pointer is still over the button, but disabled outranks hover. Presses are ignored as
    // well, so the count stays at 1.
    button->interactable = false;
    EXPECT_EQ(shown(), times(button->disabledColor));
    ui.pointerDown(-1, at);
    ui.pointerUp(-1, at);
    EXPECT_EQ(clicks, 1);
    // The defaults read clearly: pressed darker, disabled darker and see-through.
    EXPECT_LT(button->pressedColor.r, 0.8f);
    EXPECT_LT(button->disabledColor.a, 0.8f);
}

TEST_F(UiButton, TintFadesInRealTimeAndClearsWhenTheButtonStops) {
    GameObject* o = imageBox("Play", root, {0, 0}, {300, 100});
    auto* button = o->addComponent<Button>();
    button->fadeDuration = 0.1f;
    world.frame(0.05f);
    ui.pointerDown(-1, centreOf(o));
    // Fades run on frame time and are linear, so 0.05 of 0.1 seconds gives the mean of both
    // colours. The second 0.05 finishes the fade.
    world.frame(0.05f); // half of the fade
    const float halfway = (button->normalColor.r + button->pressedColor.r) * 0.5f;
    EXPECT_NEAR(button->currentTint().r, halfway, 1e-4f);
    world.frame(0.05f);
    EXPECT_NEAR(button->currentTint().r, button->pressedColor.r, 1e-4f);
    // A stopped button no longer drives its Image, so it has to hand back white, or the picture
    // would stay in the pressed colour.
    button->setEnabled(false);
    EXPECT_EQ(o->getComponent<Image>()->tint(), glm::vec4(1.0f));
}

TEST_F(UiButton, TwoTouchesPressTwoButtonsIndependently) {
    GameObject* left = imageBox("Left", root, {-400, 0}, {200, 200});
    GameObject* right = imageBox("Right", root, {400, 0}, {200, 200});
    auto* l = left->addComponent<Button>();
    auto* r = right->addComponent<Button>();
    int leftClicks = 0, rightClicks = 0;
    l->onClick.listeners.subscribe([&] { ++leftClicks; });
    r->onClick.listeners.subscribe([&] { ++rightClicks; });
    const glm::vec2 lp = centreOf(left), rp = centreOf(right);

    // Presses are kept by pointer id, so the second finger does not end the first one's press. The
    // second finger lifts first, to show that its release leaves the other button pressed.
    EXPECT_TRUE(ui.pointerDown(0, lp));
    EXPECT_TRUE(ui.pointerDown(1, rp));
    EXPECT_EQ(l->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(r->currentState(), Selectable::State::Pressed);
    ui.pointerUp(1, rp);
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(r->currentState(), Selectable::State::Normal) << "a lifted finger does not hover";
    EXPECT_EQ(l->currentState(), Selectable::State::Pressed);
    ui.pointerUp(0, lp);
    EXPECT_EQ(leftClicks, 1);
    // Returns false for an id with no press behind it, although the point lies on a button.
    EXPECT_FALSE(ui.pointerMove(3, lp)) << "a touch that is not down does not exist";
}

// A drag area of the kind the camera uses: it sees down, drags with deltas, up and click.
class DragRecorder : public Behaviour, public PointerHandler {
  public:
    std::vector<std::string> events;
    // Sum of the deltas, which equals the distance from the press to the last move if no move is
    // lost or counted twice.
    glm::vec2 dragged{0.0f};
    void onPointerDown(const PointerEvent& e) override {
        events.push_back("down " + std::to_string(e.pointerId));
    }
    void onDrag(const PointerEvent& e) override { dragged += e.delta; }
    void onPointerUp(const PointerEvent&) override { events.push_back("up"); }
    void onPointerClick(const PointerEvent&) override { events.push_back("click"); }
};

TEST_F(UiButton, PointerEventsBubbleToTheFirstHandlerAbove) {
    // A plain box has no graphic and cannot be hit itself. The press lands on Picture, which has
    // no handler, and climbs to the recorder on its parent.
    GameObject* area = box("DragArea", root, {0, 0}, {1920, 1080});
    auto* recorder = area->addComponent<DragRecorder>();
    GameObject* picture = imageBox("Picture", area, {0, 0}, {1920, 1080});
    picture->getComponent<Image>()->color.a = 0.0f; // invisible, still a target
    const glm::vec2 at = centreOf(picture);
    EXPECT_TRUE(ui.pointerDown(2, at));
    // Deltas count from the previous position: (10, 0) and then (20, -5), together (30, -5). The
    // release is at the last position and adds nothing, and the drag does not cancel the click.
    ui.pointerMove(2, at + glm::vec2(10, 0));
    ui.pointerMove(2, at + glm::vec2(30, -5));
    ui.pointerUp(2, at + glm::vec2(30, -5));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"down 2", "up", "click"}));
    EXPECT_EQ(recorder->dragged, glm::vec2(30, -5));
}

// --- sliders --------------------------------------------------------------------------------------

using UiSlider = UiFixture;

TEST_F(UiSlider, DragSetsWholeNumbersAndMovesFillAndHandle) {
    ui.setScreenSize(1920, 1080);
    GameObject* o = box("Volume", root, {0, 0}, {400, 40});
    auto* slider = o->addComponent<Slider>();
    GameObject* fillArea = element("FillArea", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The slider's own object has no graphic, so the pointer needs this Image to hit; the press
    // then climbs to the Slider.
    fillArea->addComponent<Image>();
    // Width comes from the anchors alone, as the size delta is 0. The slider moves the right
    // anchor to the value's share of the range, and the handle's anchors go to the same point.
    GameObject* fill = element("Fill", fillArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill->addComponent<Image>();
    GameObject* handle = element("Handle", fillArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {20, 0});
    slider->fillRect = fill->getComponent<RectTransform>();
    slider->handleRect = handle->getComponent<RectTransform>();
    slider->minValue = 0;
    slider->maxValue = 4;
    slider->wholeNumbers = true;
    GameObject* label = world.createObject("Level");
    auto* text = label->addComponent<Text>();
    // Bound by component and method name and not as a C++ listener, so the number has to be turned
    // into text: 4 arrives as "4".
    slider->onValueChanged.calls.push_back({label, "Text", "SetText", ""});
    std::vector<float> seen;
    slider->onValueChanged.listeners.subscribe([&](float v) { seen.push_back(v); });
    ui.layout();
    const UiRect track = o->getComponent<RectTransform>()->screenRect();
    // Maps a share of the track to window pixels. A share outside 0 to 1 gives a point beyond its
    // ends, which tests that a held slider keeps following the pointer.
    auto at = [&](float t) { return glm::vec2(track.min.x + track.size().x * t, track.center().y); };

    ui.pointerDown(-1, at(0.3f));  // 1.2 → 1
    ui.pointerMove(-1, at(0.35f)); // 1.4 → still 1: no event
    ui.pointerMove(-1, at(0.6f));  // 2.4 → 2
    ui.pointerMove(-1, at(1.5f));  // past the end → 4
    ui.pointerUp(-1, at(1.5f));
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 4}));
    EXPECT_EQ(text->text, "4") << "a bound call without an argument receives the value";
    ui.layout();
    EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax.x, 1.0f);

    slider->setValue(1.0f);
    ui.layout();
    // The track runs from 760 to 1160, so a quarter of 400 puts the fill's right edge and the
    // handle's centre at 860.
    expectRect(fill->getComponent<RectTransform>()->canvasRect(), {760, 520}, {860, 560}, "fill at 1 of 4");
    EXPECT_NEAR(handle->getComponent<RectTransform>()->canvasRect().center().x, 860.0f, kEps);
    // Values set from code are rounded to the nearest whole number too: 2.6 becomes 3, where
    // cutting off would give 2.
    slider->setValue(2.6f);
    EXPECT_FLOAT_EQ(slider->value, 3.0f);

    slider->interactable = false;
    ui.pointerDown(-1, at(0.0f));
    EXPECT_FLOAT_EQ(slider->value, 3.0f);
}

TEST_F(UiSlider, VerticalSliderReadsUpAndFillsAFilledImage) {
    ui.setScreenSize(1920, 1080);
    GameObject* o = box("Power", root, {0, 0}, {40, 400});
    auto* slider = o->addComponent<Slider>();
    GameObject* fill = element("Fill", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* fillImage = fill->addComponent<Image>();
    // For a Filled image the slider writes its share of the range to fillAmount.
    fillImage->type = Image::Type::Filled;
    fillImage->fillMethod = Image::FillMethod::Vertical;
    fillImage->raycastTarget = true;
    slider->fillRect = fill->getComponent<RectTransform>();
    slider->direction = Slider::Direction::BottomToTop;
    ui.layout();
    const UiRect r = o->getComponent<RectTransform>()->screenRect();
    // Pixels count down and this slider counts up, so a quarter from the top is 1 - 0.25 = 0.75 of
    // the range, which is 0 to 1 by default.
    ui.pointerDown(-1, {r.center().x, r.min.y + r.size().y * 0.25f}); // a quarter from the top
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    // Released at the very top, which would give 1 as a drag; the fill stays at 0.75 because a
    // release does not move the value.
    ui.pointerUp(-1, {r.center().x, r.min.y});
    EXPECT_NEAR(fillImage->fillAmount, 0.75f, 1e-4f);
}

// --- input fields ---------------------------------------------------------------------------------

class UiInputField : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* o = imageBox("NameInput", root, {0, 200}, {600, 90});
        field = o->addComponent<InputField>();
        // Stretched over the input with -20 of width, which leaves 10 units free on the left and
        // right. The field writes its text into this component and shows the placeholder while the
        // text is empty.
        GameObject* textObject = element("Text", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
        shown = textObject->addComponent<Text>();
        GameObject* hintObject = element("Placeholder", o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
        hint = hintObject->addComponent<Text>();
        hint->text = "Your name";
        field->textComponent = shown;
        field->placeholder = hint;
        // The listeners keep the reported values in order, so a missing or extra event shows up in
        // the comparison.
        field->onValueChanged.listeners.subscribe([this](std::string v) { changes.push_back(v); });
        field->onEndEdit.listeners.subscribe([this](std::string v) { ends.push_back(v); });
        elsewhere = imageBox("Elsewhere", root, {0, -300}, {200, 100});
    }

    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;
    GameObject* elsewhere = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(UiInputField, PressFocusesTypingKeepsTheLimitAndEnterEnds) {
    // The limit counts characters, not bytes, and cuts an insertion short instead of refusing it:
    // with three of five used, the first two letters of the next input still go in.
    field->characterLimit = 5;
    EXPECT_FALSE(ui.textInput("x")) << "nothing is focused yet";
    ui.pointerDown(-1, centreOf(&field->gameObject()));
    ui.pointerUp(-1, centreOf(&field->gameObject()));
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(ui.textInput("Zo\xC3\xAB")); // "Zoë": three characters, four bytes
    EXPECT_TRUE(ui.textInput("Smith"));      // only "Sm" fits
    EXPECT_EQ(field->text, "Zo\xC3\xAB"
                           "Sm");
    // True means that the focused field took the input, not that the text changed.
    EXPECT_TRUE(ui.textInput("!")); // full: no change, no event
    EXPECT_TRUE(ui.keyDown("Backspace"));
    EXPECT_TRUE(ui.keyDown("Backspace"));
    EXPECT_TRUE(ui.keyDown("Backspace")); // takes the whole "ë"
    EXPECT_EQ(field->text, "Zo");
    // Five entries for the five real changes: two insertions and three deletions.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zo\xC3\xAB",
                                                 "Zo\xC3\xAB"
                                                 "Sm",
                                                 "Zo\xC3\xAB"
                                                 "S",
                                                 "Zo\xC3\xAB", "Zo"}));
    EXPECT_EQ(shown->text, "Zo");
    EXPECT_FALSE(hint->enabled());
    // Ends the editing and reports the text once. Without focus the next Backspace is not taken
    // and changes nothing.
    EXPECT_TRUE(ui.keyDown("Return"));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"Zo"}));
    EXPECT_FALSE(ui.keyDown("Backspace"));
    EXPECT_EQ(field->text, "Zo");

    field->setText("Bartholomew");
    EXPECT_EQ(field->text, "Barth") << "text set from code keeps the limit too";
    // Emptying the text from code brings the placeholder back, although the field is not focused.
    field->setText("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(UiInputField, PressElsewhereEndsEditingAndTheCaretBlinksWhileFocused) {
    field->activateInputField();
    ASSERT_TRUE(field->isFocused());
    // Two Images and the caret make three quads, as text goes into glyph runs. The count is taken
    // right after focusing, while the caret is in its visible phase.
    const auto quadsWhileFocused = ui.buildDrawList().quads.size();
    // A press on another element takes the focus away, and the end of editing is reported even
    // though nothing was typed.
    ui.pointerDown(-1, centreOf(elsewhere));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(ui.buildDrawList().quads.size(), quadsWhileFocused - 1) << "the caret goes with the focus";
    EXPECT_FALSE(ui.textInput("a"));
}

TEST_F(UiInputField, ContentTypesFilterWhatIsTyped) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* expected;
    };
    // Name drops digits and leading or repeated spaces, and makes the first letter of a word large
    // and the rest small; the letter after an apostrophe belongs to the same word. Alphanumeric
    // keeps letters and digits only, and Standard still refuses line breaks and tabs.
    const Case cases[] = {
        {InputField::ContentType::Standard, "Ann-Marie 2!", "Ann-Marie 2!"},
        {InputField::ContentType::Alphanumeric, "a b_c-9!", "abc9"},
        {InputField::ContentType::Name, "  anna  mARIA o'neil7", "Anna Maria O'neil"},
        {InputField::ContentType::Standard, "two\nlines\t", "twolines"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        // The field is shared by all rows, so it starts empty and is focused again; Escape below
        // ends the editing of a row.
        field->setText("");
        field->activateInputField();
        // Typed one byte at a time, so a rule such as the capitals has to look at the text already
        // there. This works since the samples are plain ASCII; a character of several bytes would
        // be torn apart.
        for (const char* p = c.typed; *p; ++p)
            ui.textInput(std::string(1, *p));
        EXPECT_EQ(field->text, c.expected) << c.typed;
        ui.keyDown("Escape");
    }
}

TEST_F(UiInputField, EndEditBindingGetsTheText) {
    GameObject* label = world.createObject("NameLabel");
    auto* target = label->addComponent<Text>();
    field->onEndEdit.calls.push_back({label, "Text", "SetText", ""});
    field->activateInputField();
    ui.textInput("Guest");
    // Enter ends the edit as Return does, and the empty argument in the binding lets the typed
    // text through.
    ui.keyDown("Enter");
    EXPECT_EQ(target->text, "Guest");
}

// --- text -----------------------------------------------------------------------------------------

using UiText = UiFixture;

TEST_F(UiText, WrappingBreaksAtSpacesAndCutsLongWords) {
    ui.setScreenSize(1920, 1080);
    // At 40 px DejaVu Sans, "alpha beta" is 214 px wide and "alpha beta gamma" 379.
    auto* text = box("Label", root, {0, 0}, {300, 400})->addComponent<Text>();
    text->fontSize = 40;
    struct Case {
        std::string input;
        Text::HorizontalOverflow overflow;
        std::vector<std::string> lines;
    };
    // In 300 px the first two words fit with 214 and the third would make 379, so the line breaks
    // there and the space is dropped. A word wider than the box is cut between letters, a blank
    // line is kept, and empty text still counts as one line.
    const std::vector<Case> cases = {
        {"alpha beta gamma", Text::HorizontalOverflow::Wrap, {"alpha beta", "gamma"}},
        {"alpha beta gamma", Text::HorizontalOverflow::Overflow, {"alpha beta gamma"}},
        {"one\n\ntwo", Text::HorizontalOverflow::Wrap, {"one", "", "two"}},
        {"abcdefghijklmnopqrstuvwxyz",
         Text::HorizontalOverflow::Wrap,
         {"abcdefghijklm", "nopqrstuvwxy", "z"}},
        {"h\xC3\xA9llo w\xC3\xB6rld", Text::HorizontalOverflow::Wrap, {"h\xC3\xA9llo w\xC3\xB6rld"}},
        {"", Text::HorizontalOverflow::Wrap, {""}},
    };
    for (const Case& c : cases) {
        text->text = c.input;
        text->horizontalOverflow = c.overflow;
        // Line breaks are worked out while the draw list is built, so lines() is read after it.
        ui.buildDrawList();
        EXPECT_EQ(text->lines(), c.lines) << c.input;
    }
}

TEST_F(UiText, GlyphsLandInsideTheRectAsAlignedAndSampleTheAtlas) {
    ui.setScreenSize(1280, 720);
    GameObject* o = box("Label", root, {0, 0}, {900, 300});
    auto* text = o->addComponent<Text>();
    text->text = "Level 3";
    text->color = {1, 1, 1, 1};
    const UiDrawList& list = ui.buildDrawList();
    ASSERT_EQ(list.runs.size(), 1u);
    const UiGlyphRun& run = list.runs[0];
    ASSERT_NE(run.atlas, nullptr);
    EXPECT_EQ(run.glyphs.size(), 6u) << "the space has no glyph";
    // The size stays in canvas units, 32 by default; the glyphs themselves come out at 32 × 2/3,
    // about 21 pixels.
    EXPECT_EQ(text->resolvedFontSize(), 32);
    const UiRect rect = o->getComponent<RectTransform>()->screenRect();
    // These start the wrong way round, so the first glyph replaces both and the pair ends as the
    // box around all glyphs.
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool coverage = false;
    for (const auto& g : run.glyphs) {
        lo = glm::min(lo, g.min);
        hi = glm::max(hi, g.max);
        // The uv holds two opposite corners as shares of the atlas; they must lie within it and
        // enclose some area.
        EXPECT_TRUE(g.uv.x >= 0 && g.uv.z <= 1 && g.uv.y >= 0 && g.uv.w <= 1 && g.uv.x < g.uv.z &&
                    g.uv.y < g.uv.w);
        const int x = static_cast<int>((g.uv.x + g.uv.z) * 0.5f * static_cast<float>(run.atlas->width));
        const int y = static_cast<int>((g.uv.y + g.uv.w) * 0.5f * static_cast<float>(run.atlas->height));
        // Looks at the atlas pixel in the middle of a glyph. One non-zero value is enough, as
        // letters such as L are empty in the middle.
        coverage = coverage || run.atlas->pixels[static_cast<size_t>(y * run.atlas->width + x)] > 0;
    }
    EXPECT_TRUE(coverage);
    // Middle-centre: the block's middle sits near the rect's middle; 32 units at 2/3 is about 21 px high.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, rect.center().x, 2.0f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, rect.center().y, 4.0f);
    // The letters are taken to reach about 0.75 of the font size, so some 16 pixels are expected,
    // with 5 either way for their shapes and rounding.
    EXPECT_NEAR(hi.y - lo.y, 21.0f * 0.75f, 5.0f);

    text->alignment = Text::Alignment::UpperLeft;
    const UiGlyphRun& left = ui.buildDrawList().runs.at(0);
    EXPECT_NEAR(left.glyphs.front().min.x, rect.min.x, 3.0f);
    // Up to 8 pixels are allowed for the space between the top of the line and the top of the
    // letter.
    EXPECT_LT(left.glyphs.front().min.y, rect.min.y + 8.0f);
}

TEST_F(UiText, BestFitShrinksLongTextAndGrowsShortText) {
    ui.setScreenSize(1920, 1080);
    GameObject* o = box("Objective", root, {0, 0}, {400, 120});
    auto* text = o->addComponent<Text>();
    text->bestFit = true;
    text->minSize = 10;
    text->maxSize = 60;
    text->text = "OK";
    ui.buildDrawList();
    // Two letters would fit at a larger size still, so maxSize ends the growth.
    EXPECT_EQ(text->resolvedFontSize(), 60);

    text->text = "Carry every toy back home before the humans catch you";
    ui.buildDrawList();
    const int fitted = text->resolvedFontSize();
    EXPECT_LT(fitted, 40);
    EXPECT_GE(fitted, 10);
    const size_t lines = text->lines().size();
    EXPECT_GE(lines, 2u);
    // It fits at that size and would not at the next one up.
    const float lineHeight = static_cast<float>(fitted) * 1.164f; // DejaVu's ascent + descent + gap per em
    // Height of all lines together, with 2 pixels of slack on the box's 120. At size 25, for
    // instance, four lines would need 4 × 29.1 = 116.4 and fit.
    EXPECT_LE(static_cast<float>(lines - 1) * lineHeight + fitted * 1.164f, 120.0f + 2.0f);
    text->bestFit = false;
    // Sets the next size by hand to prove that the fit is the largest: the text must now wrap into
    // more lines or come to more than 118 in height. Four lines at 26, for instance, would need
    // about 121.
    text->fontSize = fitted + 1;
    ui.buildDrawList();
    const auto big = text->lines();
    EXPECT_TRUE(big.size() > lines || static_cast<float>(big.size()) * (fitted + 1) * 1.164f > 118.0f);

    text->bestFit = true;
    // There are no spaces to break at and far too many letters, so even size 10 overflows, and the
    // search must stop at minSize.
    text->text = std::string(2000, 'W');
    ui.buildDrawList();
    EXPECT_EQ(text->resolvedFontSize(), 10) << "nothing fits: the smallest size";
}

TEST_F(UiText, AMissingFontFallsBackWithOneError) {
    auto* text = box("Label", root, {0, 0}, {400, 100})->addComponent<Text>();
    text->text = "Hi";
    text->font = "fonts/not-there.ttf";
    // Built twice on purpose: an error repeated with each build would be counted below. The log
    // was cleared in SetUp, so the count covers this test only.
    ui.buildDrawList();
    ui.buildDrawList();
    // The text is still drawn, with another font in place of the one that failed to load.
    EXPECT_EQ(ui.drawList().runs.size(), 1u);
    size_t errors = 0;
    for (const auto& line : Log::history())
        if (line.find("not-there.ttf") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1u);
}

// --- SDL events -----------------------------------------------------------------------------------

using UiSdl = UiFixture;

TEST_F(UiSdl, MouseFingersAndTextReachTheUi) {
    GameObject* o = imageBox("Play", root, {0, 0}, {300, 300});
    auto* button = o->addComponent<Button>();
    int clicks = 0;
    button->onClick.listeners.subscribe([&] { ++clicks; });
    const glm::vec2 at = centreOf(o);

    // Zeroed before use, so fields that are not set, such as the device id, do not hold stray
    // values.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    EXPECT_TRUE(ui.handleSdlEvent(e));
    e.type = SDL_MOUSEBUTTONUP;
    EXPECT_TRUE(ui.handleSdlEvent(e));
    EXPECT_EQ(clicks, 1);
    // Taking this event as well would count one touch twice, since the finger event arrives too.
    e.button.which = SDL_TOUCH_MOUSEID; // the copy SDL makes of a touch
    e.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_FALSE(ui.handleSdlEvent(e));

    SDL_Event f{};
    // SDL finger ids are arbitrary 64-bit numbers, not small indices.
    f.tfinger.fingerId = 987654321;
    // SDL gives finger positions as shares of the window, so the pixel point is divided by the
    // size: 640 / 1280 = 0.5.
    f.tfinger.x = at.x / 1280.0f;
    f.tfinger.y = at.y / 720.0f;
    f.type = SDL_FINGERDOWN;
    EXPECT_TRUE(ui.handleSdlEvent(f));
    EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
    f.type = SDL_FINGERUP;
    EXPECT_TRUE(ui.handleSdlEvent(f));
    EXPECT_EQ(clicks, 2);

    auto* field = o->addComponent<InputField>();
    field->activateInputField();
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // The event holds a fixed array, so the copy is bounded by its size.
    std::snprintf(t.text.text, sizeof(t.text.text), "%s", "Ben");
    EXPECT_TRUE(ui.handleSdlEvent(t));
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_BACKSPACE;
    EXPECT_TRUE(ui.handleSdlEvent(k));
    EXPECT_EQ(field->text, "Be");

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    w.window.data1 = 1920;
    w.window.data2 = 1080;
    // The new size is taken over, but the event is not claimed, so other code can react to it too.
    EXPECT_FALSE(ui.handleSdlEvent(w));
    EXPECT_EQ(ui.screenSize(), glm::vec2(1920, 1080));
}

} // namespace

// --- keyboard and gamepad shortcuts ------------------------------------------------------------------

class UiShortcut : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Input keeps its state outside the world, so a button left down by one test would reach
        // the next. The InputSystem has to be in the world before the frames that read scripted
        // input.
        Input::reset();
        world.system<InputSystem>();
    }
    void TearDown() override { Input::reset(); }

    // The listener holds a reference to the caller's counter, which must therefore live as long as
    // the button can be clicked.
    Button* shortcutButton(const std::string& name, glm::vec2 at, const std::string& shortcut, int& clicks) {
        auto* b = imageBox(name, root, at, {200, 100})->addComponent<Button>();
        b->shortcutButton = shortcut;
        b->onClick.listeners.subscribe([&clicks] { ++clicks; });
        return b;
    }
    // One press of an input button: down for one frame, then up.
    void tap(const std::string& name) {
        Input::setScriptedButton(name, true);
        world.frame(1.0f / 60.0f);
        // The frame after the release matters: without it the next press would look like the same
        // one held on.
        Input::setScriptedButton(name, false);
        world.frame(1.0f / 60.0f);
    }
};

TEST_F(UiShortcut, APressClicksOneUncoveredUsableButtonAndHoldingDoesNotRepeat) {
    int pause = 0, resume = 0;
    Button* pauseButton = shortcutButton("Pause", {-300, 0}, "Cancel", pause);
    // A later sibling of the pause button and large enough to hide it: the panel reaches 500 units
    // left of the centre, while the button lies between -400 and -200.
    GameObject* panel = imageBox("PausePanel", root, {0, 0}, {1000, 800});
    // Built by hand because the helper hangs buttons from root and its listener only counts.
    auto* resumeButton = world.createObject("Resume", &panel->transform());
    resumeButton->addComponent<RectTransform>()->sizeDelta = {200, 100};
    resumeButton->addComponent<Image>();
    auto* rb = resumeButton->addComponent<Button>();
    rb->shortcutButton = "Cancel";
    rb->onClick.listeners.subscribe([&] {
        ++resume;
        panel->setActive(false); // uncovers the pause button within the same frame
    });

    // The panel covers the pause button: the press resumes only, and does not pause again at once.
    tap("Cancel");
    EXPECT_EQ(resume, 1);
    EXPECT_EQ(pause, 0);

    // Now the pause button is free; held for many frames, it clicks once.
    Input::setScriptedButton("Cancel", true);
    // The press counts when the button goes down; the nine further frames with it held add no
    // click.
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60.0f);
    Input::setScriptedButton("Cancel", false);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(pause, 1);

    // A button that cannot be clicked by the pointer cannot be clicked by its shortcut either.
    pauseButton->interactable = false;
    tap("Cancel");
    EXPECT_EQ(pause, 1);
}

TEST_F(UiShortcut, KeysWorkAndTypingIntoAFieldIsNeverAShortcut) {
    int clicks = 0;
    Button* b = shortcutButton("Invisible", {-300, 0}, "", clicks);
    // Keys and named input buttons are separate fields; the empty shortcutButton leaves the key as
    // the only shortcut.
    b->shortcutKey = "e";
    GameObject* fieldObject = imageBox("Name", root, {300, 0}, {300, 80});
    auto* field = fieldObject->addComponent<InputField>();
    Input::setScriptedKey("e", true);
    world.frame(1.0f / 60.0f);
    Input::setScriptedKey("e", false);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);

    // Focus is set directly, without a press that would be input of its own. The same key sequence
    // now belongs to the field, so the count stays at 1.
    ui.setFocus(field);
    Input::setScriptedKey("e", true);
    world.frame(1.0f / 60.0f);
    Input::setScriptedKey("e", false);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
}
