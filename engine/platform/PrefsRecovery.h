#pragma once

#include "engine/platform/PrefsRows.h"

#include <filesystem>
#include <string_view>

namespace engine {

/// Reads the rows of a damaged prefs store straight from its pages, the way SQLite lays them out,
/// without trusting the tree that links them: every intact page still gives its rows when another
/// page, the header or the free list is broken. Pages in the write-ahead log's committed frames
/// replace those of the file; pages on a readable free list are skipped, so deleted rows stay
/// deleted. Takes only (text key, 32-bit int or text value) rows whose record is whole.
class PrefsRecovery {
public:
    /// The rows found in the bytes of a store file and of its write-ahead log (may be empty).
    static PrefsRows fromBytes(std::string_view file, std::string_view wal);
    /// The rows found in `file` and `file`-wal; none when the file cannot be read.
    static PrefsRows fromFile(const std::filesystem::path& file);
};

} // namespace engine
