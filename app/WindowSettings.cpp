/*
 * Keeps the window's settings in a small JSON file. load and save both go through readDocument,
 * which hands back a JSON object whatever it finds, so neither has to handle a broken document.
 * save changes its own key in that object and passes the text to replaceFile, which swaps the file
 * in by a rename.
 */
#include "app/WindowSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace app {
namespace {

nlohmann::json readDocument(const std::filesystem::path& file, bool warn) {
    std::ifstream in(file);
    if (!in) return nlohmann::json::object();
    // With exceptions turned off, bad JSON comes back as a discarded value. Arrays and plain
    // values are refused as well, because save assigns by key.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (warn) engine::Log::warning("Window settings " + file.string() + " are not a JSON object; using defaults");
        return nlohmann::json::object();
    }
    return doc;
}

// Writes the whole text to a temporary file, syncs it and renames it over `file`, so a kill or a
// power cut leaves either the old settings or the new ones, never a truncated file.
bool replaceFile(const std::filesystem::path& file, const std::string& text, std::string& problem) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    // The temporary file sits beside the target, since a rename is atomic only within one file
    // system. O_TRUNC clears what an interrupted save may have left there.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = std::strerror(errno);
        return false;
    }
    bool ok = true;
    // write may take just part of the text, so done advances by what was accepted; a call
    // interrupted by a signal is repeated.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) problem = std::strerror(errno);
    // close comes first in the expression so that the descriptor is released even after an earlier
    // failure.
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        problem = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself survives power loss once the folder is synced.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    // The new file is already in place here, so failing to open or sync the folder does not turn
    // the save into a failure.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

std::filesystem::path WindowSettings::defaultFile() { return engine::DataDirectory::defaultConfigDir() / "window.json"; }

WindowSettings WindowSettings::load(const std::filesystem::path& file) {
    WindowSettings settings;
    const nlohmann::json doc = readDocument(file, true);
    // A missing key or a value of the wrong type leaves the default, false.
    if (auto it = doc.find("fullscreen"); it != doc.end()) {
        if (it->is_boolean())
            settings.fullscreen = it->get<bool>();
        else
            engine::Log::warning("Window settings " + file.string() + ": \"fullscreen\" is not true or false");
    }
    return settings;
}

bool WindowSettings::save(const std::filesystem::path& file) const {
    nlohmann::json doc = readDocument(file, false);
    doc["fullscreen"] = fullscreen;
    std::error_code ec;
    // ec keeps a failure from throwing; a folder that is still missing then shows up as
    // replaceFile's open error.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::string problem;
    if (!replaceFile(file, doc.dump(2) + '\n', problem)) {
        engine::Log::warning("Cannot save window settings to " + file.string() + ": " + problem);
        return false;
    }
    return true;
}

} // namespace app
