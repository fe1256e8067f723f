/*
 * Keeps preferences in a memory cache backed by one SQLite table. Getters answer from the cache
 * alone; setters change it first and then the file, and a key whose write fails waits in pending_
 * until flush, close or the next open retries it. open checks the file, moves a damaged or foreign
 * one aside, and fills a new store from recovered rows and backups. With no usable file the cache
 * goes on alone for the session. The public methods that touch this state lock mutex_, and the
 * private ones rely on the caller holding it.
 */
#include "engine/platform/PrefsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalDateTime.h"
#include "engine/platform/PrefsBackups.h"
#include "engine/platform/PrefsRecovery.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sqlite3.h>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

// Durability: the file is in WAL mode with synchronous=NORMAL, so each write is its own committed
// transaction appended to the WAL without a disk sync. A killed process loses nothing committed (the
// data is in the OS cache and the WAL is replayed on the next open); only power loss can drop the
// latest commits. flush() runs a FULL checkpoint, which syncs the WAL, copies it into the main file
// and syncs that too, so everything written before flush() survives power loss. Saves call flush();
// settings changes need not. If WAL cannot be enabled, every commit uses synchronous=FULL instead and
// flush() has nothing left to do.

namespace engine {
namespace {

constexpr int BusyTimeoutMs = 100; // another game instance writing; never hold a frame longer

// Values live in a column without type affinity, so ints and strings keep their own types.
constexpr const char* CreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* UpsertSql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* DeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* DeleteAllSql = "DELETE FROM prefs";

bool isDamageCode(int code) {
    // Extended result codes keep the primary code in their low byte: 267, a special case of
    // SQLITE_CORRUPT, becomes 11.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLITE_STATIC makes SQLite keep the pointer instead of copying, so text must stay valid until
// the bindings are cleared. writeRow and deleteRow do that before they return.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    if (text.size() > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    return sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

// Makes a newly created (or renamed) entry in the folder survive power loss.
void syncDirectory(const std::filesystem::path& dir) {
    // A file name without a folder has an empty parent path, which stands for the working folder.
    const std::filesystem::path path = dir.empty() ? std::filesystem::path(".") : dir;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string quotedForDump(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // As a signed char, a byte of 0x80 or more would be negative and pass for a control
        // character; as unsigned, UTF-8 text goes through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            // A tab becomes \x09: four characters and the terminator fit in the buffer.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// A zero-byte file with no log beside it holds nothing: a store killed before its first write, or
// something else entirely. SQLite would take it as a new database.
bool isEmptyFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::path wal = file;
    wal += "-wal";
    if (std::filesystem::file_size(file, ec) != 0 || ec) return false;
    const auto walSize = std::filesystem::file_size(wal, ec);
    // A missing log makes file_size fail, and that counts the same as an empty log.
    return ec || walSize == 0;
}

// Why the database is not a prefs store (its tables, or its prefs table's columns), or "" when it is
// one or holds nothing yet.
std::string foreignContent(sqlite3* db) {
    std::string stranger;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_schema", -1, &stmt, nullptr) == SQLITE_OK) {
        while (stranger.empty() && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            // These views point into the current row and die with the next step or the finalize,
            // so the message below copies them.
            const std::string_view kind = type ? type : "", label = name ? name : "";
            const bool ours = (kind == "table" && label == "prefs") ||
                              (kind == "index" && label.starts_with("sqlite_autoindex_prefs_"));
            if (!ours) stranger = "a database with " + std::string(kind) + " '" + std::string(label) + "'";
        }
    }
    sqlite3_finalize(stmt);
    if (!stranger.empty()) return stranger;
    std::vector<std::string> columns;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            columns.emplace_back(name ? name : "");
        }
    }
    sqlite3_finalize(stmt);
    // No columns means there is no prefs table yet, as in a new database. Otherwise both names
    // must match, in this order.
    const bool ours = columns.empty() || columns == std::vector<std::string>{"key", "value"};
    return ours ? "" : "a database whose prefs table has other columns";
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

} // namespace

PrefsStore& PrefsStore::instance() {
    static PrefsStore store;
    return store;
}

PrefsStore::~PrefsStore() { close(); }

void PrefsStore::open(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // The last chance for writes still owed to the previous file, since pending_ is cleared below.
    if (db_) retryPending();
    closeDatabase();
    path_.clear();
    // The old store's values must go before another file loads, or keys missing from the new one
    // would seem to exist in it.
    cache_.clear();
    pending_.clear();
    pendingDeleteAll_ = false;

    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::error("Cannot create the folder for prefs store " + file.string() + ": " + ec.message() +
                   "; preferences stay in memory this session");
        // db_ is null here, so from now on setters stop after changing the cache.
        return;
    }
    const bool existed = std::filesystem::exists(file, ec);

