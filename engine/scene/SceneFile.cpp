/*
 * Turns JSON scenes and templates into objects of a World, copies live objects, and writes live
 * objects back to JSON. A Planner first checks a document and flattens it, templates expanded,
 * into a Data. A Build then walks that plan twice, creating dormant objects and afterwards loading
 * their fields, so a reference may point to an object further down. Waking comes last, once the
 * fields are in. Problems are collected in a LoadReport while the rest goes on loading. Parsed
 * templates and their plans are shared through one cache behind a mutex.
 */
#include "engine/scene/SceneFile.h"

#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cxxabi.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr size_t kNone = SIZE_MAX;

// A function-local static is built on first use, so the folder is ready even for code that asks
// during static initialisation.
fs::path& rootStorage() {
    static fs::path root = fs::path(TH_DEFAULT_ASSETS_DIR).lexically_normal();
    return root;
}

std::string typeOf(const Json& j) {
    return j.type_name();
}

// With label "a.json", pointer "/objects/0" and message "bad", the result is "a.json: /objects/0:
// bad"; an empty pointer, meaning the whole document, is left out.
std::string located(const std::string& label, const std::string& pointer, const std::string& message) {
    return pointer.empty() ? label + ": " + message : label + ": " + pointer + ": " + message;
}

// Values of the file format itself (transforms, tags) hold no references.
class NoReferences : public ReferenceContext {
public:
    GameObject* resolveObject(const Json&) override { throw DataError("a reference is not allowed here"); }
    Json describeObject(const GameObject& object) override { return object.path(); }
};

// [ex, ey, ez] Euler degrees or [x, y, z, w], already checked to be one of them.
glm::quat rawRotation(const Json& j) {
    if (j.size() == 3)
        return glm::quat(glm::radians(glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>())));
    // The file order is x, y, z, w, but glm's constructor takes w first, hence index 3 at the
    // front.
    return glm::quat(j[3].get<float>(), j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
}

// __cxa_demangle allocates its result with malloc, so it is released with free, which also accepts
// the null returned on failure. A name that cannot be demangled comes back as it is.
std::string demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : name;
    std::free(plain);
    return out;
}

// Where references in one file's fields resolve: paths from the file's roots, and its "#id"s.
struct Scope {
    // `object` is an index into Data::objects; `pointer` is where the id was given, quoted when a
    // second object claims the same id.
    struct IdEntry {
        size_t object;
        std::string pointer;
    };
    // Keys start with the root's name, as in "Door/Handle"; values are indices into Data::objects.
    std::unordered_map<std::string, size_t> byPath;
    std::unordered_map<long long, IdEntry> byId;
    std::string rootName; // a template's own root name, which its override paths start from
};

// One "fields" object to load into a component once every object exists.
struct FieldSet {
    int component = -1; // index among the object's components; -1: first of `type`
    const ComponentType* type = nullptr;
    const Json* fields = nullptr; // points into a document kept alive by the Data
    const Scope* scope = nullptr;
    std::string where; // "file: /json/path" of the fields object
};

struct PlannedObject {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // Index of the parent in Data::objects, or kNone for a root.
    size_t parent = kNone;
    std::vector<const ComponentType*> components;
    std::vector<FieldSet> fieldSets; // in load order: a template's own values, then overrides
};

// Parsed template documents by absolute path. Background reads fill it too, hence the lock.
struct TemplateCache {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Json>> documents;
    // Finished plans under the same keys as `documents`, so spawning a template again skips the
    // planning. Being shared, a plan outlives clearTemplateCache() for as long as a build still
    // uses it.
    std::unordered_map<std::string, std::shared_ptr<const SceneFile::Data>> instancePlans; // main thread
};

TemplateCache& templateCache() {
    static TemplateCache cache;
    return cache;
}

} // namespace

// The finished plan, which is not changed once it is handed out as const. It owns what its parts
// point into: FieldSets hold raw pointers to JSON inside the documents and to the scopes, so all
// of these have to live as long as the plan.
struct SceneFile::Data {
    std::string label;
    std::shared_ptr<const Json> document;
    std::vector<std::shared_ptr<const Json>> templates; // every template document the plan points into
    // Held by pointer so that a Scope keeps its address while this vector grows; frames and
    // FieldSets refer to it.
    std::vector<std::unique_ptr<Scope>> scopes;
    std::vector<PlannedObject> objects; // parents before children
    std::vector<size_t> roots;
};

// The state of one build, which may be spread over several continueBuild calls. `created` and
// `loaded` are positions in the plan: objects before `created` have been dealt with by
// createPlanned, and those before `loaded` by loadPlanned. Objects are held by handle because game
// code may destroy them between two calls.
struct SceneFile::Build {
    World* world = nullptr;
    std::shared_ptr<const Data> data;
    int scene = 0;
    // When set, objects of this scene are not accepted as targets for references that lead out of
    // the file.
    std::optional<int> replacedScene;
    // Kept apart from `parent` so that a parent destroyed during the build can be told from a
    // build that never had one.
    bool underParent = false;
    Handle<GameObject> parent;
    std::vector<Handle<GameObject>> objects; // by plan index; empty where nothing was built
    size_t created = 0;
    size_t loaded = 0;
};

// ---------------------------------------------------------------------------------------------
// Assets

const fs::path& Assets::root() {
    return rootStorage();
}

void Assets::setRoot(fs::path root) {
    rootStorage() = root.lexically_normal();
}

// Maps a path from a data file to one below the root, or to nullopt. "ui/../a.json" becomes
// root/a.json, while "../a.json" and absolute paths are refused. The file does not have to exist;
// callers test that themselves.
std::optional<fs::path> Assets::resolve(std::string_view relative) {
    // A NUL would cut the path short in the system calls.
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    const fs::path rel{std::string(relative)};
    if (rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    const fs::path normal = rel.lexically_normal();
    // After normalising, any ".." that climbs out stands at the front, so looking at the first
    // part is enough. "ui/.." becomes ".", the folder itself, which is no file.
    if (normal.empty() || normal == "." || *normal.begin() == "..") return std::nullopt;
    fs::path file = root() / normal;
    // A symbolic link inside the folder must not lead out of it either.
    std::error_code ec;
    // The text test above cannot see where links lead, so when there is one on the way both sides
    // are resolved on disk and compared again. Without a link that extra disk work is skipped.
    if (fs::is_symlink(fs::symlink_status(file, ec)) || hasLinkAbove(normal)) {
        const fs::path real = fs::weakly_canonical(file, ec);
        const fs::path realRoot = fs::weakly_canonical(root(), ec);
        // Both paths have their links resolved here, so a target outside the real root shows up as
        // a relative path that is empty or starts with "..".
        const fs::path inside = real.lexically_relative(realRoot);
        if (ec || inside.empty() || *inside.begin() == "..") return std::nullopt;
    }
    return file;
}

// Returns the message to report, or an empty string when there is nothing to say.
std::string Assets::fileProblem(const Json& value) {
    if (!value.is_string()) return {}; // the field's type reports it
    const std::string& text = value.get_ref<const std::string&>();
    const auto file = resolve(text);
    if (!file) return "\"" + text + "\" is not a path inside the assets folder";
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) return "no file \"" + text + "\" in the assets folder";
    return {};
}

