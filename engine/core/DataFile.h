#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

/// Reading files that data or the command line name. Only regular files are read (a device, a FIFO or
/// a folder would hang or never end) and only up to a size limit, so hostile input costs bounded time
/// and memory. JSON is parsed strictly: nesting is bounded and a key twice in one object is an error.
class DataFile {
public:
    /// Far above any file of the game (the largest is well under 1 MiB).
    static constexpr std::uintmax_t kMaxBytes = 16u * 1024u * 1024u;
    /// Nesting of arrays and objects; the game's files stay near 20.
    static constexpr int kMaxJsonDepth = 128;

    /// Thrown by parseJson: `what()` says where ("line 3, column 7: ..." or "/objects/0: ...").
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    /// The whole file, or nullopt with `error` set to why not ("no such file", "not a regular file",
    /// "larger than 16777216 bytes", "cannot be read").
    static std::optional<std::string> read(const std::filesystem::path& file, std::string& error,
                                           std::uintmax_t maxBytes = kMaxBytes);
    /// Parses `text`; throws Error on malformed JSON, nesting deeper than kMaxJsonDepth or a
    /// duplicate key.
    static nlohmann::json parseJson(const std::string& text);
};

} // namespace engine
