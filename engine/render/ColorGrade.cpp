/*
 * Clamps the grading values on each read, leaving the fields as entered, and passes the
 * component's live state to the world's enrolment for Renderer.
 */
#include "engine/render/ColorGrade.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

// An exposure of 0 comes back as 0.05, and the tint's alpha is dropped.
ColorGrade::Values ColorGrade::values() const {
    // Ranges that keep a mistyped number from blanking the picture.
    return {std::clamp(exposure, 0.05f, 8.0f), std::clamp(saturation, 0.0f, 2.0f), std::clamp(contrast, 0.5f, 2.0f),
            std::clamp(bloom, 0.0f, 4.0f), glm::clamp(glm::vec3(tint), glm::vec3(0.0f), glm::vec3(2.0f))};
}

void ColorGrade::visitFields(FieldVisitor& v) {
    Component::visitFields(v);
    v("exposure", exposure);
    v("tint", tint);
    v("saturation", saturation);
    v("contrast", contrast);
    v("bloom", bloom);
}

void ColorGrade::onLiveChanged(bool live) { gameObject().world().enrol<Renderer>(*this, live); }

} // namespace engine