// For "a/b/c.json" this tests root/a and then root/a/b. The root itself may be a link, as
// resolve() compares against its real location.
bool Assets::hasLinkAbove(const fs::path& relative) {
    std::error_code ec;
    fs::path at = root();
    for (auto it = relative.begin(); it != relative.end(); ++it) {
        if (std::next(it) == relative.end()) break; // the file itself is checked by the caller
        at /= *it;
        if (fs::is_symlink(fs::symlink_status(at, ec))) return true;
    }
    return false;
}

// Gives messages a short name that starts at the assets folder: with root "/game/assets", the file
// "/game/assets/ui/a.json" becomes "assets/ui/a.json". A file outside the root keeps the path it
// was given with.
std::string Assets::label(const fs::path& file) {
    std::error_code ec;
    fs::path root = fs::absolute(Assets::root(), ec).lexically_normal();
    // A root written with a trailing slash has an empty filename; its parent_path is the same
    // folder without the slash, so root.filename() below yields the folder's name.
    if (!root.has_filename()) root = root.parent_path();
    const fs::path absolute = fs::absolute(file, ec).lexically_normal();
    const fs::path rel = absolute.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return (root.filename() / rel).generic_string();
    return file.generic_string();
}

namespace {

// Returns null when the file cannot be read or parsed, and by then the reason is already in the
// report, so callers only need to stop.
std::shared_ptr<const Json> readJsonFile(const fs::path& file, const std::string& label, LoadReport& report) {
    std::string problem;
    const auto text = DataFile::read(file, problem);
    if (!text) {
        report.add(label + ": " + problem);
        return nullptr;
    }
    try {
        return std::make_shared<const Json>(DataFile::parseJson(*text));
    } catch (const DataFile::Error& e) {
        report.add(label + ": " + e.what());
        return nullptr;
    }
}

// The lock is released during the disk read so that other threads are not held up by it. A failed
// read is not stored, so the next request tries the file again.
std::shared_ptr<const Json> cachedTemplate(const fs::path& file, LoadReport& report) {
    TemplateCache& cache = templateCache();
    const std::string key = file.generic_string();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.documents.find(key); it != cache.documents.end()) return it->second;
    }
    auto document = readJsonFile(file, Assets::label(file), report);
    if (!document) return nullptr;
    std::lock_guard lock(cache.mutex);
    // emplace keeps an entry that is already there, so threads that read the same file at once all
    // end up with one shared document.
    return cache.documents.emplace(key, document).first->second; // a parallel read may have won
}

} // namespace

std::shared_ptr<const Json> Assets::readJson(const fs::path& file, LoadReport& report) {
    return readJsonFile(file, label(file), report);
}

void LoadReport::add(std::string error) {
    // The same text is taken once per report, so a mistake in a template that a scene uses ten
    // times appears once. The insert copies the string, which is still needed for the log and the
    // list below.
    if (!seen_.insert(error).second) return;
    if (logErrors) Log::error(error);
    errors.push_back(std::move(error));
}

// ---------------------------------------------------------------------------------------------
// Reading: documents are checked and flattened into PlannedObjects, touching no World.

namespace {

constexpr std::string_view kObjectKeys[] = {"name",     "id",       "tag",   "layer",      "active",
                                            "position", "rotation", "scale", "components", "children"};
// An instance has neither "components" nor "children", so checkKeys reports them; the template's
// component values are changed through "overrides".
constexpr std::string_view kInstanceKeys[] = {"template", "id",       "name",     "tag",   "layer",
                                              "active",   "position", "rotation", "scale", "overrides"};
constexpr std::string_view kComponentKeys[] = {"type", "fields"};

template <size_t N> bool isOneOf(const std::string& key, const std::string_view (&keys)[N]) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Fills one Data from one document. planNode hands each node to planObject or planInstance, and
// both come back to planNode for what lies below them. A node that cannot be planned yields kNone
// and is left out with its subtree, while its siblings are still checked, so one run can report
// many mistakes.
class Planner {
public:
    Planner(SceneFile::Data& data, LoadReport& report) : data_(data), report_(report) {}

    // A scope of the file being planned, seen with the path of the parent in it. `rename` replaces the
    // planned object's own name in this scope (an instance named in an outer file).
    struct Frame {
        Scope* scope;
        std::string parentPath;
        const std::string* rename;
    };

    // The Data owns the scope, because the build still needs it for references after the Planner
    // is gone.
    Scope* newScope() {
        data_.scopes.push_back(std::make_unique<Scope>());
        return data_.scopes.back().get();
    }

    // {"objects": [...]}; `single` for template files.
    const Json* objectList(const Json& document, const std::string& label) {
        if (!document.is_object()) {
            error(label, "", "expected an object with \"objects\", got " + typeOf(document));
            return nullptr;
        }
        // Unknown keys are reported without stopping: the objects are planned all the same.
        for (auto it = document.begin(); it != document.end(); ++it)
            if (it.key() != "objects")
                error(label, std::string("/").append(jsonPointerToken(it.key())),
                      "unknown key \"" + it.key() + "\"");
        auto objects = document.find("objects");
        if (objects == document.end()) {
            error(label, "", "missing key \"objects\"");
            return nullptr;
        }
        if (!objects->is_array()) {
            error(label, "/objects", "expected an array, got " + typeOf(*objects));
            return nullptr;
        }
        return &*objects;
    }

    // All roots of a file share one scope. The single frame has an empty parent path, so a root's
    // path is just its name, and no rename, so the names in the file stand.
    void planDocument(const Json& document, const std::string& label) {
        const Json* objects = objectList(document, label);
        if (!objects) return;
        Scope* scope = newScope();
        const std::vector<Frame> frames{{scope, "", nullptr}};
        Siblings roots;
        for (size_t i = 0; i < objects->size(); ++i) {
            const std::string pointer = "/objects/" + std::to_string(i);
            noteSibling(roots, planNode((*objects)[i], pointer, label, scope, kNone, frames), label, pointer);
        }
    }

