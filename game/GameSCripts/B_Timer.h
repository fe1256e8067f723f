#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

/// The level's clock: counts `_time` down (or up with `forward`) while the game manager's level is
/// running, shows it as mm:ss, lights the HUD's low-time warning at 15 s and raises OnTimeUp once the
/// time reaches zero.
class B_Timer : public engine::Behaviour {
public:
    using TimeEvent = std::function<void()>;

    engine::Handle<engine::Text> _timeText; ///< may be absent: only the label is skipped then
    float _time = 100.0f;                   ///< seconds left (elapsed when counting up)
    bool timeUp = false;                    ///< true once the time has reached zero
    bool forward = false;                   ///< false counts down, true counts up

    /// The registered timer: the first live one created.
    static inline engine::Handle<B_Timer> instance;
    /// Raised (synchronously, in subscription order) when the time reaches zero.
    static inline engine::Event<> OnTimeUp;

    /// The `startTime` property: stores `seconds` (e.g. 90) in _time, clears timeUp and refreshes the
    /// display, so a level's time shows at once. A time of 0 or less raises OnTimeUp at once.
    void setStartTime(float seconds);
    float startTime() const { return _time; }

    /// Refreshes the label when the whole second changed, raises OnTimeUp when the time is 0 or less,
    /// and shows the HUD's low-time panel while the whole second is 15.
    void UpdateUI();
    /// Formats whole seconds as minutes and seconds: 100 → "01:40", 9 → "00:09", 3725 → "62:05";
    /// a negative count shows "00:00".
    static std::string convertTime(int x);

    void awake() override;
    void start() override;
    void update() override;
    void visitFields(engine::FieldVisitor& v) override;

private:
    int lastTime = -1;
};
