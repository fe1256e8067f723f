#pragma once

#include "engine/core/Event.h"
#include "engine/input/InputDevice.h"

#include <functional>

namespace engine {

/// Follows the device in use for one prompt or control: while on, `onChange` runs at once and again
/// whenever the player switches between keyboard, mouse, pad and touch, and when the controls are
/// remapped (the prompt's key may have changed). Going off (or away) stops it.
class DeviceWatch {
  public:
    DeviceWatch() = default;
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;
    ~DeviceWatch() { follow(false, {}); }

    /// `on`: starts following (once; later calls while on change nothing) and calls `onChange` now.
    void follow(bool on, std::function<void()> onChange);
    bool following() const { return token_ != 0; }

  private:
    Event<InputDevice>::Token token_ = 0;
    Event<>::Token bindingsToken_ = 0;
};

} // namespace engine
