#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Behaviour;

/// One started routine: the stack of nested coroutine frames and what the top one waits for.
struct RoutineEntry {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::weak_ptr<const void> ownerAlive;
    std::vector<std::coroutine_handle<>> stack; // outermost first
    WaitKind wait = WaitKind::None;
    double waitStart = 0.0;
    double waitSeconds = 0.0;
    int64_t waitFrame = 0;
    uint64_t waitPass = 0;
    std::function<bool()> condition;
    uint64_t waitFor = 0;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

/// Runs the routines and delayed calls of one World at the fixed points of its frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait; returns an empty handle when it ended there.
    RoutineHandle start(Behaviour& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Behaviour& owner);
    bool isRunning(RoutineHandle handle) const;
    size_t runningCount() const;

    /// Delayed call in scaled time; `repeat` > 0 calls again every `repeat` seconds.
    void invoke(Behaviour& owner, std::string key, std::function<void()> call, double delay, double repeat);
    void cancelInvoke(const Behaviour& owner, const std::string& key);
    void cancelAllInvokes(const Behaviour& owner);
    bool isInvoking(const Behaviour& owner, const std::string& key) const;

    /// The frame's routine step: timed, next-frame and condition waits, other routines, delayed calls.
    void runFrameStep();
    void runFixedStep();
    void runEndOfFrame();
    /// Ends every routine and delayed call at once (the World is going).
    void clear();

    // Called by the awaitables of the routine at the top of an entry's stack.
    void beginWait(RoutineEntry& entry, WaitKind kind, double seconds);

private:
    struct Invocation {
        Behaviour* owner;
        std::weak_ptr<const void> ownerAlive;
        std::string key;
        std::function<void()> call;
        double due;
        double repeat;
        int64_t startFrame;
        bool cancelled = false;
    };

    void resume(RoutineEntry& entry);
    bool isDue(const RoutineEntry& entry, WaitKind phase) const;
    void destroyFrames(RoutineEntry& entry);
    void sweep();
    void countWait(WaitKind kind, int delta);
    RoutineEntry* find(uint64_t id) const;

    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::unordered_map<uint64_t, RoutineEntry*> byId_;
    // Per-owner look-ups keep stopping and cancelling at one owner's own entries, so destroying a
    // scene of thousands of behaviours stays linear.
    std::unordered_map<const Behaviour*, std::vector<RoutineEntry*>> byOwner_;
    std::unordered_map<const Behaviour*, int> invocationsByOwner_;
    std::vector<Invocation> invocations_;
    int waitingEndOfFrame_ = 0; // phases with nobody waiting skip their scan
    int waitingFixedStep_ = 0;
    bool needsSweep_ = false;
    uint64_t lastId_ = 0;
    uint64_t pass_ = 1;
    int depth_ = 0;
};

} // namespace engine