    // Returns the object's index in the plan, or kNone after reporting why there is none.
    size_t planNode(const Json& node, const std::string& pointer, const std::string& label, Scope* fileScope,
                    size_t parent, const std::vector<Frame>& frames) {
        if (!node.is_object()) {
            error(label, pointer, "expected an object, got " + typeOf(node));
            return kNone;
        }
        // Bounds the recursion, so a deeply nested file gives an error and not a stack overflow.
        // depth_ grows only around an object's children, so an instance node adds no level beyond
        // that of the template root it stands for.
        if (depth_ >= SceneFile::kMaxObjectDepth) {
            error(label, pointer, "objects nested deeper than " + std::to_string(SceneFile::kMaxObjectDepth) +
                                      " levels (counting through templates)");
            return kNone;
        }
        // The presence of "template" alone decides the kind, and with it which keys are allowed.
        if (node.contains("template")) return planInstance(node, pointer, label, fileScope, parent, frames);
        return planObject(node, pointer, label, fileScope, parent, frames);
    }

private:
    // Names of one parent's children so far, with where each was first given.
    using Siblings = std::unordered_map<std::string, std::string>;

    // Two siblings of one name make the path to the second one reach the first.
    void noteSibling(Siblings& siblings, size_t index, const std::string& label, const std::string& pointer) {
        // Skipped nodes have no name to compare, and the check runs only for strict reports. The
        // name used is the planned one, so two instances of one template are fine if each is given
        // its own name.
        if (index == kNone || !report_.strict) return;
        const std::string& name = data_.objects[index].name;
        auto [it, added] = siblings.try_emplace(name, pointer);
        if (!added)
            error(label, pointer,
                  "a sibling already has the name \"" + name + "\" (at " + it->second + "); paths cannot tell them apart");
    }

    void error(const std::string& label, const std::string& pointer, const std::string& message) {
        report_.add(located(label, pointer, message));
    }

    // Uses the same FieldTraits as component fields, so types are checked alike. e.path is the
    // place inside the value, such as one element of an array, and is added to the value's own
    // pointer.
    template <class T>
    bool readValue(const Json& value, T& out, const std::string& label, const std::string& pointer) {
        try {
            NoReferences refs;
            FieldTraits<T>::load(out, value, refs);
            return true;
        } catch (const DataError& e) {
            error(label, pointer + e.path, e.what());
            return false;
        }
    }

    bool readName(const Json& value, std::string& out, const std::string& label, const std::string& pointer) {
        // Read into a local first, so `out` changes only when the name passes all the checks;
        // otherwise the caller's default stays.
        std::string name;
        if (!readValue(value, name, label, pointer)) return false;
        // Paths are built by joining names with '/', so a name such as "A/B" would look like an
        // object B below A.
        if (name.find('/') != std::string::npos) {
            error(label, pointer, "a name cannot contain '/' (it separates the names of a path)");
            return false;
        }
        if (name.find('\0') != std::string::npos) {
            error(label, pointer, "a name cannot contain a NUL character");
            return false;
        }
        if (name.size() > SceneFile::kMaxNameLength) {
            error(label, pointer, "a name is at most " + std::to_string(SceneFile::kMaxNameLength) + " bytes long");
            return false;
        }
        out = std::move(name);
        return true;
    }

