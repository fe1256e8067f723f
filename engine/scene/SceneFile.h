#pragma once

// Scene and template files (JSON).
//
// A scene file:
//   { "objects": [ <object>, ... ] }
//
// An <object>:
//   { "name": "Canvas",                 required; no '/'
//     "id": 7,                          optional integer, unique in the file; referenced as "#7"
//     "tag": "Untagged", "layer": 0, "active": true,
//     "position": [x, y, z],            local, metres
//     "rotation": [ex, ey, ez],         local, Euler degrees; or a quaternion [x, y, z, w]
//     "scale": [x, y, z],
//     "components": [ { "type": "Loading",            a name in the ComponentRegistry
//                       "fields": { "waitTime": 0.2, "loadingPanel": "Canvas/LoadingPanel",
//                                   "sliderBar": "#12" } } ],
//     "children": [ <object or instance>, ... ] }
//
// An instance of a template file, wherever an object may stand:
//   { "template": "templates/coin.json",  under the assets folder
//     "name": "Coin1",                     optional rename of the template's root
//     "id", "tag", "layer", "active", "position", "rotation", "scale": as above, replacing the root's
//     "overrides": { "Body/Sprite": { "Image": { "color": [1, 0, 0, 1] } },   a path below the root,
//                    "": { "Coin": { "value": 5 } } } }                        or "" for the root
// A template file is a scene file with exactly one root object.
//
// References in fields are strings: a '/'-separated path from a root of the file that holds the field
// ("Canvas/LoadingPanel"; in a template the path starts with the template root's own name), or "#<id>".
// Override values resolve in the file that holds the overrides, where the instance goes by its new
// name. A path found nowhere in the file may name an object already in the game (a surviving
// singleton); "#<id>" never leaves the file. null clears a reference.
//
// Every key is checked: unknown keys, unknown component types and fields, wrongly typed values,
// dangling references, duplicate ids, missing or self-instantiating templates and paths leaving the
// assets folder are errors naming the file and the JSON path. Loading carries on past an error, so one
// run lists all of them, and builds the objects with whatever could be read.

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

class World;
struct LoadReport;

/// Where assets live: scenes, templates, data files, the build list. Paths in files are relative to it.
class Assets {
public:
    /// TH_DEFAULT_ASSETS_DIR unless setRoot was called. Set it before any background load starts.
    static const std::filesystem::path& root();
    static void setRoot(std::filesystem::path root);
    /// `relative` resolved under the root; nullopt (and no file access) when it is absolute or would
    /// leave the root.
    /// A path that leads out through a symbolic link is refused too. Every path named by data goes
    /// through here.
    static std::optional<std::filesystem::path> resolve(std::string_view relative);
    /// Why the string `value` names no file under the root ("no file ..." or "... leaves the assets
    /// folder"), or empty when it does. Field rules of asset names use it.
    static std::string fileProblem(const Json& value);
    /// How errors name a file: "assets/scenes/menu.json" for one under the root, else the path itself.
    static std::string label(const std::filesystem::path& file);
    /// Reads and parses a JSON file; null (and an error with line and column) when it cannot.
    static std::shared_ptr<const Json> readJson(const std::filesystem::path& file, LoadReport& report);

private:
    static bool hasLinkAbove(const std::filesystem::path& relative);
};

/// The outcome of reading or building a scene or template: every error names the file and the JSON
/// path ("assets/scenes/menu.json: /objects/2/components/0/fields/waitTime: expected a number, got string").
struct LoadReport {
    std::vector<std::string> errors;
    /// Errors are logged as they are added; the asset validator collects them quietly and prints them.
    bool logErrors = true;
    /// The asset validator's extra rules for the game's own files: siblings have different names, so
    /// every object has a path. (Dumps of live objects may repeat names and go by ids instead.)
    bool strict = false;
    bool ok() const { return errors.empty(); }
    /// Adds an error once: the same line again (a bad template used many times) is dropped.
    void add(std::string error);

private:
    std::unordered_set<std::string> seen_; // so that adding stays cheap with many errors
};

