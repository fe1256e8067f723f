/*
 * Plays the player's side by turning what it sees of the level into scripted stick and button
 * input. Each beginFrame() samples the run's counters and lets go of last frame's taps, then hands
 * the frame to the first that wants it: an ad or revive offer, a brawl, or the planner. Brawl and
 * planner both move through steer(), which converts a ground direction to a stick with the camera
 * axes of view_, so view_ has to be read before either runs. Counters are split into those banked
 * from earlier characters and those of the live one, and summary() reports their sum.
 */
#include "app/Bot.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/packages/AdNetwork.h"
#include "engine/packages/AdNetworkFullScreenAd.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <cmath>
#include <cstdio>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace app {
namespace {

// Sits slightly above the 0.1 ground length that the controllers need before they turn, so
// rounding cannot drop a raised stick back under it.
constexpr float kMinGroundDeflection = 0.12f;

// The record's fields, in the summary's order.
struct CountField {
    const char* name;
    int Bot::RunCounts::*count;
};
// Sampling, summing and printing all walk this table, so a count without a row here is missed by
// all three. The names are looked up as fields of PlayerRunStats and must match them.
constexpr CountField kCountFields[] = {
    {"toys", &Bot::RunCounts::toys},         {"props", &Bot::RunCounts::props},
    {"coins", &Bot::RunCounts::coins},       {"speedballs", &Bot::RunCounts::speedballs},
    {"health", &Bot::RunCounts::health},     {"collectibles", &Bot::RunCounts::collectibles},
    {"deaths", &Bot::RunCounts::deaths},
};

} // namespace

Bot::Bot(engine::World& world) : world_(world) {}

Bot::~Bot() {
    // Scripted input is kept by engine::Input, not by the bot, so a button still held would stay
    // held after the bot is gone. A bot that is off leaves input held by others alone.
    if (enabled_) release();
}

void Bot::setEnabled(bool on) {
    // Switching off twice must not clear scripted input that something else has set in the
    // meantime.
    if (on == enabled_) return;
    enabled_ = on;
    // Only the steering state starts afresh. The run's counts, levels and stats owner are kept, so
    // switching off and on within a level does not count it twice.
    planner_.reset();
    playerId_ = 0;
    if (on) {
        engine::Log::info("Bot: on");
    } else {
        release();
        engine::Log::info("Bot: off");
    }
}

Bot::RunCounts& Bot::RunCounts::operator+=(const RunCounts& o) {
    for (const CountField& f : kCountFields)
        this->*f.count += o.*f.count;
    return *this;
}

Bot::RunCounts Bot::runCounts() const {
    RunCounts total = banked_;
    total += current_;
    return total;
}

void Bot::sampleRun() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const CountField& f : kCountFields)
            n.push_back(f.name);
        return n;
    }();
    const int owner = perception_.ownerOf(world_, "PlayerRunStats");
    if (owner != 0) {
        // The first character also comes through here, with current_ still zero, so banking adds
        // nothing and levels_ becomes 1. If it collects 5 toys and a retry then collects 2,
        // banked_ holds 5, current_ holds 2 and the total is 7.
        if (owner != statsOwner_) {
            // A new character: a new level or a retry. What the last one did stays counted.
            banked_ += current_;
            current_ = RunCounts{};
            statsOwner_ = owner;
            ++levels_;
        }
        // The fields are running totals, so they replace current_ instead of adding to it. A
        // missing or non-integer field leaves the last value seen.
        const auto values = perception_.fields(world_, "PlayerRunStats", names);
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] && values[i]->is_number_integer())
                current_.*kCountFields[i].count = values[i]->get<int>();
    }
    // The result changes only when both flags can be read, so it outlives the level's GameManager.
    // A win is tested first and takes precedence over a loss.
    const auto ends = perception_.fields(world_, "GameManager", {"_levelWon", "_levelLost"});
    if (ends[0] && ends[1] && ends[0]->is_boolean() && ends[1]->is_boolean())
        result_ = ends[0]->get<bool>() ? "won" : ends[1]->get<bool>() ? "lost" : "running";
}

std::string Bot::summary() {
    // Catches what happened after the last beginFrame(), such as a toy collected in the final
    // frame.
    sampleRun();
    const RunCounts total = runCounts();
    std::string line = "bot summary: result=" + result_;
    for (const CountField& f : kCountFields)
        line += std::string(" ") + f.name + "=" + std::to_string(total.*f.count);
    return line + " levels=" + std::to_string(levels_);
}

