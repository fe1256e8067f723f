#pragma once

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

/// Where assets live: scenes, templates, data files, the build list. Paths in files are relative to it.
class Assets {
public:
    static const std::filesystem::path& root();
    static void setRoot(std::filesystem::path root);
    /// `relative` resolved under the root; nullopt (and no file access) when it would leave the root.
    static std::optional<std::filesystem::path> resolve(std::string_view relative);
};

/// The outcome of reading a scene or template file: every error names the file and the JSON path
/// ("assets/scenes/menu.json: /objects/2/components/0/fields/waitTime: expected a number, got string").
struct LoadReport {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

/// Scene and template files: a tree of objects, each with name, tag, active flag, transform,
/// components and their fields, children, and instances of template files with field overrides.
class SceneFile {
public:
    /// Parses and checks `file` without building anything (used by background loads and validation).
    /// On failure `report` holds the errors and the result is null.
    static std::shared_ptr<const Json> read(const std::filesystem::path& file, LoadReport& report);

    /// Builds the objects of parsed scene `data` as dormant roots of `scene` in `world`; the caller
    /// wakes them (World::wake) when the scene activates. `firstObject`/`count` build a slice of the
    /// flattened object list so a background load can spread the work over frames; pass the same
    /// `SceneBuild` each call.
    struct Build;
    static std::shared_ptr<Build> beginBuild(World& world, std::shared_ptr<const Json> data,
                                             std::string fileLabel, int scene);
    /// Builds up to `maxObjects` more objects; returns true when every object exists and every field
    /// is loaded (references resolve only once all objects exist).
    static bool continueBuild(Build& build, size_t maxObjects, LoadReport& report);
    static float buildProgress(const Build& build); ///< 0..1
    static std::vector<GameObject*> builtRoots(const Build& build);

    /// Reads and builds in one go, then wakes the roots. Returns the roots; errors go to `report` and
    /// the log. Objects whose data was bad are still built with what could be read.
    static std::vector<GameObject*> loadNow(World& world, const std::filesystem::path& file, int scene,
                                            LoadReport& report);

    /// Writes `roots` back as a scene file document (every registered field of every component).
    static Json dump(const std::vector<GameObject*>& roots);
};

/// Deep copies of template files and of live objects, with references inside the copy pointing at
/// the copy. The copy is awake and active (if the original's root was) when the call returns.
class Instantiate {
public:
    /// Instantiates template `relativePath` (under Assets::root) under `parent`; nullptr on error
    /// (logged with file and JSON path). Templates are parsed once and cached.
    static GameObject* fromTemplate(std::string_view relativePath, Transform* parent = nullptr);
    static GameObject* clone(GameObject& original, Transform* parent = nullptr);
    static GameObject* clone(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
};

} // namespace engine
