/*
 * Handles the coroutine side of routines: who owns a frame, how a nested routine is entered and
 * left, and how awaited waits reach the current World's scheduler. Nested frames share one
 * RoutineEntry, whose stack has the innermost frame last, and that frame is the one resumed.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"

#include <exception>

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::error("Routine stopped by an unknown exception");
    }
    // The flag ends the whole entry, not just this frame: a waiting parent still continues to its
    // next wait, then the scheduler destroys what is left.
    if (entry) entry->stopRequested = true;
}

// A nested routine hands control back to the routine that awaited it; an outermost one just stops.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Both values are copied out first because destroy() below frees the promise holding them.
    RoutineEntry* entry = h.promise().entry;
    std::coroutine_handle<> parent = h.promise().parent;
    // The handle leaves the stack before it is destroyed, otherwise destroyFrames() could destroy
    // it a second time.
    if (entry && !entry->stack.empty() && entry->stack.back() == h) entry->stack.pop_back();
    h.destroy();
    if (parent) return parent;
    if (entry) entry->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineEntry* entry = parent.promise().entry;
    child.promise().entry = entry;
    child.promise().parent = parent;
    if (entry) entry->stack.push_back(child);
    // Returning the child starts it at once, as it was created suspended; the entry's stack now
    // owns it.
    return std::exchange(child, {});
}

namespace detail {

static RoutineEntry& entryOf(Routine::Handle h) { return *h.promise().entry; }

void beginWait(Routine::Handle h, WaitKind kind, double seconds) {
    World::current().scheduler().beginWait(entryOf(h), kind, seconds);
}

void beginConditionWait(Routine::Handle h, std::function<bool()> condition) {
    RoutineEntry& e = entryOf(h);
    World::current().scheduler().beginWait(e, WaitKind::Condition, 0.0);
    e.condition = std::move(condition);
}

void beginRoutineWait(Routine::Handle h, RoutineHandle other) {
    RoutineEntry& e = entryOf(h);
    World::current().scheduler().beginWait(e, WaitKind::Routine, 0.0);
    e.waitFor = other.id();
}

} // namespace detail
} // namespace engine
