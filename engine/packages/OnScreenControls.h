#pragma once

#include "engine/core/Behaviour.h"
#include "engine/input/DeviceWatch.h"

#include <vector>

namespace engine {

class RectTransform;

/// Shows the on-screen controls to the player who uses them (Input::showsTouchControls: the last device
/// was touch, or the device is touch-only). The `touchOnly` objects (the stick) are active only then.
/// The `compact` rects (the action buttons, which also show counters and cooldowns and answer the
/// keyboard and pad through their shortcuts) stay, shrunk to `compactScale` about their pivot for a
/// keyboard or pad player. Works on other objects only: a `touchOnly` object that is this one or holds
/// it is skipped with a logged error, as hiding it would leave nothing to show it again.
class OnScreenControls : public Behaviour {
  public:
    std::vector<Handle<GameObject>> touchOnly;
    std::vector<Handle<RectTransform>> compact;
    float compactScale = 0.7f; ///< 0..1 of the touch size

    /// Shows, hides and scales for the device in use now.
    void apply();

    void onLiveChanged(bool live) override;
    void visitFields(FieldVisitor& v) override;

  private:
    bool holdsThis(const GameObject& object) const;

    DeviceWatch watch_;
};

} // namespace engine