    std::string problem;
    OpenResult result = OpenResult::Failed;
    if (existed && isEmptyFile(file)) {
        result = OpenResult::Foreign;
        problem = "an empty file";
    } else {
        result = openDatabase(file, !existed, problem);
    }
    std::optional<std::filesystem::path> movedTo;
    PrefsRows recovered;
    if (result == OpenResult::NotADatabase || result == OpenResult::Foreign) {
        // The connection must be closed before the rename. openDatabase has told it not to
        // checkpoint on close, so the file moves with its bytes unchanged.
        closeDatabase();
        cache_.clear();
        movedTo = moveAside(file, problem);
        if (!movedTo) return;
        // Another program's rows are not ours to take; a damaged store's are.
        if (result == OpenResult::NotADatabase) recovered = PrefsRecovery::fromFile(*movedTo);
        // The second open writes its own reason into problem, so the first is kept for the log
        // message.
        const std::string damagedProblem = problem;
        problem.clear();
        result = openDatabase(file, true, problem);
        if (result == OpenResult::Ok) {
            // A foreign file gives no recovered rows, but backups of this store may still fill the
            // new one.
            const Refilled r = refill(file, recovered);
            std::string story = r.recovered + r.fromBackup == 0 ? "starting with empty preferences"
                                                                : "recovered " + std::to_string(r.recovered) +
                                                                      " entries from it";
            if (r.fromBackup > 0)
                story += " and " + std::to_string(r.fromBackup) + " more from backup " + r.backup.string();
            Log::error("Prefs store " + file.string() + " is not a readable prefs store (" + damagedProblem +
                       "); moved it to " + movedTo->string() + "; " + story);
        }
    } else if (result == OpenResult::Ok && !existed) {
        // A store that did not exist may be a first start or a lost file; only a backup with rows
        // tells them apart and causes the warning.
        if (const Refilled r = refill(file, {}); r.fromBackup > 0)
            Log::warning("Prefs store " + file.string() + " was missing; restored " + std::to_string(r.fromBackup) +
                         " entries from backup " + r.backup.string());
    }
    if (result != OpenResult::Ok) {
        closeDatabase();
        cache_.clear();
        Log::error("Cannot open prefs store " + file.string() + ": " + problem +
                   "; preferences stay in memory this session");
        return;
    }
    // Set only after success, so path() stays empty while preferences live in memory alone.
    path_ = file;
    // Only a store that was already there, opened without trouble and has rows is copied. A new or
    // just refilled one would push an older, perhaps fuller backup out of the rotation.
    if (existed && !movedTo && !cache_.empty()) takeBackup(file);
}

