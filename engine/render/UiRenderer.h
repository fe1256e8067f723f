#pragma once

#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderVariants.h"
#include "engine/render/TextureCache.h"

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

struct UiDrawList;

/// Draws a UiDrawList over whatever the bound framebuffer holds: quads (rounded, filled, textured,
/// clipped) and glyph runs, batched into as few draws as the textures allow.
class UiRenderer {
public:
    /// Resolves a quad's texture name (an asset path or "rt:<name>").
    using TextureLookup = std::function<TextureRef(const std::string&)>;

    bool init(bool gles, std::string& error);
    void release();
    /// Draws `list` over a framebuffer of `size` pixels (already bound); returns the draw calls made.
    int draw(const UiDrawList& list, glm::ivec2 size, TextureCache& textures, const TextureLookup& lookup);

private:
    struct Vertex {
        float pixel[2];
        float uv[2];
        float color[4];
        float rect[4];
        float params[4];
        float clip[4];
    };
    /// Which build of the shader a quad needs; the cheaper ones leave out what it does not use.
    enum class Variant { Glyph, Plain, Full };
    static const char* defines(Variant v);
    struct Batch {
        Variant variant = Variant::Plain;
        unsigned int texture = 0;
        bool textureFixed = false; ///< a quad in it samples the texture, so another texture needs a new batch
        size_t firstQuad = 0;
        size_t quadCount = 0;
    };
    /// Makes the last batch one that draws with `variant` and, when `needed`, `texture`.
    void use(Variant variant, unsigned int texture, bool needed);
    void addQuad(const float min[2], const float max[2], const float uv[4], const float color[4], const float rect[4],
                 const float params[4], const float clip[4]);

    ShaderVariants programs_;
    unsigned int vertexArray_ = 0;
    unsigned int vertexBuffer_ = 0;
    unsigned int indexBuffer_ = 0;
    size_t indexQuads_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    unsigned int white_ = 0;
    unsigned int sampler_ = 0; ///< clamps at the edges: a sprite's border must not wrap to the other side
};

} // namespace engine
