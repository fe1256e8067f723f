#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the main menu, level selection and character selection; a second call does nothing.
void registerMenus(engine::ComponentRegistry& r);
