#include "engine/ui/Image.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {

template <> struct EnumNames<Image::Type> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Simple", "Sliced", "Filled"};
};
template <> struct EnumNames<Image::FillMethod> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("color", color);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v.property<float>("fillAmount", [this] { return fillAmount; }, [this](float f) { setFillAmount(f); });
    v("raycastTarget", raycastTarget);
}

} // namespace engine