// Puts the recovered rows and, where they have nothing, the newest sound backup's into the new store
// in one transaction and makes them durable; says what it did.
PrefsStore::Refilled PrefsStore::refill(const std::filesystem::path& file, const PrefsRows& recovered) {
    PrefsRows rows = recovered;
    // The recovered count is taken before backup rows join the map, so the two numbers do not
    // overlap.
    Refilled result{rows.size(), 0, {}};
    if (auto backup = PrefsBackups(file).newestSound()) {
        // insert leaves an existing key alone, so recovered values win over the backup's. With a
        // and b recovered and b and c in the backup, the counts are 2 and 1.
        for (auto& row : backup->rows) result.fromBackup += rows.insert(std::move(row)).second ? 1 : 0;
        result.backup = std::move(backup->file);
    }
    if (rows.empty()) return result;

    // IMMEDIATE takes the write lock at the start, so a file busy with another writer fails here,
    // before any row is written.
    bool ok = execute("BEGIN IMMEDIATE");
    for (auto row = rows.begin(); ok && row != rows.end(); ++row) {
        const Value value = std::visit([](const auto& v) { return Value(v); }, row->second);
        ok = writeRow(row->first, value);
        if (ok) cache_.insert_or_assign(row->first, value);
    }
    ok = ok && execute("COMMIT");
    if (!ok) {
        // SQLite ends the transaction itself on some errors; autocommit is then on again and a
        // ROLLBACK would only fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // Keep them in memory and let flush() write them once the file takes writes again.
        for (const auto& [key, value] : rows) {
            cache_.insert_or_assign(key, std::visit([](const auto& v) { return Value(v); }, value));
            pending_.insert(key);
        }
    } else if (walMode_) {
        // With synchronous=NORMAL the commit alone is not synced; the checkpoint brings the
        // restored rows to the disk.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    }
    return result;
}

void PrefsStore::takeBackup(const std::filesystem::path& file) {
    std::string problem;
    if (!PrefsBackups(file).take(db_, problem))
        Log::warning("Prefs store " + file.string() + ": cannot make a backup (" + problem + ")");
}

PrefsStore::OpenResult PrefsStore::openDatabase(const std::filesystem::path& file, bool created,
                                                std::string& problem) {
    auto fail = [&](int code) {
        // The connection's message is more detailed than the general text for a code, but it
        // exists only when there is a handle.
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return isDamageCode(code) ? OpenResult::NotADatabase : OpenResult::Failed;
    };

    // The mutex above serialises every use of the connection.
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
    // Until the file is known to be sound, closing must not checkpoint into it: a damaged file is
    // moved aside byte for byte.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            // The verdict belongs to the statement, so the message is built before the finalize.
            problem = std::string("integrity check: ") + (verdict ? verdict : "no result");
            sqlite3_finalize(check);
            return OpenResult::NotADatabase;
        }
    } else if (rc != SQLITE_DONE) {
        sqlite3_finalize(check);
        return fail(rc);
    }
    sqlite3_finalize(check);
    // This comes before the journal mode and the table are set, so another program's database is
    // recognised before anything is written to it.
    if (const std::string stranger = foreignContent(db_); !stranger.empty()) {
        problem = stranger;
        return OpenResult::Foreign;
    }

    sqlite3_stmt* mode = nullptr;
    walMode_ = false;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
        walMode_ = name && std::string_view(name) == "wal";
    }
    sqlite3_finalize(mode);
    if (!walMode_) Log::warning("Prefs store " + file.string() + ": WAL mode unavailable, syncing every write");
    rc = sqlite3_exec(db_, walMode_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr, nullptr,
                      nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, CreateTableSql, nullptr, nullptr, nullptr);
    // Each step runs only if the one before it succeeded, so rc holds the first failure. The two
    // statements are kept for all later writes and freed in closeDatabase.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, UpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, DeleteSql, -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = loadRows();
    if (rc != SQLITE_OK) return fail(rc);

    if (created) syncDirectory(file.parent_path());
    // The file has passed every check, so a normal close may checkpoint again.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

int PrefsStore::loadRows() {
    // Rows are collected apart from the cache, so a read that fails halfway leaves cache_ as it
    // was.
    PrefsRows rows;
    int ignored = 0;
    const int rc = readPrefsRows(db_, rows, ignored);
    if (rc != SQLITE_OK) return rc;
    for (auto& [key, value] : rows) cache_.insert_or_assign(key, std::visit([](auto& v) { return Value(std::move(v)); }, value));
    if (ignored > 0)
        Log::warning("Prefs store: ignored " + std::to_string(ignored) +
                     " entries that are neither a 32-bit int nor a string");
    return SQLITE_OK;
}

