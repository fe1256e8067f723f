/*
 * Watches for a request to skip the intro and passes it to the owning cutscene through a callback,
 * at most once per component. update() polls input until the hand-over begins, and start() can
 * skip at once on a retry. Both ways of finishing record the level in a static that outlives the
 * component, which is how the next attempt knows the intro was seen.
 */
#include "game/Cutscenes/IntroSkip.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameSCripts/AppController.h"
#include "game/GameSCripts/GameManager.h"
#include "game/GameSCripts/UIManager.h"

IntroSkip* IntroSkip::Attach(engine::GameObject& intro, std::function<void()> onSkip) {
    IntroSkip* skip = intro.addComponent<IntroSkip>();
    // start() may skip straight away on a retry, so the callback has to be stored before start()
    // runs.
    skip->onSkip_ = std::move(onSkip);
    return skip;
}

// Packs side and level into one number: side 1, level 3 gives 10003. Keys stay distinct while
// level ids lie between 0 and 9999, and -1 then matches no level.
int IntroSkip::LevelKey() { return AppController::SelectedEnvironment * 10000 + AppController::SelectedLevelId; }

void IntroSkip::start() {
    const bool retry = RetryPending && seenLevel_ == LevelKey();
    // Cleared whether or not the level matches, so an old request cannot skip a later intro.
    RetryPending = false;
    if (retry)
        Skip();
    else
        seenLevel_ = -1;
}

// Once the count-in shows, the intro is over as far as skipping goes.
bool IntroSkip::HandOverStarted() {
    if (GameManager* gm = GameManager::Instance.get(); gm && gm->_isGameRunning) return true;
    UIManager* ui = UIManager::Instance.get();
    engine::GameObject* countIn = ui ? ui->CountingPanel.get() : nullptr;
    return countIn && countIn->activeInHierarchy();
}

bool IntroSkip::PlayerAsked() {
    if (engine::Input::anyKeyDown()) return true;
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        if (engine::Input::getTouch(i).phase == engine::TouchPhase::Began) return true;
    return false;
}

void IntroSkip::update() {
    if (done_) return;
    // Checked before input, so a key pressed during the count-in does not restart it. Finish()
    // without Skip() leaves skipped false but still marks the level as seen.
    if (HandOverStarted()) {
        Finish();
        return;
    }
    elapsed_ += engine::Time::deltaTime();
    if (elapsed_ >= kButtonDelay && !button_) ShowButton();
    if (PlayerAsked()) Skip();
}

void IntroSkip::onDisable() {
    if (engine::GameObject* b = button_.get()) b->setActive(false);
}

// The button hangs under the HUD and can outlive this component; its listener captures this and
// must not be called afterwards.
void IntroSkip::onDestroy() {
    if (engine::GameObject* b = button_.get())
        if (auto* button = b->getComponent<engine::Button>()) button->onClick.listeners.unsubscribeAll(this);
}

// A small button in the HUD's bottom-right corner, clear of the count-in and the hints.
void IntroSkip::ShowButton() {
    UIManager* ui = UIManager::Instance.get();
    if (!ui) {
        engine::Log::errorOnce("IntroSkip.UIManager", "IntroSkip: the level has no HUD to hold the Skip button");
        return;
    }
    engine::GameObject* b = engine::Instantiate::fromTemplate("templates/ui/Button.json", &ui->gameObject().transform());
    if (!b) return; // the loader logged why
    b->setName("IntroSkip");
    if (auto* rect = b->getComponent<engine::RectTransform>()) {
        rect->anchorMin = rect->anchorMax = rect->pivot = {1.0f, 0.0f};
        // With the pivot in the same corner, the button spans 40 to 240 units from the right edge
        // and 40 to 112 from the bottom.
        rect->anchoredPosition = {-40.0f, 40.0f};
        rect->sizeDelta = {200.0f, 72.0f};
    }
    if (auto* label = b->getComponentInChildren<engine::Text>(true)) label->setText("Skip");
    if (auto* button = b->getComponent<engine::Button>()) button->onClick.listeners.subscribe([this] { Skip(); }, this);
    button_ = b->handle();
}

void IntroSkip::Skip() {
    // One click may arrive both as input and through the button's listener; the second call ends
    // here.
    if (done_) return;
    skipped = true;
    Finish();
    engine::Log::info("IntroSkip: the intro was skipped");
    if (onSkip_) onSkip_();
}

void IntroSkip::Finish() {
    done_ = true;
    seenLevel_ = LevelKey();
    if (engine::GameObject* b = button_.get()) b->setActive(false);
}
