// UI figures on a menu of 300 elements (30 level cards of 10 parts each: panel, icon, title, bar,
// fill, ring, button and label, lock, price): one layout plus 10 pointer raycasts per frame, and the
// full draw list with its text.

#include "bench/Harness.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <stdexcept>
#include <string>

namespace {

using bench::Context;
using bench::Target;

// Builds a fixed menu of cards in code and times two things on it: a layout pass with ten
// raycasts, and building the draw list. The menu is made of parts that each get a RectTransform
// first and their visible component after. The cards differ in fills, outlines, groups and
// overlays according to their index, so each run sees the same mixture. A draw list is built once
// before timing begins, and both measurements share the same World.
constexpr double kLayoutTargetUs = 200.0;
constexpr int kCards = 30;

// Both anchors get the same point, which leaves no span to stretch with the parent, so sizeDelta
// carries the whole size.
engine::RectTransform* place(engine::GameObject* o, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto* r = o->addComponent<engine::RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = position;
    r->sizeDelta = size;
    return r;
}

// Creates a child with its rect already placed and returns the object, so the caller can chain the
// component it needs.
engine::GameObject* part(engine::World& world, engine::GameObject* parent, const std::string& name,
                         glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* o = world.createObject(name, &parent->transform());
    place(o, anchor, position, size);
    return o;
}

// 300 elements under one scaled canvas; returns how many have a RectTransform.
int buildMenu(engine::World& world) {
    engine::GameObject* canvas = world.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::CanvasScaler>();
    canvas->addComponent<engine::RectTransform>();
    // Counts the cards and their parts; the canvas has a RectTransform too but is left out.
    int elements = 0;
    for (int i = 0; i < kCards; ++i) {
        // Six columns by five rows around the canvas centre. Card 8 is in column 2, row 1, so it
        // sits at (-150, 200). Steps of 300 and 200 leave a gap of 20 between cards of 280 x 180.
        const glm::vec2 at(-750.0f + 300.0f * static_cast<float>(i % 6),
                           400.0f - 200.0f * static_cast<float>(i / 6));
        engine::GameObject* card =
            part(world, canvas, "Card" + std::to_string(i), {0.5f, 0.5f}, at, {280, 180});
        auto* panel = card->addComponent<engine::Image>();
        panel->cornerRadius = 24.0f;
        panel->color = {0.18f, 0.12f, 0.32f, 1.0f};
        // Every card carries the component, but it is enabled on only six of the 30.
        card->addComponent<engine::Outline>()->setEnabled(i % 5 == 0);
        if (i % 3 == 0) card->addComponent<engine::CanvasGroup>()->alpha = 0.9f;

        auto* icon = part(world, card, "Icon", {0, 1}, {50, -50}, {80, 80})->addComponent<engine::Image>();
        icon->sprite = "rt:portrait" + std::to_string(i % 4);
        auto* title =
            part(world, card, "Title", {0.5f, 1}, {40, -30}, {180, 40})->addComponent<engine::Text>();
        title->text = "LEVEL " + std::to_string(i + 1);
        title->bold = true;
        part(world, card, "BarBack", {0.5f, 0}, {0, 60}, {240, 16})
            ->addComponent<engine::Image>()
            ->cornerRadius = 8.0f;
        auto* fill =
            part(world, card, "BarFill", {0.5f, 0}, {0, 60}, {240, 16})->addComponent<engine::Image>();
        fill->type = engine::Image::Type::Filled;
        // Runs from 0 on the first card to 29/30 on the last, so the bars show many different
        // fills.
        fill->fillAmount = static_cast<float>(i) / kCards;
        auto* ring = part(world, card, "Ring", {1, 1}, {-40, -40}, {50, 50})->addComponent<engine::Image>();
        ring->type = engine::Image::Type::Filled;
        ring->fillMethod = engine::Image::FillMethod::Radial360;
        ring->fillAmount = 0.66f;
        engine::GameObject* button = part(world, card, "Play", {0.5f, 0}, {0, 25}, {160, 40});
        button->addComponent<engine::Image>()->cornerRadius = 20.0f;
        button->addComponent<engine::Button>();
        // A child of the button rather than of the card, which makes the tree one level deeper
        // here.
        auto* label =
            part(world, button, "Label", {0.5f, 0.5f}, {0, 0}, {160, 40})->addComponent<engine::Text>();
        label->text = "Play";
        label->fontSize = 28;
        auto* lock =
            part(world, card, "Lock", {0.5f, 0.5f}, {0, 0}, {280, 180})->addComponent<engine::Image>();
        // A half-transparent sheet over the whole card. It is a raycast target on even cards only,
        // so the rays meet both kinds.
        lock->color = {0, 0, 0, 0.5f};
        lock->raycastTarget = i % 2 == 0;
        auto* price = part(world, card, "Price", {1, 0}, {-40, 60}, {70, 30})->addComponent<engine::Text>();
        price->text = std::to_string(100 * (i + 1));
        price->fontSize = 24;
        // The card itself and nine parts below it. Keep this in step when adding or removing a
        // part: the caller requires 30 * 10 = 300, and the figure names carry that number.
        elements += 10;
    }
    return elements;
}

void layoutAndRaycasts(Context& ctx) {
    engine::World world;
    if (buildMenu(world) != 300) throw std::runtime_error("the bench menu does not have 300 elements");
    auto& ui = world.system<engine::UiSystem>();
    ui.setScreenSize(1280, 720);
    ui.buildDrawList(); // fonts and glyphs loaded before timing
    int hits = 0;
    const auto layout = bench::timeRuns(ctx.count(200, 20), ctx.count(5000, 200), [&] {
        ui.layout();
        for (int i = 0; i < 10; ++i) {
            // Ten fixed points down a diagonal, from (64, 40) to (1171, 643), all inside the 1280
            // x 720 screen.
            const glm::vec2 p(64.0f + 123.0f * static_cast<float>(i), 40.0f + 67.0f * static_cast<float>(i));
            if (ui.raycast(p)) ++hits;
        }
    });
    // Warm-up calls count as well. With no hit at all, the rays would have been timed against a
    // menu they never touch.
    if (hits == 0) throw std::runtime_error("no raycast hit the bench menu");
    // Samples are already in microseconds, so no scaling is needed. The p99 is held to the same
    // limit as the median.
    ctx.report("ui/layout_raycast_300/median", layout.median, "us", Target{kLayoutTargetUs});
    ctx.report("ui/layout_raycast_300/p99", layout.p99, "us", Target{kLayoutTargetUs});

    const auto draw = bench::timeRuns(ctx.count(50, 5), ctx.count(2000, 100), [&] { ui.buildDrawList(); });
    ctx.report("ui/draw_list_300/median", draw.median, "us");
    // The size of the list left by the last timed build.
    ctx.report("ui/draw_list_300/commands", static_cast<double>(ui.drawList().order.size()), "commands");
}

// The draw list figures come from this benchmark too, so a filter of "draw_list" does not reach
// them.
const bench::Registrar registerLayout("ui/layout_raycast_300", layoutAndRaycasts);

} // namespace
