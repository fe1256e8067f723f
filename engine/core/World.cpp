/*
 * Owns the objects of a world and drives them through a frame of fixed order: systems, fixed
 * steps, starts and updates, routines, late updates, rendering, then destruction. Activation runs
 * top down through refreshActivation(), activateComponent() and setLive(), which fills the
 * per-callback lists that forEachLiveBehaviour() walks and queues each Start. Destruction goes in
 * steps: destroy() only marks and queues, destroyNow() runs the callbacks and flags the object
 * removed, and compactObjects() frees the memory. The raw pointers in roots_ and the lists rely on
 * that order. Tag answers are cached until activation, order or a tag changes.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
World* g_current = nullptr;
}

// Index loop: a system may be created (and appended) by a callback of another.
template <class F> void World::forEachSystem(F&& call) {
    for (size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
}

World::World() {
    Time::reset();
    g_current = this;
}

World::~World() {
    tearingDown_ = true;
    // Routines and delayed calls hold pointers to their behaviours, so they end before any object
    // goes.
    scheduler_.clear();
    // Roots go in reverse order so that late-created objects (which may refer to earlier ones) go first.
    for (size_t i = roots_.size(); i-- > 0;)
        if (!roots_[i]->removed_) destroyNow(*roots_[i]);
    compactObjects();
    objects_.clear();
    for (auto& list : liveLists_) list.objects.clear();
    systems_.clear();
    ownedSystems_.clear(); // after the objects: their components unregister from systems as they go
    if (g_current == this) g_current = nullptr;
}

World& World::current() { return *g_current; }
World* World::currentOrNull() { return g_current; }
void World::makeCurrent() { g_current = this; }

GameObject* World::makeObject(std::string name, Transform* parent, bool dormant) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name), ++lastId_);
    GameObject* object = owned.get();
    objects_.push_back(std::move(owned));
    object->dormant_ = dormant;
    if (parent) {
        // Linked directly, not through setParent(): a new object has no pose to keep and no
        // components to call back, and its caches start stale.
        object->transform_.parent_ = parent;
        parent->children_.push_back(&object->transform_);
        object->scene_ = parent->gameObject().scene_;
        // Dormancy passes down: a child made under a dormant parent stays asleep until wake()
        // clears the flag.
        object->dormant_ = dormant || parent->gameObject().dormant_;
        object->activeInHierarchy_ = !object->dormant_ && parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(object);
        object->scene_ = activeScene_;
        object->activeInHierarchy_ = !object->dormant_;
    }
    if (object->activeInHierarchy_) forgetTagQuery(object->tag_);
    return object;
}

GameObject* World::createObject(std::string name, Transform* parent) { return makeObject(std::move(name), parent, false); }

GameObject* World::createDormantObject(std::string name, Transform* parent) {
    return makeObject(std::move(name), parent, true);
}

void World::wake(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->dormant_ = false;
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    Transform* parent = root.transform_.parent_;
    refreshActivation(root, parent ? parent->gameObject().activeInHierarchy_ : true);
}

// Brings activeInHierarchy of `object` and its subtree up to date and runs the callbacks of every
// change, parents before children (Awake+OnEnable on the way in, OnDisable on the way out).
void World::refreshActivation(GameObject& object, bool parentActive) {
    const bool nowActive = parentActive && object.activeSelf_ && !object.dormant_ && !object.pendingDestroy_;
    const bool wasActive = object.activeInHierarchy_;
    // Set before the callbacks, so they see the new state and a nested change compares against it.
    object.activeInHierarchy_ = nowActive;
    if (nowActive != wasActive) {
        forgetTagQuery(object.tag_);
        // Index loop: a callback may add components to this very object.
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (c.pendingDestroy_) continue;
            if (nowActive)
                activateComponent(c);
            else {
                setLive(c, false);
                if (c.isBehaviour_) {
                    auto& b = static_cast<Behaviour&>(c);
                    // Routines and delayed calls end when the object goes inactive. Switching off
                    // just the behaviour goes through enabledChanged(), which does not stop them.
                    scheduler_.stopAll(b);
                    scheduler_.cancelAllInvokes(b);
                }
            }
        }
    }
    // Copy: a callback may re-parent children.
    auto children = object.transform_.children_;
    // The parent check skips children that a callback moved away; their own parentChanged() has
    // dealt with them.
    for (Transform* child : children)
        if (child->parent_ == &object.transform_) refreshActivation(child->gameObject(), nowActive);
}

// Awake runs once in a component's life, on the first activation, even for a behaviour that is not
// enabled; onEnable, through setLive(), needs both.
void World::activateComponent(Component& c) {
    if (!c.awake_) {
        c.awake_ = true;
        c.awake();
        if (c.pendingDestroy_ || !c.owner_->activeInHierarchy_) return; // Awake may deactivate or destroy
    }
    setLive(c, true);
}

// "Live" means the component takes part in the frame: object active, and enabled for a Behaviour.
void World::setLive(Component& c, bool live) {
    if (c.isBehaviour_) {
        auto& b = static_cast<Behaviour&>(c);
        live = live && b.enabled_;
        if (c.live_ == live) return;
        // Recorded before the callbacks, so one that switches the behaviour again is compared with
        // the new state and the counts in behaviourLiveChanged() stay matched.
        c.live_ = live;
        behaviourLiveChanged(b, live);
        c.onLiveChanged(live);
        if (live) {
            b.onEnable();
            queueStart(b);
        } else {
            b.onDisable();
        }
        return;
    }
    if (c.live_ == live) return;
    c.live_ = live;
    c.onLiveChanged(live);
}

void World::queueStart(Behaviour& b) {
    // startQueued_ keeps a behaviour switched off and on again before its Start from being listed
    // twice.
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    pendingStarts_.emplace_back(&b);
}

void World::runPendingStarts() {
    // Index loop: Start may create objects whose Start joins this same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Behaviour* b = pendingStarts_[i].get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->live_ || b->pendingDestroy_) continue; // queued again when next enabled
        // Set before start(), so a Start that switches its behaviour off and on does not queue
        // another.
        b->started_ = true;
        b->start();
    }
    pendingStarts_.clear();
}

void World::attached(GameObject& object, Component& component) {
    if (object.activeInHierarchy_) activateComponent(component);
}

void World::activeSelfChanged(GameObject& object) {
    Transform* parent = object.transform_.parent_;
    refreshActivation(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

// Called once the tree links are already changed; a null oldParent means the object was a root
// until now.
void World::parentChanged(GameObject& object, Transform* oldParent) {
    forgetTagQueriesOf(object); // the subtree has a new place in the hierarchy order
    ++hierarchyVersion_;
    if (!oldParent) removeFromRoots(object);
    Transform* parent = object.transform_.parent_;
    if (!parent) {
        roots_.push_back(&object);
    } else {
        object.scene_ = parent->gameObject().scene_;
    }
    refreshActivation(object, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void World::enabledChanged(Behaviour& behaviour) {
    if (behaviour.owner_->activeInHierarchy_ && behaviour.awake_ && !behaviour.pendingDestroy_)
        setLive(behaviour, behaviour.enabled_);
}

void World::removeFromRoots(GameObject& object) {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &object), roots_.end());
}

void World::destroy(GameObject* object, float delaySeconds) {
    if (!object || object->pendingDestroy_) return;
    if (delaySeconds > 0.0f) {
        // The handle reads empty if the object goes earlier. The delay is in scaled time: 2.5
        // seconds asked at time 10 fall due at 12.5, and a pause holds it. Until then the object
        // lives on unmarked.
        delayedDestroys_.push_back({Handle<GameObject>(object), Time::time() + delaySeconds});
        return;
    }
    // The mark keeps the subtree out of hierarchy walks and frame callbacks at once; OnDisable and
    // OnDestroy run later, in processDestroys().
    markPendingDestroy(*object);
    pendingDestroys_.emplace_back(object);
}

void World::markPendingDestroy(GameObject& object) {
    object.pendingDestroy_ = true;
    forgetTagQuery(object.tag_);
    for (auto* child : object.transform_.children_) markPendingDestroy(child->gameObject());
}

void World::destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    pendingComponentDestroys_.emplace_back(component);
}

void World::destroyImmediate(GameObject* object) {
    // Tests removed_, not pendingDestroy_, so an object already queued can still go at once; its
    // queued handle then reads empty.
    if (!object || object->removed_) return;
    destroyNow(*object);
    compactObjects();
}

void World::dontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The whole tree is kept, even when a child is passed, because destroyScene() judges a tree by
    // its root's scene_.
    GameObject* root = &object->transform_.root().gameObject();
    if (root != object) Log::warning("DontDestroyOnLoad only works for root objects: '" + object->name() + "'");
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = kPersistentScene;
        for (auto* c : o->transform_.children_) stack.push_back(&c->gameObject());
    }
}

void World::destroyScene(int scene) {
    std::vector<GameObject*> doomed;
    for (auto* r : roots_)
        if (r->scene_ == scene && !r->removed_) doomed.push_back(r);
    for (auto* r : doomed) destroyNow(*r);
    compactObjects();
}

// Runs OnDisable/OnDestroy for the subtree (children first) and frees it.
void World::destroyNow(GameObject& object) {
    if (object.removed_) return;
    // A copy, since each destroyed child takes itself out of children_.
    auto children = object.transform_.children_;
    for (auto it = children.rbegin(); it != children.rend(); ++it) destroyNow((*it)->gameObject());
    // From here refreshActivation() cannot turn the object on again and destroy() ignores it,
    // whatever the callbacks do.
    object.pendingDestroy_ = true;
    forgetTagQuery(object.tag_);
    for (size_t i = object.components_.size(); i-- > 0;) {
        Component& c = *object.components_[i];
        // OnDisable comes before OnDestroy, and only for a live behaviour; OnDestroy runs only
        // where Awake has run.
        setLive(c, false);
        if (c.isBehaviour_) {
            scheduler_.stopAll(static_cast<Behaviour&>(c));
            scheduler_.cancelAllInvokes(static_cast<Behaviour&>(c));
        }
        if (c.awake_) c.onDestroy();
    }
    object.activeInHierarchy_ = false;
    forgetTagQuery(object.tag_);
    // Handles still resolve here, so a system can look the object up while letting go of it.
    forEachSystem([&](WorldSystem& s) { s.objectDestroyed(object); });
    // Children that a callback attached meanwhile go too.
    while (!object.transform_.children_.empty()) destroyNow(object.transform_.children_.back()->gameObject());
    // No parentChanged() here: it would add the dying object to roots_.
    if (object.transform_.parent_) object.transform_.detachFromParent();
    // Handles read empty from here; the memory goes at the next compaction (one pass for a whole
    // scene instead of a search per object).
    object.expireHandles();
    for (auto& c : object.components_) c->expireHandles();
    object.removed_ = true;
    ++removedCount_;
}

void World::compactObjects() {
    if (removedCount_ == 0) return;
    for (int k = 0; k < Behaviour::kFrameCallbackCount; ++k) pruneLiveObjects(k); // before the memory goes
    // roots_ goes before objects_: the test reads each object, which the next line frees.
    std::erase_if(roots_, [](const GameObject* o) { return o->removed_; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->removed_; });
    removedCount_ = 0;
}

void World::destroyComponentNow(Component& c) {
    GameObject& owner = *c.owner_;
    setLive(c, false);
    if (c.isBehaviour_) {
        scheduler_.stopAll(static_cast<Behaviour&>(c));
        scheduler_.cancelAllInvokes(static_cast<Behaviour&>(c));
    }
    c.pendingDestroy_ = true;
    if (c.awake_) c.onDestroy();
    auto& list = owner.components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

void World::processDestroys() {
    // The small margin lets an object go in the frame its time comes despite rounding. destroy()
    // only queues, so this list stays put while it is walked.
    for (auto& d : delayedDestroys_)
        if (d.object && Time::time() + 1e-6 >= d.due) {
            destroy(d.object.get());
            d.object.reset();
        }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });

    // OnDestroy may destroy more: loop until nothing is left.
    while (!pendingDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // Moved out before the calls, so what a callback destroys lands in an empty list and is
        // taken on the next round. Entries are handles: one destroyed along with its parent reads
        // empty and is skipped.
        auto components = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& h : components)
            if (Component* c = h.get()) destroyComponentNow(*c);
        auto objects = std::move(pendingDestroys_);
        pendingDestroys_.clear();
        for (auto& h : objects)
            if (GameObject* o = h.get()) destroyNow(*o);
    }
    compactObjects();
}

void World::behaviourLiveChanged(Behaviour& behaviour, bool live) {
    GameObject& object = *behaviour.owner_;
    const unsigned callbacks = behaviour.frameCallbacks();
    for (int k = 0; k < Behaviour::kFrameCallbackCount; ++k) {
        if (!(callbacks & (1u << k))) continue;
        LiveList& list = liveLists_[k];
        if (!live) {
            // Two behaviours with the same callback make a count of 2; the object leaves only once
            // both are off.
            if (--object.liveCallbacks_[k] == 0) list.stale = true; // dropped at the next prune
            continue;
        }
        // An object switched off and on before a prune is still listed, so listedFor_ prevents a
        // second entry.
        if (object.liveCallbacks_[k]++ > 0 || object.listedFor_[k]) continue;
        object.listedFor_[k] = true;
        // Ids grow with creation, so the list stays in creation order; most newcomers go at the end.
        auto& objects = list.objects;
        auto at = objects.end();
        if (!objects.empty() && objects.back()->id_ > object.id_)
            at = std::lower_bound(objects.begin(), objects.end(), object.id_,
                                  [](const GameObject* o, int id) { return o->id_ < id; });
        // Taken now, as insert() invalidates the iterator. With ids 3, 7, 9 and a walk calling 7
        // (next is 2), id 5 goes in at index 1; next becomes 3 and still points at 9.
        const size_t index = static_cast<size_t>(at - objects.begin());
        objects.insert(at, &object);
        // Inserted before an object a walk is on or has passed: the walk moves along with it.
        for (LiveWalk* w = walk_; w; w = w->outer)
            if (w->callback == k && index < w->next) ++w->next;
    }
}

// Drops listed objects that have no such behaviour left. During a walk (only a destroyImmediate from
// a callback compacts then) it drops only destroyed objects, and keeps the walks' cursors between
// the same objects.
void World::pruneLiveObjects(int callback) {
    auto& objects = liveLists_[callback].objects;
    auto keep = [&](const GameObject* o) {
        return o->liveCallbacks_[callback] > 0 || (walk_ && !o->removed_);
    };
    // Counting the survivors before the cursor gives its new place: in 3, 5, 7, 9 with next at 3,
    // dropping 5 makes next 2, still at 9.
    for (LiveWalk* w = walk_; w; w = w->outer)
        if (w->callback == callback)
            w->next = static_cast<size_t>(
                std::count_if(objects.begin(), objects.begin() + static_cast<std::ptrdiff_t>(w->next), keep));
    for (GameObject* o : objects)
        if (!keep(o)) o->listedFor_[callback] = false;
    std::erase_if(objects, [&](const GameObject* o) { return !o->listedFor_[callback]; });
    if (!walk_) liveLists_[callback].stale = false;
}

template <class F> void World::forEachLiveBehaviour(int callback, F&& call) {
    // Objects created during the walk wait for the next pass (their ids are above `lastId`); objects
    // that go live during it are inserted in creation order, and are called if that is still ahead.
    // Removal waits for step 8.
    const int lastId = lastId_;
    const unsigned bit = 1u << callback;
    LiveList& list = liveLists_[callback];
    // Walks nest when a callback starts another; the chain of cursors lets inserts and prunes
    // adjust every one of them.
    LiveWalk walk{callback, 0, walk_};
    walk_ = &walk;
    struct Restore {
        World& world;
        LiveWalk& walk;
        ~Restore() { world.walk_ = walk.outer; }
    } restore{*this, walk};
    while (walk.next < list.objects.size()) {
        GameObject& o = *list.objects[walk.next++];
        if (o.id_ > lastId) break;
        if (o.liveCallbacks_[callback] == 0 || !o.activeInHierarchy_ || o.pendingDestroy_ || o.removed_)
            continue;
        for (size_t k = 0; k < o.components_.size(); ++k) {
            Component& c = *o.components_[k];
            if (!c.isBehaviour_ || !c.live_ || c.pendingDestroy_) continue;
            auto& b = static_cast<Behaviour&>(c);
            // An unstarted behaviour is passed over: one first enabled during Update gets no
            // LateUpdate until runPendingStarts() has run its Start.
            if (b.started_ && (b.callbacks_ & bit)) call(b);
            if (!o.activeInHierarchy_) break;
        }
    }
    // Only the outermost walk prunes, with walk_ cleared so that idle objects are dropped and not
    // just destroyed ones.
    if (!walk.outer && list.stale) {
        walk_ = nullptr;
        pruneLiveObjects(callback);
    }
}

void World::runFixedSteps(float scaledDt) {
    // A frame of 0.05 with nothing saved up runs two steps and keeps 0.01 for the next. The margin
    // below stops a sum that rounding leaves just short from costing a step.
    fixedAccumulator_ += scaledDt;
    const double step = Time::kFixedDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        Time::inFixedStep_ = true;
        Time::deltaTime_ = Time::kFixedDeltaTime;
        Time::fixedTime_ += step;
        runPendingStarts();
        forEachLiveBehaviour(Behaviour::kFixedUpdate, [](Behaviour& b) { b.fixedUpdate(); });
        forEachSystem([&](WorldSystem& s) { s.fixedStep(Time::kFixedDeltaTime); });
        scheduler_.runFixedStep();
        Time::inFixedStep_ = false;
    }
    Time::deltaTime_ = Time::frameDeltaTime_;
}

void World::frame(float unscaledDt) {
    World* previous = g_current;
    g_current = this;
    // A stall of 2 seconds counts as a third of one, which at time scale 1 means at most 17 fixed
    // steps.
    const float dt = std::clamp(unscaledDt, 0.0f, Time::kMaximumDeltaTime);
    // Fixed for the whole frame: a callback that sets the time scale changes the next frame's
    // step, not this one's.
    const float scaled = dt * Time::timeScale_;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = dt;
    Time::unscaledTime_ += dt;
    Time::frameDeltaTime_ = scaled;
    Time::deltaTime_ = scaled;
    Time::time_ += scaled;

    forEachSystem([&](WorldSystem& s) { s.beginFrame(dt); });                        // 1
    runFixedSteps(scaled);                                              // 2
    runPendingStarts();                                                 // 3
    forEachLiveBehaviour(Behaviour::kUpdate, [](Behaviour& b) { b.update(); });
    scheduler_.runFrameStep();                                          // 4
    forEachSystem([&](WorldSystem& s) { s.afterRoutines(scaled); });                  // 5
    forEachLiveBehaviour(Behaviour::kLateUpdate, [](Behaviour& b) { b.lateUpdate(); }); // 6
    forEachSystem([&](WorldSystem& s) { s.render(); });                               // 7
    scheduler_.runEndOfFrame();
    processDestroys();                                                  // 8
    // Actions run when the frame's destroyed objects are gone. One that queues another puts it in
    // the fresh list, for the next frame.
    auto actions = std::move(endOfFrameActions_);
    endOfFrameActions_.clear();
    for (auto& a : actions) a();
    processDestroys();
    if (previous) g_current = previous;
}

void World::atEndOfFrame(std::function<void()> action) { endOfFrameActions_.push_back(std::move(action)); }

void World::addSystem(WorldSystem* system) {
    // A second registration is ignored; it would give the system every call twice.
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}
void World::removeSystem(WorldSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// Returning false from visit ends the walk. The stack holds plain pointers, so visit must not free
// objects.
void World::forEachInHierarchy(const std::function<bool(GameObject&)>& visit, bool includeInactive) const {
    // Pushed in reverse so that popping gives hierarchy order: root A with children B and C, then
    // root D, is visited as A, B, C, D.
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->dormant_ || o->pendingDestroy_) continue;
        if (!includeInactive && !o->activeInHierarchy_) continue;
        if (!visit(*o)) return;
        auto& kids = o->transform_.children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

GameObject* World::find(std::string_view nameOrPath, bool includeInactive) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        // A slash pins the search to the roots: "/Hud" is only a root of that name, "Hud" one at
        // any depth, and "Hud/Bar" a child Bar of a root Hud.
        std::string_view path = nameOrPath.front() == '/' ? nameOrPath.substr(1) : nameOrPath;
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (auto* r : roots_) {
            if (r->dormant_ || r->pendingDestroy_ || r->name() != rootName) continue;
            // An empty rest gives the root itself. An inactive match, unless wanted, sends the
            // search on to the next root of that name.
            if (Transform* t = r->transform_.find(rest)) {
                GameObject& o = t->gameObject();
                if (includeInactive || o.activeInHierarchy_) return &o;
            }
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    forEachInHierarchy(
        [&](GameObject& o) {
            if (o.name() == nameOrPath) found = &o;
            return found == nullptr;
        },
        includeInactive);
    return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachInHierarchy(
        [&](GameObject& o) {
            if (o.tag() == tag) found = &o;
            return found == nullptr;
        },
        false);
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    TagQuery* query = nullptr;
    for (auto& q : tagQueries_)
        if (q.tag == tag) query = &q;
    // The entry stays once made and is refilled in place, so later calls for the tag cost a search
    // only after a change.
    if (!query) query = &tagQueries_.emplace_back(TagQuery{std::string(tag), {}, false});
    if (!query->valid) {
        query->found.clear();
        forEachInHierarchy(
            [&](GameObject& o) {
                if (o.tag() == tag) query->found.push_back(&o);
                return true;
            },
            false);
        query->valid = true;
    }
    // A copy, so the caller can destroy or deactivate what it walks over.
    return query->found;
}

void World::forgetTagQuery(std::string_view tag) {
    for (auto& q : tagQueries_)
        if (q.valid && q.tag == tag) q.valid = false;
}

void World::forgetTagQueries() {
    for (auto& q : tagQueries_) q.valid = false;
}

// Only the subtree moved in the hierarchy order: what else carries a tag keeps its order, so the
// answers for tags nobody in the subtree carries still hold.
void World::forgetTagQueriesOf(GameObject& top) {
    if (tagQueries_.empty()) return;
    std::vector<const GameObject*> stack{&top};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        forgetTagQuery(o->tag_);
        for (const Transform* c : o->transform_.children_) stack.push_back(&c->gameObject());
    }
}

void World::tagChanged(std::string_view tag) { forgetTagQuery(tag); }
// A reorder changes the sequence inside tag answers though not their members.
void World::siblingOrderChanged(GameObject& object) { forgetTagQueriesOf(object); }

} // namespace engine
