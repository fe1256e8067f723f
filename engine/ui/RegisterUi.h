#pragma once

namespace engine {

/// Registers the UI component types (RectTransform, Canvas, CanvasScaler, Image, Text, Button, Slider,
/// InputField, Outline, CanvasGroup) and their bindable methods. A second call does nothing.
void registerUiComponents();

} // namespace engine
