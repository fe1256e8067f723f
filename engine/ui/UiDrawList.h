#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

/// A font's glyph atlas as the UI rasterised it: one 8-bit coverage channel. The renderer uploads it
/// again whenever `version` changes.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; ///< width × height coverage values, row 0 at the top
    uint64_t version = 0;
};

/// One rectangle of the UI in window pixels (origin at the top left, y down).
struct UiQuad {
    enum class Fill { None, Horizontal, Vertical, Radial360 };
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec4 color{1.0f};       ///< straight (not premultiplied) RGBA, alpha already multiplied by groups
    float cornerRadius = 0.0f;   ///< pixels; rounded panels and buttons
    /// Asset path of a picture ("sprites/coin.png"), "rt:<name>" for a render texture (minimap,
    /// portraits), or empty for a plain colour.
    std::string texture;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; ///< u0, v0, u1, v1 of the texture
    Fill fill = Fill::None;
    float fillAmount = 1.0f;     ///< 0..1 of the rectangle drawn (of the circle for Radial360)
    int fillOrigin = 0;          ///< Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f}; ///< min x, min y, max x, max y in pixels: parts outside are cut
};

/// Glyphs of one text label, laid out by the UI: each quad samples the atlas's coverage.
struct UiGlyphRun {
    const GlyphAtlas* atlas = nullptr;
    glm::vec4 color{1.0f};
    struct Glyph {
        glm::vec2 min, max; ///< pixels
        glm::vec4 uv;       ///< u0, v0, u1, v1 in the atlas
    };
    std::vector<Glyph> glyphs;
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

/// Everything the UI draws in one frame, back to front. The UI fills it; the renderer draws it over
/// the 3D scene (and a headless run can read it in tests).
struct UiDrawList {
    struct Command {
        enum class Kind { Quad, Glyphs } kind;
        size_t index; ///< into quads or runs
    };
    std::vector<UiQuad> quads;
    std::vector<UiGlyphRun> runs;
    std::vector<Command> order;

    void clear() {
        quads.clear();
        runs.clear();
        order.clear();
    }
    void add(UiQuad quad) {
        order.push_back({Command::Kind::Quad, quads.size()});
        quads.push_back(std::move(quad));
    }
    void add(UiGlyphRun run) {
        order.push_back({Command::Kind::Glyphs, runs.size()});
        runs.push_back(std::move(run));
    }
};

} // namespace engine
