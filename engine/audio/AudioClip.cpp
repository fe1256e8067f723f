/*
 * Turns WAV and Ogg Vorbis bytes into 16-bit interleaved samples, and writes such samples back out
 * as WAV. loadFile reads the whole file and picks a decoder by its first bytes. Both decoders
 * report a refusal by returning null with the error text set, and on success pass rate, channel
 * count and samples to the constructor, which enforces whole frames. A freshly decoded clip has no
 * name and a null origin until setSource gives it both.
 */
#include "engine/audio/AudioClip.h"
#include "engine/core/DataFile.h"

#include "engine/audio/WavWriter.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Builds the value byte by byte, low byte first, so neither the host's byte order nor the
// pointer's alignment matters: 0x44 0xAC gives 0xAC44 = 44100.
uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(read16(p)) | (static_cast<uint32_t>(read16(p + 2)) << 16);
}

} // namespace

// Bad arguments are replaced, not refused: a rate of 0 or less becomes 44100 and a channel count
// other than 2 becomes 1, so frames() and length() can't divide by zero.
AudioClip::AudioClip(int sampleRate, int channels, std::vector<int16_t> samples, std::string name,
                     nlohmann::json origin)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)), name_(std::move(name)), origin_(std::move(origin)) {
    // Drops a trailing partial frame: 5 stereo samples become 4, so every frame has a sample for
    // each channel.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

float AudioClip::peak() const {
    int m = 0;
    for (int16_t s : samples_)
        m = std::max(m, std::abs(static_cast<int>(s)));
    return static_cast<float>(m) / 32768.0f;
}

// Walks the chunks in file order and returns at the first data chunk, so whatever follows it is
// ignored. Chunks other than fmt and data are skipped, and the length in the RIFF header is not
// checked.
std::shared_ptr<AudioClip> AudioClip::fromWav(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12) {
        error = "too short to be a WAV file (" + std::to_string(bytes.size()) + " bytes)";
        return nullptr;
    }
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0) {
        error = std::memcmp(bytes.data(), "RIFX", 4) == 0 ? "big-endian WAV files are not supported"
                                                          : "not a RIFF file (no \"RIFF\" at the start)";
        return nullptr;
    }
    if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "a RIFF file but not WAVE";
        return nullptr;
    }
    int channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    size_t at = 12;
    // Requires a full 8-byte chunk header, which also keeps the subtraction for the available
    // bytes from wrapping below zero.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t size = read32(chunk + 4);
        const size_t bodyAt = at + 8;
        const size_t available = bytes.size() - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) {
                error = "broken fmt chunk (" + std::to_string(size) + " bytes)";
                return nullptr;
            }
            const uint8_t* f = bytes.data() + bodyAt;
            uint16_t format = read16(f);
            channels = read16(f + 2);
            rate = static_cast<int>(read32(f + 4));
            const int blockAlign = read16(f + 12);
            bits = read16(f + 14);
            // The tag sits at bytes 24 and 25 of the chunk, hence the minimum of 26. A shorter
            // extensible chunk keeps 0xFFFE and is refused just below.
            if (format == 0xFFFE && size >= 26) format = read16(f + 24); // extensible: the sub-format's tag
            if (format != 1) {
                error = "unsupported encoding (format tag " + std::to_string(format) + "; only PCM is read)";
                return nullptr;
            }
            if (bits != 8 && bits != 16) {
                error = "unsupported sample size of " + std::to_string(bits) + " bits (8 or 16 are read)";
                return nullptr;
            }
            if (channels < 1 || channels > 2) {
                error =
                    "unsupported channel count " + std::to_string(channels) + " (mono or stereo are read)";
                return nullptr;
            }
            if (rate < 1000 || rate > 384000) {
                error = "implausible sample rate " + std::to_string(rate);
                return nullptr;
            }
            // One frame must fill exactly one block, for example 2 channels * 16 bits / 8 = 4
            // bytes; the decoding below assumes such tight packing.
            if (blockAlign != channels * bits / 8) {
                error = "inconsistent fmt chunk (block size " + std::to_string(blockAlign) + ")";
                return nullptr;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample count below divides by the sample size and channel count, which are zero
            // until a fmt chunk has been accepted.
            if (!haveFormat) {
                error = "data chunk before the fmt chunk";
                return nullptr;
            }
            if (size > available) {
                error = "data chunk runs past the end of the file (" + std::to_string(size) +
                        " bytes declared, " + std::to_string(available) + " present)";
                return nullptr;
            }
            const uint8_t* d = bytes.data() + bodyAt;
            // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, so 2 frames,
            // so 4 samples are read.
            const size_t count = size / static_cast<size_t>(bits / 8) / static_cast<size_t>(channels) *
                                 static_cast<size_t>(channels);
            std::vector<int16_t> samples(count);
            // 8-bit WAV samples are unsigned around 128, so they are centred and then scaled: 0
            // becomes -32768, 128 becomes 0 and 255 becomes 32512.
            for (size_t i = 0; i < count; ++i)
                samples[i] = bits == 8 ? static_cast<int16_t>((static_cast<int>(d[i]) - 128) * 256)
                                       : static_cast<int16_t>(read16(d + 2 * i));
            return std::make_shared<AudioClip>(rate, channels, std::move(samples));
        }
        at = bodyAt + size + (size & 1); // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no fmt chunk";
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::fromOgg(std::span<const uint8_t> bytes, std::string& error) {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    // The result counts frames, not single samples, and the decoder allocates the output buffer
    // with malloc, so each path that receives one must free it.
    const int frames =
        stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded) {
        error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        std::free(decoded);
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo are read)";
        return nullptr;
    }
    // Copies the samples out before the decoder's buffer is released.
    std::vector<int16_t> samples(decoded,
                                 decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(decoded);
    return std::make_shared<AudioClip>(rate, channels, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::filesystem::path& file, std::string& error) {
    const auto text = DataFile::read(file, error, kMaxFileBytes);
    if (!text) return nullptr;
    const std::vector<uint8_t> bytes(text->begin(), text->end());
    // Anything without the Ogg signature goes to the WAV decoder, so the error for an unknown
    // format is a WAV one.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return fromOgg(bytes, error);
    return fromWav(bytes, error);
}

bool AudioClip::saveWav(const std::filesystem::path& file, std::string& error) const {
    WavWriter writer;
    if (!writer.open(file, sampleRate_, channels_, error)) return false;
    writer.append(samples_.data(), frames());
    writer.close();
    return true;
}

} // namespace engine