    void checkKeys(const Json& node, const std::string& label, const std::string& pointer, bool instance) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            const bool known = instance ? isOneOf(it.key(), kInstanceKeys) : isOneOf(it.key(), kObjectKeys);
            if (!known) error(label, pointer + "/" + jsonPointerToken(it.key()), "unknown key \"" + it.key() + "\"");
        }
    }

    // tag, layer, active and transform: on an object, or replacing a template root's on an instance.
    void readCommon(const Json& node, PlannedObject& o, const std::string& label,
                    const std::string& pointer) {
        // A missing key gives null and leaves the member alone. That lets planInstance call this
        // on a template root that is already planned: keys the instance does not mention keep the
        // template's values.
        auto get = [&](const char* key) -> const Json* {
            auto it = node.find(key);
            return it == node.end() ? nullptr : &*it;
        };
        if (const Json* v = get("tag")) readValue(*v, o.tag, label, pointer + "/tag");
        if (const Json* v = get("layer")) readValue(*v, o.layer, label, pointer + "/layer");
        if (const Json* v = get("active")) readValue(*v, o.active, label, pointer + "/active");
        if (const Json* v = get("position")) readValue(*v, o.position, label, pointer + "/position");
        if (const Json* v = get("rotation")) {
            // The loaded value serves only to check the shape, so that rawRotation can index the
            // array without tests of its own.
            glm::quat checked = o.rotation;
            if (readValue(*v, checked, label, pointer + "/rotation")) {
                // Kept as written: the Transform normalises once, which is what dump() relies on.
                const glm::quat q = rawRotation(*v);
                // This is the squared length, so 1e-12 stands for a length of 0.000001. A
                // quaternion that short has no usable direction to normalise. Euler angles give a
                // length of about 1 and pass.
                if (glm::dot(q, q) < 1e-12f)
                    error(label, pointer + "/rotation", "a rotation quaternion cannot be zero");
                else
                    o.rotation = q;
            }
        }
        if (const Json* v = get("scale")) readValue(*v, o.scale, label, pointer + "/scale");
    }

    void registerId(const Json& node, Scope* scope, size_t object, const std::string& label,
                    const std::string& pointer) {
        auto id = node.find("id");
        if (id == node.end()) return;
        if (!id->is_number_integer()) {
            error(label, pointer + "/id", "expected an integer, got " + typeOf(*id));
            return;
        }
        const long long value = id->get<long long>();
        // The first object keeps a repeated id, so references go on resolving to that one after
        // the error is reported.
        auto [it, inserted] = scope->byId.try_emplace(value, Scope::IdEntry{object, pointer});
        if (!inserted)
            error(label, pointer + "/id",
                  "duplicate id " + std::to_string(value) + " (already used at " + it->second.pointer + ")");
    }

    void planComponent(const Json& entry, const std::string& pointer, const std::string& label,
                       Scope* fileScope, PlannedObject& o) {
        if (!entry.is_object()) {
            error(label, pointer, "expected an object, got " + typeOf(entry));
            return;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!isOneOf(it.key(), kComponentKeys))
                error(label, pointer + "/" + jsonPointerToken(it.key()), "unknown key \"" + it.key() + "\"");
        auto typeIt = entry.find("type");
        if (typeIt == entry.end()) {
            error(label, pointer, "missing key \"type\"");
            return;
        }
        std::string typeName;
        if (!readValue(*typeIt, typeName, label, pointer + "/type")) return;
        // Types are looked up while planning, so the game's types must be registered before any
        // file that names them is read.
        const ComponentType* type = ComponentRegistry::instance().find(typeName);
        if (!type) {
            error(label, pointer + "/type", "unknown component type \"" + typeName + "\"");
            return;
        }
        // A type that is abstract or has no default constructor is registered without a factory.
        if (!type->create) {
            error(label, pointer + "/type",
                  "component type \"" + typeName + "\" cannot be built from a file");
            return;
        }
        // The position among the planned components. createPlanned adds them in this order, so
        // loadPlanned can pick the component by index, which keeps two components of one type
        // apart.
        const int index = static_cast<int>(o.components.size());
        // Added before "fields" is looked at, so a component whose fields have the wrong shape is
        // still built, with its defaults.
        o.components.push_back(type);
        auto fields = entry.find("fields");
        if (fields == entry.end()) return;
        if (!fields->is_object()) {
            error(label, pointer + "/fields", "expected an object, got " + typeOf(*fields));
            return;
        }
        o.fieldSets.push_back(FieldSet{index, type, &*fields, fileScope, label + ": " + pointer + "/fields"});
    }

    size_t planObject(const Json& node, const std::string& pointer, const std::string& label,
                      Scope* fileScope, size_t parent, const std::vector<Frame>& frames) {
        checkKeys(node, label, pointer, false);
        PlannedObject o;
        o.parent = parent;
        std::string ownName = o.name;
        if (auto name = node.find("name"); name == node.end())
            error(label, pointer, "missing key \"name\"");
        else
            readName(*name, ownName, label, pointer + "/name");
        // frames.front() belongs to the outermost file, whose choice of name is the one the object
        // gets. ownName is still needed below, for the scopes that know the object by its own
        // name.
        o.name = frames.front().rename ? *frames.front().rename : ownName;
        readCommon(node, o, label, pointer);
        if (auto components = node.find("components"); components != node.end()) {
            if (!components->is_array())
                error(label, pointer + "/components", "expected an array, got " + typeOf(*components));
            else
                for (size_t k = 0; k < components->size(); ++k)
                    planComponent((*components)[k], pointer + "/components/" + std::to_string(k), label,
                                  fileScope, o);
        }

        // Stored before its children are planned, which puts parents ahead of children in the
        // list. After this the object is reached by index, since adding children may move the
        // vector's elements.
        const size_t index = data_.objects.size();
        data_.objects.push_back(std::move(o));
        registerId(node, fileScope, index, label, pointer);

        std::vector<Frame> childFrames;
        childFrames.reserve(frames.size());
        // Records the object's path in each scope that can see it. With parent path "Room" and
        // name "Door" the entry is "Room/Door". The rename applies to this object only, so the
        // child frames carry none.
        for (const Frame& f : frames) {
            const std::string& name = f.rename ? *f.rename : ownName;
            std::string path = f.parentPath.empty() ? name : f.parentPath + "/" + name;
            // Set once, by the first root planned in the scope; planOverrides puts it in front of
            // its keys.
            if (f.parentPath.empty() && f.scope->rootName.empty()) f.scope->rootName = name;
            f.scope->byPath.emplace(path, index); // the first of equal paths wins, as in World::find
            childFrames.push_back(Frame{f.scope, std::move(path), nullptr});
        }

        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array())
                error(label, pointer + "/children", "expected an array, got " + typeOf(*children));
            else {
                // Raised for the children and lowered again afterwards, so siblings planned later
                // start from the same depth.
                ++depth_;
                Siblings siblings;
                for (size_t i = 0; i < children->size(); ++i) {
                    const std::string childPointer = pointer + "/children/" + std::to_string(i);
                    noteSibling(siblings,
                                planNode((*children)[i], childPointer, label, fileScope, index, childFrames),
                                label, childPointer);
                }
                --depth_;
            }
        }
        return index;
    }

    // An instance adds no object of its own: the template's root takes its place below `parent`,
    // and the index returned is that root's. A problem with the template file itself drops the
    // whole instance.
    size_t planInstance(const Json& node, const std::string& pointer, const std::string& label,
                        Scope* fileScope, size_t parent, const std::vector<Frame>& frames) {
        checkKeys(node, label, pointer, true);
        std::string relative;
        if (!readValue(node["template"], relative, label, pointer + "/template")) return kNone;
        const auto file = Assets::resolve(relative);
        if (!file) {
            error(label, pointer + "/template", "path \"" + relative + "\" leaves the assets folder");
            return kNone;
        }
        const std::string key = file->generic_string();
        // Only templates being expanded at this moment are listed. A holding B holding A is
        // stopped here, while two instances of A side by side are allowed, because the first has
        // been popped by then.
        if (std::find(expanding_.begin(), expanding_.end(), key) != expanding_.end()) {
            error(label, pointer + "/template", "template \"" + relative + "\" instantiates itself");
            return kNone;
        }
        std::error_code ec;
        if (!fs::is_regular_file(*file, ec)) {
            error(label, pointer + "/template", "no template file \"" + relative + "\"");
            return kNone;
        }
        auto document = cachedTemplate(*file, report_);
        if (!document) return kNone;
        // The plan keeps the document alive, since FieldSets point into it and the cache may be
        // cleared at any time. The set prevents a second entry when the same template is used
        // again.
        if (keptTemplates_.insert(document.get()).second) data_.templates.push_back(document);

        const std::string templateLabel = Assets::label(*file);
        const Json* objects = objectList(*document, templateLabel);
        if (!objects) return kNone;
        // With several roots the mistake is reported and the first root is still used.
        if (objects->size() != 1)
            error(templateLabel, "/objects",
                  "a template holds exactly one root object, found " + std::to_string(objects->size()));
        if (objects->empty()) return kNone;

        std::string rename;
        bool renamed = false;
        if (auto name = node.find("name"); name != node.end())
            renamed = readName(*name, rename, label, pointer + "/name");

        Scope* templateScope = newScope();
        std::vector<Frame> inner;
        inner.reserve(frames.size() + 1);
        // A name from further out wins. If a scene names an instance "Outer" and that template's
        // root is itself an instance named "Inner", the scene's frame keeps "Outer" and the
        // template's frame gets "Inner". `rename` is a local, but it outlives the planNode call
        // that reads it.
        for (const Frame& f : frames)
            inner.push_back(Frame{f.scope, f.parentPath, f.rename ? f.rename : renamed ? &rename : nullptr});
        // The template's own frame starts at an empty path without a rename. So a scene that names
        // the instance "Door2" sees "Door2/Handle", while references inside the template go on
        // using "Door/Handle".
        inner.push_back(Frame{templateScope, "", nullptr});

        expanding_.push_back(key);
        // templateScope also serves as the file scope here, so ids and references written in the
        // template resolve within this one instance, and two instances do not get mixed up.
        const size_t index =
            planNode((*objects)[0], "/objects/0", templateLabel, templateScope, parent, inner);
        expanding_.pop_back();
        if (index == kNone) return kNone;

        // Runs after the template is planned, so the instance's values replace those of its root.
        readCommon(node, data_.objects[index], label, pointer);
        // The id belongs to the file that holds the instance, so "#5" in that file reaches the
        // template's root.
        registerId(node, fileScope, index, label, pointer);
        // Done last, so the overrides are appended after the template's own field sets and win
        // when both set the same field.
        if (auto overrides = node.find("overrides"); overrides != node.end())
            planOverrides(*overrides, pointer + "/overrides", label, fileScope, *templateScope, index,
                          relative);
        return index;
    }

    void planOverrides(const Json& overrides, const std::string& pointer, const std::string& label,
                       Scope* fileScope, const Scope& templateScope, size_t root,
                       const std::string& relative) {
        if (!overrides.is_object()) {
            error(label, pointer, "expected an object, got " + typeOf(overrides));
            return;
        }
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            const std::string objectPointer = pointer + "/" + jsonPointerToken(it.key());
            size_t target = kNone;
            // An empty key means the template's root. For a template whose root is "Robot", the
            // key "Body/Arm" is looked up as "Robot/Body/Arm". The template's own names count,
            // even when the instance has been renamed.
            if (it.key().empty()) {
                target = root;
            } else if (auto found = templateScope.byPath.find(templateScope.rootName + "/" + it.key());
                       found != templateScope.byPath.end()) {
                target = found->second;
            }
            if (target == kNone) {
                error(label, objectPointer,
                      "no object \"" + it.key() + "\" in template \"" + relative + "\"");
                continue;
            }
            if (!it->is_object()) {
                error(label, objectPointer, "expected an object, got " + typeOf(*it));
                continue;
            }
            for (auto c = it->begin(); c != it->end(); ++c) {
                const std::string componentPointer = objectPointer + "/" + jsonPointerToken(c.key());
                const ComponentType* type = ComponentRegistry::instance().find(c.key());
                if (!type) {
                    error(label, componentPointer, "unknown component type \"" + c.key() + "\"");
                    continue;
                }
                if (!c->is_object()) {
                    error(label, componentPointer, "expected an object, got " + typeOf(*c));
                    continue;
                }
                // The -1 leaves the choice of component to loadPlanned, which also reports an
                // object without one of that type. References in these values resolve in the file
                // that wrote the override, hence fileScope and not the template's scope.
                data_.objects[target].fieldSets.push_back(
                    FieldSet{-1, type, &*c, fileScope, label + ": " + componentPointer});
            }
        }
    }

    SceneFile::Data& data_;
    LoadReport& report_;
    std::vector<std::string> expanding_; // templates being expanded, outermost first
    int depth_ = 0;                      // of the object being planned, through templates
    std::unordered_set<const Json*> keptTemplates_;
};

