#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the replay manager (its result-panel buttons) and the ghost runner; a second call does nothing.
void registerReplay(engine::ComponentRegistry& r);
