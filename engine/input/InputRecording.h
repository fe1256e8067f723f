#pragma once

#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One run's input as the game saw it (the named axes and buttons after mapping, frame by frame,
/// with each frame's real seconds), the commands the HUD gave, a path sampled per fixed step and a
/// few text entries the game keeps with it (seed, level, result). Saved compactly: a frame that
/// repeats the one before costs nothing beyond a shared run count, a changed frame only its changes.
class InputRecording {
public:
    static constexpr uint32_t kFormatVersion = 1;
    /// A recording is refused above this size: an hour of play is well under 1 MiB.
    static constexpr std::uintmax_t kMaxBytes = 8u * 1024u * 1024u;
    static constexpr size_t kMaxFrames = 1u << 21;   ///< some 9.7 hours at 60 frames a second
    static constexpr size_t kMaxTrack = 1u << 21;
    static constexpr size_t kMaxText = 64u * 1024u;  ///< one meta value or command
    static constexpr size_t kMaxEntries = 256;       ///< meta entries, or commands in one frame
    static constexpr int kMaxAxes = 8;
    static constexpr int kMaxButtons = 32;

    struct Frame {
        float dt = 0.0f;            ///< real seconds the frame was run with
        std::vector<float> values;  ///< per axis, as getAxis read it
        std::vector<float> raws;    ///< per axis, as getAxisRaw read it
        uint32_t held = 0;          ///< bit i: button i held
        uint32_t down = 0;
        uint32_t up = 0;
        bool anyHeld = false;
        bool anyDown = false;
        std::vector<std::string> commands; ///< given during this frame, in order
        bool operator==(const Frame&) const = default;
    };
    struct Sample {
        glm::vec3 position{0.0f};
        float yaw = 0.0f; ///< degrees
    };

    std::string gameStamp;                     ///< the build of the game that made it
    uint64_t layoutHash = currentLayoutHash(); ///< the axes and buttons it was made with
    std::map<std::string, std::string> meta;
    std::vector<Frame> frames;
    std::vector<Sample> track;

    /// Hash of the names of the axes and buttons this build has, in order.
    static uint64_t currentLayoutHash();

    /// The file's bytes.
    std::string encode() const;
    /// Reads `bytes` back; nullopt with a one-line `error` for another kind of file, another format
    /// version or input layout, a wrong checksum, a cut-off file or a count past the bounds.
    static std::optional<InputRecording> decode(std::string_view bytes, std::string& error);

    /// Writes the file (through a temporary beside it, so a crash leaves the old one whole).
    bool save(const std::filesystem::path& file, std::string& error) const;
    /// Reads a file of at most kMaxBytes; also refuses one of another `expectedStamp` when given.
    static std::optional<InputRecording> load(const std::filesystem::path& file, std::string& error,
                                              std::string_view expectedStamp = {});

    /// A meta entry, or `fallback`.
    std::string metaOr(const std::string& key, const std::string& fallback = {}) const;
};

} // namespace engine
