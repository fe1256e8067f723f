#pragma once

/// Registers every game component type, its bindable methods and its static fields with the
/// ComponentRegistry. Call once at start, after registerEngineComponents().
void registerGameComponents();
