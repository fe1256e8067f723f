/*
 * Holds the colour handling shared by graphics and reports their live state to UiSystem.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

void Graphic::setAlpha(float alpha) {
    color.a = std::clamp(alpha, 0.0f, 1.0f);
}

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

glm::vec4 Graphic::drawColor(float groupAlpha) const {
    glm::vec4 c = color * tint_;
    c.a *= groupAlpha;
    // Clamping comes after the multiplication, so a channel of 0.6 under a tint of 1.5 keeps its
    // 0.9.
    return glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
}

void Graphic::onLiveChanged(bool live) {
    UiSystem::componentLive(*this, live);
}

} // namespace engine
