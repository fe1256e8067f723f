#include "engine/ui/Text.h"

#include "engine/core/Fields.h"

namespace engine {

template <> struct EnumNames<Text::Alignment> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

void Text::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("bestFit", bestFit);
    v("raycastTarget", raycastTarget);
}

} // namespace engine
