#pragma once

#include "engine/platform/PrefsRows.h"

#include <filesystem>
#include <optional>

struct sqlite3;

namespace engine {

/// Rolling copies of a sound prefs store next to it (<store>.backup-1 the newest .. -3 the oldest),
/// for the store to fall back to when its file is lost, damaged or not a store at all.
class PrefsBackups {
public:
    static constexpr int Count = 3;

    explicit PrefsBackups(std::filesystem::path store) : store_(std::move(store)) {}

    /// Backup `n` (1 = the newest).
    std::filesystem::path file(int n) const;
    /// Copies the open store `db` into a new newest backup, synced to disk, dropping the oldest.
    /// False (with the reason) when it cannot; the older backups then stay as they were.
    bool take(sqlite3* db, std::string& problem) const;

    struct Found {
        std::filesystem::path file;
        PrefsRows rows;
    };
    /// The rows of the newest backup that opens as a sound database, or nullopt when there is none.
    std::optional<Found> newestSound() const;

private:
    std::filesystem::path store_;
};

} // namespace engine
