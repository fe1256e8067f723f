/*
 * Draws a border for a graphic in one of two ways. A Simple image gets a single enlarged quad,
 * while other graphics populate themselves four times in the outline colour, once toward each
 * diagonal. The quads must be added before the graphic's own, so that it covers their middle.
 */
#include "engine/ui/Outline.h"

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace engine {

void Outline::populate(UiDrawList& out, Graphic& graphic, const GraphicDrawContext& context) {
    glm::vec4 c = glm::clamp(effectColor, glm::vec4(0.0f), glm::vec4(1.0f));
    // An outline alpha of 0.5 on a graphic drawn at 0.5 gives 0.25, so both fade together.
    if (useGraphicAlpha) c.a *= graphic.drawColor(context.alpha).a;
    if (c.a <= 0.0f) return;
    const glm::vec2 d = glm::abs(effectDistance) * context.canvasScale * glm::abs(context.localScale);
    // A plain rectangle outlines best as one rect grown by the distance, its corners rounded to match.
    auto* image = dynamic_cast<Image*>(&graphic);
    // Sliced and Filled images take the loop below, because a grown rect would ignore their slices
    // or the part left unfilled.
    if (image && image->type == Image::Type::Simple) {
        const UiRect drawn = image->drawnRect(context);
        const float pixelScale =
            context.canvasScale * std::min(std::abs(context.localScale.x), std::abs(context.localScale.y));
        UiQuad q;
        q.min = drawn.min - d;
        q.max = drawn.max + d;
        q.color = c;
        q.texture = image->sprite;
        const glm::vec2 size = q.max - q.min;
        // The radius grows with the rect: 10 pixels with a distance of 2 becomes 12, up to half
        // the shorter side. Square corners stay square.
        q.cornerRadius = image->cornerRadius > 0.0f
                             ? std::min(image->cornerRadius * pixelScale + std::min(d.x, d.y),
                                        std::min(size.x, size.y) * 0.5f)
                             : 0.0f;
        out.add(std::move(q));
        return;
    }
    for (glm::vec2 sign : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)})
        graphic.populate(out, context, c, d * sign);
}

void Outline::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
    v("useGraphicAlpha", useGraphicAlpha);
}

void Outline::onLiveChanged(bool live) {
    UiSystem::componentLive(*this, live);
}

} // namespace engine
