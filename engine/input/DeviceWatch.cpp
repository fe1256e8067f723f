/*
 * Ties one callback to two events, a device switch and a change of the input map, with a non-zero
 * token_ as the mark that it is subscribed.
 */
#include "engine/input/DeviceWatch.h"

#include "engine/input/Input.h"
#include "engine/input/InputMap.h"

namespace engine {

void DeviceWatch::follow(bool on, std::function<void()> onChange) {
    if (on && token_ == 0) {
        // The lambda drops the device argument, since onChange takes none.
        token_ = Input::deviceChanged().subscribe([onChange](InputDevice) { onChange(); }, this);
        bindingsToken_ = InputMap::current().changed().subscribe(onChange, this);
        onChange();
    } else if (!on && token_ != 0) {
        Input::deviceChanged().unsubscribe(token_);
        InputMap::current().changed().unsubscribe(bindingsToken_);
        token_ = bindingsToken_ = 0;
    }
}

} // namespace engine
