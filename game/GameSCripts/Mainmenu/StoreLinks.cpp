/*
 * Turns the store settings into checked https addresses and hands them to the desktop's link
 * opener in a child process. Load and Check both read a file through Parse; one sends its problems
 * to the log, the other to the validator's report. The page methods build their address with
 * BuildUrl, which gives an empty string for a host it does not accept, and Open refuses an empty
 * string, so a bad host closes the links. Spawn adds the child to a pending list, and
 * TakeFailedOpens has to be called repeatedly afterwards to reap it and learn how it ended.
 */
#include "game/GameSCripts/Mainmenu/StoreLinks.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"

#include <cctype>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Holds what SetOpener was given; while it is empty, Open goes through findOpener and Spawn.
StoreLinks::Opener& customOpener() {
    static StoreLinks::Opener opener;
    return opener;
}

// Openers started and not yet seen to end, with the address each was given.
struct PendingOpen {
    pid_t pid;
    std::string url;
};
// Spawn appends here and TakeFailedOpens removes. There is no lock, so both belong on the same
// thread.
std::vector<PendingOpen>& pendingOpens() {
    static std::vector<PendingOpen> pending;
    return pending;
}

// The desktop's link opener, found on PATH before forking so a missing one is told in this process.
std::string findOpener(const std::string& program) {
    // Only a bare program name is looked up; one with a slash gives an empty result, which Open
    // treats as no opener on this machine.
    if (program.empty() || program.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // An empty entry, as in "/usr/bin::/bin", conventionally means the current directory; it
        // is skipped so that a program lying there is not picked up.
        if (!dir.empty()) {
            const std::string candidate = std::string(dir) + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        // Without a colon the substr above took all that was left, so this was the last entry.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

constexpr std::string_view Scheme = "https://";

// One label of a host name: letters, digits and inner hyphens.
bool plainLabel(std::string_view label) {
    // 63 characters is the DNS limit for a label, and 253 in plainHost the one for a whole name.
    // The empty test comes first because front() and back() need a character.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (unsigned char c : label)
        if (!std::isalnum(c) && c != '-') return false;
    return true;
}

// "https://" and a plain host name (an optional trailing slash aside): no user part, port, path,
// query or anything else that could send the player somewhere the host does not say.
bool plainHost(std::string_view host) {
    if (!host.starts_with(Scheme)) return false;
    host.remove_prefix(Scheme.size());
    if (host.ends_with('/')) host.remove_suffix(1);
    if (host.empty() || host.size() > 253) return false;
    while (true) {
        const size_t dot = host.find('.');
        // For "store.example" this checks "store", then "example". A trailing dot leaves an empty
        // last label, which fails.
        if (!plainLabel(host.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        host.remove_prefix(dot + 1);
    }
}

} // namespace

// A problem does not stop the reading: the other settings are still taken, and a missing or
// wrongly typed one keeps its default, such as "en" for the language.
StoreLinks::Settings StoreLinks::Parse(const engine::Json& document, const std::string& label,
                                       std::vector<std::string>& problems) {
    Settings s;
    if (!document.is_object()) {
        problems.push_back(label + ": expected an object of store settings");
        return s;
    }
    static const char* const kKeys[] = {"storeHost", "appId", "developerId", "otherAppId", "language", "country"};
    for (auto it = document.begin(); it != document.end(); ++it)
        if (std::none_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }))
            problems.push_back(label + ": /" + it.key() + ": unknown setting");
    auto text = [&](const char* key, std::string& out) {
        auto it = document.find(key);
        if (it == document.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            problems.push_back(label + ": /" + key + ": expected a string");
    };
    text("storeHost", s.storeHost);
    // An empty host is not reported here, yet BuildUrl still refuses it because the scheme is
    // missing.
    if (!s.storeHost.empty() && !plainHost(s.storeHost)) {
        problems.push_back(label + ": /storeHost: \"" + s.storeHost +
                           "\" is not https:// and a plain host name (letters, digits, dots, hyphens); store "
                           "links stay closed");
        s.storeHost.clear();
    }
    text("appId", s.appId);
    text("developerId", s.developerId);
    text("otherAppId", s.otherAppId);
    text("language", s.language);
    text("country", s.country);
    return s;
}

// On the early returns the host and identifiers are empty while language and country keep their
// defaults, so the page methods give empty addresses.
StoreLinks::Settings StoreLinks::Load(std::string_view relativePath) {
    auto file = engine::Assets::resolve(relativePath);
    if (!file) {
        engine::Log::error("StoreLinks: bad settings path '" + std::string(relativePath) + "'");
        return {};
    }
    engine::LoadReport report;
    auto document = engine::Assets::readJson(*file, report);
    if (!document) {
        engine::Log::error("StoreLinks: " + engine::Assets::label(*file) +
                           " cannot be read; store links stay closed");
        return {};
    }
    std::vector<std::string> problems;
    Settings s = Parse(*document, engine::Assets::label(*file), problems);
    for (const auto& p : problems) engine::Log::error("StoreLinks: " + p);
    return s;
}

void StoreLinks::Check(const std::filesystem::path& file, engine::LoadReport& report) {
    auto document = engine::Assets::readJson(file, report);
    if (!document) return; // reported by the reader
    std::vector<std::string> problems;
    // The returned settings are dropped; the check needs just the problems.
    Parse(*document, engine::Assets::label(file), problems);
    for (const auto& p : problems) report.add(p);
}

std::string StoreLinks::PercentEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: with a signed char, 0xC3 would be negative and c >> 4 would index
    // before the start of hex.
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            // A space (0x20) becomes %20 and an ampersand (0x26) %26, so a value cannot start
            // another query pair. Text in UTF-8 is written byte by byte: C3 A9 gives %C3%A9.
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::string StoreLinks::BuildUrl(std::string_view host, std::string_view path, const Query& query) {
    if (!plainHost(host)) return {};
    std::string url(host);
    // The paths passed in begin with a slash, so the host's own trailing slash has to go or the
    // address would contain two.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    // The path is added as it stands, without encoding; callers must pass one that is already
    // valid in an address.
    url += path;
    // The pairs id = "a b" and hl = "en" give "?id=a%20b&hl=en"; an empty query adds no question
    // mark.
    char separator = '?';
    for (const auto& [key, value] : query) {
        url.push_back(separator);
        url += PercentEncode(key);
        url.push_back('=');
        url += PercentEncode(value);
        separator = '&';
    }
    return url;
}

std::string StoreLinks::RateUsUrl(const Settings& s) {
    if (s.appId.empty()) return {};
    return BuildUrl(s.storeHost, "/store/apps/details", {{"id", s.appId}});
}

std::string StoreLinks::MoreGamesUrl(const Settings& s) {
    if (s.developerId.empty()) return {};
    return BuildUrl(s.storeHost, "/store/apps/dev",
                    {{"id", s.developerId}, {"hl", s.language}, {"gl", s.country}});
}

std::string StoreLinks::OtherAppUrl(const Settings& s) {
    if (s.otherAppId.empty()) return {};
    return BuildUrl(s.storeHost, "/store/apps/details",
                    {{"id", s.otherAppId}, {"hl", s.language}, {"gl", s.country}});
}

bool StoreLinks::Open(const std::string& url) {
    if (url.empty()) {
        engine::Log::error("StoreLinks: no address to open (check assets/data/StoreLinks.json)");
        return false;
    }
    // A replacement gets the bare program name, without a PATH search, and nothing joins the
    // pending list, so TakeFailedOpens does not report on it.
    if (customOpener()) return customOpener()({openerProgram, url});
    const std::string opener = findOpener(openerProgram);
    if (opener.empty()) {
        engine::Log::warning("StoreLinks: no program to open links on this machine; not opened: " + url);
        return false;
    }
    // True means the child was started, not that the page was shown; a later failure comes out
    // through TakeFailedOpens.
    return Spawn({opener, url}, url);
}

std::vector<std::string> StoreLinks::TakeFailedOpens() {
    std::vector<std::string> failed;
    auto& pending = pendingOpens();
    // The index moves on only past a running child, since erasing shifts the next entry into the
    // same place.
    for (size_t i = 0; i < pending.size();) {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once for a child still running, so a call never holds
        // up the frame.
        const pid_t ended = ::waitpid(pending[i].pid, &status, WNOHANG);
        if (ended == 0) {
            ++i; // still running (some openers stay until the browser closes)
            continue;
        }
        // ended < 0: somebody else reaped it, so how it went is unknown and nothing is told.
        if (ended > 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // Death by a signal counts as failure just like a non-zero exit code, including the
            // 127 Spawn's child gives when execv fails.
            engine::Log::warning("StoreLinks: the link opener could not show " + pending[i].url);
            failed.push_back(pending[i].url);
        }
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return failed;
}

void StoreLinks::SetOpener(Opener opener) {
    customOpener() = std::move(opener);
}

// argv must not be empty, and its first entry must be a path, because execv does not search PATH.
bool StoreLinks::Spawn(const std::vector<std::string>& argv, const std::string& url) {
    // Everything the child needs is built before the fork: after it only async-signal-safe calls.
    std::vector<char*> args;
    // The pointers lead into argv's own strings, which stay alive through the call; execv takes
    // non-const pointers but does not write through them.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        engine::Log::error("StoreLinks: cannot start " + argv.front());
        return false;
    }
    // execv returns only on failure. _exit then ends the child without running the exit handlers
    // or flushing the buffers it copied from the game.
    if (child == 0) {
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    // Reaped by TakeFailedOpens, which also learns whether the opener found a way to show the page.
    pendingOpens().push_back({child, url});
    return true;
}
