/*
 * Copies the prefs table into a map one row at a time, sorting values by SQLite's storage type and
 * counting what does not fit. The map fills while reading, so after an error code it may hold part
 * of the table.
 */
#include "engine/platform/PrefsRows.h"

#include <climits>
#include <sqlite3.h>

namespace engine {

int readPrefsRows(sqlite3* db, PrefsRows& rows, int& ignored) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        // The file may have been written by another tool: take only what the store would write.
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!keyText) {
            ++ignored;
            continue;
        }
        // The length comes from SQLite, so a key with a zero byte inside is kept whole.
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
        case SQLITE_INTEGER: {
            // Read as 64 bits first, so that 2147483648 is counted as ignored instead of being cut
            // to an int.
            const sqlite3_int64 value = sqlite3_column_int64(select, 1);
            if (value < INT_MIN || value > INT_MAX) {
                ++ignored;
                break;
            }
            // A key already in rows takes the table's value.
            rows.insert_or_assign(std::move(key), static_cast<int>(value));
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            const auto size = static_cast<size_t>(sqlite3_column_bytes(select, 1));
            rows.insert_or_assign(std::move(key), std::string(text ? text : "", size));
            break;
        }
        default: ++ignored; break;
        }
    }
    sqlite3_finalize(select);
    // The loop ends on SQLITE_DONE after the last row; other codes mean it stopped early.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace engine
