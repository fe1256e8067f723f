/*
 * Stores a baked tile behind a fixed header and accepts it again only if every check passes. write
 * fills the header, writes a temporary file and renames it into place; read takes the same offsets
 * apart and sorts the outcome into loaded, missing, stale or corrupt. Both share the checksum and
 * the byte-order helpers, so a change of layout must be made in both, along with the format
 * version. The folder is looked up on each call, so an override applies from the next fileFor on.
 */
#include "engine/navigation/NavMeshCache.h"

#include "engine/core/DataFile.h"
#include "engine/scene/SceneFile.h"

#include <array>
#include <cstring>
#include <optional>
#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr std::array<char, 8> kMagic = {'T', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormatVersion = 1;
// 8 bytes of magic, 4 of version, 4 of tile size, 8 of input hash and 8 of checksum; the tile
// starts at byte 32.
constexpr size_t kHeaderSize = 32;
// Far above any real environment's tile; a size field past it is garbage, not a reason to allocate.
constexpr uint32_t kMaxTileBytes = 16u << 20; // a place's tile is tens of kilobytes

std::filesystem::path& overrideDirectory() {
    static std::filesystem::path dir;
    return dir;
}

// 64-bit FNV-1a: xor the byte in, then multiply. It detects accidental damage; changing one byte
// always changes the result.
uint64_t checksum(const unsigned char* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < size; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Writes the lowest byte first whatever the host's byte order, and needs no alignment: a uint32_t
// 1 becomes 01 00 00 00.
template <class T> void put(unsigned char* at, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<unsigned char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xffu);
}
template <class T> T get(const unsigned char* at) {
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<uint64_t>(at[i]) << (8 * i);
    return static_cast<T>(v);
}

} // namespace

std::filesystem::path NavMeshCache::directory() {
    if (!overrideDirectory().empty()) return overrideDirectory();
    return Assets::root() / "navmesh";
}

void NavMeshCache::setDirectory(std::filesystem::path directory) {
    overrideDirectory() = std::move(directory);
}

std::filesystem::path NavMeshCache::fileFor(std::string_view objectPath) {
    std::string name;
    for (char c : objectPath) {
        // Works byte by byte, so "Farm/Goat pen" gives "Farm_Goat_pen" and a two-byte UTF-8 letter
        // gives two underscores.
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.';
        name += safe ? c : '_';
    }
    // An empty path still gets a name, "_.bin", and a leading dot is covered so the file is not a
    // hidden one.
    if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
    return directory() / (name + ".bin");
}

NavMeshCache::ReadResult NavMeshCache::read(const std::filesystem::path& file, uint64_t expectedHash) {
    ReadResult result;
    // Only a regular file of bounded size is read: a device or a FIFO in its place must not hang a
    // level load.
    std::string error;
    const std::optional<std::string> bytes = DataFile::read(file, error, kHeaderSize + kMaxTileBytes);
    if (!bytes) {
        // Depends on the exact text DataFile::read reports; with other wording an absent file
        // would count as corrupt.
        if (error == "no such file") return result; // Missing
        result.status = Status::Corrupt;
        result.reason = error;
        return result;
    }
    const auto* at = reinterpret_cast<const unsigned char*>(bytes->data());
    // Preset, so the failures below only add a reason; stale and loaded overwrite it.
    result.status = Status::Corrupt;
    // The length is tested first, so neither memcmp nor the header reads run past the buffer.
    if (bytes->size() < kHeaderSize || std::memcmp(at, kMagic.data(), kMagic.size()) != 0) {
        result.reason = "bad magic";
        return result;
    }
    if (get<uint32_t>(at + 8) != kFormatVersion) {
        result.status = Status::Stale; // an older format: rebuilt like any changed input
        return result;
    }
    const uint32_t size = get<uint32_t>(at + 12);
    // The size must match exactly: a tile of 1000 bytes needs a file of 1032, so truncated and
    // overlong files both fail.
    if (size == 0 || size > kMaxTileBytes || bytes->size() != kHeaderSize + size) {
        result.reason = "wrong size";
        return result;
    }
    // Compared before the checksum, as a tile for other input is rebuilt whether or not it is
    // intact.
    if (get<uint64_t>(at + 16) != expectedHash) {
        result.status = Status::Stale;
        return result;
    }
    std::vector<unsigned char> data(at + kHeaderSize, at + kHeaderSize + size);
    if (checksum(data.data(), data.size()) != get<uint64_t>(at + 24)) {
        result.reason = "checksum mismatch";
        return result;
    }
    result.status = Status::Loaded;
    result.data = std::move(data);
    return result;
}

bool NavMeshCache::write(const std::filesystem::path& file, uint64_t hash,
                         const std::vector<unsigned char>& data, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create " + file.parent_path().string() + ": " + ec.message());
    std::array<unsigned char, kHeaderSize> header{};
    std::memcpy(header.data(), kMagic.data(), kMagic.size());
    put<uint32_t>(&header[8], kFormatVersion);
    put<uint32_t>(&header[12], static_cast<uint32_t>(data.size()));
    put<uint64_t>(&header[16], hash);
    put<uint64_t>(&header[24], checksum(data.data(), data.size()));
    std::filesystem::path temp = file;
    // The temporary file sits beside the target, so the rename stays within one folder and readers
    // see the old file or the new one, not half of one.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return fail("cannot write " + temp.string());
        out.write(reinterpret_cast<const char*>(header.data()), kHeaderSize);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Flushed here so that a late write error, such as a full disk, shows in the test below
        // before the old file is replaced.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return fail("cannot write " + temp.string());
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("cannot replace " + file.string());
    }
    return true;
}

} // namespace engine
