// The page-level reader of damaged prefs stores alone, without SQLite or files, so it runs thousands
// of times faster than the whole store target: arbitrary bytes as a store file followed by its
// write-ahead log (split as the store target does) must give rows, never a crash, a hang or a read
// out of bounds.
#include "engine/platform/PrefsRecovery.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    size_t split = size;
    for (size_t offset = 512; offset + 4 <= size; offset += 512)
        if (data.substr(offset, 3) == std::string_view("\x37\x7f\x06", 3) &&
            (data[offset + 3] == '\x82' || data[offset + 3] == '\x83')) {
            split = offset;
            break;
        }
    for (const auto& [key, value] : engine::PrefsRecovery::fromBytes(data.substr(0, split), data.substr(split)))
        if (key.size() > size) std::abort(); // a key is the input's own bytes
    return 0;
}
