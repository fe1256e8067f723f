#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/PrefsRows.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// The game's persistent preferences: 32-bit ints and strings under case-sensitive text keys, kept in
/// an in-memory cache and written through to an SQLite file. Until open() it lives in memory only.
class PrefsStore {
public:
    /// The process-wide store.
    static PrefsStore& instance();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    ~PrefsStore();

    /// Opens (creating folder and file if needed) the store file and replaces the cached values with
    /// its contents, then keeps a copy of it as the newest of three rolling backups (see PrefsBackups;
    /// the game opens the store once a run). A file that is damaged, empty or another program's
    /// database is moved aside (<file>.corrupt-<time>); the new store gets every row still readable in
    /// a damaged one and, under them, the rows of the newest sound backup, which also refills a store
    /// whose file is missing. One log line tells what was recovered.
    void open(const std::filesystem::path& file);
    /// Closes the file; the cached values stay readable and later writes stay in memory.
    void close();
    /// True while a store file is open.
    bool isOpen() const;
    /// The open store file, or empty while in memory.
    std::filesystem::path path() const;

    /// The int under key, or def when the key is absent or holds a string.
    int getInt(std::string_view key, int def = 0) const;
    /// Stores an int, replacing whatever the key held.
    void setInt(std::string_view key, int value);
    /// The string under key, or def when the key is absent or holds an int.
    std::string getString(std::string_view key, std::string_view def = "") const;
    /// Stores a string, replacing whatever the key held.
    void setString(std::string_view key, std::string_view value);
    /// True when the key holds a value of either type.
    bool hasKey(std::string_view key) const;
    /// Removes the key (no-op when absent).
    void deleteKey(std::string_view key);
    /// Removes every key.
    void deleteAll();
    /// Makes every write so far durable across power loss; blocks on two disk syncs (under 1 ms here).
    void flush();
    /// Every key with its value as text (ints in decimal, strings quoted), sorted by key.
    std::vector<std::pair<std::string, std::string>> dump() const;

private:
    using Value = std::variant<int, std::string>;

    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    enum class OpenResult { Ok, NotADatabase, Foreign, Failed };

    PrefsStore() = default;

    OpenResult openDatabase(const std::filesystem::path& file, bool created, std::string& problem);
    void closeDatabase();
    std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file, std::string_view problem);
    struct Refilled {
        size_t recovered = 0;  // rows from the damaged file
        size_t fromBackup = 0; // rows only the backup had
        std::filesystem::path backup;
    };
    Refilled refill(const std::filesystem::path& file, const PrefsRows& recovered);
    void takeBackup(const std::filesystem::path& file);
    int loadRows();
    void store(std::string_view key, Value value);
    bool writeRow(std::string_view key, const Value& value);
    bool deleteRow(std::string_view key);
    bool execute(const char* sql);
    bool retryPending();
    void reportError(int code, std::string_view action);

    mutable std::mutex mutex_;
    Cache cache_;
    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    bool walMode_ = false;
    // Keys whose row on disk is behind the cache after a failed write; retried by flush().
    KeySet pending_;
    bool pendingDeleteAll_ = false;
};

} // namespace engine
