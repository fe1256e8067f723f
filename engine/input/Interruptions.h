#pragma once

#include "engine/core/Event.h"

#include <optional>
#include <string_view>

namespace engine {

/// Why play should stop and wait for the player: the window lost the focus, was minimised, or the pad
/// in use went away. The game's pause answers it; nothing resumes by itself.
enum class Interruption { FocusLost, Minimized, PadDisconnected };

/// Where interruptions are told: the input system raises them from the window's and the pads' events,
/// and scenarios may raise them by name.
class Interruptions {
  public:
    /// Raised once per interruption, on the main thread, during the frame's event reading.
    static Event<Interruption>& raised();
    static void raise(Interruption why);
    /// "focus", "minimize", "pad".
    static std::optional<Interruption> fromName(std::string_view name);
};

} // namespace engine