void PrefsStore::closeDatabase() {
    // sqlite3_close refuses while statements are open, so they go first. Finalizing null does
    // nothing, which lets this run on a store that is partly open or already closed.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    upsert_ = nullptr;
    delete_ = nullptr;
    if (db_) sqlite3_close(db_); // checkpoints the WAL into the file and removes it
    db_ = nullptr;
    walMode_ = false;
}

std::optional<std::filesystem::path> PrefsStore::moveAside(const std::filesystem::path& file,
                                                          std::string_view problem) {
    const LocalDateTime t = LocalDateTime::now();
    char stamp[64];
    // Gives a suffix such as .corrupt-20270102-091530.
    std::snprintf(stamp, sizeof stamp, ".corrupt-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    const std::filesystem::path base = withSuffix(file, stamp);
    std::filesystem::path target = base;
    std::error_code ec;
    // A rename would silently replace an existing file, so names taken by an earlier file or its
    // log are passed over: the plain stamp, then -1, -2 and so on.
    for (int n = 1; std::filesystem::exists(target, ec) || std::filesystem::exists(withSuffix(target, "-wal"), ec);
         ++n)
        target = withSuffix(base, std::string(1, '-').append(std::to_string(n)));

    // The main file goes first: if it cannot move, its side files are still beside it under
    // matching names.
    std::filesystem::rename(file, target, ec);
    if (ec) {
        Log::error("Prefs store " + file.string() + " is not a readable prefs store (" + std::string(problem) +
                   ") and cannot be moved to " + target.string() + ": " + ec.message() +
                   "; preferences stay in memory this session");
        return std::nullopt;
    }
    // Side files belong to the damaged file; a stale WAL left behind would be replayed into the new one.
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        const std::filesystem::path from = withSuffix(file, side);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, withSuffix(target, side), ec);
        // A side file that cannot be renamed is deleted, because leaving it under the old name
        // would harm the new store. Its content is then lost to recovery.
        if (ec) std::filesystem::remove(from, ec);
    }
    return target;
}

void PrefsStore::close() {
    std::lock_guard lock(mutex_);
    if (db_) retryPending();
    closeDatabase();
    // cache_ is left alone, so getters keep answering after the close.
    path_.clear();
    pending_.clear();
    pendingDeleteAll_ = false;
}

bool PrefsStore::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::filesystem::path PrefsStore::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

int PrefsStore::getInt(std::string_view key, int def) const {
    std::lock_guard lock(mutex_);
    const auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    const int* value = std::get_if<int>(&it->second);
    // A key that holds a string gives the default, just as a missing key does.
    return value ? *value : def;
}

void PrefsStore::setInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    store(key, Value(value));
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    std::lock_guard lock(mutex_);
    const auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(def);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(def);
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    store(key, Value(std::string(value)));
}

bool PrefsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cache_.find(key) != cache_.end();
}

void PrefsStore::deleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = cache_.find(key);
    // A key that is pending but not cached is a delete that failed earlier, so calling again tries
    // it again instead of returning.
    const bool pending = pending_.find(key) != pending_.end();
    if (it == cache_.end() && !pending) return;
    if (it != cache_.end()) cache_.erase(it);
    if (!db_) return;
    if (deleteRow(key)) {
        // A delete that reaches the file also settles a write still owed for this key.
        if (pending) pending_.erase(pending_.find(key));
    } else if (!pending) {
        // Queued without a cache entry, which retryPending reads as a row to delete.
        pending_.emplace(key);
    }
}

void PrefsStore::deleteAll() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    // Writes still owed are pointless once the table is to be emptied. If that fails, the flag
    // keeps the request for the next retry.
    pending_.clear();
    if (db_) pendingDeleteAll_ = !execute(DeleteAllSql);
}

void PrefsStore::flush() {
    std::lock_guard lock(mutex_);
    if (!db_) return;
    // Owed values must be committed before the checkpoint, or it would not carry them to the disk.
    retryPending();
    if (!walMode_) return;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) reportError(rc, "flushing to disk");
}

