/*
 * Turns a list of UI quads and glyph runs into GL draws. The draw walks the list in order: use()
 * picks the batch a quad belongs to and addQuad() appends its four vertices, so batches hold
 * consecutive quads and paint order survives. Vertices and batches are rebuilt on every draw,
 * while the index buffer is kept and only grows. It needs a successful init first, and a current
 * context throughout.
 */
#include "engine/render/UiRenderer.h"

#include "engine/render/Shaders.h"
#include "engine/ui/UiDrawList.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace engine {
const char* UiRenderer::defines(Variant v) {
    return v == Variant::Glyph ? "#define GLYPH 1\n" : v == Variant::Full ? "#define FULL 1\n" : "";
}

bool UiRenderer::init(bool gles, std::string& error) {
    programs_.setup("ui", shaders::kUiVertex, shaders::kUiFragment, gles);
    // Every variant is built up front, so one that fails ends init here, before any buffer or
    // sampler exists.
    for (Variant v : {Variant::Glyph, Variant::Plain, Variant::Full})
        if (!programs_.prebuild(defines(v), error)) return false;
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // The element buffer binding is stored in the vertex array, so it is made while that is bound;
    // draw() then gets the indices by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const GLsizei stride = sizeof(Vertex);
    // Offsets and sizes run in parallel: entry i describes attribute i. A change to Vertex has to
    // be made in both arrays and in the shader's inputs.
    const size_t offsets[6] = {offsetof(Vertex, pixel), offsetof(Vertex, uv),     offsetof(Vertex, color),
                               offsetof(Vertex, rect),  offsetof(Vertex, params), offsetof(Vertex, clip)};
    const GLint sizes[6] = {2, 2, 4, 4, 4, 4};
    for (GLuint i = 0; i < 6; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[i]));
    }
    glBindVertexArray(0);
    // While bound to a texture unit, a sampler overrides the texture's own wrap and filter
    // settings, so the UI's choices do not alter textures that other passes share.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR); // atlases and render textures have no mipmaps
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void UiRenderer::release() {
    programs_.release();
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (sampler_) glDeleteSamplers(1, &sampler_);
    vertexArray_ = vertexBuffer_ = indexBuffer_ = sampler_ = 0;
    // With the index buffer gone its capacity is zero too, so the first draw after another init
    // fills the new buffer.
    indexQuads_ = 0;
}

// Needs a batch to exist already. The last one is taken over while empty, and otherwise kept if
// the variant matches and the textures do not clash. For example, an untextured radial quad opens
// a Full batch, a quad with texture 7 joins and fixes it, and one with texture 9 then starts a new
// batch.
void UiRenderer::use(Variant variant, unsigned int texture, bool needed) {
    Batch& b = batches_.back();
    const bool otherTexture = needed && b.textureFixed && b.texture != texture;
    if (b.quadCount > 0 && (b.variant != variant || otherTexture)) {
        // Four vertices make a quad, so with 12 vertices stored the new batch starts at quad 3.
        batches_.push_back({variant, needed ? texture : white_, needed, vertices_.size() / 4, 0});
        return;
    }
    b.variant = variant;
    if (!needed) return;
    b.texture = texture;
    b.textureFixed = true;
}

// Corners go around the quad from min, matching the index pattern in draw(). Colour, rect, params
// and clip are the same at all four, so interpolation leaves them constant across the quad.
void UiRenderer::addQuad(const float min[2], const float max[2], const float uv[4], const float color[4],
                         const float rect[4], const float params[4], const float clip[4]) {
    const float xs[4] = {min[0], max[0], max[0], min[0]};
    const float ys[4] = {min[1], min[1], max[1], max[1]};
    const float us[4] = {uv[0], uv[2], uv[2], uv[0]};
    const float vs[4] = {uv[1], uv[1], uv[3], uv[3]};
    for (int i = 0; i < 4; ++i) {
        Vertex v{};
        v.pixel[0] = xs[i];
        v.pixel[1] = ys[i];
        v.uv[0] = us[i];
        v.uv[1] = vs[i];
        std::copy_n(color, 4, v.color);
        std::copy_n(rect, 4, v.rect);
        std::copy_n(params, 4, v.params);
        std::copy_n(clip, 4, v.clip);
        vertices_.push_back(v);
    }
    ++batches_.back().quadCount;
}

