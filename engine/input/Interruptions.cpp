/*
 * Holds the one process-wide event through which interruptions reach their listeners, and maps
 * short names to them.
 */
#include "engine/input/Interruptions.h"

namespace engine {

Event<Interruption>& Interruptions::raised() {
    static Event<Interruption> event;
    return event;
}

void Interruptions::raise(Interruption why) { raised().raise(why); }

std::optional<Interruption> Interruptions::fromName(std::string_view name) {
    // The match is exact, so "Focus" gives nullopt.
    if (name == "focus") return Interruption::FocusLost;
    if (name == "minimize") return Interruption::Minimized;
    if (name == "pad") return Interruption::PadDisconnected;
    return std::nullopt;
}

} // namespace engine
