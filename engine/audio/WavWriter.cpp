/*
 * Writes a PCM WAV file whose header is kept in step with its data. open writes a header for zero
 * frames, append adds samples, raises frames_ and rewrites the header over the first 44 bytes, and
 * close rewrites it once more. The header's sizes are computed from frames_ and channels_, so both
 * must be current before writeHeader runs.
 */
#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {
namespace {

// Bytes go out low first whatever the machine's order: 0x1234 becomes 34 12.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xFFFFu);
    put16(p + 2, v >> 16);
}

} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error) {
    // Runs before the fields change, as closing rewrites the old file's header from them.
    close();
    sampleRate_ = sampleRate;
    channels_ = channels;
    frames_ = 0;
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    writeHeader();
    return true;
}

void WavWriter::writeHeader() {
    const uint32_t blockAlign = static_cast<uint32_t>(channels_) * 2u;
    const uint32_t dataBytes = static_cast<uint32_t>(frames_ * blockAlign);
    uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    // This counts the file minus its first 8 bytes: 100 stereo frames give 400 data bytes and 436
    // here.
    put32(h + 4, 36u + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, static_cast<uint32_t>(channels_));
    put32(h + 24, static_cast<uint32_t>(sampleRate_));
    put32(h + 28, static_cast<uint32_t>(sampleRate_) * blockAlign);
    put16(h + 32, blockAlign);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file_);
    // Back to the end, or the next append would overwrite samples.
    std::fseek(file_, 0, SEEK_END);
}

void WavWriter::append(const int16_t* interleaved, size_t frames) {
    if (!file_ || frames == 0) return;
    const size_t count = frames * static_cast<size_t>(channels_);
    std::vector<uint8_t> bytes(count * 2);
    for (size_t i = 0; i < count; ++i)
        put16(&bytes[i * 2], static_cast<uint16_t>(interleaved[i]));
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    frames_ += frames;
    writeHeader();
}

void WavWriter::appendSilence(size_t frames) {
    std::vector<int16_t> zeros(frames * static_cast<size_t>(channels_), 0);
    append(zeros.data(), frames);
}

void WavWriter::close() {
    if (!file_) return;
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace engine
