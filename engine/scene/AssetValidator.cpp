/*
 * Checks the JSON files of the assets folder and prints the errors found, with a count. Scenes
 * listed in build.json are built first, in a scratch world, then each template through a
 * one-object scene, and then the remaining files, by the checker registered for their folder or
 * else by just parsing them. On request it also follows the build's scenes to all files they name,
 * and demands that module component types are placed there or excused in the unplaced list. Errors
 * collect in one LoadReport, so a bad file does not stop the run.
 */
#include "engine/scene/AssetValidator.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

namespace engine {
namespace {
// A static inside a function is made on first use, so checkers can be registered from other static
// initialisers in whatever order those run.
std::map<std::string, AssetValidator::Checker, std::less<>>& checkers() {
    static std::map<std::string, AssetValidator::Checker, std::less<>> all;
    return all;
}
} // namespace

// `folder` is compared with the first part of a file's path below the assets root, so "items" also
// covers items/a/b.json. A second checker for the same folder replaces the first.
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
    // Unknown keys are reported but do not stop the reading, so one run shows them along with
    // errors in the list itself.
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
        // The path keeps the entry's place in the file even when earlier entries were rejected:
        // after a bad entry 1, entry 2 is still "/scenes/2".
        const std::string pointer = "/scenes/" + std::to_string(i);
        if ((*scenes)[i].is_string())
            out.emplace_back(pointer, (*scenes)[i].get<std::string>());
        else
            report.add(label + ": " + pointer + ": expected a string, got " + (*scenes)[i].type_name());
    }
    return out;
}


// --- Placement of module types ------------------------------------------------------------------

// Type name -> the first file (as labelled in errors) with an object that has such a component.
using Placements = std::map<std::string, std::string, std::less<>>;

// Walks an object and its children depth first. It works on raw JSON, so names are taken as
// written, registered or not, and malformed parts are passed over. emplace keeps an existing
// entry, which is how the first file wins.
void collectPlaced(const Json& object, const std::string& label, Placements& placed) {
    if (!object.is_object()) return;
    if (auto components = object.find("components"); components != object.end() && components->is_array())
        for (const Json& c : *components)
            if (auto type = c.is_object() ? c.find("type") : c.end(); type != c.end() && type->is_string())
                placed.emplace(type->get<std::string>(), label);
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (const Json& child : *children) collectPlaced(child, label, placed);
}

// Visits the values of arrays and objects at every depth; an object's keys are not visited.
template <class F> void forEachString(const Json& value, const F& visit) {
    if (value.is_string())
        visit(value.get_ref<const std::string&>());
    else if (value.is_structured())
        for (const Json& v : value) forEachString(v, visit);
}

// A template, catalogue or level list named in a field: any string that names a .json file of the
// assets folder (object paths and "#id" references never end so).
std::optional<fs::path> referencedFile(const std::string& text) {
    // The ending is tested first, so the disk is asked only about strings that could name a file.
    if (!text.ends_with(".json")) return std::nullopt;
    auto file = Assets::resolve(text);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) return std::nullopt;
    // Normalised so that "a/../b.json" and "b.json" count as one file.
    return file->lexically_normal();
}

// What `scenes` place, and every file reached from them, transitively. Files nothing reaches (demo
// scenes, fixtures) place nothing.
Placements placedTypes(const std::vector<fs::path>& scenes) {
    Placements placed;
    std::set<fs::path> seen;
    std::deque<fs::path> queue;
    auto reach = [&](const fs::path& file) {
        // A file is queued only when first seen, so files that name each other do not loop: if A
        // names B and B names A, the second reach of A does nothing.
        if (seen.insert(file.lexically_normal()).second) queue.push_back(file.lexically_normal());
    };
    for (const fs::path& scene : scenes) reach(scene);
    LoadReport quiet; // the file checks report what is wrong with these
    quiet.logErrors = false;
    while (!queue.empty()) {
        // A copy, because pop_front destroys the element.
        const fs::path file = queue.front();
        queue.pop_front();
        auto document = Assets::readJson(file, quiet);
        if (!document) continue;
        // Only a top-level "objects" array places components, but strings anywhere in the document
        // are followed. A catalogue without objects thus places nothing itself, yet leads to the
        // templates it names.
        if (auto objects = document->is_object() ? document->find("objects") : document->end();
            objects != document->end() && objects->is_array())
            for (const Json& object : *objects) collectPlaced(object, Assets::label(file), placed);
        forEachString(*document, [&](const std::string& text) {
            if (auto next = referencedFile(text)) reach(*next);
        });
    }
    return placed;
}

// entryTypeProblem() refuses entries on these same two conditions. Keep them in step, or a type
// could be demanded here and yet not be accepted in the list.
bool mustBePlaced(const ComponentType& type) { return !type.module.empty() && type.create; }

// Such a reason, say "pending: next level", makes checkPlacement() warn about the type; other
// reasons pass silently.
bool isPending(const std::string& reason) { return reason.starts_with("pending:"); }

std::string unplacedError(const std::string& type) {
    return "unplaced component: " + type +
           " is registered but no scene of the build or template they reach places it (list it in " +
           AssetValidator::kUnplacedList + " with a reason, or place it)";
}

