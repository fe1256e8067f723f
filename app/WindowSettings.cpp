/*
 * Keeps the window's remembered state in a JSON file. Loading and saving share one tolerant
 * reader, which turns a missing or malformed file into an empty object: loading then falls back to
 * the defaults, and saving adds its key to whatever else the file held.
 */
#include "app/WindowSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace app {
namespace {

nlohmann::json readDocument(const std::filesystem::path& file, bool warn) {
    std::ifstream in(file);
    if (!in) return nlohmann::json::object();
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (warn) engine::Log::warning("Window settings " + file.string() + " are not a JSON object; using defaults");
        return nlohmann::json::object();
    }
    return doc;
}

} // namespace

std::filesystem::path WindowSettings::defaultFile() { return engine::DataDirectory::defaultConfigDir() / "window.json"; }

WindowSettings WindowSettings::load(const std::filesystem::path& file) {
    WindowSettings settings;
    const nlohmann::json doc = readDocument(file, true);
    if (auto it = doc.find("fullscreen"); it != doc.end()) {
        if (it->is_boolean())
            settings.fullscreen = it->get<bool>();
        else
            engine::Log::warning("Window settings " + file.string() + ": \"fullscreen\" is not true or false");
    }
    return settings;
}

bool WindowSettings::save(const std::filesystem::path& file) const {
    // No warning here, as the file is about to be rewritten; a malformed one is replaced by an
    // object with just this key.
    nlohmann::json doc = readDocument(file, false);
    doc["fullscreen"] = fullscreen;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << doc.dump(2) << '\n';
    // Closing flushes the buffer, so a late write error shows up in the check below.
    out.close();
    if (!out) {
        engine::Log::warning("Cannot save window settings to " + file.string());
        return false;
    }
    return true;
}

} // namespace app
