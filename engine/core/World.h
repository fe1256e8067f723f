#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/WorldSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Behaviour;
class Component;

/// Owns every GameObject of the running game and runs the frame:
/// 1) input; 2) fixed steps of 0.02 s while the scaled accumulator holds one: FixedUpdate, physics,
/// physics events, fixed-step routines; 3) Update; 4) routines and delayed calls; 5) animators,
/// agents, particles; 6) LateUpdate; 7) render, end-of-frame routines; 8) deferred destroys and
/// end-of-frame actions (scene switches).
class World {
public:
    static constexpr int kPersistentScene = -1;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The World that game code's static look-ups use (the last one constructed, or made current).
    static World& current();
    static World* currentOrNull();
    void makeCurrent();

    /// A new live object: active, at the root (or under `parent`), in the active scene.
    GameObject* createObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// A new object that stays inert (no callbacks, not in find results) until wake() is called on
    /// its root; scene loading and instantiation build objects this way and then wake them together.
    GameObject* createDormantObject(std::string name, Transform* parent = nullptr);
    /// Brings a dormant subtree to life: Awake and OnEnable of every active object in hierarchy
    /// order, then Start of all of them before their first Update.
    void wake(GameObject& root);

    /// Destroys at the end of the frame (or after `delaySeconds` of scaled time).
    void destroy(GameObject* object, float delaySeconds = 0.0f);
    void destroy(Component* component);
    /// Destroys now, with OnDisable and OnDestroy; not for use while the tree is being walked.
    void destroyImmediate(GameObject* object);
    /// Moves a root object (and its subtree) into the scene that survives scene loads.
    void dontDestroyOnLoad(GameObject* object);
    /// Destroys every root object of `scene` now (scene switches happen at step 8).
    void destroyScene(int scene);
    int activeScene() const { return activeScene_; }
    /// True while the World itself is going (its destructor runs OnDestroy everywhere).
    bool isTearingDown() const { return tearingDown_; }
    void setActiveScene(int scene) { activeScene_ = scene; }

    /// Root objects in hierarchy order.
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    /// Goes up by one whenever an object is re-parented, so systems can keep what they derived from
    /// the tree until it changes.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    /// First object named `name` in hierarchy order; a name containing '/' is a path from a root.
    GameObject* find(std::string_view nameOrPath, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;
    /// Every active object tagged `tag`, in hierarchy order. The answer is kept until something that
    /// could change it happens, so asking every frame costs a copy of the list.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    /// Visits every non-dormant object in hierarchy order (depth first); return false to stop.
    void forEachInHierarchy(const std::function<bool(GameObject&)>& visit, bool includeInactive) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        forEachInHierarchy(
            [&](GameObject& o) {
                found = o.getComponent<T>();
                return found == nullptr;
            },
            includeInactive);
        return found;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachInHierarchy(
            [&](GameObject& o) {
                for (auto* c : o.getComponents<T>()) out.push_back(c);
                return true;
            },
            includeInactive);
        return out;
    }

    /// Runs one whole frame of `unscaledDt` seconds (clamped to Time::kMaximumDeltaTime).
    void frame(float unscaledDt);
    /// Scaled seconds waiting toward the next fixed step. A recorded run keeps it, as the frames on
    /// which fixed steps fall depend on it: played back from another, the same inputs would meet
    /// the physics a step early or late.
    double fixedPhase() const { return fixedAccumulator_; }
    void setFixedPhase(double seconds) { fixedAccumulator_ = seconds; }
    /// Runs `action` at step 8 of this frame, after the deferred destroys.
    void atEndOfFrame(std::function<void()> action);

    void addSystem(WorldSystem* system);
    void removeSystem(WorldSystem* system);
    /// The World's own instance of system T (constructed from World& on first use, registered, and
    /// destroyed after every object when the World goes): physics, navigation, animators, ….
    template <class T> T& system() {
        auto it = ownedSystems_.find(typeid(T));
        if (it != ownedSystems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addSystem(owned.get());
        ownedSystems_.emplace(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    /// A component joining system S as it goes live (S::add) or leaving it (S::remove, only if S exists).
    template <class S, class C> void enrol(C& component, bool live) {
        if (live)
            system<S>().add(component);
        else if (S* s = findSystem<S>())
            s->remove(component);
    }
    /// System T if it exists already, else nullptr.
    template <class T> T* findSystem() const {
        auto it = ownedSystems_.find(typeid(T));
        return it == ownedSystems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    RoutineScheduler& scheduler() { return scheduler_; }

    // Called by GameObject, Component and Behaviour; not for game code.
    void attached(GameObject& object, Component& component);
    void activeSelfChanged(GameObject& object);
    void parentChanged(GameObject& object, Transform* oldParent);
    void enabledChanged(Behaviour& behaviour);
    /// An object's tag became or stopped being `tag`.
    void tagChanged(std::string_view tag);
    /// `object` was put in another place among its siblings.
    void siblingOrderChanged(GameObject& object);

private:
    GameObject* makeObject(std::string name, Transform* parent, bool dormant);
    void refreshActivation(GameObject& object, bool parentActive);
    void activateComponent(Component& component);
    void setLive(Component& component, bool live);
    void queueStart(Behaviour& behaviour);
    void runPendingStarts();
    void runFixedSteps(float scaledDt);
    template <class F> void forEachLiveBehaviour(int callback, F&& call);
    void behaviourLiveChanged(Behaviour& behaviour, bool live);
    void pruneLiveObjects(int callback);
    void forgetTagQuery(std::string_view tag);
    void forgetTagQueries();
    void forgetTagQueriesOf(GameObject& top);
    template <class F> void forEachSystem(F&& call);
    void processDestroys();
    void markPendingDestroy(GameObject& object);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void removeFromRoots(GameObject& object);
    void compactObjects();

    std::vector<std::unique_ptr<GameObject>> objects_; // creation order: the update order
    std::vector<GameObject*> roots_;
    // Per frame callback (FixedUpdate, Update, LateUpdate), the objects that have (or had, until the
    // next prune) a live behaviour taking it, in creation order: the frame walks these instead of
    // every object, most of which are switched off or carry only engine components.
    struct LiveList {
        std::vector<GameObject*> objects;
        bool stale = false; // some listed object has no such behaviour left
    };
    LiveList liveLists_[3];
    // A walk over one live list under way; insertions behind its cursor move the cursor along.
    struct LiveWalk {
        int callback;
        size_t next; // index of the next object to visit
        LiveWalk* outer;
    };
    LiveWalk* walk_ = nullptr;
    // findAllWithTag's last answer per tag, kept until something that could change it happens
    // (activation, a tag change, a destroy, a re-parenting or a sibling move).
    struct TagQuery {
        std::string tag;
        std::vector<GameObject*> found;
        bool valid = false;
    };
    mutable std::vector<TagQuery> tagQueries_;
    uint64_t hierarchyVersion_ = 0;
    std::vector<Handle<Behaviour>> pendingStarts_;
    std::vector<Handle<GameObject>> pendingDestroys_;
    std::vector<Handle<Component>> pendingComponentDestroys_;
    struct DelayedDestroy {
        Handle<GameObject> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::function<void()>> endOfFrameActions_;
    std::vector<WorldSystem*> systems_;
    std::map<std::type_index, std::unique_ptr<WorldSystem>> ownedSystems_;
    RoutineScheduler scheduler_;
    double fixedAccumulator_ = 0.0;
    int activeScene_ = 0;
    int lastId_ = 0;
    size_t removedCount_ = 0;
    bool tearingDown_ = false;
};

} // namespace engine
