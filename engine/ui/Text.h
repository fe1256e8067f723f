#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GlyphCache;

/// A UI text label: UTF-8 text in a TrueType font (DejaVu Sans by default), aligned in its rect,
/// wrapped at its width, optionally shrunk or grown to fit (best fit).
class Text : public Graphic {
  public:
    enum class Alignment {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    Text();

    std::string text;
    int fontSize = 32; ///< canvas units (pixels at the 1920×1080 reference resolution)
    Alignment alignment = Alignment::MiddleCenter;
    bool bestFit = false; ///< ignore fontSize: the largest size from minSize to maxSize that fits
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f; ///< times the font's line height
    bool bold = false;
    std::string font; ///< empty: DejaVu Sans; else a .ttf under the assets folder or an absolute path
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;

    /// Replaces the text (UTF-8).
    void setText(const std::string& value) { text = value; }
    /// Canvas units, 32 reads well at 1280×720 under the default scaler.
    void setFontSize(int size) { fontSize = size; }

    /// Canvas units the last layout drew at (the best-fit result when bestFit is on).
    int resolvedFontSize() const { return resolvedSize_; }
    /// The lines of the last layout, as UTF-8.
    std::vector<std::string> lines() const;
    /// Where a caret after the last character was at the last layout: window pixels.
    const UiRect& caretRect() const { return caretRect_; }

    void populate(UiDrawList& out, const GraphicDrawContext& context, const glm::vec4& color,
                  glm::vec2 offsetPixels) override;
    void visitFields(FieldVisitor& v) override;

  private:
    struct Key {
        std::string text, font;
        bool bold = false, bestFit = false;
        int fontSize = 0, minSize = 0, maxSize = 0;
        float lineSpacing = 0.0f, canvasScale = 0.0f;
        Alignment alignment = Alignment::MiddleCenter;
        HorizontalOverflow horizontal = HorizontalOverflow::Wrap;
        VerticalOverflow vertical = VerticalOverflow::Overflow;
        glm::vec2 box{0.0f};
        bool operator==(const Key&) const = default;
    };
    void relayout(const Key& key);

    Key key_;
    bool laidOut_ = false;
    std::u32string codepoints_;
    std::shared_ptr<GlyphCache> glyphs_;
    TextLayout::Result layout_;
    int resolvedSize_ = 0;
    UiRect caretRect_;
};

} // namespace engine
