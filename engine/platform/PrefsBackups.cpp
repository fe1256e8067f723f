/*
 * Keeps numbered copies of the prefs database and finds the best one to restore from. take builds
 * the copy under a temporary name and shifts the older backups only once it is complete.
 * newestSound goes from the newest number to the oldest and returns the rows of the first file
 * that passes its checks.
 */
#include "engine/platform/PrefsBackups.h"

#include <sqlite3.h>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

void syncPath(const std::filesystem::path& path, int flags) {
    // The flags let one helper sync both a file and a folder; a failed open is not reported.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A backup counts when SQLite finds it whole and its prefs table reads to the end.
std::optional<PrefsRows> readSound(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::optional<PrefsRows> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        bool sound = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                     sqlite3_step(check) == SQLITE_ROW;
        // A sound database answers with the single row "ok", so one step is enough. The text
        // belongs to the statement and must be compared before the finalize.
        const auto* verdict = sound ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
        sound = verdict && std::string_view(verdict) == "ok";
        sqlite3_finalize(check);
        PrefsRows read;
        int ignored = 0;
        if (sound && readPrefsRows(db, read, ignored) == SQLITE_OK) rows = std::move(read);
    }
    sqlite3_close(db);
    return rows;
}

} // namespace

std::filesystem::path PrefsBackups::file(int n) const {
    std::filesystem::path path = store_;
    path += ".backup-" + std::to_string(n);
    return path;
}

bool PrefsBackups::take(sqlite3* db, std::string& problem) const {
    std::filesystem::path fresh = store_;
    fresh += ".backup-new";
    std::error_code ec;
    std::filesystem::remove(fresh, ec); // a copy left by a run that was killed while making it
    sqlite3_stmt* copy = nullptr;
    // VACUUM INTO refuses a target that already has content, so the name had to be cleared first.
    // The result is one self-contained file that includes commits still only in the WAL.
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &copy, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(copy, 1, fresh.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(copy);
    sqlite3_finalize(copy);
    if (rc != SQLITE_DONE) {
        problem = sqlite3_errmsg(db);
        std::filesystem::remove(fresh, ec);
        return false;
    }
    syncPath(fresh, O_RDONLY);
    std::filesystem::remove(file(Count), ec);
    // The highest number moves first so that each target is vacant: with three backups, 3 is
    // removed, 2 becomes 3, then 1 becomes 2.
    for (int n = Count - 1; n >= 1; --n)
        if (std::filesystem::exists(file(n), ec)) std::filesystem::rename(file(n), file(n + 1), ec);
    std::filesystem::rename(fresh, file(1), ec);
    if (ec) {
        problem = ec.message();
        return false;
    }
    // Renames are changes to the folder, so the folder needs its own sync.
    syncPath(store_.has_parent_path() ? store_.parent_path() : std::filesystem::path("."), O_RDONLY | O_DIRECTORY);
    return true;
}

std::optional<PrefsBackups::Found> PrefsBackups::newestSound() const {
    std::error_code ec;
    for (int n = 1; n <= Count; ++n) {
        if (!std::filesystem::is_regular_file(file(n), ec)) continue;
        if (auto rows = readSound(file(n))) return Found{file(n), std::move(*rows)};
    }
    return std::nullopt;
}

} // namespace engine
