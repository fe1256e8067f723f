/*
 * Sends each message to an in-memory history, to stderr if its level is high enough, and to a log
 * file if one is open. All of it shares one state object whose mutex serializes writers. The once
 * variants remember their keys there and drop repeats.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogLevel stderrLevel = LogLevel::Info;
    std::ofstream file;
    std::vector<std::string> history;
    std::set<std::string, std::less<>> onceKeys;
};

LogState& state() {
    // Built on first use, so logging works even from other static initializers.
    static LogState s;
    return s;
}

} // namespace

std::string_view Log::levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    auto& s = state();
    std::lock_guard lock(s.mutex); // background loading may log from its worker
    s.history.emplace_back(message);
    if (level >= s.stderrLevel) {
        // The level name comes from a string literal and so ends in a null, but a string_view
        // message need not, hence the explicit length.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level).data(), static_cast<int>(message.size()),
                     message.data());
    }
    if (s.file.is_open()) {
        s.file << '[' << levelName(level) << "] " << message << '\n';
        // Flushing per message keeps earlier lines in the file if the process dies abruptly.
        s.file.flush();
    }
}

void Log::warningOnce(std::string_view key, std::string_view message) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        // emplace reports false for a key already present. The inner block releases the lock
        // before the message is logged, since write() takes the same non-recursive mutex.
        if (!s.onceKeys.emplace(key).second) return;
    }
    warning(message);
}

void Log::errorOnce(std::string_view key, std::string_view message) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.onceKeys.emplace(key).second) return;
    }
    error(message);
}

void Log::setStderrLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().stderrLevel = level;
}

void Log::openFile(const std::filesystem::path& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    // An empty path just stops file logging.
    if (path.empty()) return;
    std::error_code ec;
    // The error code keeps a failure here from throwing; if the open then fails too, write() skips
    // the file.
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
}

const std::vector<std::string>& Log::history() { return state().history; }

bool Log::historyContains(std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    for (const auto& line : s.history)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void Log::clearHistory() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.history.clear();
    // Forgetting the keys lets once-only messages appear again.
    s.onceKeys.clear();
}

} // namespace engine
