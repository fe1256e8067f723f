#pragma once

#include <map>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

/// Rows of a prefs store file, sorted by key: 32-bit ints and strings.
using PrefsRows = std::map<std::string, std::variant<int, std::string>>;

/// Reads every row of the prefs table of `db` that holds a 32-bit int or a string into `rows` (keeping
/// rows already there); counts the others in `ignored`. An SQLite result code (SQLITE_OK when read).
int readPrefsRows(sqlite3* db, PrefsRows& rows, int& ignored);

} // namespace engine
