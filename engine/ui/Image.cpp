/*
 * Turns an image's settings and its laid-out rect into quads for the draw list. populate first
 * lets drawnRect fit the rect to the sprite's aspect, then either hands over to populateSliced for
 * a bordered sprite or emits a single quad with corner radius and fill. Sizes set in canvas units
 * are scaled to window pixels on the way, while the image's own fields are left as they are.
 * Out-of-range settings are clamped at drawing time.
 */
#include "engine/ui/Image.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/SpriteInfo.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace engine {

template <> struct EnumNames<Image::Type> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Simple", "Sliced", "Filled"};
};
template <> struct EnumNames<Image::FillMethod> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Horizontal", "Vertical", "Radial360"};
};

// populate clamps again, so a value put straight into the field is also drawn within range.
void Image::setFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// A 200x100 rect with a square sprite and a centred pivot becomes 100x100, moved 50 pixels right.
// Sliced images keep the full rect, since their borders already absorb the stretching, and so does
// a sprite whose size is unknown.
UiRect Image::drawnRect(const GraphicDrawContext& context) const {
    UiRect rect = context.screenRect;
    if (!preserveAspect || type == Type::Sliced) return rect;
    const auto spriteSize = SpriteInfo::pixelSize(sprite);
    if (!spriteSize) return rect;
    const glm::vec2 size = rect.size();
    // A flat rect has no aspect to compare, and a zero height would divide by zero below.
    if (size.x <= 0.0f || size.y <= 0.0f) return rect;
    const float spriteAspect = static_cast<float>(spriteSize->x) / static_cast<float>(spriteSize->y);
    glm::vec2 fitted = size;
    if (size.x / size.y > spriteAspect)
        fitted.x = size.y * spriteAspect;
    else
        fitted.y = size.x / spriteAspect;
    // The spare room is shared out as the pivot says (y flips: the pivot counts from the bottom).
    const glm::vec2 spare = size - fitted;
    // In window pixels y runs down, so a pivot of y 1 puts no spare room above the picture and all
    // of it below.
    rect.min += glm::vec2(spare.x * context.pivot.x, spare.y * (1.0f - context.pivot.y));
    rect.max = rect.min + fitted;
    return rect;
}

void Image::populate(UiDrawList& out, const GraphicDrawContext& context, const glm::vec4& drawColor,
                     glm::vec2 offsetPixels) {
    if (drawColor.a <= 0.0f) return;
    UiRect rect = drawnRect(context);
    rect.min += offsetPixels;
    rect.max += offsetPixels;
    // With no border or no sprite there is nothing to slice, and the image falls through to the
    // single stretched quad.
    if (type == Type::Sliced && sliceBorder != glm::vec4(0.0f) && !sprite.empty()) {
        populateSliced(out, rect, context, drawColor);
        return;
    }
    UiQuad q;
    q.min = rect.min;
    q.max = rect.max;
    q.color = drawColor;
    // A corner has one radius for both axes, so the smaller scale is used; abs keeps a mirrored
    // object's radius positive.
    const float pixelScale =
        context.canvasScale * std::min(std::abs(context.localScale.x), std::abs(context.localScale.y));
    const glm::vec2 size = rect.size();
    // Half the shorter side is the most a corner can take: an 80x20 rect asked for 15 gets 10.
    q.cornerRadius =
        std::clamp(cornerRadius * pixelScale, 0.0f, std::max(0.0f, std::min(size.x, size.y) * 0.5f));
    q.texture = sprite;
    if (type == Type::Filled) {
        const int origins = fillMethod == FillMethod::Radial360 ? 4 : 2;
        // Only reported here, once for each object path; the switch below does the clamping.
        if (fillOrigin < 0 || fillOrigin >= origins)
            Log::warningOnce("image-fill-origin:" + gameObject().path(),
                             "Image on '" + gameObject().path() + "': fillOrigin " +
                                 std::to_string(fillOrigin) +
                                 " is out of range for its fill method; using the nearest");
        const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (amount <= 0.0f) return; // nothing of the bar or ring shows
        q.fillAmount = amount;
        q.fillClockwise = fillClockwise;
        switch (fillMethod) {
        case FillMethod::Horizontal:
            q.fill = UiQuad::Fill::Horizontal;
            q.fillOrigin = std::clamp(fillOrigin, 0, 1);
            break;
        case FillMethod::Vertical:
            q.fill = UiQuad::Fill::Vertical;
            q.fillOrigin = std::clamp(fillOrigin, 0, 1);
            break;
        case FillMethod::Radial360:
            q.fill = UiQuad::Fill::Radial360;
            q.fillOrigin = std::clamp(fillOrigin, 0, 3);
            break;
        }
    }
    out.add(std::move(q));
}

