/*
 * Drives routines and delayed calls through three passes: frame step, fixed step and end of frame.
 * A resumed routine runs until it registers its next wait through beginWait(), and a later pass
 * resumes it once isDue() accepts that wait for its phase. Ended routines and cancelled calls are
 * only marked; sweep() removes them when no routine is on the call stack, so entry pointers in the
 * maps and in running loops stay valid until then.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
// Tolerance on timed waits: frame times summed in floating point land a hair short of round values.
constexpr double kTimeEpsilon = 1e-5;
} // namespace

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = ++lastId_;
    entry->owner = &owner;
    entry->ownerAlive = owner.lifetimeToken();
    Routine::Handle h = routine.release();
    // The promise keeps a raw pointer to the entry, which holds because each entry has its own
    // allocation and does not move when entries_ grows.
    h.promise().entry = entry.get();
    entry->stack.push_back(h);
    RoutineEntry& e = *entry;
    byId_[e.id] = &e;
    byOwner_[&owner].push_back(&e);
    entries_.push_back(std::move(entry));
    // The entry is fully registered before its first run, since the routine may stop itself or
    // start others right away.
    resume(e);
    if (e.finished) return {};
    return RoutineHandle(e.id);
}

void RoutineScheduler::resume(RoutineEntry& e) {
    if (e.stack.empty() || e.finished) return;
    // The old wait leaves the counters before the routine runs, because the routine may register a
    // new one during resume().
    countWait(e.wait, -1);
    e.wait = WaitKind::None;
    e.condition = nullptr;
    e.running = true;
    ++depth_;
    e.stack.back().resume();
    --depth_;
    e.running = false;
    // A stop asked for while the routine ran is carried out here, now that its frames are
    // suspended and can be destroyed.
    if (e.stopRequested && !e.finished) destroyFrames(e);
    if (e.finished) {
        countWait(e.wait, -1);
        e.wait = WaitKind::None;
        needsSweep_ = true;
    }
}

// Only these two phases are counted, as their passes skip the scan when nobody waits; the frame
// step scans regardless.
void RoutineScheduler::countWait(WaitKind kind, int delta) {
    if (kind == WaitKind::EndOfFrame) waitingEndOfFrame_ += delta;
    if (kind == WaitKind::FixedStep) waitingFixedStep_ += delta;
}

void RoutineScheduler::beginWait(RoutineEntry& e, WaitKind kind, double seconds) {
    countWait(e.wait, -1);
    e.wait = kind;
    countWait(kind, +1);
    e.waitSeconds = seconds;
    e.waitStart = kind == WaitKind::Realtime ? Time::unscaledTime() : Time::time();
    e.waitFrame = Time::frameCount();
    // Remembering the pass stops a routine that awaits EndOfFrame again from being resumed twice
    // in the same pass.
    e.waitPass = pass_;
}

// Frames go from the innermost out, so each frame's locals die before those of its caller.
void RoutineScheduler::destroyFrames(RoutineEntry& e) {
    if (e.running) {
        e.stopRequested = true; // stopped from inside itself: ends at its next wait
        return;
    }
    // The stack is taken out and the entry marked finished before any frame dies, so a local's
    // destructor that stops this routine again finds nothing left to destroy.
    auto stack = std::move(e.stack);
    e.stack.clear();
    e.finished = true;
    countWait(e.wait, -1);
    e.wait = WaitKind::None;
    needsSweep_ = true;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) it->destroy();
}

// Ids start at 1, so the 0 of an empty handle finds nothing.
RoutineEntry* RoutineScheduler::find(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (RoutineEntry* e = find(handle.id())) destroyFrames(*e);
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    auto it = byOwner_.find(&owner);
    if (it == byOwner_.end()) return;
    auto owned = it->second; // a frame's destructor may start or stop routines
    for (RoutineEntry* e : owned)
        if (!e->finished) destroyFrames(*e);
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    RoutineEntry* e = find(handle.id());
    // A routine that was stopped from inside itself already reads as not running, though its
    // frames live until its next wait.
    return e && !e->finished && !e->stopRequested;
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->finished; }));
}

bool RoutineScheduler::isDue(const RoutineEntry& e, WaitKind phase) const {
    if (e.finished || e.running || e.waitPass == pass_) return false; // never in the pass that began it
    switch (e.wait) {
    case WaitKind::Scaled:
        // The frame check makes even a wait of 0 seconds last until the next frame. With the
        // tolerance, a 0.1 second wait is due after 0.099995 seconds, since 0.100005 >= 0.1.
        return phase == WaitKind::NextFrame && Time::frameCount() > e.waitFrame &&
               Time::time() - e.waitStart + kTimeEpsilon >= e.waitSeconds;
    case WaitKind::Realtime:
        return phase == WaitKind::NextFrame && Time::frameCount() > e.waitFrame &&
               Time::unscaledTime() - e.waitStart + kTimeEpsilon >= e.waitSeconds;
    case WaitKind::NextFrame: return phase == WaitKind::NextFrame && Time::frameCount() > e.waitFrame;
    case WaitKind::Condition:
        return phase == WaitKind::NextFrame && Time::frameCount() > e.waitFrame && e.condition && e.condition();
    case WaitKind::Routine: {
        if (phase != WaitKind::NextFrame) return false;
        RoutineEntry* other = find(e.waitFor);
        // An id no longer in the map belongs to a routine that ended and was swept, so the wait is
        // over.
        return !other || other->finished;
    }
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
    case WaitKind::FixedStep: return phase == WaitKind::FixedStep;
    case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::runFrameStep() {
    ++pass_;
    // The count is taken up front: routines started during this pass have already run to their
    // first wait and are left for a later one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        // The token expires with the owner, so a routine whose Behaviour is gone is ended rather
        // than resumed.
        if (e.ownerAlive.expired()) {
            destroyFrames(e);
            continue;
        }
        if (isDue(e, WaitKind::NextFrame)) resume(e);
    }

    const int64_t frame = Time::frameCount();
    const size_t calls = invocations_.size();
    for (size_t i = 0; i < calls; ++i) {
        Invocation& inv = invocations_[i];
        if (inv.cancelled || inv.ownerAlive.expired()) {
            inv.cancelled = true;
            needsSweep_ = true;
            continue;
        }
        if (frame <= inv.startFrame || Time::time() + kTimeEpsilon < inv.due) continue;
        auto call = inv.call; // the vector may grow during the call
        if (inv.repeat > 0.0) {
            // The next due time builds on the last one, not on the current time, so repeats do not
            // drift. At most one call is made per frame: due 1.0, repeat 0.1 and time 1.35 give
            // one call now and due 1.1, which the next frame catches up on.
            inv.due += inv.repeat;
        } else {
            // A single call is marked done before it runs, so isInvoking() is already false inside
            // it and it may schedule the same key again.
            inv.cancelled = true;
            needsSweep_ = true;
        }
        call();
    }
    sweep();
}

void RoutineScheduler::runFixedStep() {
    if (waitingFixedStep_ <= 0) return;
    ++pass_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i)
        if (isDue(*entries_[i], WaitKind::FixedStep)) resume(*entries_[i]);
}

void RoutineScheduler::runEndOfFrame() {
    if (waitingEndOfFrame_ <= 0) {
        // Routines may have ended since the last sweep, in a fixed step for instance, so they are
        // collected even when nobody waits here.
        sweep();
        return;
    }
    ++pass_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i)
        if (isDue(*entries_[i], WaitKind::EndOfFrame)) resume(*entries_[i]);
    sweep();
}

void RoutineScheduler::sweep() {
    // While a routine is being resumed its entry is still in use; needsSweep_ stays set and a
    // later call does the work.
    if (depth_ > 0 || !needsSweep_) return;
    needsSweep_ = false;
    // Both maps drop their raw pointers before entries_ frees the objects they point to.
    for (auto it = byOwner_.begin(); it != byOwner_.end();) {
        std::erase_if(it->second, [](const RoutineEntry* e) { return e->finished; });
        it = it->second.empty() ? byOwner_.erase(it) : std::next(it);
    }
    for (const auto& e : entries_)
        if (e->finished) byId_.erase(e->id);
    std::erase_if(entries_, [](const auto& e) { return e->finished; });
    // The per-owner count falls here rather than on cancelling. Each cancelled call is erased just
    // below, so it is counted off once.
    for (const auto& inv : invocations_)
        if (inv.cancelled && --invocationsByOwner_[inv.owner] <= 0) invocationsByOwner_.erase(inv.owner);
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

void RoutineScheduler::invoke(Behaviour& owner, std::string key, std::function<void()> call, double delay,
                              double repeat) {
    // A negative delay counts as 0, and the recorded frame keeps the call from running before the
    // next frame.
    invocations_.push_back(Invocation{&owner, owner.lifetimeToken(), std::move(key), std::move(call),
                                      Time::time() + std::max(0.0, delay), repeat, Time::frameCount()});
    ++invocationsByOwner_[&owner];
}

void RoutineScheduler::cancelInvoke(const Behaviour& owner, const std::string& key) {
    if (!invocationsByOwner_.count(&owner)) return;
    for (auto& inv : invocations_)
        if (inv.owner == &owner && inv.key == key && !inv.cancelled) {
            inv.cancelled = true;
            needsSweep_ = true;
        }
}

void RoutineScheduler::cancelAllInvokes(const Behaviour& owner) {
    if (!invocationsByOwner_.count(&owner)) return;
    for (auto& inv : invocations_)
        if (inv.owner == &owner && !inv.cancelled) {
            inv.cancelled = true;
            needsSweep_ = true;
        }
}

bool RoutineScheduler::isInvoking(const Behaviour& owner, const std::string& key) const {
    for (const auto& inv : invocations_)
        if (!inv.cancelled && inv.owner == &owner && inv.key == key) return true;
    return false;
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) {
        // Clearing the flag makes destroyFrames() destroy the frames now instead of deferring the
        // stop.
        e->running = false;
        destroyFrames(*e);
    }
    entries_.clear();
    byId_.clear();
    byOwner_.clear();
    invocations_.clear();
    invocationsByOwner_.clear();
    waitingEndOfFrame_ = waitingFixedStep_ = 0;
}

} // namespace engine