// Needs the finished list; the roots come out in the order of the file.
void collectRoots(SceneFile::Data& data) {
    for (size_t i = 0; i < data.objects.size(); ++i)
        if (data.objects[i].parent == kNone) data.roots.push_back(i);
}

} // namespace

// For a document already in memory. It is moved into the Data before planning, because the plan
// points into it. Mistakes end up in the report and the plan holds what could be used, possibly no
// objects at all, so the result is not null.
std::shared_ptr<const SceneFile::Data> SceneFile::prepare(Json document, std::string fileLabel,
                                                          LoadReport& report) {
    auto data = std::make_shared<Data>();
    data->label = std::move(fileLabel);
    data->document = std::make_shared<const Json>(std::move(document));
    Planner(*data, report).planDocument(*data->document, data->label);
    collectRoots(*data);
    return data;
}

// Null means the file could not be read or parsed. Other mistakes still give a plan, so callers
// that must reject them have to look at the report.
std::shared_ptr<const SceneFile::Data> SceneFile::read(const fs::path& file, LoadReport& report) {
    auto data = std::make_shared<Data>();
    data->label = Assets::label(file);
    data->document = readJsonFile(file, data->label, report);
    if (!data->document) return nullptr;
    Planner(*data, report).planDocument(*data->document, data->label);
    collectRoots(*data);
    return data;
}

size_t SceneFile::objectCount(const Data& data) {
    return data.objects.size();
}

// ---------------------------------------------------------------------------------------------
// Building

namespace {

// References of one file's fields: the file first, then (for paths) the running game.
class BuildReferences : public ReferenceContext {
public:
    BuildReferences(const SceneFile::Build& build, const Scope& scope) : build_(build), scope_(scope) {}

