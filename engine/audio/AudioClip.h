#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Decoded sound: 16-bit PCM samples, mono or stereo (interleaved), at any sample rate. Immutable once
/// made, and shared (std::shared_ptr<const AudioClip>) by every source that plays it.
class AudioClip {
public:
    /// `samples` interleaved by channel; `origin` is how the clip saves in a field: its asset path, its
    /// synthesis description, or null for a clip made in code.
    AudioClip(int sampleRate, int channels, std::vector<int16_t> samples, std::string name = {},
              nlohmann::json origin = nullptr);

    /// Decodes a RIFF/WAVE file in memory (PCM, 8 or 16 bits, 1 or 2 channels). Null and `error` set
    /// ("not a RIFF file", "data chunk runs past the end of the file", …) when it is not one.
    static std::shared_ptr<AudioClip> fromWav(std::span<const uint8_t> bytes, std::string& error);
    /// Decodes an Ogg Vorbis file in memory (1 or 2 channels).
    static std::shared_ptr<AudioClip> fromOgg(std::span<const uint8_t> bytes, std::string& error);
    /// Sound files may be larger than data files; a decoded minute of stereo is about 10 MiB.
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u * 1024u;
    /// Reads and decodes a WAV or Ogg file (told apart by its first bytes).
    static std::shared_ptr<AudioClip> loadFile(const std::filesystem::path& file, std::string& error);

    int sampleRate() const { return sampleRate_; } ///< frames per second, typically 44100
    int channels() const { return channels_; }     ///< 1 or 2
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    double length() const { return static_cast<double>(frames()) / sampleRate_; } ///< seconds
    const std::vector<int16_t>& samples() const { return samples_; }
    /// Sample of `frame` on `channel` as -1..1 (channel 1 of a mono clip reads channel 0).
    float sample(size_t frame, int channel) const {
        const int c = channel < channels_ ? channel : 0;
        return static_cast<float>(samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(c)]) /
               32768.0f;
    }
    /// Largest absolute sample, 0..1.
    float peak() const;
    /// For logs: the asset path, or "synth:<hash>" for a synthesised clip.
    const std::string& name() const { return name_; }
    const nlohmann::json& origin() const { return origin_; }
    /// Names the clip and says how it saves; only before the clip is shared.
    void setSource(std::string name, nlohmann::json origin) {
        name_ = std::move(name);
        origin_ = std::move(origin);
    }

    /// Writes the clip as a 16-bit PCM WAV file; false and `error` set when the file cannot be written.
    bool saveWav(const std::filesystem::path& file, std::string& error) const;

private:
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
    std::string name_;
    nlohmann::json origin_;
};

} // namespace engine
