#pragma once

namespace engine {

/// Hands a frame's draws to the GL in pieces. Software GL records a whole frame's triangles on the
/// calling thread and only starts its rasteriser threads at a flush, so without one they idle while
/// the frame is recorded and the recording thread idles while they draw. A flush every few thousand
/// triangles lets the two overlap. Hardware GL gains nothing from it, so it is on only for software
/// renderers.
class FlushPacer {
public:
    /// Triangles recorded between flushes: fewer means more overlap but more per-flush work.
    static constexpr int kTrianglesPerFlush = 5000;

    /// Turns pacing on when `rendererName` (GL_RENDERER) names a software rasteriser.
    void configure(const char* rendererName);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }

    /// Counts `triangles` just recorded; flushes once enough have piled up.
    void recorded(int triangles);
    /// Flushes whatever was recorded since the last flush (the end of a pass).
    void flush();
    /// True for renderer names of software rasterisers.
    static bool isSoftware(const char* rendererName);

private:
    bool enabled_ = false;
    int pending_ = 0;
};

} // namespace engine