void Bot::release() {
    engine::Input::clearScripted();
    jumpHeld_ = false;
    punchHeld_ = false;
}

glm::vec2 Bot::axesFor(const glm::vec3& direction, const glm::vec3& cameraForward,
                       const glm::vec3& cameraRight) {
    const glm::vec2 d(direction.x, direction.z);
    const float length = glm::length(d);
    // No direction means a centred stick; it also keeps tiny lengths out of the solving below.
    if (length < 1e-4f) return glm::vec2(0.0f);
    const glm::vec2 f(cameraForward.x, cameraForward.z), r(cameraRight.x, cameraRight.z);
    // Solve d = v·f + h·r for (h, v); only the stick's direction matters, its length is the wanted one.
    const float det = f.x * r.y - r.x * f.y;
    // Example: with camera forward (0,0,1) and right (1,0,0), the direction (0.5,0,0) gives det =
    // -1 and the stick (0.5, 0), half right.
    glm::vec2 stick;
    if (std::abs(det) > 1e-6f) {
        stick = glm::vec2((f.x * d.y - d.x * f.y) / det, (d.x * r.y - r.x * d.y) / det);
    } else {
        stick = glm::vec2(glm::dot(d, r), glm::dot(d, f)); // degenerate camera: project instead
    }
    const float s = glm::length(stick);
    if (s < 1e-6f) return glm::vec2(0.0f);
    // Flattened camera axes can be shorter than 1, which makes the solved stick too long. With
    // forward flattened to length 0.5, running straight ahead at 1 solves to 2 and is scaled back
    // to 1 here.
    return stick / s * std::min(length, 1.0f);
}

void Bot::beginFrame(float unscaledDt) {
    if (!enabled_) return;
    // Comes before the early returns so that counting goes on during ads and brawls.
    sampleRun();
    // Lets go of last frame's buttons ahead of every early return, so a tap cannot stay held while
    // an ad or another mode has the frame.
    if (jumpHeld_) {
        engine::Input::setScriptedButton("Jump", false);
        jumpHeld_ = false;
    }
    if (punchHeld_) {
        engine::Input::setScriptedButton("Fire1", false);
        punchHeld_ = false;
    }
    // The stick is centred as well, or the character would keep running in the last direction
    // behind the screen.
    if (answerScreens(unscaledDt)) {
        engine::Input::setScriptedAxis("Horizontal", 0.0f);
        engine::Input::setScriptedAxis("Vertical", 0.0f);
        return;
    }
    // brawl() relies on the running flag and camera axes read here.
    view_ = perception_.read(world_);
    if (brawl(unscaledDt)) return;
    if (view_.playerId != playerId_) {
        // A new character (a new level, a restart): nothing learnt about the old one applies.
        planner_.reset();
        playerId_ = view_.playerId;
    }
    const engine::NavMesh* mesh = nullptr;
    if (auto* nav = world_.findSystem<engine::NavigationSystem>()) mesh = nav->navMesh();
    // Scaled by the game's time scale, so the planner's time stands still while the game is
    // paused.
    const BotCommand command = planner_.step(view_, mesh, unscaledDt * engine::Time::timeScale());
    // Logs only a new goal or a target more than 2 units from the last one logged, which keeps a
    // slowly drifting target from filling the log.
    if (command.goal != lastGoal_ ||
        (command.goal != BotCommand::Goal::None && glm::distance(command.target, lastTarget_) > 2.0f)) {
        // Indexed by the number of BotCommand::Goal, so the order must follow that enum.
        static const char* const names[] = {"nothing", "a toy", "home", "a prop", "a goat", "a pickup"};
        char line[256];
        std::snprintf(
            line, sizeof line,
            "Bot: at (%.1f, %.1f), going for %s at (%.1f, %.1f); %zu toys lying, %zu props standing, %zu "
            "humans, %zu goats, %zu pickups%s%s",
            view_.playerPosition.x, view_.playerPosition.z, names[static_cast<int>(command.goal)],
            command.target.x, command.target.z, view_.toys.size(), view_.props.size(), view_.threats.size(),
            view_.goats.size(), view_.pickups.size(), view_.carrying ? ", carrying" : "",
            view_.running ? "" : ", level not running");
        engine::Log::debug(line);
        lastGoal_ = command.goal;
        lastTarget_ = command.target;
    }
    steer(command.direction);
    if (command.jump) {
        engine::Input::setScriptedButton("Jump", true);
        jumpHeld_ = true;
        ++jumps_;
    }
}