    // "#12" is looked up only among the ids of the file the value was written in. Other text is a
    // path, tried in that file first and then in the World, so an object of the file hides one of
    // the same path in the running game.
    GameObject* resolveObject(const Json& value) override {
        if (!value.is_string()) detail::throwShape("an object path or \"#id\"", value);
        const std::string& text = value.get_ref<const std::string&>();
        if (!text.empty() && text[0] == '#') {
            long long id = 0;
            const char* begin = text.data() + 1;
            const char* end = text.data() + text.size();
            auto [stop, ec] = std::from_chars(begin, end, id);
            // The digits must fill the rest of the text: "#12" is id 12, while "#" and "#12x"
            // match nothing and end in the error below.
            if (ec == std::errc() && stop == end && begin != end)
                if (auto it = scope_.byId.find(id); it != scope_.byId.end())
                    return built(it->second.object, text);
            throw DataError("no object \"" + text + "\" in this file");
        }
        // Paths in a scope have no leading slash, so "/Room/Door" and "Room/Door" find the same
        // object.
        const std::string path = !text.empty() && text[0] == '/' ? text.substr(1) : text;
        if (auto it = scope_.byPath.find(path); it != scope_.byPath.end()) return built(it->second, text);
        if (!path.empty()) {
            GameObject* outside = build_.world->find(path, true);
            // An object of the scene being replaced counts as not found, so new objects do not
            // hold on to those of the old scene.
            if (outside && !(build_.replacedScene && outside->scene() == *build_.replacedScene))
                return outside;
        }
        throw DataError("no object \"" + text + "\" in this file or the running game");
    }
    Json describeObject(const GameObject& object) override { return object.path(); }

private:
    GameObject* built(size_t index, const std::string& text) const {
        // The handle is empty when the object was skipped for want of its parent, or was destroyed
        // since it was created.
        if (GameObject* o = build_.objects[index].get()) return o;
        throw DataError("the object \"" + text + "\" was not built");
    }
    const SceneFile::Build& build_;
    const Scope& scope_;
};

// Loads what it can: a bad field is reported and left at its default, the others still load.
void loadTolerant(Component& component, const Json& fields, ReferenceContext& refs, const std::string& where,
                  LoadReport& report) {
    loadFieldsTolerant(component, fields, refs, [&](const DataError& e) { report.add(where + e.path + ": " + e.what()); });
}

void createPlanned(SceneFile::Build& b, size_t i) {
    const PlannedObject& p = b.data->objects[i];
    Transform* parent = nullptr;
    if (p.parent != kNone) {
        GameObject* above = b.objects[p.parent].get();
        // The slot of this object stays empty too, so everything planned below it is skipped in
        // the same way when its turn comes.
        if (!above) return;
        parent = &above->transform();
    } else if (b.underParent) {
        // The parent may have been destroyed since the build began. Nothing is created then, as
        // the objects would otherwise turn up at the top of the World.
        GameObject* above = b.parent.get();
        if (!above) return;
        parent = &above->transform();
    }
    GameObject* o = b.world->createDormantObject(p.name, parent);
    o->setTag(p.tag);
    o->setLayer(p.layer);
    Transform& t = o->transform();
    t.setLocalPosition(p.position);
    t.setLocalRotation(p.rotation);
    t.setLocalScale(p.scale);
    if (!p.active) o->setActive(false); // dormant: no callbacks
    // The order must match the plan, because FieldSet::component counts on it.
    for (const ComponentType* type : p.components)
        o->addComponent(type->create());
    b.objects[i] = o;
}

void loadPlanned(SceneFile::Build& b, size_t i, LoadReport& report) {
    GameObject* o = b.objects[i].get();
    if (!o) return;
    // Sets are applied in order: a template's own values, then the overrides of the file around
    // it, then those of files further out, each replacing only the fields it names.
    for (const FieldSet& set : b.data->objects[i].fieldSets) {
        Component* c = nullptr;
        if (set.component >= 0) {
            const auto index = static_cast<size_t>(set.component);
            if (index < o->components().size()) c = o->components()[index].get();
        } else {
            // Found by type, and derived types count as well, so an override that names a base
            // type reaches the first component derived from it.
            c = ComponentRegistry::instance().firstOf(*o, *set.type);
            if (!c) {
                report.add(set.where + ": no component \"" + set.type->name + "\" on \"" + o->path() + "\"");
                continue;
            }
        }
        if (!c) continue;
        // Each set brings the scope of the file it came from, so a path in a template and the same
        // path in the scene can mean different objects.
        BuildReferences refs(b, *set.scope);
        loadTolerant(*c, *set.fields, refs, set.where, report);
    }
}

std::vector<GameObject*> wakeAll(World& world, const std::vector<GameObject*>& roots) {
    // Handles: an Awake may destroy another root of the same load.
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* o = h.get()) world.wake(*o);
    // Collected only after all the roots have been woken, because waking a later root may destroy
    // one that was already awake.
    std::vector<GameObject*> out;
    for (auto& h : handles)
        if (GameObject* o = h.get()) out.push_back(o);
    return out;
}

} // namespace

// Touches nothing in the World yet; it only gives each planned object an empty slot, so that slots
// and plan share their indices.
std::shared_ptr<SceneFile::Build> SceneFile::beginBuild(World& world, std::shared_ptr<const Data> data,
                                                        int scene, std::optional<int> replacedScene) {
    auto b = std::make_shared<Build>();
    b->world = &world;
    b->data = std::move(data);
    b->scene = scene;
    b->replacedScene = replacedScene;
    b->objects.resize(b->data->objects.size());
    return b;
}

// Does up to maxObjects steps and returns true once the build is complete. Each object takes one
// step to create and one to load. With 10 objects and maxObjects 4, three calls create 4, 4 and 2,
// the third also loads 2, and two more load 4 each, so the fifth returns true. The objects are
// still dormant then; waking them is up to the caller.
bool SceneFile::continueBuild(Build& b, size_t maxObjects, LoadReport& report) {
    const size_t n = b.data->objects.size();
    // A limit of 0 counts as 1, so each call moves on and a loop that waits for true comes to an
    // end.
    size_t budget = std::max<size_t>(maxObjects, 1);
    if (b.created < n) {
        World& world = *b.world;
        // The build's scene is active only while objects are created. The previous one is restored
        // before returning, so game code running between two calls sees its own active scene.
        const int previous = world.activeScene();
        world.setActiveScene(b.scene);
        for (; b.created < n && budget > 0; --budget)
            createPlanned(b, b.created++);
        world.setActiveScene(previous);
    }
    // Loading waits until creation is through. A reference to an object later in the plan would
    // otherwise meet an empty slot and be reported as not built.
    if (b.created == n)
        for (; b.loaded < n && budget > 0; --budget)
            loadPlanned(b, b.loaded++, report);
    return b.loaded == n;
}

float SceneFile::buildProgress(const Build& b) {
    const size_t n = b.data->objects.size();
    // An empty plan counts as done, which also avoids dividing by zero.
    if (n == 0) return 1.0f;
    // Both passes count alike: with 10 objects all created and 2 of them loaded, this is 12 / 20 =
    // 0.6.
    return static_cast<float>(b.created + b.loaded) / static_cast<float>(2 * n);
}

// Roots that were not created or have been destroyed since are left out, so the result can be
// shorter than the plan's list.
std::vector<GameObject*> SceneFile::builtRoots(const Build& b) {
    std::vector<GameObject*> out;
    for (size_t i : b.data->roots)
        if (i < b.objects.size())
            if (GameObject* o = b.objects[i].get()) out.push_back(o);
    return out;
}

std::vector<GameObject*> SceneFile::build(World& world, std::shared_ptr<const Data> data, int scene,
                                          LoadReport& report) {
    auto b = beginBuild(world, std::move(data), scene);
    // With this budget one call finishes both passes, so the result needs no check.
    continueBuild(*b, SIZE_MAX, report);
    return wakeAll(world, builtRoots(*b));
}

std::vector<GameObject*> SceneFile::loadNow(World& world, const fs::path& file, int scene,
                                            LoadReport& report) {
    auto data = read(file, report);
    if (!data) return {};
    return build(world, std::move(data), scene, report);
}

// ---------------------------------------------------------------------------------------------
// Dump

