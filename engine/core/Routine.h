#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct RoutineEntry;

/// A resumable routine: a C++20 coroutine returning Routine, started on a Behaviour with
/// startRoutine(). It awaits WaitSeconds, WaitRealtime, NextFrame, EndOfFrame, NextFixedStep,
/// WaitUntil/WaitWhile, another Routine (run nested, to its end) or WaitRoutine (a started one).
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> parent; // set while running nested inside another routine
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    /// Takes the coroutine out (the scheduler owns it from then on).
    Handle release() { return std::exchange(handle_, {}); }

    /// Awaiting a Routine runs it nested: the awaiting routine goes on when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{release()}; }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Names a started routine so it can be stopped or awaited; reads as not running once it ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    bool valid() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint64_t id_ = 0;
};

enum class WaitKind { None, Scaled, Realtime, NextFrame, EndOfFrame, FixedStep, Condition, Routine };

namespace detail {
void beginWait(Routine::Handle h, WaitKind kind, double seconds = 0.0);
void beginConditionWait(Routine::Handle h, std::function<bool()> condition);
void beginRoutineWait(Routine::Handle h, RoutineHandle other);

template <WaitKind Kind> struct SimpleWait {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { beginWait(h, Kind, seconds); }
    void await_resume() const noexcept {}
};
} // namespace detail

/// Waits `seconds` of scaled game time (frozen while the time scale is 0).
struct WaitSeconds : detail::SimpleWait<WaitKind::Scaled> {
    explicit WaitSeconds(double s) { seconds = s; }
};
/// Waits `seconds` of real time, whatever the time scale.
struct WaitRealtime : detail::SimpleWait<WaitKind::Realtime> {
    explicit WaitRealtime(double s) { seconds = s; }
};
/// Resumes at the next frame's routine step.
struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
/// Resumes after this frame has been rendered.
struct EndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};
/// Resumes after the next fixed (physics) step.
struct NextFixedStep : detail::SimpleWait<WaitKind::FixedStep> {};

/// Resumes at the first frame's routine step where `condition()` holds.
/// GCC 12 destroys a lambda twice when it is a temporary inside `co_await` and captures something with
/// a destructor (a shared_ptr, a string): capture plain pointers, or await a named local instead.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::beginConditionWait(h, std::move(condition)); }
    void await_resume() const noexcept {}
};
/// Resumes at the first frame's routine step where `condition()` no longer holds.
struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        detail::beginConditionWait(h, [c = std::move(condition)] { return !c(); });
    }
    void await_resume() const noexcept {}
};
/// Resumes once another started routine has ended or been stopped.
struct WaitRoutine {
    RoutineHandle other;
    bool await_ready() const noexcept { return !other.valid(); }
    void await_suspend(Routine::Handle h) const { detail::beginRoutineWait(h, other); }
    void await_resume() const noexcept {}
};

} // namespace engine