void Bot::steer(const glm::vec3& direction) {
    glm::vec2 stick = axesFor(direction, view_.cameraForward, view_.cameraRight);
    // The controllers turn only for a ground direction longer than 0.1; under a steep camera a small
    // stick gives less than that, so the character would run on without turning.
    const float ground = glm::length(stick.y * view_.cameraForward + stick.x * view_.cameraRight);
    // A stick that covers only 0.06 on the ground is doubled to cover 0.12. The clamp keeps each
    // axis within -1 to 1, and the lower bound leaves a centred stick centred.
    if (ground > 1e-4f && ground < kMinGroundDeflection)
        stick = glm::clamp(stick * (kMinGroundDeflection / ground), glm::vec2(-1.0f), glm::vec2(1.0f));
    engine::Input::setScriptedAxis("Horizontal", stick.x);
    engine::Input::setScriptedAxis("Vertical", stick.y);
}

bool Bot::brawl(float unscaledDt) {
    const std::optional<BrawlView> fight = brawl_.read(world_, perception_);
    if (!fight) return false;
    // Zero seconds while the level is not running stop the punch clock; the stick is centred and
    // punches are dropped below.
    const BrawlMove move = brawl_.step(*fight, view_.running ? unscaledDt * engine::Time::timeScale() : 0.0);
    steer(view_.running ? move.direction : glm::vec3(0.0f));
    if (move.punch && view_.running) {
        engine::Input::setScriptedButton("Fire1", true);
        punchHeld_ = true;
        ++punches_;
    }
    return true;
}

bool Bot::answerScreens(float unscaledDt) {
    // Counts unscaled time, so the wait between taps also passes while game time stands still.
    screenClock_ += unscaledDt;
    // A full-screen ad covers the game: a rewarded one is watched to its end (closing early pays
    // nothing), any other is closed as soon as its close button shows.
    if (auto* ads = world_.findSystem<engine::AdNetwork>())
        if (std::shared_ptr<engine::AdNetworkFullScreenAd> ad = ads->fullScreenOnShow()) {
            const bool done = ad->format() == engine::AdFormat::Rewarded ? ad->countdownLeft() <= 0.0
                                                                          : ad->isClosable();
            if (done) {
                engine::Log::info("Bot: closing the ad");
                ad->close();
                ++taps_;
            }
            return true;
        }
    engine::GameObject* panel = world_.find(kRevivePanel);
    if (!panel || !panel->activeInHierarchy()) return false;
    // Caught: the revive offer. Going on is worth an ad; "No thanks" ends the level, so it is the
    // answer only once the offer has run out.
    if (screenClock_ >= nextTap_) {
        const bool reviveGone = !world_.find(std::string(kRevivePanel) + "/RevBtn");
        // nextTap_ moves only after a tap that landed: one at 10 s blocks the next until 13 s,
        // while a covered or unusable button is tried again next frame.
        if (tap(*panel, "RevBtn") || (reviveGone && tap(*panel, "NothanksBtn")))
            nextTap_ = screenClock_ + kRetapSeconds;
    }
    return true;
}

bool Bot::tap(engine::GameObject& panel, const char* name) {
    engine::GameObject* object = world_.find(panel.path() + "/" + name);
    engine::Button* button = object ? object->getComponent<engine::Button>() : nullptr;
    auto* rect = object ? object->getComponent<engine::RectTransform>() : nullptr;
    auto* ui = world_.findSystem<engine::UiSystem>();
    if (!button || !rect || !ui || !button->isUsable()) return false;
    // Brings positions up to date before the centre is taken and the raycast is made.
    ui->layout();
    const glm::vec2 at = rect->screenRect().center();
    // The topmost graphic may be a child of the button, such as its label, so its parents are
    // searched for the button's object. Anything else means the button is covered.
    engine::Graphic* hit = ui->raycast(at);
    bool onIt = false;
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t && !onIt; t = t->parent())
        onIt = &t->gameObject() == object;
    if (!onIt) return false;
    constexpr int kFinger = 0;
    ui->pointerDown(kFinger, at);
    ui->pointerUp(kFinger, at);
    ++taps_;
    engine::Log::info(std::string("Bot: tapped ") + name);
    return true;
}

} // namespace app
