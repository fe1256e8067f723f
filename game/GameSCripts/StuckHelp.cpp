/*
 * Counts losses in a row per level in the preferences store and turns them into help. LevelLost
 * raises the count and reveals the offer; LevelWon clears it. Accepting the offer records the
 * level in a static and restarts through the HUD, and TakeRelaxed then hands that record out once.
 * Separately, each instance checks the count when play starts and may show a timed hint.
 */
#include "game/GameSCripts/StuckHelp.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/packages/MinimapMarker.h"
#include "engine/platform/PrefsStore.h"
#include "game/Cutscenes/IntroSkip.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"
#include "game/Shared/ObjectTags.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr glm::vec4 kToyMarkColor{1.0f, 0.85f, 0.2f, 1.0f};
constexpr float kToyMarkSize = 16.0f;

const char* HintFor(int side) {
    return side == 0 ? "Stuck? The toys are marked yellow on the map: carry each one to the home spot, and smash "
                       "things on the way (vases, crates, boxes, bins count)."
                     : "Stuck? Watch the map: the goats are the dots. Run straight into one to catch it.";
}

} // namespace

// Environment 1 with level 3 gives 10003, so keys stay distinct while level ids are below 10000.
int StuckHelp::LevelKey() { return AppController::SelectedEnvironment * 10000 + AppController::SelectedLevelId; }

// The underscore keeps pairs apart: environment 1, level 12 gives 1_12, while 11 and 2 give 11_2.
std::string StuckHelp::StreakKey() {
    return "lossStreak" + std::to_string(AppController::SelectedEnvironment) + "_" +
           std::to_string(AppController::SelectedLevelId);
}

int StuckHelp::LossStreak() { return PrefsStore::instance().getInt(StreakKey(), 0); }

void StuckHelp::LevelLost() {
    // Growth stops at 1000, which is far past the threshold and keeps the stored number bounded.
    const int streak = LossStreak() < 1000 ? LossStreak() + 1 : LossStreak();
    // Stored before the instance is looked up, so the loss counts even when no StuckHelp is there
    // to show the offer.
    PrefsStore::instance().setInt(StreakKey(), streak);
    if (StuckHelp* help = Instance.get())
        if (GameObject* offer = help->_offer.get()) offer->setActive(streak >= kLossesForHelp);
}

void StuckHelp::LevelWon() {
    PrefsStore& prefs = PrefsStore::instance();
    if (prefs.hasKey(StreakKey())) prefs.deleteKey(StreakKey());
}

// Both limits become minutes and two-digit seconds without an hour part: 90 gives 1:30 and 3600
// gives 60:00.
std::string StuckHelp::WithTimeLimit(std::string text, float before, float after) {
    auto clock = [](float seconds) {
        const int whole = static_cast<int>(std::lround(std::clamp(seconds, 0.0f, 359999.0f)));
        const int s = whole % 60;
        return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
    };
    const std::string from = clock(before), to = clock(after);
    // The search resumes after the inserted text. Turning 3:00 into 13:00 would otherwise find
    // 3:00 inside the result and never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool StuckHelp::TakeRelaxed() {
    const bool relaxed = relaxedLevel_ == LevelKey();
    // Cleared whatever the answer, so an offer accepted for another level does not linger.
    relaxedLevel_ = -1;
    return relaxed;
}

void StuckHelp::AcceptRelaxed() {
    // Set before the restart, which leaves the selected level alone, so the key still matches when
    // TakeRelaxed compares it.
    relaxedLevel_ = LevelKey();
    Log::info("StuckHelp: a relaxed retry of level " + std::to_string(AppController::SelectedLevelId + 1));
    if (UIManager* hud = UIManager::Instance.get())
        hud->RestartBtn();
    else
        Log::error("StuckHelp: no HUD to restart the level from");
}

void StuckHelp::awake() {
    Instance = this;
    if (GameObject* offer = _offer.get()) offer->setActive(false);
    if (GameObject* hint = _hint.get()) hint->setActive(false);
}

void StuckHelp::update() {
    if (hintLeft_ > 0.0f) {
        hintLeft_ -= Time::deltaTime();
        if (hintLeft_ <= 0.0f)
            if (GameObject* hint = _hint.get()) hint->setActive(false);
    }
    if (hintShown_) return;
    const GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->_isGameRunning) return;
    // Set before the streak is checked, so a loss later in this run cannot bring the hint up in
    // the middle of play.
    hintShown_ = true; // one look at the start of play
    if (LossStreak() >= kLossesForHelp) ShowHint();
}

void StuckHelp::ShowHint() {
    const int side = AppController::SelectedEnvironment == 0 ? 0 : 1;
    if (Text* t = _hintText.get()) t->setText(HintFor(side));
    if (GameObject* hint = _hint.get()) hint->setActive(true);
    // update hides the hint only while counting down from above zero, so hintSeconds must be
    // positive for the hint to go away.
    hintLeft_ = hintSeconds;
    if (side == 0) MarkToysOnTheMap();
}

void StuckHelp::MarkToysOnTheMap() {
    World& world = gameObject().world();
    int marked = 0;
    for (std::string_view tag : tags::kToys)
        for (GameObject* toy : world.findAllWithTag(tag)) {
            // Toys that already have a marker keep its colour and size, and inactive ones get
            // none.
            if (!toy->activeInHierarchy() || toy->getComponent<MinimapMarker>()) continue;
            auto* marker = toy->addComponent<MinimapMarker>();
            marker->color = kToyMarkColor;
            marker->size = kToyMarkSize;
            ++marked;
        }
    Log::info("StuckHelp: " + std::to_string(marked) + " toys marked on the map");
}

void StuckHelp::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("_offer", _offer);
    v("_hint", _hint);
    v("_hintText", _hintText);
    v("hintSeconds", hintSeconds);
    v("hintShown", hintShown_);
}
