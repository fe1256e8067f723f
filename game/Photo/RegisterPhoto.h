#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers photo mode and its move buttons, with their bindable methods; a second call does nothing.
void registerPhoto(engine::ComponentRegistry& r);