// Nine quads: corners keep the border's size, edges stretch one way, the middle both.
void Image::populateSliced(UiDrawList& out, const UiRect& rect, const GraphicDrawContext& context,
                           const glm::vec4& drawColor) {
    // Without the texture's size the borders cannot be turned into texture coordinates, so the
    // sprite is drawn as one stretched quad.
    const auto spriteSize = SpriteInfo::pixelSize(sprite);
    if (!spriteSize) {
        UiQuad q;
        q.min = rect.min;
        q.max = rect.max;
        q.color = drawColor;
        q.texture = sprite;
        out.add(std::move(q));
        return;
    }
    const glm::vec2 texture(static_cast<float>(spriteSize->x), static_cast<float>(spriteSize->y));
    const glm::vec4 border = glm::max(sliceBorder, glm::vec4(0.0f)); // left, bottom, right, top
    const float perUnit = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    // Window pixels per border pixel on each axis. At canvas scale 2, local scale 1 and a
    // multiplier of 4, a 12 pixel border is drawn 6 pixels wide.
    const glm::vec2 s = context.localScale * context.canvasScale / perUnit;
    float left = border.x * std::abs(s.x), right = border.z * std::abs(s.x);
    float top = border.w * std::abs(s.y), bottom = border.y * std::abs(s.y);
    const glm::vec2 size = rect.size();
    // A rect smaller than its borders squeezes them in proportion.
    if (left + right > size.x && left + right > 0.0f) {
        // Borders of 30 and 10 in a rect 20 wide give k = 0.5, so they become 15 and 5 and the
        // middle column vanishes.
        const float k = size.x / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.y && top + bottom > 0.0f) {
        const float k = size.y / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float xs[4] = {rect.min.x, rect.min.x + left, rect.max.x - right, rect.max.x};
    const float ys[4] = {rect.min.y, rect.min.y + top, rect.max.y - bottom, rect.max.y};
    // These use the unscaled border, so each corner samples the same part of the sprite however
    // small it is drawn: a border of 16 in a 64 pixel texture ends at 0.25. The top border comes
    // first in vs to match ys, which runs downwards.
    const float us[4] = {0.0f, border.x / texture.x, 1.0f - border.z / texture.x, 1.0f};
    const float vs[4] = {0.0f, border.w / texture.y, 1.0f - border.y / texture.y, 1.0f};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells left empty by a zero border or by a middle that was squeezed away.
            if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) continue;
            UiQuad q;
            q.min = {xs[col], ys[row]};
            q.max = {xs[col + 1], ys[row + 1]};
            q.color = drawColor;
            q.texture = sprite;
            q.uv = {us[col], vs[row], us[col + 1], vs[row + 1]};
            out.add(std::move(q));
        }
    }
}

namespace {
// A picture of the assets folder, a render texture ("rt:…"), or none.
std::string spriteProblem(const Json& value) {
    if (!value.is_string()) return {};
    const std::string& name = value.get_ref<const std::string&>();
    // Neither an empty name nor a render texture refers to a file, so the check on the assets
    // folder does not apply to them.
    if (name.empty() || name.rfind("rt:", 0) == 0) return {};
    return Assets::fileProblem(value);
}
} // namespace

void Image::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("color", color);
    v("sprite", sprite, FieldRule::checked(&spriteProblem));
    v("type", type);
    v("fillMethod", fillMethod);
    // Goes through the setter so that a value written by the visitor is clamped to 0..1, unlike
    // the fields bound directly.
    v.property<float>(
        "fillAmount", [this] { return fillAmount; }, [this](float f) { setFillAmount(f); });
    v("raycastTarget", raycastTarget);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("cornerRadius", cornerRadius);
    v("sliceBorder", sliceBorder);
    v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

} // namespace engine
