/*
 * Draws a label by laying its text out once and reusing the stored glyphs until something that
 * affects them changes. populate gathers those inputs into a Key and calls relayout when the key
 * differs from the last one; relayout decodes the text, picks the size and stores lines, glyphs
 * and caret. Each populate then moves and scales the stored pixels to the screen. The queries read
 * the same stored state, so they describe the last populate and not a text set since.
 */
#include "engine/ui/Text.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <> struct EnumNames<Text::Alignment> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <> struct EnumNames<Text::HorizontalOverflow> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Wrap", "Overflow"};
};
template <> struct EnumNames<Text::VerticalOverflow> {
    static constexpr bool defined = true;
    static constexpr const char* names[] = {"Truncate", "Overflow"};
};

namespace {

constexpr int kLargestSize = 512;

// Turns canvas units into whole font pixels: 32 at scale 1.5 is 48, while 32 at scale 20 would be
// 640 and stops at 512.
int pixelsFor(int canvasSize, float canvasScale) {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(canvasSize) * canvasScale)), 1,
                      kLargestSize);
}

} // namespace

Text::Text() {
    color = {0.0f, 0.0f, 0.0f, 1.0f};
    // Labels stay out of hit-testing by default, so a press on a button's caption reaches the
    // graphic behind it.
    raycastTarget = false;
}

std::vector<std::string> Text::lines() const {
    std::vector<std::string> out;
    for (const auto& line : layout_.lines) {
        std::string s;
        for (size_t i = line.begin; i < line.end && i < codepoints_.size(); ++i)
            utf8Append(s, codepoints_[i]);
        out.push_back(std::move(s));
    }
    return out;
}

void Text::relayout(const Key& key) {
    // Stored before the font lookup, so a failed lookup is remembered too and is not tried again
    // until the key changes.
    key_ = key;
    laidOut_ = true;
    layout_ = {};
    codepoints_ = utf8Decode(key.text);
    auto font = FontLibrary::instance().font(key.font, key.bold);
    if (!font) {
        Log::errorOnce("text-no-font",
                       "Text: no font could be read (is fonts-dejavu-core installed?); labels stay empty");
        glyphs_.reset();
        resolvedSize_ = key.fontSize;
        return;
    }
    // The enumerators run row by row, three to a row: LowerCenter is 7, which gives column 1
    // (Center) and row 2 (Lower) in the order of HAlign and VAlign.
    const int col = static_cast<int>(key.alignment) % 3;
    const int row = static_cast<int>(key.alignment) / 3;
    TextLayout::Settings settings;
    settings.box = key.box;
    settings.hAlign = static_cast<TextLayout::HAlign>(col);
    settings.vAlign = static_cast<TextLayout::VAlign>(row);
    settings.wrap = key.horizontal == HorizontalOverflow::Wrap;
    settings.truncate = key.vertical == VerticalOverflow::Truncate;
    settings.lineSpacing = key.lineSpacing;

    auto& library = FontLibrary::instance();
    int size = std::max(key.fontSize, 1);
    if (key.bestFit) {
        // The largest whole size that fits; below minSize nothing fits, so minSize it is.
        int lo = std::max(std::min(key.minSize, key.maxSize), 1);
        // Reversed limits still leave a range: minSize 40 and maxSize 10 make both bounds 10.
        int hi = std::max(key.maxSize, lo);
        size = lo;
        // Binary search, which relies on every size below a fitting one fitting too. From 10 to 40
        // it tries 25 first, then goes on in 26 to 40 if that fits, else in 10 to 24.
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            // Probed with the pixel size it would be drawn at, since the box is in pixels.
            auto probe = library.glyphs(font, pixelsFor(mid, key.canvasScale));
            if (TextLayout::fits(*probe, codepoints_, settings)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    resolvedSize_ = size;
    glyphs_ = library.glyphs(font, pixelsFor(size, key.canvasScale));
    layout_ = TextLayout::layout(*glyphs_, codepoints_, settings);
}

void Text::populate(UiDrawList& out, const GraphicDrawContext& context, const glm::vec4& drawColor,
                    glm::vec2 offsetPixels) {
    // The values stand in the order of Key's members. An input left out of the key would change
    // without causing a new layout.
    Key key{text,
            font,
            bold,
            bestFit,
            fontSize,
            minSize,
            maxSize,
            lineSpacing,
            context.canvasScale,
            alignment,
            horizontalOverflow,
            verticalOverflow,
            context.canvasRect.size() * context.canvasScale};
    if (!laidOut_ || !(key == key_)) relayout(key);

    // Glyphs were placed at the canvas's own scale; local scales (pop-ins) stretch them about the rect.
    const glm::vec2 topLeft = context.screenRect.min + offsetPixels;
    const glm::vec2 s = context.localScale;
    // Set before the early return below, so an empty label still has a place for its caret.
    caretRect_.min = topLeft + layout_.caretTop * s;
    caretRect_.max = caretRect_.min + glm::vec2(0.0f, layout_.caretHeight) * s;
    if (!glyphs_ || layout_.glyphs.empty() || drawColor.a <= 0.0f) return;

    UiGlyphRun run;
    // The run holds a plain pointer to the atlas and does not keep the glyph cache alive.
    run.atlas = &glyphs_->atlas();
    run.color = drawColor;
    run.glyphs.reserve(layout_.glyphs.size());
    for (const auto& g : layout_.glyphs) {
        // The UI turns atlas pixels into uv once the frame's atlases stop growing.
        run.glyphs.push_back({topLeft + g.min * s, topLeft + g.max * s, g.atlasPixels});
    }
    out.add(std::move(run));
}

void Text::visitFields(FieldVisitor& v) {
    Behaviour::visitFields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
    v("bestFit", bestFit);
    v("raycastTarget", raycastTarget);
    v("minSize", minSize);
    v("maxSize", maxSize);
    v("lineSpacing", lineSpacing);
    v("bold", bold);
    v("font", font);
    v("horizontalOverflow", horizontalOverflow);
    v("verticalOverflow", verticalOverflow);
}

} // namespace engine
