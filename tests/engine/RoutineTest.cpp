/*
 * Steps a World by fixed frames of 1/60 s and reads a string log to check when coroutine routines
 * begin, pause, resume and stop. Host supplies the routine bodies, which append to its log on
 * either side of a co_await, and the counter that delayed calls raise. The tests start a routine
 * on the host, advance a known number of frames and compare the log or counter. The time scale is
 * set through static Time calls rather than on a World, so a test that changes it has to set it
 * back.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Host : public Behaviour {
public:
    std::vector<std::string> log;
    int calls = 0;
    void tick() { ++calls; }

    // A given kind matches one of the ifs, so a single co_await separates the two entries. The
    // frame number in each entry lets a test tell a resume in the same frame from one in a later
    // frame.
    Routine waitThenMark(WaitKind kind, double seconds) {
        log.push_back("begin@" + std::to_string(Time::frameCount()));
        if (kind == WaitKind::Scaled) co_await WaitSeconds(seconds);
        if (kind == WaitKind::Realtime) co_await WaitRealtime(seconds);
        if (kind == WaitKind::NextFrame) co_await NextFrame{};
        if (kind == WaitKind::EndOfFrame) co_await EndOfFrame{};
        if (kind == WaitKind::FixedStep) co_await NextFixedStep{};
        log.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Routine child() {
        log.push_back("child-begin");
        co_await NextFrame{};
        log.push_back("child-end");
    }
    Routine parent() {
        co_await child();
        log.push_back("parent-after-child");
    }
    Routine forever() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame{};
        }
    }
    // The stop comes from inside the running routine: the body still goes on to its next co_await,
    // and the test expects it not to be resumed from there.
    Routine stopSelfThenWait() {
        log.push_back("before");
        stopAllRoutines();
        co_await NextFrame{};
        log.push_back("after-stop");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world;
    Host* host = world.createObject("Host")->addComponent<Host>();
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    int framesUntilEnd() {
        for (int i = 1; i <= 200; ++i) {
            world.frame(kFrame);
            if (!host->log.empty() && host->log.back().rfind("end@", 0) == 0) return i;
        }
        return -1;
    }
};

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWait) {
    host->startRoutine(host->waitThenMark(WaitKind::NextFrame, 0));
    // The entry is there before any frame has run, so the first stretch of a routine runs inside
    // startRoutine.
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@0"}));
    frames(1);
    EXPECT_EQ(host->log.back(), "end@1");
}

TEST_F(RoutineTest, WaitsAtTimeScaleOneAndZero) {
    struct Case {
        WaitKind kind;
        double seconds;
        float timeScale;
        int framesExpected; // -1: never within 200 frames
    };
    // At scale 0.5 a frame adds 1/120 s of scaled time, so 0.2 s takes 24 frames. At scale 0 it
    // adds nothing, so neither scaled waits nor fixed steps come due.
    const Case cases[] = {
        {WaitKind::Scaled, 0.2, 1.0f, 12},   // 12 frames of 1/60 s make 0.2 s
        {WaitKind::Scaled, 0.0, 1.0f, 1},    // a zero wait still yields one frame
        {WaitKind::Scaled, 0.2, 0.0f, -1},   // paused: scaled time stands still
        {WaitKind::Scaled, 0.2, 0.5f, 24},
        {WaitKind::Realtime, 0.2, 0.0f, 12}, // real time goes on while paused
        {WaitKind::NextFrame, 0, 0.0f, 1},
        {WaitKind::FixedStep, 0, 1.0f, 1},   // 1/60 s carried from the warm-up frame + 1/60 s > 0.02 s
        {WaitKind::FixedStep, 0, 0.0f, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " scale " << c.timeScale);
        // A World per case keeps routines that are still waiting, as in the cases that expect -1,
        // out of the next case.
        World w;
        host = w.createObject("H")->addComponent<Host>();
        Time::setTimeScale(c.timeScale);
        // For the fixed step case this leaves 1/60 s on the clock, less than the 0.02 s step, so
        // the step falls due in the next frame, when the sum reaches 2/60 s, about 0.033 s.
        w.frame(kFrame);
        host->startRoutine(host->waitThenMark(c.kind, c.seconds));
        int n = -1;
        for (int i = 1; i <= 200 && n < 0; ++i) {
            w.frame(kFrame);
            // back() needs no check for an empty log, as startRoutine has already logged the begin
            // entry.
            if (host->log.back().rfind("end@", 0) == 0) n = i;
        }
        EXPECT_EQ(n, c.framesExpected);
        Time::setTimeScale(1.0f);
    }
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
    host->startRoutine(host->waitThenMark(WaitKind::EndOfFrame, 0));
    frames(1);
    EXPECT_EQ(host->log.back(), "end@1");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    host->startRoutine(host->parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"child-begin"}));
    frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"child-begin", "child-end", "parent-after-child"}));
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsRoutinesButDisablingTheBehaviourDoesNot) {
    auto handle = host->startRoutine(host->forever());
    frames(1);
    host->setEnabled(false);
    frames(1);
    // One tick comes from the start and one from each of the two frames.
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick"), 3) << "disabled: routines go on";
    host->setEnabled(true);
    host->gameObject().setActive(false);
    EXPECT_FALSE(host->isRoutineRunning(handle));
    host->gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "tick"), 3) << "reactivating does not restart it";
}

TEST_F(RoutineTest, StartOnInactiveObjectDoesNothing) {
    host->gameObject().setActive(false);
    EXPECT_FALSE(host->startRoutine(host->forever()).valid());
    EXPECT_TRUE(host->log.empty());
}

TEST_F(RoutineTest, StopByHandleAndStopFromInside) {
    auto handle = host->startRoutine(host->forever());
    host->stopRoutine(handle);
    frames(2);
    // The single entry was logged by startRoutine itself, before there was a handle to stop.
    EXPECT_EQ(host->log.size(), 1u);
    host->log.clear();
    host->startRoutine(host->stopSelfThenWait());
    frames(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
    host->startRoutine(host->waitThenMark(WaitKind::Realtime, 0.05));
    world.destroy(&host->gameObject());
    frames(10);
    EXPECT_EQ(world.scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilAndWaitForAnotherRoutine) {
    bool flag = false;
    struct Local {
        // The routines take what they need as parameters because a coroutine copies those into its
        // own frame. Captures of a lambda coroutine would stay in the closure object and could be
        // gone by the time the routine resumes.
        static Routine until(Host* h, bool* f) {
            co_await WaitUntil{[f] { return *f; }};
            h->log.push_back("until-done");
        }
        static Routine after(Host* h, RoutineHandle other) {
            co_await WaitRoutine{other};
            h->log.push_back("after-other");
        }
    };
    auto first = host->startRoutine(Local::until(host, &flag));
    host->startRoutine(Local::after(host, first));
    frames(3);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"until-done", "after-other"})) << "the waiter goes on in the same step";
}

TEST_F(RoutineTest, DelayedCallsRunInScaledTimeAndCancelOnDeactivate) {
    // 0.1 s is six frames: after five the clock stands at about 0.083 s.
    host->invoke(&Host::tick, 0.1);
    EXPECT_TRUE(host->isInvoking(&Host::tick));
    frames(5);
    EXPECT_EQ(host->calls, 0);
    frames(1);
    EXPECT_EQ(host->calls, 1);
    EXPECT_FALSE(host->isInvoking(&Host::tick));

    host->invokeRepeating(&Host::tick, 0.0, 0.1);
    // The calls land on frames 1, 7 and 13, which adds three to the one already counted.
    frames(13);
    EXPECT_EQ(host->calls, 4); // at 1/60 s, then 0.1, 0.2 s later
    host->cancelInvoke(&Host::tick);
    frames(12);
    EXPECT_EQ(host->calls, 4);

    host->invoke(&Host::tick, 0.05);
    host->gameObject().setActive(false);
    host->gameObject().setActive(true);
    // 0.05 s is three frames, so a call that had survived would show well within ten.
    frames(10);
    EXPECT_EQ(host->calls, 4) << "deactivating cancels delayed calls";
}

} // namespace
