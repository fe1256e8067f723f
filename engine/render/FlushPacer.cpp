/*
 * Adds up recorded triangles and calls glFlush when they reach the threshold or a pass ends, while
 * pacing is enabled.
 */
#include "engine/render/FlushPacer.h"

#include <epoxy/gl.h>

#include <string_view>

namespace engine {

bool FlushPacer::isSoftware(const char* rendererName) {
    if (!rendererName) return false;
    const std::string_view name(rendererName);
    // Substring match, because GL_RENDERER can carry version details too.
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (name.find(soft) != std::string_view::npos) return true;
    return false;
}

void FlushPacer::configure(const char* rendererName) {
    enabled_ = isSoftware(rendererName);
    pending_ = 0;
}

void FlushPacer::recorded(int triangles) {
    if (!enabled_) return;
    pending_ += triangles;
    // The excess is not carried over: 4000 then 3000 flushes once, at 7000.
    if (pending_ >= kTrianglesPerFlush) flush();
}

void FlushPacer::flush() {
    if (!enabled_ || pending_ == 0) return;
    glFlush();
    pending_ = 0;
}

} // namespace engine
