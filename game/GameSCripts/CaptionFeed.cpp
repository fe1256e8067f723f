/*
 * Turns played sounds into short fading HUD lines. Heard is the way in: it passes a sound to the
 * live feed, where Show looks up its text in captions_ and puts it at the back of lines_. Draw
 * lays lines_ over the fixed pool in slots_, and lateUpdate ages the lines and redraws them every
 * frame, so arrows and fading keep up with the camera and the clock. start must have run before a
 * sound can show, because it loads the texts and builds the slots.
 */
#include "game/GameSCripts/CaptionFeed.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/Shared/AccessibilityOptions.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr float kPlateWidth = 760.0f;
constexpr float kBottom = 170.0f; // canvas units above the screen's foot: clear of the corner buttons

} // namespace

// Checks and copies in one pass, stopping at the first bad entry, so `error` names that one alone,
// as in "/captions/Crash: expected a non-empty text, got 5". An empty "captions" object passes.
bool CaptionFeed::Read(const Json& document, std::map<std::string, std::string>& out, std::string& error) {
    if (!document.is_object() || !document.contains("captions") || !document["captions"].is_object()) {
        error = "/captions: expected an object of sound name -> caption text";
        return false;
    }
    for (const auto& [sound, text] : document["captions"].items()) {
        if (!text.is_string() || text.get<std::string>().empty()) {
            error = "/captions/" + sound + ": expected a non-empty text, got " + text.dump();
            return false;
        }
        out[sound] = text.get<std::string>();
    }
    return true;
}

// Uses the same Read as the running game, so both accept the same files; the map filled here is
// thrown away.
void CaptionFeed::Check(const std::filesystem::path& file, LoadReport& report) {
    auto json = Assets::readJson(file, report);
    if (!json) return;
    std::map<std::string, std::string> captions;
    std::string error;
    if (!Read(*json, captions, error)) report.add(Assets::label(file) + ": " + error);
}

// Viewport x runs from 0 to 1 across the screen, so `side` is the distance from its centre and
// anything past 0.5 is off screen. A point at x 1.2 in front gives 0.7, "→"; x 0.9 behind gives
// -0.4, "↓"; x 1.3 behind gives -0.8, "←". Height plays no part.
const char* CaptionFeed::ArrowFor(const glm::vec3& viewport) {
    // Behind the camera the projection mirrors x; a sound mostly behind reads as "behind".
    const float side = (viewport.z < 0.0f ? 0.5f - viewport.x : viewport.x - 0.5f);
    if (viewport.z < 0.0f && std::abs(side) < 0.5f) return "↓";
    if (std::abs(side) <= 0.5f) return "↑";
    return side < 0.0f ? "←" : "→";
}

void CaptionFeed::Heard(const std::string& sound, const std::optional<glm::vec3>& where) {
    if (!AccessibilityOptions::captions()) return;
    if (CaptionFeed* feed = Instance.get()) feed->Show(sound, where);
}

void CaptionFeed::awake() { Instance = this; }

void CaptionFeed::onDestroy() {
    // A newer feed may have taken over Instance in its awake; only the current holder may clear
    // it.
    if (Instance.get() == this) Instance = nullptr;
}

void CaptionFeed::start() {
    captions_.clear();
    const auto path = Assets::resolve(captionsFile);
    LoadReport report;
    auto json = path ? Assets::readJson(*path, report) : nullptr;
    // Preset for the two cases in which Read never runs; when it does run and fails, it overwrites
    // this with the entry at fault.
    std::string error = path ? "could not be read" : "leaves the assets folder";
    if (!json || !Read(*json, captions_, error))
        Log::error("CaptionFeed: " + captionsFile + ": " + error + "; no captions will show");
    MakeSlots();
    Draw();
}

