/*
 * Chooses the folder for saved photos and builds their base names, without creating anything on
 * disk. One resolve takes the variable lookup as a function and holds the whole choice; the other
 * only feeds it the process's environment. Sources are tried in a fixed order and the first that
 * gives an absolute path wins. The text of user-dirs.dirs goes through fromUserDirs, which does no
 * file access itself.
 */
#include "engine/platform/PicturesFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::optional<std::filesystem::path> absolute(const std::optional<std::string>& value) {
    // Unset, empty and relative values all come out as nullopt, so resolve can move to its next
    // source with a single test.
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path path(*value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<std::filesystem::path> PicturesFolder::fromUserDirs(std::string_view text,
                                                                  const std::filesystem::path& home) {
    std::optional<std::filesystem::path> found;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        // The text must advance before any continue below, or a skipped line would loop forever.
        // Text with no final newline leaves an empty view here, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        constexpr std::string_view key = "XDG_PICTURES_DIR";
        if (line.substr(0, key.size()) != key) continue;
        line = trim(line.substr(key.size()));
        // A longer name such as XDG_PICTURES_DIR_OLD passes the prefix test above but stops here,
        // because '_' stands where '=' must.
        if (line.empty() || line.front() != '=') continue;
        line = trim(line.substr(1));
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
        std::string value(line);
        for (std::string_view var : {"${HOME}", "$HOME"}) {
            if (value.rfind(var, 0) == 0) {
                if (home.empty()) return std::nullopt;
                // With home /home/a, "$HOME/Pics" becomes /home/a/Pics: the five characters of the
                // variable are cut and the rest is kept.
                value = home.string() + value.substr(var.size());
                break;
            }
        }
        // The last line wins, as the shell that sources the file would have it.
        found = absolute(value);
    }
    return found;
}

std::filesystem::path PicturesFolder::resolve(const Environment& environment) {
    const std::filesystem::path sub = "TinyHavoc";
    if (auto own = absolute(environment("TH_PICTURES"))) return *own / sub;
    if (auto xdg = absolute(environment("XDG_PICTURES_DIR"))) return *xdg / sub;
    const std::optional<std::filesystem::path> home = absolute(environment("HOME"));
    std::optional<std::filesystem::path> config = absolute(environment("XDG_CONFIG_HOME"));
    // The default needs a home; with neither variable usable, user-dirs.dirs is not looked for.
    if (!config && home) config = *home / ".config";
    if (config)
        if (auto text = readFile(*config / "user-dirs.dirs"))
            if (auto listed = fromUserDirs(*text, home.value_or(std::filesystem::path()))) return *listed / sub;
    if (home) return *home / "Pictures" / sub;
    return {};
}

std::filesystem::path PicturesFolder::resolve() {
    return resolve([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // A std::string must not be built from a null pointer, so an unset variable is caught
        // first.
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

std::string PicturesFolder::photoName(const LocalDateTime& when) {
    // Dots between hours, minutes and seconds: colons are not allowed in file names everywhere.
    char name[64];
    // Zero padding makes names sort by time as plain text. Usual values give 29 characters, well
    // within the buffer.
    std::snprintf(name, sizeof name, "TinyHavoc %04d-%02d-%02d %02d.%02d.%02d", when.year, when.month, when.day,
                  when.hour, when.minute, when.second);
    return name;
}

} // namespace engine
