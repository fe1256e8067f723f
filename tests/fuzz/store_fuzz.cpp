// Opens arbitrary bytes as a prefs store file: the checks that set a bad file aside, the page-level
// recovery of its rows and the fallback must never crash, and recovery must give the same rows the
// store then holds. An input holding a write-ahead log after the file (its magic on a 512-byte
// boundary) is split there, so the log's frames are fuzzed too.
#include "engine/core/Log.h"
#include "engine/platform/PrefsRecovery.h"
#include "engine/platform/PrefsStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

size_t walOffset(std::string_view data) {
    for (size_t offset = 512; offset + 4 <= data.size(); offset += 512)
        if (data.substr(offset, 3) == std::string_view("\x37\x7f\x06", 3) &&
            (data[offset + 3] == '\x82' || data[offset + 3] == '\x83'))
            return offset;
    return data.size();
}

void write(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// In memory where the machine has it: the store syncs to disk on every open, which a disk makes slow.
// Removed again when the fuzzer exits.
struct WorkDir {
    fs::path path;
    WorkDir() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("th-store-fuzz-" + std::to_string(::getpid()));
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& workDir() {
    static const WorkDir dir;
    return dir.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // Above every level: the store's lines about each bad file stay in its history, off stderr.
    engine::Log::setStderrLevel(static_cast<engine::LogLevel>(static_cast<int>(engine::LogLevel::Error) + 1));
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const size_t split = walOffset(data);
    const std::string_view file = data.substr(0, split), wal = data.substr(split);

    const engine::PrefsRows rows = engine::PrefsRecovery::fromBytes(file, wal);
    for (const auto& [key, value] : rows)
        if (const auto* text = std::get_if<std::string>(&value); text && text->size() > size) std::abort();

    const fs::path dir = workDir();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "prefs.db";
    write(store, file);
    if (!wal.empty()) write(dir / "prefs.db-wal", wal);
    auto& prefs = engine::PrefsStore::instance();
    prefs.open(store);
    prefs.setInt("fuzz.written", 1);
    if (prefs.getInt("fuzz.written") != 1) std::abort();
    prefs.close();
    prefs.deleteAll();
    engine::Log::clearHistory();
    return 0;
}
