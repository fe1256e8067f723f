/*
 * Works out where data and config live from environment variables, with a folder relative to the
 * working one as the last resort. One process-wide optional path holds the data directory: set()
 * fills it and get() falls back to the default. The config directory is computed afresh on each
 * call.
 */
#include "engine/platform/DataDirectory.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace engine {
namespace {

// Only absolute values count: relative XDG paths are invalid and would depend on the working folder.
std::optional<std::filesystem::path> absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// A function-local static is built on first use, so callers do not depend on the order of static
// initialisation.
std::optional<std::filesystem::path>& chosen() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

} // namespace

std::filesystem::path DataDirectory::defaultDataDir() {
    if (auto xdg = absoluteEnv("XDG_DATA_HOME")) return *xdg / "tinyhavoc";
    if (auto home = absoluteEnv("HOME")) return *home / ".local" / "share" / "tinyhavoc";
    return std::filesystem::path(".") / "tinyhavoc-data";
}

std::filesystem::path DataDirectory::defaultConfigDir() {
    if (auto xdg = absoluteEnv("XDG_CONFIG_HOME")) return *xdg / "tinyhavoc";
    if (auto home = absoluteEnv("HOME")) return *home / ".config" / "tinyhavoc";
    return std::filesystem::path(".") / "tinyhavoc-config";
}

void DataDirectory::set(const std::filesystem::path& dir) {
    // Stored before the folder is created, so get() returns this path even if creation fails.
    chosen() = dir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::error("Cannot create data directory " + dir.string() + ": " + ec.message());
}

const std::filesystem::path& DataDirectory::get() {
    auto& dir = chosen();
    // The default is kept after the first call, so later environment changes have no effect. The
    // folder is not created here.
    if (!dir) dir = defaultDataDir();
    return *dir;
}

} // namespace engine