// Builds the pool once, so raising maxLines later adds no slots. With the defaults the plates sit
// at 170, 230 and 290 units, each 54 high, which leaves a gap of 6.
void CaptionFeed::MakeSlots() {
    World& w = gameObject().world();
    for (int i = 0; i < maxLines; ++i) {
        GameObject* root = w.createObject("Caption" + std::to_string(i), &transform());
        auto* rect = root->addComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = glm::vec2(0.5f, 0.0f);
        rect->pivot = glm::vec2(0.5f, 0.0f);
        rect->anchoredPosition = glm::vec2(0.0f, kBottom + lineHeight * static_cast<float>(i));
        rect->sizeDelta = glm::vec2(kPlateWidth, lineHeight - 6.0f);
        auto* plate = root->addComponent<Image>();
        plate->color = glm::vec4(0.0f, 0.0f, 0.0f, 0.72f);
        plate->cornerRadius = 14.0f;
        plate->raycastTarget = false;
        GameObject* label = w.createObject("Words", &root->transform());
        label->addComponent<RectTransform>()->stretchToParent();
        auto* text = label->addComponent<Text>();
        text->fontSize = 34;
        text->bold = true;
        text->bestFit = true;
        text->minSize = 18;
        text->maxSize = 34;
        text->raycastTarget = false;
        slots_.push_back({root, plate, text});
    }
}

void CaptionFeed::Show(const std::string& sound, const std::optional<glm::vec3>& where) {
    auto it = captions_.find(sound);
    if (it == captions_.end()) return;
    // The same sound again (crash after crash) renews its line instead of filling the feed.
    auto same = std::find_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.sound == sound; });
    // Erasing and adding again, rather than resetting the age in place, also moves the line to the
    // newest position and takes the new `where`.
    if (same != lines_.end()) lines_.erase(same);
    lines_.push_back({sound, it->second, where, 0.0f});
    while (static_cast<int>(lines_.size()) > std::max(1, maxLines)) lines_.erase(lines_.begin());
    lastCaption = Words(lines_.back());
    lastSound = sound;
    Draw();
}

// Works from the camera as it is now, so a line's arrow can change while it shows. Without a place
// or a main camera the words stand alone. The right arrow follows the words and the others lead
// them.
std::string CaptionFeed::Words(const Line& line) const {
    const Camera* cam = Camera::main();
    if (!line.where || !cam) return line.words;
    const char* arrow = ArrowFor(cam->worldToViewportPoint(*line.where));
    if (std::string(arrow) == "→") return line.words + " " + arrow;
    return std::string(arrow) + " " + line.words;
}

void CaptionFeed::Draw() {
    const int n = static_cast<int>(lines_.size());
    shownLines = n;
    // With two lines and three slots, slot 0 takes index 1 (the newest), slot 1 takes index 0, and
    // slot 2 gets -1 and is hidden.
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        GameObject* root = slots_[i].root.get();
        if (!root) continue;
        // The newest line sits lowest, nearest the action.
        const int index = n - 1 - i;
        root->setActive(index >= 0);
        if (index < 0) continue;
        const Line& line = lines_[index];
        const float left = captionSeconds - line.age;
        // With the defaults, a line aged 2.2 s has 0.3 s left and shows at half strength. A fade
        // time of 0 would divide by zero, so such lines stay solid until they are removed.
        const float alpha = fadeSeconds > 0.0f ? std::clamp(left / fadeSeconds, 0.0f, 1.0f) : 1.0f;
        if (Text* t = slots_[i].text.get()) {
            t->setText(Words(line));
            t->color = glm::vec4(1.0f, 1.0f, 1.0f, alpha);
        }
        if (Image* p = slots_[i].plate.get()) p->color.a = 0.72f * alpha;
    }
}

void CaptionFeed::lateUpdate() {
    // Switching captions off empties the feed on the next frame, and the Draw below then hides the
    // slots.
    if (!AccessibilityOptions::captions()) lines_.clear();
    // Real time: a caption should not hang on while the game is paused or slowed.
    const float dt = Time::unscaledDeltaTime();
    for (Line& l : lines_) l.age += dt;
    std::erase_if(lines_, [&](const Line& l) { return l.age >= captionSeconds; });
    Draw();
}

void CaptionFeed::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("captionsFile", captionsFile);
    v("captionSeconds", captionSeconds);
    v("fadeSeconds", fadeSeconds);
    v("maxLines", maxLines);
    v("lineHeight", lineHeight);
    v("shownLines", shownLines);
    v("lastCaption", lastCaption);
    v("lastSound", lastSound);
}
