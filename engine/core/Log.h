#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

/// The debug log: every line goes to stderr (at or above the stderr level), to the log file in the
/// data directory once one is opened, and to an in-memory history that scenarios search.
class Log {
public:
    static void debug(std::string_view message) { write(LogLevel::Debug, message); }
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void write(LogLevel level, std::string_view message);

    /// Logs a warning only the first time this key is seen in the process (a missing reference, say).
    static void warningOnce(std::string_view key, std::string_view message);
    static void errorOnce(std::string_view key, std::string_view message);

    /// Lines below this level are not printed on stderr (they still reach the file and history).
    static void setStderrLevel(LogLevel level);
    /// Opens (appends to) the log file; an empty path closes it.
    static void openFile(const std::filesystem::path& path);

    /// Every line written since start (or the last clearHistory), without level prefix.
    static const std::vector<std::string>& history();
    static bool historyContains(std::string_view text);
    static void clearHistory();

    static std::string_view levelName(LogLevel level);
};

} // namespace engine