namespace {

// Compares exactly, without a tolerance, so dump() leaves a value out only when loading would
// restore that very value.
bool isDefault(const glm::vec3& v, float value) {
    return v.x == value && v.y == value && v.z == value;
}

// Moves `v` by `steps` neighbouring float values: up when positive, down when negative, and not at
// all for 0.
float ulpsAway(float v, int steps) {
    for (; steps > 0; --steps)
        v = std::nextafter(v, HUGE_VALF);
    for (; steps < 0; ++steps)
        v = std::nextafter(v, -HUGE_VALF);
    return v;
}

// A rotation that loads back (Transform::setLocalRotation normalises) to exactly `q`: Euler degrees
// when they do, else a quaternion. Normalising float quaternions is not idempotent (it can even flip
// between two values), so the quaternion written may sit an ulp or two off `q`.
Json rotationJson(const glm::quat& q) {
    // Euler degrees are easier to read in a file, but they are written only if the same conversion
    // that loading does gives back `q` exactly.
    const glm::vec3 e = glm::degrees(glm::eulerAngles(q));
    if (glm::normalize(glm::quat(glm::radians(e))) == q) return Json::array({e.x, e.y, e.z});
    // Tries `q` itself first, then all neighbours within one ulp per component, then within two,
    // so the nearest match is found first. The widest round covers 5 * 5 * 5 * 5 = 625 candidates.
    for (int reach = 0; reach <= 2; ++reach)
        for (int a = -reach; a <= reach; ++a)
            for (int b = -reach; b <= reach; ++b)
                for (int c = -reach; c <= reach; ++c)
                    for (int d = -reach; d <= reach; ++d) {
                        const glm::quat x(ulpsAway(q.w, d), ulpsAway(q.x, a), ulpsAway(q.y, b),
                                          ulpsAway(q.z, c));
                        if (glm::normalize(x) == q) return Json::array({x.x, x.y, x.z, x.w});
                    }
    // No candidate came back exactly, so `q` is written as it is and may load back very slightly
    // different.
    return Json::array({q.x, q.y, q.z, q.w});
}

Json vectorJson(const glm::vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

class DumpReferences : public ReferenceContext {
public:
    // `index` gives an object's position in the dump, and `paths` and `ids` are read at that
    // position. `byPath` holds the first position that has a given path. An id of 0 means none is
    // needed so far.
    std::unordered_map<const GameObject*, size_t> index;
    std::vector<std::string> paths;
    std::unordered_map<std::string, size_t> byPath;
    std::vector<long long> ids;

    GameObject* resolveObject(const Json&) override { throw DataError("dumps do not resolve references"); }
    Json describeObject(const GameObject& object) override {
        auto it = index.find(&object);
        if (it == index.end()) return object.path(); // outside the dump: a path in the running game
        const size_t k = it->second;
        // With two siblings "Crate" at positions 1 and 2, byPath holds 1. A reference to the first
        // is written as its path; the first reference to the second gives it an id, say 1, and is
        // written as "#1".
        if (byPath[paths[k]] == k) return paths[k];
        if (ids[k] == 0) ids[k] = nextId_++; // a sibling of the same name comes first: only an id finds it
        return "#" + std::to_string(ids[k]);
    }

private:
    long long nextId_ = 1;
};

} // namespace

Json SceneFile::dump(const std::vector<GameObject*>& roots) {
    DumpReferences refs;
    std::vector<GameObject*> order; // depth first, parents before children
    // A stack hands out its last entry first, so the roots go in reversed to come out in order.
    // parentPaths is pushed and popped together with it, entry for entry.
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    std::vector<std::string> parentPaths(stack.size());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        std::string parentPath = std::move(parentPaths.back());
        parentPaths.pop_back();
        // Skips null roots and objects already listed, so a root that also lies below another root
        // is not dumped twice.
        if (!o || refs.index.count(o)) continue;
        std::string path = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
        refs.index.emplace(o, order.size());
        refs.byPath.emplace(path, order.size());
        order.push_back(o);
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            stack.push_back(&(*it)->gameObject());
            parentPaths.push_back(path);
        }
        refs.paths.push_back(std::move(path));
    }
    refs.ids.assign(order.size(), 0);

    // Fields first: they decide which objects need an id.
    auto& registry = ComponentRegistry::instance();
    std::vector<Json> components(order.size(), Json::array());
    for (size_t k = 0; k < order.size(); ++k)
        for (const auto& c : order[k]->components()) {
            if (c->isPendingDestroy()) continue;
            const ComponentType* type = registry.typeOf(*c);
            if (!type) {
                Log::warning("dump: \"" + refs.paths[k] + "\" has a component of unregistered type " +
                             demangled(typeid(*c).name()) + "; left out");
                continue;
            }
            // saveFields asks refs to describe the references it meets, and this may give an id to
            // any object of the dump, even one handled earlier. That is why the nodes are written
            // in a separate pass.
            components[k].push_back(Json{{"type", type->name}, {"fields", saveFields(*c, refs)}});
        }

    std::vector<Json> nodes(order.size());
    for (size_t k = order.size();
         k-- > 0;) { // children before parents: each node takes its finished children
        GameObject& o = *order[k];
        Json& node = nodes[k];
        node["name"] = o.name();
        if (refs.ids[k] != 0) node["id"] = refs.ids[k];
        if (o.tag() != "Untagged") node["tag"] = o.tag();
        if (o.layer() != 0) node["layer"] = o.layer();
        if (!o.activeSelf()) node["active"] = false;
        const Transform& t = o.transform();
        if (!isDefault(t.localPosition(), 0.0f)) node["position"] = vectorJson(t.localPosition());
        if (t.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
            node["rotation"] = rotationJson(t.localRotation());
        if (!isDefault(t.localScale(), 1.0f)) node["scale"] = vectorJson(t.localScale());
        if (!components[k].empty()) node["components"] = std::move(components[k]);
        Json children = Json::array();
        // A child listed before its parent was passed in as a root of its own, ahead of the
        // parent. It stays a root and is not moved in here.
        for (Transform* child : t.children())
            if (auto it = refs.index.find(&child->gameObject()); it != refs.index.end() && it->second > k)
                children.push_back(std::move(nodes[it->second]));
        if (!children.empty()) node["children"] = std::move(children);
    }
    Json objects = Json::array();
    // A node that was moved into its parent is left null. Testing for that skips a root already
    // written as somebody's child, and a root passed twice.
    for (GameObject* r : roots)
        if (auto it = r ? refs.index.find(r) : refs.index.end();
            it != refs.index.end() && !nodes[it->second].is_null())
            objects.push_back(std::move(nodes[it->second]));
    return Json{{"objects", std::move(objects)}};
}

// ---------------------------------------------------------------------------------------------
// Instantiate

namespace {

// Plans a one-node document {"template": path}, so spawning from code follows the same path as an
// instance in a scene file. Returns null when nothing could be planned. Errors found while
// planning reach only the call that planned; later calls take the cached plan without them.
std::shared_ptr<const SceneFile::Data> templatePlan(std::string_view relative, LoadReport& report) {
    auto file = Assets::resolve(relative);
    const std::string key = file ? file->generic_string() : std::string();
    TemplateCache& cache = templateCache();
    if (file) {
        // Held for the look-up only. Planning calls cachedTemplate, which locks the same mutex,
        // and std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.instancePlans.find(key); it != cache.instancePlans.end()) return it->second;
    }
    auto data = std::make_shared<SceneFile::Data>();
    data->label = "Instantiate";
    // A path that resolve() refused is planned as well, so that planInstance reports it; no root
    // comes out and nothing is cached.
    data->document = std::make_shared<const Json>(Json{{"template", std::string(relative)}});
    Planner planner(*data, report);
    Scope* caller = planner.newScope();
    planner.planNode(*data->document, "", data->label, caller, kNone, {{caller, "", nullptr}});
    collectRoots(*data);
    if (data->roots.empty()) return nullptr; // not cached: the file may yet appear
    std::lock_guard lock(cache.mutex);
    cache.instancePlans.emplace(key, data);
    return data;
}

// Copies map references into the original subtree onto the copy; others stay as they are.
class CloneReferences : public ReferenceContext {
public:
    // Position of each original, which is also the position of its copy in `copies`.
    std::unordered_map<const GameObject*, size_t> originals;
    std::vector<Handle<GameObject>> copies;

