#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Baked meshes on disk, one file per surface: <assets>/navmesh/<surface path>.bin. The file is a
/// 32-byte header — magic "THNAVMSH", format version (u32), tile size (u32), input hash (u64),
/// FNV-1a checksum of the tile (u64), little-endian — followed by the Detour tile bytes.
class NavMeshCache {
  public:
    enum class Status { Loaded, Missing, Stale, Corrupt };
    struct ReadResult {
        Status status = Status::Missing;
        std::vector<unsigned char> data;
        std::string reason; ///< why it is corrupt
    };

    /// The folder of cache files: the override if one is set, else "navmesh" under the assets root.
    static std::filesystem::path directory();
    /// Points the cache somewhere else (tests, tools); an empty path goes back to the assets root.
    static void setDirectory(std::filesystem::path directory);
    /// The file for a surface at `objectPath` ('/' and other unsafe characters become '_').
    static std::filesystem::path fileFor(std::string_view objectPath);

    /// Reads `file` and checks it against `expectedHash`.
    static ReadResult read(const std::filesystem::path& file, uint64_t expectedHash);
    /// Writes atomically (a temporary file renamed over the old one); false with `error` set on failure.
    static bool write(const std::filesystem::path& file, uint64_t hash,
                      const std::vector<unsigned char>& data, std::string* error = nullptr);
};

} // namespace engine