std::vector<std::pair<std::string, std::string>> PrefsStore::dump() const {
    std::vector<std::pair<std::string, std::string>> entries;
    {
        // The lock covers only the copying; the sort works on the private copy.
        std::lock_guard lock(mutex_);
        entries.reserve(cache_.size());
        for (const auto& [key, value] : cache_) {
            if (const int* number = std::get_if<int>(&value))
                entries.emplace_back(key, std::to_string(*number));
            else
                entries.emplace_back(key, quotedForDump(std::get<std::string>(value)));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return entries;
}

void PrefsStore::store(std::string_view key, Value value) {
    auto it = cache_.find(key);
    const auto pending = pending_.find(key);
    if (it != cache_.end()) {
        // An unchanged value needs no write, unless the file may be behind the cache because this
        // key or a delete-all is still owed.
        if (it->second == value && pending == pending_.end() && !pendingDeleteAll_) return;
        it->second = std::move(value);
    } else {
        it = cache_.emplace(std::string(key), std::move(value)).first;
    }
    if (!db_) return;
    if (writeRow(key, it->second)) {
        if (pending != pending_.end()) pending_.erase(pending);
    } else if (pending == pending_.end()) {
        // Only the key is queued. The retry takes the value from the cache, so several failed
        // writes of one key end as one write of the latest value.
        pending_.emplace(key);
    }
}

bool PrefsStore::writeRow(std::string_view key, const Value& value) {
    int rc = bindText(upsert_, 1, key);
    if (rc == SQLITE_OK) {
        if (const int* number = std::get_if<int>(&value))
            rc = sqlite3_bind_int(upsert_, 2, *number);
        else
            rc = bindText(upsert_, 2, std::get<std::string>(value));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
    // The statement is reset whether or not the step worked, so it can run again. Clearing the
    // bindings then drops the pointers into the caller's text; rc already holds the result.
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) return true;
    reportError(rc, "writing a value");
    return false;
}

bool PrefsStore::deleteRow(std::string_view key) {
    int rc = bindText(delete_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
    sqlite3_reset(delete_);
    sqlite3_clear_bindings(delete_);
    // Deleting a key that has no row also ends in SQLITE_DONE, so it counts as a success.
    if (rc == SQLITE_DONE) return true;
    reportError(rc, "deleting a value");
    return false;
}

bool PrefsStore::execute(const char* sql) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    reportError(rc, sql);
    return false;
}

bool PrefsStore::retryPending() {
    if (pending_.empty() && !pendingDeleteAll_) return true;
    // One transaction, so a retried delete-all never reaches the disk without the values written after it.
    if (!execute("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    if (pendingDeleteAll_) {
        ok = execute(DeleteAllSql);
        // The delete also removes rows written since the delete-all first failed, so every cached
        // key is queued to be written again.
        if (ok)
            for (const auto& entry : cache_) pending_.insert(entry.first);
    }
    for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
        const auto it = cache_.find(*key);
        // The cache decides what a pending key means: present, its current value is written;
        // absent, its row is deleted.
        ok = it != cache_.end() ? writeRow(*key, it->second) : deleteRow(*key);
    }
    if (ok && execute("COMMIT")) {
        // Cleared only after the commit. On failure the whole list stays, and repeating it does no
        // harm because upserts and deletes give the same result twice.
        pending_.clear();
        pendingDeleteAll_ = false;
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void PrefsStore::reportError(int code, std::string_view action) {
    const int kind = code & 0xff;
    // The connection's message is used only if its last error is this one. A code that bindText
    // returns by itself, such as SQLITE_TOOBIG, never reached the connection, so the general text
    // is used.
    const std::string detail = db_ && sqlite3_errcode(db_) == code ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    // The name holds the primary code, so variants of one error, such as the different kinds of
    // busy, share a single log entry.
    Log::errorOnce("PrefsStore.sqlite." + std::to_string(kind),
                   "Prefs store " + path_.string() + ": " + std::string(action) + " failed (" + detail +
                       "); values stay in memory, later errors of this kind are not logged");
}

} // namespace engine