/// Scene and template files: a tree of objects, each with name, tag, active flag, transform,
/// components and their fields, children, and instances of template files with field overrides.
class SceneFile {
public:
    /// Objects nested deeper than this (counting through template instances) are an error: the
    /// game's own trees stay near a dozen levels.
    static constexpr int kMaxObjectDepth = 48;
    /// Longer names are an error; paths are built from names, so this also bounds their cost.
    static constexpr size_t kMaxNameLength = 256;

    /// A document read and checked, flattened to the list of objects to build (templates expanded).
    /// Immutable once made, so it can be made on a worker thread and built on the main thread.
    struct Data;

    /// Reads, parses and checks `file` without touching any World (background loads run it on a
    /// worker). Null when the file cannot be read or is not JSON; other errors are in `report` and
    /// the data is still returned, holding whatever could be read.
    static std::shared_ptr<const Data> read(const std::filesystem::path& file, LoadReport& report);
    /// The same for a document already in memory; `fileLabel` names it in errors.
    static std::shared_ptr<const Data> prepare(Json document, std::string fileLabel, LoadReport& report);
    static size_t objectCount(const Data& data);

    /// Starts building `data` as dormant roots of `scene` in `world`; the caller wakes them
    /// (World::wake) when the scene activates. References found nowhere in the file fall back to
    /// objects of the running game, except those of `replacedScene` (about to go).
    struct Build;
    static std::shared_ptr<Build> beginBuild(World& world, std::shared_ptr<const Data> data, int scene,
                                             std::optional<int> replacedScene = std::nullopt);
    /// Creates up to `maxObjects` more objects, or, once all exist, loads the fields of up to that
    /// many (references resolve only once all objects exist). True when everything is done.
    static bool continueBuild(Build& build, size_t maxObjects, LoadReport& report);
    static float buildProgress(const Build& build); ///< 0..1
    /// The roots built so far (all of them once continueBuild returned true).
    static std::vector<GameObject*> builtRoots(const Build& build);

    /// Builds all of `data` at once and wakes the roots; returns them.
    static std::vector<GameObject*> build(World& world, std::shared_ptr<const Data> data, int scene,
                                          LoadReport& report);
    /// Reads and builds in one go, then wakes the roots. Returns the roots (none when the file cannot
    /// be read); errors go to `report` and the log.
    static std::vector<GameObject*> loadNow(World& world, const std::filesystem::path& file, int scene,
                                            LoadReport& report);

    /// Writes `roots` back as a scene document: every registered field of every component, references
    /// as paths (or ids where a path would be ambiguous). Loading it gives the same dump.
    static Json dump(const std::vector<GameObject*>& roots);
};

/// Deep copies of template files and of live objects, with references inside the copy pointing at
/// the copy. The copy is awake (Awake and OnEnable have run) when the call returns, and starts before
/// its first Update, like any object created at run time.
class Instantiate {
public:
    /// Instantiates template `relativePath` (under Assets::root) under `parent`, in the current World
    /// (or the parent's). Nullptr when the template cannot be read (logged with file and JSON path);
    /// bad values inside it are logged and the copy is built with the rest. Templates are parsed once
    /// and cached.
    static GameObject* fromTemplate(std::string_view relativePath, Transform* parent = nullptr);
    /// Copies `original` and its subtree. Without a parent the copy is a root at the original's world
    /// pose; under a parent it keeps the original's local pose. Components of unregistered types are
    /// left out (logged).
    static GameObject* clone(GameObject& original, Transform* parent = nullptr);
    /// The same, then placed at world `position` and `rotation`.
    static GameObject* clone(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
    /// Forgets cached template files (after they changed on disk, or the assets root moved).
    static void clearTemplateCache();
};

} // namespace engine
