/*
 * Turns a screen size into the number of window pixels per canvas unit, either a fixed factor or a
 * blend of the width and height ratios. Unusable settings give scale 1 and a warning keyed by
 * object path.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <> struct EnumNames<CanvasScaler::ScaleMode> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

float CanvasScaler::computeScale(glm::vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        if (scaleFactor > 0.0f) return scaleFactor;
        Log::warningOnce("canvas-scaler-factor:" + gameObject().path(),
                         "CanvasScaler on '" + gameObject().path() +
                             "': scaleFactor must be above 0; using 1");
        return 1.0f;
    }
    // Zero or negative sizes would make the ratios below infinite or leave their logarithms
    // undefined.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f ||
        screen.y <= 0.0f) {
        Log::warningOnce("canvas-scaler-reference:" + gameObject().path(),
                         "CanvasScaler on '" + gameObject().path() +
                             "': the reference resolution must be above 0; using scale 1");
        return 1.0f;
    }
    // Clamped here too, since the public field and visitFields can set it without the setter.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms lets opposite changes cancel: twice the reference width and half its
    // height give 1 and -1, so a match of 0.5 yields 2^0 = 1, where averaging the ratios would
    // give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::setMatchWidthOrHeight(float match) {
    matchWidthOrHeight = std::clamp(match, 0.0f, 1.0f);
}

void CanvasScaler::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
}

void CanvasScaler::onLiveChanged(bool live) {
    UiSystem::componentLive(*this, live);
}

} // namespace engine