// Why an entry of the unplaced list naming `name` is wrong, or "" when it is right.
std::string entryTypeProblem(const ComponentRegistry& registry, const Placements& placed, const std::string& name) {
    // The order matters: the later tests read through `type`, so an unknown name has to leave
    // first.
    const ComponentType* type = registry.find(name);
    if (!type) return "\"" + name + "\" is not a registered component type";
    if (type->module.empty()) return "\"" + name + "\" is the engine's own type, which need not be placed";
    if (!type->create) return "\"" + name + "\" cannot be made, so it need not be placed";
    // An entry for a type that is placed is an error, so the list cannot keep exemptions that are
    // no longer needed.
    if (auto p = placed.find(name); p != placed.end())
        return "\"" + name + "\" is placed (in " + p->second + "): drop this entry";
    return "";
}

// The string at `key` of `entry`, or nullopt with the error reported.
std::optional<std::string> entryString(const Json& entry, const char* key, const std::string& at, LoadReport& report) {
    // `entry` must be an object, which readUnplacedEntry() checks before calling.
    auto it = entry.find(key);
    if (it == entry.end()) {
        report.add(at + ": missing key \"" + key + "\"");
        return std::nullopt;
    }
    if (!it->is_string()) {
        report.add(at + "/" + key + ": expected a string, got " + it->type_name());
        return std::nullopt;
    }
    return it->get<std::string>();
}

struct UnplacedEntry {
    std::string pointer; // "/types/3"
    std::string reason;
};

// One entry of the unplaced list: checked, then added to `listed` when it names a type to exempt.
void readUnplacedEntry(const Json& entry, const std::string& label, const std::string& pointer,
                       const ComponentRegistry& registry, const Placements& placed,
                       std::map<std::string, UnplacedEntry>& listed, LoadReport& report) {
    const std::string at = label + ": " + pointer;
    if (!entry.is_object()) {
        report.add(at + ": expected an object with \"type\" and \"reason\", got " + entry.type_name());
        return;
    }
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "type" && it.key() != "reason")
            report.add(at + "/" + it.key() + ": unknown key \"" + it.key() + "\"");
    // Both keys are read before either result is acted on, so an entry lacking both gets both
    // errors in one run.
    auto type = entryString(entry, "type", at, report);
    auto reason = entryString(entry, "reason", at, report);
    // Also true for an empty string. The entry still goes on to be listed, so a blank reason does
    // not bring a second error about the type being unplaced.
    if (reason && reason->find_first_not_of(" \t\n") == std::string::npos)
        report.add(at + "/reason: empty; say why nothing places the type");
    if (!type) return;
    if (auto problem = entryTypeProblem(registry, placed, *type); !problem.empty()) {
        report.add(at + "/type: " + problem);
        return;
    }
    // The first entry for a type stays. If /types/1 and /types/4 name the same one, the error is
    // at /types/4 and points back to /types/1. A missing reason, reported above, is stored as
    // empty.
    auto [first, added] = listed.emplace(*type, UnplacedEntry{pointer, reason.value_or("")});
    if (!added) report.add(at + "/type: \"" + *type + "\" is listed already, at " + first->second.pointer);
}

// The unplaced list (none when the file does not exist), checked strictly against `registry` and
// `placed`: each error names the file and the JSON path.
std::map<std::string, UnplacedEntry> readUnplacedList(const ComponentRegistry& registry, const Placements& placed,
                                                      LoadReport& report) {
    std::map<std::string, UnplacedEntry> listed;
    const fs::path file = Assets::root() / AssetValidator::kUnplacedList;
    std::error_code ec;
    // Without the file nothing is exempt, so each unplaced module type becomes an error.
    if (!fs::exists(file, ec)) return listed;
    auto document = Assets::readJson(file, report);
    if (!document) return listed;
    const std::string label = Assets::label(file);
    if (!document->is_object()) {
        report.add(label + ": expected an object with \"types\", got " + document->type_name());
        return listed;
    }
    for (auto it = document->begin(); it != document->end(); ++it)
        if (it.key() != "types") report.add(label + ": /" + it.key() + ": unknown key \"" + it.key() + "\"");
    auto types = document->find("types");
    if (types == document->end()) {
        report.add(label + ": missing key \"types\"");
        return listed;
    }
    if (!types->is_array()) {
        report.add(label + ": /types: expected an array, got " + types->type_name());
        return listed;
    }
    for (size_t i = 0; i < types->size(); ++i)
        readUnplacedEntry((*types)[i], label, "/types/" + std::to_string(i), registry, placed, listed, report);
    return listed;
}

} // namespace

