/*
 * Switches a World from one scene to another, either at once, at the end of the frame, or in the
 * background. An immediate switch reads the file, destroys the active scene, builds the new one
 * and wakes it in a single call. A background load reads on a worker, then a per-frame update
 * builds dormant objects in slices beside the running scene until the load may activate. The first
 * load to activate replaces the scene and cancels the other pending ones. Callers follow a
 * background load through the shared AsyncLoad handle, whose progress, failed and done values are
 * written here.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneFile.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <unordered_set>

namespace engine {

namespace {

// Carries the worker's data and errors back together through the future, so the two threads share
// no report.
struct ReadResult {
    std::shared_ptr<const SceneFile::Data> data;
    LoadReport report;
};

// Destroys the roots of `scene` now, except `keep` (a load's own dormant roots carry the same scene id
// when a scene reloads itself).
void destroyScene(World& world, int scene, const std::vector<GameObject*>& keep) {
    std::unordered_set<const GameObject*> kept(keep.begin(), keep.end());
    std::vector<Handle<GameObject>> doomed;
    for (GameObject* r : world.roots())
        if (r->scene() == scene && !kept.count(r)) doomed.emplace_back(r);
    // Works through handles because destroying one root can run code that destroys another, which
    // would leave a raw pointer dangling.
    for (auto& h : doomed)
        if (GameObject* o = h.get()) world.destroyImmediate(o); // an OnDestroy may have taken others along
}

} // namespace

// One background load on its way through three stages: reading (parsed false), building (parsed
// true, build set), then built and waiting for permission to activate. If the read yields no data,
// build stays null and the load is removed from the list.
struct SceneManager::Pending {
    std::shared_ptr<AsyncLoad> load;
    int index = -1;
    std::future<ReadResult> reading; // the worker: reads, parses and checks the file
    bool parsed = false;
    std::shared_ptr<SceneFile::Build> build;
    bool built = false;
    LoadReport report;
};

SceneManager& SceneManager::instance() {
    static SceneManager manager;
    return manager;
}

bool SceneManager::loadBuildList() {
    scenes_.clear();
    // Set before the outcome is known, so a missing or malformed list is not read again on every
    // index check; the list then stays empty until reset or another direct call.
    buildListRead_ = true;
    const auto file = Assets::root() / "build.json";
    const std::string label = Assets::label(file);
    LoadReport report;
    auto document = Assets::readJson(file, report);
    if (!document) return false;
    auto scenes = document->is_object() ? document->find("scenes") : document->end();
    if (!document->is_object() || scenes == document->end() || !scenes->is_array()) {
        Log::error(label + ": expected {\"scenes\": [\"scenes/….json\", …]}");
        return false;
    }
    std::vector<std::string> list;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& entry = (*scenes)[i];
        if (!entry.is_string()) {
            // A gap would shift every later build index: take none rather than a wrong list.
            Log::error(label + ": /scenes/" + std::to_string(i) + ": expected a string, got " +
                       entry.type_name());
            return false;
        }
        list.push_back(entry.get<std::string>());
    }
    scenes_ = std::move(list);
    return true;
}

std::string SceneManager::scenePath(int index) const {
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<size_t>(index)] : std::string();
}

// Reads the build list on first use. With 3 scenes, indices 0 to 2 pass, while -1 and 3 are logged
// and refused.
bool SceneManager::checkIndex(int index) {
    if (!buildListRead_) loadBuildList();
    if (index >= 0 && index < sceneCount()) return true;
    Log::error("Scene " + std::to_string(index) + " is not in the build list (" +
               std::to_string(sceneCount()) + " scenes)");
    return false;
}

// Dormant roots already carry their target scene's id, so a switch needs this list to spare them
// when that id equals the active scene's.
std::vector<GameObject*> SceneManager::pendingRoots() const {
    std::vector<GameObject*> out;
    for (const auto& p : pending_)
        if (p->build)
            for (GameObject* r : SceneFile::builtRoots(*p->build))
                out.push_back(r);
    return out;
}

bool SceneManager::loadSceneNow(int index) {
    World* world = World::currentOrNull();
    if (!world) {
        Log::error("Scene " + std::to_string(index) + " cannot load: there is no World");
        return false;
    }
    return switchNow(*world, index);
}

// Every check and the file read come before the first destruction, so a false return leaves the
// running scene untouched. Errors inside a readable file don't stop the switch: they are logged
// and the result is still true.
bool SceneManager::switchNow(World& world, int index) {
    if (!checkIndex(index)) return false;
    const auto file = Assets::resolve(scenePath(index));
    if (!file) {
        Log::error("Scene " + std::to_string(index) + ": path \"" + scenePath(index) +
                   "\" leaves the assets folder");
        return false;
    }
    LoadReport report;
    auto data = SceneFile::read(*file, report);
    if (!data) {
        Log::error("Scene " + std::to_string(index) + " could not be read; the current scene stays");
        return false;
    }
    // The old scene goes first, so no reference of the new one can latch onto an object about to go.
    destroyScene(world, world.activeScene(), pendingRoots());
    auto build = SceneFile::beginBuild(world, data, index);
    SceneFile::continueBuild(*build, SIZE_MAX, report);
    // The active scene is set before waking, so an Awake that asks for it already sees the new
    // index.
    world.setActiveScene(index);
    active_ = index;
    const auto roots = SceneFile::builtRoots(*build);
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end()); // an Awake may destroy a later root
    for (auto& h : handles)
        if (GameObject* o = h.get()) world.wake(*o);
    sceneLoaded.raise(index);
    return true;
}

void SceneManager::loadScene(int index) {
    World* world = World::currentOrNull();
    if (!world) {
        Log::error("Scene " + std::to_string(index) + " cannot load: there is no World");
        return;
    }
    if (!checkIndex(index)) return;
    // Deferred so that the calling object isn't destroyed in the middle of its own code. The index
    // was checked above, so a bad one is logged at the call.
    world->atEndOfFrame([this, world, index] { switchNow(*world, index); });
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int index) {
    auto load = std::make_shared<AsyncLoad>();
    load->buildIndex_ = index;
    const auto file = checkIndex(index) ? Assets::resolve(scenePath(index)) : std::nullopt;
    if (!file) {
        // An index outside the list was already logged by checkIndex; this test keeps it from
        // being reported twice.
        if (index >= 0 && index < sceneCount())
            Log::error("Scene " + std::to_string(index) + ": path \"" + scenePath(index) +
                       "\" leaves the assets folder");
        // A refused load still returns a handle, already done and failed, so callers polling it
        // don't wait forever.
        load->failed_ = true;
        load->done_ = true;
        return load;
    }
    auto pending = std::make_shared<Pending>();
    pending->load = load;
    pending->index = index;
    // The worker reads and checks only: it touches no World and only reads the registry.
    auto read = [path = *file] {
        ReadResult r;
        r.report.logErrors = false; // logged on the main thread, in frame order
        r.data = SceneFile::read(path, r.report);
        return r;
    };
    try {
        pending->reading = std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        pending->reading = std::async(std::launch::deferred, read); // no thread to spare: read in update()
    }
    pending_.push_back(std::move(pending));
    return load;
}

void SceneManager::update(World& world) {
    std::erase_if(abandoned_, [](const std::shared_ptr<Pending>& p) {
        return p->reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });

    // Failures are collected and removed after the loop, since erasing from pending_ while
    // iterating would invalidate the iteration.
    std::vector<std::shared_ptr<Pending>> failed;
    for (const auto& p : pending_) {
        if (!p->parsed) {
            if (deterministic_) p->reading.wait();
            // Only a timeout means still running. A deferred read reports neither timeout nor
            // ready, so it passes here and get() runs it on this thread.
            if (p->reading.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) continue;
            ReadResult r = p->reading.get();
            p->parsed = true;
            for (auto& e : r.report.errors)
                p->report.add(std::move(e));
            if (!r.data) {
                Log::error("Scene " + std::to_string(p->index) + " could not be read");
                failed.push_back(p);
                continue;
            }
            // The old scene is still alive during a background build, so its id is passed to keep
            // references from resolving to objects that will go.
            p->build = SceneFile::beginBuild(world, std::move(r.data), p->index, world.activeScene());
        }
        // The budget applies per load: two loads building at a limit of 50 can take 100 objects in
        // one update.
        if (!p->built) p->built = SceneFile::continueBuild(*p->build, objectsPerUpdate_, p->report);
        // Reading accounts for the first 0.27 and building for the rest up to 0.9; a half-finished
        // build gives 0.9 * (0.3 + 0.35) = 0.585. The value holds at 0.9 until activation sets 1.
        p->load->progress_ =
            p->built ? 0.9f : 0.9f * (0.3f + 0.7f * std::min(SceneFile::buildProgress(*p->build), 1.0f));
    }
    for (const auto& p : failed) {
        p->load->failed_ = true;
        p->load->done_ = true;
        std::erase(pending_, p);
    }

    for (const auto& p : pending_)
        if (p->built && p->load->allowSceneActivation) {
            activate(world, p);
            // activate has emptied pending_, so the loop must not continue.
            return;
        }
}

void SceneManager::activate(World& world, const std::shared_ptr<Pending>& winner) {
    // Every other pending load was meant to replace the scene that goes now: drop them first, so that
    // loads started from the new scene's Awake are left alone.
    auto others = std::move(pending_);
    pending_.clear();
    for (const auto& p : others)
        if (p != winner) drop(p);

    const auto roots = SceneFile::builtRoots(*winner->build);
    destroyScene(world, world.activeScene(), roots);
    world.setActiveScene(winner->index);
    active_ = winner->index;
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* o = h.get()) world.wake(*o);
    winner->load->progress_ = 1.0f;
    winner->load->done_ = true;
    sceneLoaded.raise(winner->index);
}

void SceneManager::drop(const std::shared_ptr<Pending>& p) {
    if (p->build)
        for (GameObject* root : SceneFile::builtRoots(*p->build))
            root->world().destroyImmediate(root);
    p->load->failed_ = true;
    p->load->done_ = true;
    // A read still running finishes on its own; waiting for it here would stall the frame.
    if (!p->parsed && p->reading.valid() &&
        p->reading.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
        abandoned_.push_back(p);
}

void SceneManager::reset() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (const auto& p : pending)
        drop(p);
    // Unlike drop, this does block: no worker is still reading when reset returns.
    for (const auto& p : abandoned_)
        p->reading.wait();
    abandoned_.clear();
    scenes_.clear();
    buildListRead_ = false;
    active_ = -1;
}

} // namespace engine