// Returns 0 without touching the framebuffer when there is nothing to draw. After drawing,
// blending is off and depth writes are on, but depth test, face culling and scissor stay disabled
// and the viewport stays at `size`; later passes set what they need.
int UiRenderer::draw(const UiDrawList& list, glm::ivec2 size, TextureCache& textures, const TextureLookup& lookup) {
    if (programs_.builtCount() == 0 || list.order.empty() || size.x <= 0 || size.y <= 0) return 0;
    white_ = textures.white().id;
    vertices_.clear();
    batches_.clear();
    // use() and addQuad() work on the last batch, so one must exist; being empty, it takes on
    // whatever the first quad needs.
    batches_.push_back({Variant::Plain, white_, false, 0, 0});

    for (const auto& command : list.order) {
        if (command.kind == UiDrawList::Command::Kind::Quad) {
            if (command.index >= list.quads.size()) continue;
            const UiQuad& q = list.quads[command.index];
            // Dropping empty quads also keeps the divisions by width and height below away from
            // zero.
            if (q.max.x <= q.min.x || q.max.y <= q.min.y || q.color.a <= 0.0f) continue;
            const bool textured = !q.texture.empty();
            TextureRef tex;
            if (textured) tex = lookup(q.texture);
            // A radial fill of 1 or more hides nothing, so without a texture the Plain variant is
            // enough.
            const bool radial = q.fill == UiQuad::Fill::Radial360 && q.fillAmount < 1.0f;
            use(textured || radial ? Variant::Full : Variant::Plain, tex.id, textured);
            // One pixel more on each side, so the antialiased edge has pixels to fade into; the uvs are
            // extended to match.
            const float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
            // The uv step of one pixel: a quad 100 pixels wide with u from 0 to 1 gives 0.01, so
            // the widened quad runs from -0.01 to 1.01.
            const float du = (q.uv.z - q.uv.x) / w, dv = (q.uv.w - q.uv.y) / h;
            const float min[2] = {q.min.x - 1.0f, q.min.y - 1.0f};
            const float max[2] = {q.max.x + 1.0f, q.max.y + 1.0f};
            float uv[4] = {q.uv.x - du, q.uv.y - dv, q.uv.z + du, q.uv.w + dv};
            if (tex.flipV) uv[1] = 1.0f - uv[1], uv[3] = 1.0f - uv[3];
            const float color[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
            // The bounds before widening, so the shader can tell the quad's real edge from the
            // added border.
            const float rect[4] = {q.min.x, q.min.y, q.max.x, q.max.y};
            const float fillKind = q.fill == UiQuad::Fill::Horizontal ? 1.0f
                                   : q.fill == UiQuad::Fill::Vertical ? 2.0f
                                   : q.fill == UiQuad::Fill::Radial360 ? 3.0f
                                                                       : 0.0f;
            // Packed as origin in 0 to 3, plus 4 for clockwise and 8 for textured: origin 2,
            // clockwise and textured gives 14. Floats hold such small integers exactly.
            const float flags = static_cast<float>(std::clamp(q.fillOrigin, 0, 3) + (q.fillClockwise ? 4 : 0) +
                                                   (textured ? 8 : 0));
            const float params[4] = {std::max(q.cornerRadius, 0.0f), fillKind, std::clamp(q.fillAmount, 0.0f, 1.0f), flags};
            const float clip[4] = {q.clip.x, q.clip.y, q.clip.z, q.clip.w};
            addQuad(min, max, uv, color, rect, params, clip);
        } else {
            if (command.index >= list.runs.size()) continue;
            const UiGlyphRun& run = list.runs[command.index];
            if (!run.atlas || run.glyphs.empty()) continue;
            const TextureRef tex = textures.atlas(*run.atlas);
            use(Variant::Glyph, tex.id, true);
            const float color[4] = {run.color.r, run.color.g, run.color.b, run.color.a};
            const float params[4] = {0.0f, -1.0f, 1.0f, 0.0f};
            const float clip[4] = {run.clip.x, run.clip.y, run.clip.z, run.clip.w};
            for (const auto& g : run.glyphs) {
                const float min[2] = {g.min.x, g.min.y}, max[2] = {g.max.x, g.max.y};
                const float uv[4] = {g.uv.x, g.uv.y, g.uv.z, g.uv.w};
                const float rect[4] = {g.min.x, g.min.y, g.max.x, g.max.y};
                addQuad(min, max, uv, color, rect, params, clip);
            }
        }
    }
    const size_t quads = vertices_.size() / 4;
    if (quads == 0) return 0;

    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Indices depend only on the quad's number, so they are rewritten only when too few. Growth at
    // least doubles: from 100, a need of 101 makes 200.
    if (quads > indexQuads_) {
        indexQuads_ = std::max(quads, indexQuads_ * 2);
        std::vector<uint32_t> indices;
        indices.reserve(indexQuads_ * 6);
        for (uint32_t i = 0; i < indexQuads_; ++i) {
            const uint32_t b = i * 4;
            // Two triangles sharing the diagonal from the first corner: quad 2 gives 8, 9, 10 and
            // 8, 10, 11.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
    }

    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target gathers coverage: 0.5 drawn over 0 leaves 0.5,
    // where the colour factors would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    int draws = 0;
    const ShaderProgram* bound = nullptr;
    for (const Batch& b : batches_) {
        if (b.quadCount == 0) continue;
        const ShaderProgram* program = programs_.get(defines(b.variant));
        if (!program) continue;
        // Uniforms belong to a program, so they are set again only when the program changes.
        if (program != bound) {
            program->use();
            glUniform2f(program->location("uScreen"), static_cast<float>(size.x), static_cast<float>(size.y));
            glUniform1i(program->location("uTexture"), 0);
            bound = program;
        }
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white_);
        // The last argument is a byte offset into the index buffer: quad 3 starts at 3 * 6 * 4 =
        // 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
        ++draws;
    }
    // Left bound, the sampler would override the settings of whatever later passes put on unit 0.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    return draws;
}

} // namespace engine