// A type that must be placed and is not ends in one of three ways: not listed is an error, listed
// as pending is a warning, and listed with another reason is accepted. The placements are gathered
// first because the list is checked against them.
void AssetValidator::checkPlacement(const ComponentRegistry& registry, const std::vector<fs::path>& scenes,
                                    LoadReport& report, std::vector<std::string>& warnings) {
    const Placements placed = placedTypes(scenes);
    const auto listed = readUnplacedList(registry, placed, report);
    for (const std::string& name : registry.typeNames()) {
        // The names come from the registry itself, so find() is dereferenced without a test.
        if (!mustBePlaced(*registry.find(name)) || placed.count(name)) continue;
        auto entry = listed.find(name);
        if (entry == listed.end())
            report.add(unplacedError(name));
        else if (isPending(entry->second.reason))
            warnings.push_back("warning: " + Assets::label(Assets::root() / kUnplacedList) + ": " +
                               entry->second.pointer + ": " + name + " is not placed yet (\"" +
                               entry->second.reason + "\")");
    }
}

int AssetValidator::validateAll(std::ostream& out) { return validateAll(out, Options{}); }

// Returns the number of errors; warnings are printed but not counted. The current world is
// replaced during the checks and set back afterwards if there was one.
int AssetValidator::validateAll(std::ostream& out, Options options) {
    const fs::path root = Assets::root();
    World* previous = World::currentOrNull();
    LoadReport report;
    report.logErrors = false; // printed below, once each
    report.strict = true;
    size_t files = 0;
    // Normalised paths of files already dealt with, so that the folder walk below does not check
    // build.json or the build's scenes again.
    std::set<fs::path> checked;
    std::vector<fs::path> buildScenes;
    // Marked as done so that the walk skips it, as checkPlacement() reads it more strictly.
    // Without that option it is checked like other data files.
    if (options.requirePlacement) checked.insert((root / kUnplacedList).lexically_normal()); // checked below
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
            // Advances for entries that fail too, so later scenes keep their numbers: with the
            // second of three files missing, the third is still built as scene 2.
            const int index = scene++;
            const auto file = Assets::resolve(relative);
            std::error_code ec;
            if (!file) {
                report.add(buildLabel + ": " + pointer + ": path \"" + relative +
                           "\" leaves the assets folder");
            } else if (!fs::is_regular_file(*file, ec)) {
                report.add(buildLabel + ": " + pointer + ": no scene file \"" + relative + "\"");
            } else if (checked.insert(file->lexically_normal()).second) {
                // Only the first listing of a file gets here; a repeated one is neither built nor
                // counted again.
                ++files;
                // Added before reading, so a scene that fails to load is still handed to the
                // placement check, which quietly skips it if it cannot be parsed.
                buildScenes.push_back(*file);
                if (auto data = SceneFile::read(*file, report)) buildAndClear(std::move(data), index);
            }
        }

        std::vector<fs::path> templates;
        std::vector<fs::path> dataFiles;
        std::error_code ec;
        // Stepped by hand because a range-based for would use the ++ that throws; with
        // increment(ec) an error ends the walk instead.
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            const fs::path file = it->path().lexically_normal();
            if (checked.count(file)) continue;
            // The first folder below the root decides: templates/ui/a.json is a template,
            // ui/templates/a.json a data file.
            const fs::path rel = file.lexically_relative(root.lexically_normal());
            (!rel.empty() && *rel.begin() == "templates" ? templates : dataFiles).push_back(file);
        }
        // Directory iteration has no defined order; sorting keeps the order of the errors the same
        // from run to run.
        std::sort(templates.begin(), templates.end());
        std::sort(dataFiles.begin(), dataFiles.end());

        for (const fs::path& file : templates) {
            ++files;
            // generic_string() writes forward slashes on every platform, as asset paths in the
            // JSON have them.
            const std::string relative = file.lexically_relative(root.lexically_normal()).generic_string();
            // A template is checked by using it: the scene is {"objects": [{"template":
            // "templates/a.json"}]}, prepared and built like a real one. The label passed on is
            // the template's own, since this scene has no file.
            Json instance{{"objects", Json::array({Json{{"template", relative}}})}};
            buildAndClear(SceneFile::prepare(std::move(instance), Assets::label(file), report), 0);
        }
        for (const fs::path& file : dataFiles) {
            ++files;
            const fs::path rel = file.lexically_relative(root.lexically_normal());
            // The key is the first part of the path: "items" for items/a.json, but the file's own
            // name for one directly in the root. With no checker under that key, only reading it
            // as JSON is tested.
            auto checker = checkers().find(rel.begin()->string());
            if (checker != checkers().end())
                checker->second(file, report);
            else
                Assets::readJson(file, report);
        }
    }
    // Done after the scratch world's scope has closed, so its destruction cannot affect which
    // world is current from here on.
    if (previous) previous->makeCurrent();

    std::vector<std::string> warnings;
    if (options.requirePlacement) {
        std::error_code ec;
        // The walk left this file out, so it is counted here, and only if it exists.
        if (fs::exists(root / kUnplacedList, ec)) ++files;
        checkPlacement(ComponentRegistry::instance(), buildScenes, report, warnings);
    }

    for (const auto& e : report.errors)
        out << e << '\n';
    for (const auto& w : warnings)
        out << w << '\n';
    out << files << " files checked, " << report.errors.size() << " errors";
    if (!warnings.empty()) out << ", " << warnings.size() << " warnings";
    out << '\n';
    // A run with nothing but pending types therefore still returns 0.
    return static_cast<int>(report.errors.size());
}

} // namespace engine
