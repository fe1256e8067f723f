#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

#include <functional>

/// Lets the player cut a level's intro short: any key, pad button, click or tap, or the small "Skip"
/// button that shows after the first second. The intro then jumps to its count-in, so play starts
/// just as after the full intro. A retry of the level whose intro was seen skips it at once.
class IntroSkip : public engine::Behaviour {
  public:
    static constexpr float kButtonDelay = 1.0f; ///< s before the button shows (a stray key still skips)

    /// Set by the restart buttons; read (and cleared) by the next intro. Any other way into the
    /// gameplay scene (next level, home and back) plays the intro again.
    static inline bool RetryPending = false;

    /// Adds the skipper to `intro`; `onSkip` must stop the intro's own steps and start its hand-over.
    static IntroSkip* Attach(engine::GameObject& intro, std::function<void()> onSkip);
    /// Called by the restart buttons: the level is played again, its intro was seen.
    static void MarkRetry() { RetryPending = true; }

    bool skipped = false; ///< the intro was cut short; it ignores its actors' contact from now on

    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    static inline int seenLevel_ = -1; ///< the level (side and id) whose intro reached the count-in
    static int LevelKey();

    std::function<void()> onSkip_;
    engine::Handle<engine::GameObject> button_;
    float elapsed_ = 0.0f;
    bool done_ = false;

    static bool HandOverStarted();
    static bool PlayerAsked();
    void ShowButton();
    void Skip();
    void Finish();
};
