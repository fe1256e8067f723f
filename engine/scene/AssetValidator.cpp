/*
 * Checks the JSON files under the assets folder by loading them the way the engine does and
 * collecting the errors in one LoadReport. validateAll() goes through build.json and its scenes,
 * then the templates, then the remaining files, and remembers what it has already covered so that
 * a listed scene is not checked again as plain data. Scenes and templates are built in a temporary
 * World and their roots destroyed after each one. Other files go to the checker registered for
 * their top folder, or are just parsed, so checkers must be added before validateAll() runs.
 */
#include "engine/scene/AssetValidator.h"

#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

namespace engine {
namespace {
// A static inside a function is constructed on first use, so addChecker() works even when called
// while other globals are still being initialised.
std::map<std::string, AssetValidator::Checker, std::less<>>& checkers() {
    static std::map<std::string, AssetValidator::Checker, std::less<>> all;
    return all;
}
} // namespace

// A second checker for the same folder replaces the first.
void AssetValidator::addChecker(std::string folder, Checker checker) { checkers()[std::move(folder)] = std::move(checker); }

namespace fs = std::filesystem;

namespace {

// Scene files listed in build.json, with their JSON paths there; errors about the list go to `report`.
std::vector<std::pair<std::string, std::string>> buildList(const fs::path& file, LoadReport& report) {
    std::vector<std::pair<std::string, std::string>> out;
    auto document = Assets::readJson(file, report);
    if (!document) return out;
    const std::string label = Assets::label(file);
    if (!document->is_object()) {
        report.add(label + ": expected an object with \"scenes\", got " + document->type_name());
        return out;
    }
    // Unknown keys are reported but do not stop the check; the scenes are still read.
    for (auto it = document->begin(); it != document->end(); ++it)
        if (it.key() != "scenes") report.add(label + ": /" + it.key() + ": unknown key \"" + it.key() + "\"");
    auto scenes = document->find("scenes");
    if (scenes == document->end()) {
        report.add(label + ": missing key \"scenes\"");
        return out;
    }
    if (!scenes->is_array()) {
        report.add(label + ": /scenes: expected an array, got " + scenes->type_name());
        return out;
    }
    for (size_t i = 0; i < scenes->size(); ++i) {
        // JSON path of the entry, such as /scenes/2 for the third one, so that errors point at the
        // exact place.
        const std::string pointer = "/scenes/" + std::to_string(i);
        if ((*scenes)[i].is_string())
            out.emplace_back(pointer, (*scenes)[i].get<std::string>());
        else
            report.add(label + ": " + pointer + ": expected a string, got " + (*scenes)[i].type_name());
    }
    return out;
}

} // namespace

int AssetValidator::validateAll(std::ostream& out) {
    const fs::path root = Assets::root();
    World* previous = World::currentOrNull();
    LoadReport report;
    report.logErrors = false; // printed below, once each
    size_t files = 0;
    std::set<fs::path> checked;
    // Templates cached by earlier loading could hide a change or an error in the file on disk.
    Instantiate::clearTemplateCache(); // check the files as they are now
    {
        World scratch;
        scratch.makeCurrent();
        // Built dormant, so no game code runs; cleared after each file so that a reference cannot
        // resolve into another file's objects.
        auto buildAndClear = [&](std::shared_ptr<const SceneFile::Data> data, int scene) {
            auto build = SceneFile::beginBuild(scratch, std::move(data), scene);
            SceneFile::continueBuild(*build, SIZE_MAX, report);
            for (GameObject* r : SceneFile::builtRoots(*build))
                scratch.destroyImmediate(r);
        };

        const fs::path buildFile = root / "build.json";
        const std::string buildLabel = Assets::label(buildFile);
        ++files;
        checked.insert(buildFile.lexically_normal());
        int scene = 0;
        for (const auto& [pointer, relative] : buildList(buildFile, report)) {
            // Advances for missing and repeated entries too, so one bad path does not shift the
            // index given to the scenes after it.
            const int index = scene++;
            const auto file = Assets::resolve(relative);
            std::error_code ec;
            if (!file) {
                report.add(buildLabel + ": " + pointer + ": path \"" + relative +
                           "\" leaves the assets folder");
            } else if (!fs::is_regular_file(*file, ec)) {
                report.add(buildLabel + ": " + pointer + ": no scene file \"" + relative + "\"");
            } else if (checked.insert(file->lexically_normal()).second) {
                ++files;
                if (auto data = SceneFile::read(*file, report)) buildAndClear(std::move(data), index);
            }
        }

        std::vector<fs::path> templates;
        std::vector<fs::path> dataFiles;
        std::error_code ec;
        // With an error code a missing root gives the end iterator, so the loop does not run and
        // nothing is thrown.
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const fs::path file = it->path().lexically_normal();
            if (checked.count(file)) continue;
            // Sorted by the first folder: "templates/ui/button.json" is built as a template,
            // "animators/hero.json" is handled as data.
            const fs::path rel = file.lexically_relative(root.lexically_normal());
            (!rel.empty() && *rel.begin() == "templates" ? templates : dataFiles).push_back(file);
        }
        // Directory order is unspecified; sorting makes the report come out in the same order on
        // each run.
        std::sort(templates.begin(), templates.end());
        std::sort(dataFiles.begin(), dataFiles.end());

        for (const fs::path& file : templates) {
            ++files;
            const std::string relative = file.lexically_relative(root.lexically_normal()).generic_string();
            // A template is no scene by itself, so it is wrapped in a scene with one object that
            // refers to it, which sends it through the same preparation and build as in real use.
            // Errors carry the template's label.
            Json instance{{"objects", Json::array({Json{{"template", relative}}})}};
            buildAndClear(SceneFile::prepare(std::move(instance), Assets::label(file), report), 0);
        }
        for (const fs::path& file : dataFiles) {
            ++files;
            const fs::path rel = file.lexically_relative(root.lexically_normal());
            // The key is the first part of the relative path, "animators" for
            // "animators/hero.json". For a file directly in the root it is the file name, which
            // normally has no checker, so the file is only parsed.
            auto checker = checkers().find(rel.begin()->string());
            if (checker != checkers().end())
                checker->second(file, report);
            else
                Assets::readJson(file, report);
        }
    }
    // Comes after the block, so the scratch World is already destroyed. With no World before,
    // there is nothing to restore.
    if (previous) previous->makeCurrent();

    for (const auto& e : report.errors)
        out << e << '\n';
    out << files << " files checked, " << report.errors.size() << " errors\n";
    // Zero means that nothing was reported.
    return static_cast<int>(report.errors.size());
}

} // namespace engine