    // Reads what describeObject wrote: {"copy": 2} is the copy at position 2, {"outside": 0} the
    // first object noted outside the subtree. The numbers mean something only to this one
    // instance, so the same object must serve both saving and loading.
    GameObject* resolveObject(const Json& value) override {
        if (value.contains("copy")) {
            if (GameObject* o = copies[value["copy"].get<size_t>()].get()) return o;
        } else if (GameObject* o = outside_[value["outside"].get<size_t>()].get()) {
            return o;
        }
        throw DataError("the referenced object is gone");
    }
    Json describeObject(const GameObject& object) override {
        if (auto it = originals.find(&object); it != originals.end()) return Json{{"copy", it->second}};
        // Held by handle, so an object destroyed before loading is noticed and reported, not
        // followed.
        outside_.emplace_back(const_cast<GameObject*>(&object));
        return Json{{"outside", outside_.size() - 1}};
    }

private:
    std::vector<Handle<GameObject>> outside_;
};

void logOnce(const LoadReport& report) {
    for (const auto& e : report.errors)
        Log::errorOnce(e, e);
}

} // namespace

GameObject* Instantiate::fromTemplate(std::string_view relativePath, Transform* parent) {
    // A parent decides the World; only without one is the current World used.
    World* world = parent ? &parent->gameObject().world() : World::currentOrNull();
    if (!world) {
        Log::error("Instantiate: no World to put \"" + std::string(relativePath) + "\" in");
        return nullptr;
    }
    LoadReport report;
    report.logErrors = false; // a template spawned every second must not flood the log
    auto data = templatePlan(relativePath, report);
    if (!data) {
        logOnce(report);
        return nullptr;
    }
    auto b = SceneFile::beginBuild(*world, data, world->activeScene());
    // Must be set before continueBuild, since createPlanned reads both members when it places the
    // root.
    b->underParent = parent != nullptr;
    if (parent) b->parent = &parent->gameObject();
    SceneFile::continueBuild(*b, SIZE_MAX, report);
    logOnce(report);
    auto roots = wakeAll(*world, SceneFile::builtRoots(*b));
    // A template gives one root, so front() is the spawned object. The list is empty when the root
    // was not built or was destroyed while waking.
    return roots.empty() ? nullptr : roots.front();
}

namespace {

// The copy of `original`'s subtree, still dormant: the caller places it and wakes it.
GameObject* cloneDormant(GameObject& original, Transform* parent) {
    World& world = original.world();
    CloneReferences refs;
    std::vector<GameObject*> originals; // depth first, parents before children
    std::vector<GameObject*> stack{&original};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The position is noted before any copy exists; the loop below creates copies in this same
        // order, so both lists line up.
        refs.originals.emplace(o, originals.size());
        originals.push_back(o);
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }

    auto& registry = ComponentRegistry::instance();
    std::vector<std::pair<Component*, Component*>> pairs; // original, copy
    for (size_t k = 0; k < originals.size(); ++k) {
        GameObject& from = *originals[k];
        Transform* under = parent;
        // Parents come first in the list, so the copy of this object's parent is already there.
        if (k > 0)
            under = &refs.copies[refs.originals.at(&from.transform().parent()->gameObject())]->transform();
        GameObject* copy = world.createDormantObject(from.name(), under);
        copy->setTag(from.tag());
        copy->setLayer(from.layer());
        Transform& t = copy->transform();
        // Without a new parent the copy's root takes the original's world pose, and so appears in
        // the same place: an original at (1, 0, 0) below an unrotated, unscaled parent at (5, 0,
        // 0) is copied to (6, 0, 0). With a parent given, the local values are kept and apply
        // relative to that parent.
        if (k == 0 && !parent) {
            t.setLocalPosition(from.transform().position());
            t.setLocalRotation(from.transform().rotation());
            t.setLocalScale(from.transform().lossyScale());
        } else {
            t.setLocalPosition(from.transform().localPosition());
            t.setLocalRotation(from.transform().localRotation());
            t.setLocalScale(from.transform().localScale());
        }
        if (!from.activeSelf()) copy->setActive(false);
        refs.copies.emplace_back(copy);
        for (const auto& c : from.components()) {
            if (c->isPendingDestroy()) continue;
            const ComponentType* type = registry.typeOf(*c);
            if (!type || !type->create) {
                Log::error("Instantiate: \"" + from.path() + "\" has a component of unregistered type " +
                           demangled(typeid(*c).name()) + "; the copy is made without it");
                continue;
            }
            // Only noted here. The values are copied once all copies exist, since a field may
            // refer to an object whose copy is made later.
            pairs.emplace_back(c.get(), copy->addComponent(type->create()));
        }
    }

    // Fields go through JSON, the same way as files, once every copy exists.
    LoadReport report;
    const std::string where = "Instantiate(\"" + original.path() + "\")";
    // The source is saved first, which fills in refs, and the copy is then loaded through those
    // same refs.
    for (auto& [from, to] : pairs)
        loadTolerant(*to, saveFields(*from, refs), refs,
                     where + ": " + to->gameObject().path() + " " + registry.typeName(*to), report);
    return refs.copies.front().get();
}

} // namespace

GameObject* Instantiate::clone(GameObject& original, Transform* parent) {
    GameObject* copy = cloneDormant(original, parent);
    // Woken only when the copy is complete, so its callbacks find the fields already loaded.
    original.world().wake(*copy);
    return copy;
}

// The given pose is in world space and replaces the one cloneDormant copied, whatever the parent;
// the scale stays as copied.
GameObject* Instantiate::clone(GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    GameObject* copy = cloneDormant(original, parent);
    copy->transform().setPosition(position); // before waking, so Awake sees the final pose
    copy->transform().setRotation(rotation);
    original.world().wake(*copy);
    return copy;
}

// The next use of a template reads its file again. Builds and plans in progress are not disturbed,
// because they share ownership of what they use.
void Instantiate::clearTemplateCache() {
    TemplateCache& cache = templateCache();
    std::lock_guard lock(cache.mutex);
    cache.documents.clear();
    cache.instancePlans.clear();
}

} // namespace engine
