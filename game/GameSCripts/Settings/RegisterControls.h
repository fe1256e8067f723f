#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the controls screen's components (ControlsPanel, ControlRow).
void registerControls(engine::ComponentRegistry& r);
