#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace engine {

/// Streams 16-bit PCM frames into a WAV file. The header's sizes are rewritten after every append, so
/// the file is a valid WAV at every moment (a run that is killed still leaves a playable file).
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (truncates) `file`; false and `error` set when it cannot be written.
    bool open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    /// Appends `frames` frames of interleaved samples.
    void append(const int16_t* interleaved, size_t frames);
    /// Appends `frames` frames of silence.
    void appendSilence(size_t frames);
    size_t framesWritten() const { return frames_; }
    void close();

private:
    void writeHeader();

    std::FILE* file_ = nullptr;
    int sampleRate_ = 44100;
    int channels_ = 2;
    size_t frames_ = 0;
};

} // namespace engine
