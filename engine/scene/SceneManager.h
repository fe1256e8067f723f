#pragma once

#include "engine/core/Event.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

/// A scene loading in the background. progress() climbs to 0.9 while the file is read and its objects
/// are built; with allowSceneActivation false it stays at 0.9; once allowed, the scene replaces the
/// current one at the end of a frame, progress() reads 1 and isDone() true.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int buildIndex() const { return buildIndex_; }
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    bool failed_ = false;
    int buildIndex_ = -1;
};

/// Scenes by build index (assets/build.json: {"scenes": ["scenes/splash.json", …]}). Switching a scene
/// destroys every object of the old one except those moved to the persistent scene, then builds and
/// wakes the new one.
class SceneManager {
public:
    static SceneManager& instance();

    /// Reads the build list under Assets::root; false (and a logged error) when it is missing or bad.
    bool loadBuildList();
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    /// The scene file of `index`, or empty for an index past the list.
    std::string scenePath(int index) const;
    int activeSceneIndex() const { return active_; }

    /// Replaces the current scene of the current World now (start-up, scenarios). False on a bad index
    /// or an unreadable file (logged; the current scene stays). The build list is read on first use.
    bool loadSceneNow(int index);
    /// Replaces the current scene at the end of this frame.
    void loadScene(int index);
    /// Starts a background load. Each call starts its own load and all of them progress; the first one
    /// to be built with activation allowed replaces the scene, and every other pending load is dropped
    /// then (its half-built objects destroyed, failed() and isDone() true), because the scene it was
    /// meant to replace is gone. A bad index gives a load that has failed already.
    std::shared_ptr<AsyncLoad> loadSceneAsync(int index);

    /// Raised after a scene has been woken, with its build index.
    Event<int> sceneLoaded;

    /// Called by the frame loop once per frame (after step 8) to move background loads along.
    void update(World& world);
    /// Drops every pending load and forgets the build list and the active index (tests).
    void reset();
    /// Headless runs wait for file reads instead of polling, so frames are reproducible.
    void setDeterministic(bool deterministic) { deterministic_ = deterministic; }
    /// How many objects a background load builds (or fills in) per update().
    void setObjectsPerUpdate(size_t count) { objectsPerUpdate_ = count > 0 ? count : 1; }
    /// About 0.5 ms of building a frame: the gameplay scene (some 4,600 objects, every place and level
    /// switched off) then loads in five frames.
    static constexpr size_t kObjectsPerUpdate = 1000;

private:
    struct Pending;
    bool checkIndex(int index);
    bool switchNow(World& world, int index);
    void activate(World& world, const std::shared_ptr<Pending>& winner);
    void drop(const std::shared_ptr<Pending>& load);
    std::vector<GameObject*> pendingRoots() const;

    std::vector<std::string> scenes_;
    bool buildListRead_ = false;
    std::vector<std::shared_ptr<Pending>> pending_;
    std::vector<std::shared_ptr<Pending>> abandoned_; // dropped while their file was still being read
    int active_ = -1;
    bool deterministic_ = false;
    size_t objectsPerUpdate_ = kObjectsPerUpdate;
};

} // namespace engine
