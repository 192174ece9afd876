/*
 * Tests timers, delayed dispatches, a display link and posted tasks on the main run loop under a
 * virtual clock. Each test makes a VirtualClock, which stands in for the clock's reading while it
 * lives. Advancing it runs whatever falls due on the way, in time order with ties kept in
 * insertion order, and background work due at a moment finishes before the main loop's timers of
 * that moment. Times are held as whole nanosecond ticks. So the tests check rounding at a single
 * tick, non-finite and overflowing inputs, and the order of thousands of timers after moves and
 * invalidations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/exception.h"
#include "Platform/runtime/clock.h"
#include "Platform/runtime/dispatch.h"
#include "Platform/runtime/display_link.h"
#include "Platform/runtime/run_loop.h"
#include "Platform/runtime/timer.h"
#include "Platform/testing/log_capture.h"
#include "Platform/testing/virtual_clock.h"

namespace {

using plat::RunLoop;
using plat::Timer;
namespace dispatch = plat::dispatch;

using plat::Ticks;
using namespace std::chrono_literals;

// Every test reads times relative to this start, which is the virtual clock's default first
// reading.
constexpr double LoopStart = plat::testing::VirtualClock::DefaultStart;
// The same start as a count of nanosecond ticks, for tests that compare ticks.
const Ticks StartTicks = plat::ticksFromSeconds(LoopStart);

// The clock's reading `dt` after the start, computed as the runtime computes due dates.
double loopAt(double dt) { return LoopStart + dt; }

// One firing: the work that ran and the clock's reading in seconds when it ran. The defaulted ==
// lets whole vectors of them be compared.
struct Fired {
    std::string label;
    double at;  // seconds on the clock
    friend bool operator==(const Fired&, const Fired&) = default;
};
// Lets gtest print a mismatching Fired as label@seconds.
std::ostream& operator<<(std::ostream& os, const Fired& f) { return os << f.label << "@" << f.at; }

}  // namespace

TEST(VirtualClock, DatesFollowItAndTheSystemClockComesBack) {
    {
        plat::testing::VirtualClock clock;
        EXPECT_TRUE(plat::Clock::isVirtual());
        EXPECT_EQ(plat::Date::now().seconds, LoopStart);
        clock.advance(2.5);
        EXPECT_EQ(clock.now().seconds, LoopStart + 2.5);
        clock.advance(-1);  // refused: time never runs back
        EXPECT_EQ(clock.now().seconds, LoopStart + 2.5);
        // Asking for a second virtual clock while one is active throws.
        EXPECT_THROW(plat::Clock::useVirtual(plat::Date(0)), plat::InternalInconsistencyException);
    }
    // Leaving the scope destroys the virtual clock and brings the real clock back.
    EXPECT_FALSE(plat::Clock::isVirtual());
    EXPECT_GT(plat::Date::now().seconds, LoopStart);  // the real date, later than the virtual start
}

TEST(RunLoop, TimersDelayedDispatchesAndBackgroundDelaysFireInTimeOrderThenInsertion) {
    plat::testing::VirtualClock clock;
    enum How { OneShot, MainAfter, BackgroundAfter };
    struct Case {
        const char* label;
        double delay;
        How how;
    };
    // The order of insertion matters here. It makes the ties at 0.2 s test insertion order, and
    // the pair at 0.3 s test that background work comes before main timers.
    const Case cases[] = {
        {"timer 0.3", 0.3, OneShot},        {"main 0.1", 0.1, MainAfter},     {"timer 0.2", 0.2, OneShot},
        {"bg 0.15", 0.15, BackgroundAfter}, {"main 0.2", 0.2, MainAfter},     {"timer 0.2 later", 0.2, OneShot},
        {"main 0", 0, MainAfter},           {"bg 0.3", 0.3, BackgroundAfter},
    };
    // Background deliveries record from another thread, so fired is guarded by a mutex.
    std::mutex mutex;
    std::vector<Fired> fired;
    for (const Case& c : cases) {
        auto record = [&, label = std::string(c.label)] {
            std::lock_guard lock(mutex);
            fired.push_back({label, plat::Clock::now()});
        };
        switch (c.how) {
            case OneShot:
                Timer::scheduled(c.delay, false, [record](Timer&) { record(); });
                break;
            case MainAfter:
                dispatch::after(dispatch::Queue::main(), c.delay, record);
                break;
            case BackgroundAfter:
                dispatch::after(dispatch::Queue::global(), c.delay, record);
                break;
        }
    }
    // By 0.29 s six have fired: those due at 0, 0.1 and 0.15, and the three due at 0.2.
    clock.advance(0.29);
    EXPECT_EQ(fired.size(), 6u);
    // This step reaches 0.3 s, where "bg 0.3" fires before "timer 0.3", although the timer was
    // added first.
    clock.advance(0.01);
    // Background work due at a moment finishes before the main loop's timers of that moment fire.
    const std::vector<Fired> expected = {{"main 0", LoopStart},      {"main 0.1", loopAt(0.1)}, {"bg 0.15", loopAt(0.15)},
                                         {"timer 0.2", loopAt(0.2)}, {"main 0.2", loopAt(0.2)}, {"timer 0.2 later", loopAt(0.2)},
                                         {"bg 0.3", loopAt(0.3)},    {"timer 0.3", loopAt(0.3)}};
    EXPECT_EQ(fired, expected);
    // Fired one-shot timers leave the loop.
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST(RunLoop, RepeatingTimerFiresEveryIntervalUntilItInvalidatesItself) {
    plat::testing::VirtualClock clock;
    std::vector<double> at;
    auto timer = Timer::scheduled(0.25, true, [&](Timer& t) {
        at.push_back(plat::Clock::now() - LoopStart);
        if (at.size() == 5) t.invalidate();
    });
    // Within 1 s it fires at 0.25, 0.5, 0.75 and 1.0. The fifth call falls at 1.25, so the timer
    // is still valid and due then.
    clock.advance(1.0);
    EXPECT_EQ(at, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->fireDate().seconds, LoopStart + 1.25);
    // The fifth call invalidates the timer, and nothing fires for the rest of the 5 s.
    clock.advance(5);
    EXPECT_EQ(at.size(), 5u);
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}

TEST(RunLoop, OneShotTimerIsValidDuringItsCallbackAndCanStopAnotherDueAtTheSameMoment) {
    plat::testing::VirtualClock clock;
    std::shared_ptr<Timer> second;
    bool validInside = false, secondFired = false;
    // first is added first and is due at the same moment as second, so it runs first and
    // invalidates second before second's turn.
    auto first = Timer::scheduled(0.5, false, [&](Timer& t) {
        validInside = t.isValid();
        second->invalidate();
    });
    second = Timer::scheduled(0.5, false, [&](Timer&) { secondFired = true; });
    clock.advance(1);
    EXPECT_TRUE(validInside);
    EXPECT_FALSE(secondFired);
    EXPECT_FALSE(first->isValid());
}

TEST(RunLoop, MovedFireDateAndLateAddedTimer) {
    plat::testing::VirtualClock clock;
    std::vector<Fired> fired;
    auto moved = Timer::scheduled(0.2, false, [&](Timer&) { fired.push_back({"moved", plat::Clock::now()}); });
    // Moved from 0.2 to 0.7, so it does not fire at 0.2.
    moved->setFireDate(plat::Date(LoopStart + 0.7));
    // A timer keeps the fire date it was made with, even when added later.
    auto late = Timer::create(0.3, false, [&](Timer&) { fired.push_back({"late", plat::Clock::now()}); });
    // late is not in the loop yet, so nothing fires it during this step, though it was due at 0.3.
    clock.advance(0.4);
    RunLoop::main().addTimer(late);  // already due: fires in the next turn
    // runUntilIdle runs that turn without moving the clock, so late records 0.4, the time it was
    // added.
    RunLoop::main().runUntilIdle();
    // This step reaches 1.0 s and passes 0.7, where moved fires.
    clock.advance(0.6);
    EXPECT_EQ(fired, (std::vector<Fired>{{"late", loopAt(0.4)}, {"moved", loopAt(0.7)}}));
}

TEST(DisplayLink, TicksAtSixtyHertzBetweenTimersAndPausesAndStops) {
    plat::testing::VirtualClock clock;
    std::vector<std::string> order;
    std::vector<Ticks::rep> stamps;  // nanoseconds after the start
    auto link = plat::DisplayLink::create([&](plat::DisplayLink& l, double timestamp) {
        stamps.push_back((plat::Clock::ticks() - StartTicks).count());
        order.push_back("tick");
        EXPECT_EQ(l.timestamp(), timestamp);
        EXPECT_EQ(plat::Clock::now(), timestamp);
    });
    link->addToRunLoop(RunLoop::main());
    Timer::scheduled(0.025, false, [&](Timer&) { order.push_back("timer"); });
    // Up to 0.105 s there are six frames. For example, frame 1 at 16,666,666.67 ns rounds up to
    // 16,666,667, and frame 2 at 33,333,333.33 ns rounds up to 33,333,334.
    clock.advance(0.105);
    // Frame n falls on the first nanosecond at or after n/60 s.
    EXPECT_EQ(stamps, (std::vector<Ticks::rep>{16'666'667, 33'333'334, 50'000'000, 66'666'667, 83'333'334, 100'000'000}));
    EXPECT_EQ(order[1], "timer");  // 0.025 s falls between the first and second frames
    // Six ticks plus the one timer.
    EXPECT_EQ(order.size(), 7u);

    // While the link is paused, no frames come in 0.5 s, and the clock is left at 0.605 s.
    link->setPaused(true);
    clock.advance(0.5);
    EXPECT_EQ(stamps.size(), 6u);
    link->setPaused(false);
    // This step ends near 0.6217 s. The frame in it is frame 37, at 0.61666… s, so frames stay on
    // the grid counted from the start rather than restarting at the unpause.
    clock.advance(1 / 60.0);
    ASSERT_EQ(stamps.size(), 7u);
    EXPECT_EQ(stamps.back(), 616'666'667) << "the first frame after the pause";

    // Removed from the loop, the link ticks no more, but it is not invalidated.
    link->removeFromRunLoop(RunLoop::main());
    clock.advance(0.1);
    EXPECT_EQ(stamps.size(), 7u);
    EXPECT_TRUE(link->isValid());
}

TEST(DisplayLink, InvalidatedInsideItsCallbackTicksNoMore) {
    plat::testing::VirtualClock clock;
    int ticks = 0;
    std::weak_ptr<plat::DisplayLink> weak;
    {
        auto link = plat::DisplayLink::create([&](plat::DisplayLink& l, double) {
            if (++ticks == 2) l.invalidate();
        });
        link->addToRunLoop(RunLoop::main());
        weak = link;
    }
    // The test's own pointer is gone, so only the run loop holds the link now.
    clock.advance(1);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(weak.expired());  // the run loop let go of it
}

TEST(RunLoop, RunUntilStopsWhenThePredicateHoldsOrAtTheTimeout) {
    plat::testing::VirtualClock clock;
    bool flag = false;
    Timer::scheduled(0.3, false, [&](Timer&) { flag = true; });
    // The clock moves only as far as the next due work. The timer at 0.3 sets flag, so runUntil
    // returns true there, well before the timeout.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return flag; }, 1.0));
    EXPECT_EQ(clock.now().seconds, loopAt(0.3));
    // With nothing due and a predicate that never holds, it runs the whole 0.5 s and returns
    // false.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.5));
    EXPECT_EQ(clock.now().seconds, loopAt(0.3) + 0.5);
}

TEST(RunLoop, PostedTasksRunInOrderAndObserversFollowEachTurn) {
    plat::testing::VirtualClock clock;
    std::vector<std::string> log;
    const auto id = RunLoop::main().addAfterTurnObserver([&] { log.push_back("observer"); });
    // a posts c during its own turn, so c waits for the next turn and b runs before it.
    RunLoop::main().post([&] {
        log.push_back("a");
        RunLoop::main().post([&] { log.push_back("c"); });  // next turn
    });
    RunLoop::main().post([&] { log.push_back("b"); });
    RunLoop::main().runUntilIdle();
    // The observer runs once after each of the two turns.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "observer", "c", "observer"}));
    RunLoop::main().removeAfterTurnObserver(id);
    log.clear();
    RunLoop::main().post([&] { log.push_back("d"); });
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));
    // Running posted tasks never moves the virtual clock.
    EXPECT_EQ(clock.now().seconds, LoopStart);
}

TEST(RunLoop, RunningItOffTheMainThreadIsRefused) {
    plat::testing::VirtualClock clock;
    std::atomic<int> refused{0};
    // On a global-queue thread, runUntilIdle throws instead of running the loop.
    dispatch::async(dispatch::Queue::global(), [&] {
        try {
            RunLoop::main().runUntilIdle();
        } catch (const plat::InternalInconsistencyException&) {
            ++refused;
        }
    });
    // Returns once the background task has caught the exception.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return refused == 1; }, 1));
    EXPECT_EQ(clock.now().seconds, LoopStart);  // met as soon as the pool settled: no time passed
}

TEST(VirtualClock, SteppingByTheScheduledAmountsAlwaysReachesTheDueTime) {
    // Sums of steps round differently from the single sum the timer was scheduled with.
    plat::testing::VirtualClock clock;
    int fired = 0, slept = 0;
    for (int i = 0; i < 50; ++i) {
        // Delays go from 0.2 to 0.8 s, and the clock then reaches them in that many steps of 0.1.
        auto t = Timer::scheduled(0.1 * (i % 7 + 2), false, [&](Timer&) { ++fired; });
        // A background sleep of the same length must also end, and its main-queue task must run,
        // within those same steps.
        dispatch::async(dispatch::Queue::global(dispatch::Priority::Default), [&, i] {
            dispatch::sleepFor(0.1 * (i % 7 + 2));
            dispatch::async(dispatch::Queue::main(), [&] { ++slept; });
        });
        for (int k = 0; k < i % 7 + 2; ++k) clock.advance(0.1);
        // The counts grow by one timer and one sleeper in each round.
        EXPECT_EQ(fired, i + 1) << i;
        EXPECT_EQ(slept, i + 1) << i;
    }
}

TEST(VirtualClock, WorkFiresAtItsExactTickAndNotOneBefore) {
    // 1.7e9 s + 1 ns is not a double: only whole ticks can tell it from 1.7e9 s.
    const Ticks start = plat::ticksFromSeconds(1.7e9);
    plat::testing::VirtualClock clock(plat::Date(1.7e9));
    std::vector<Ticks> fired;
    auto record = [&](Timer&) { fired.push_back(plat::Clock::ticks()); };
    // Made with no delay, then given a fire time exactly 1 ns past the start and added by hand.
    auto atOne = Timer::create(Ticks(0), false, record);
    atOne->setFireTicks(start + 1ns);
    RunLoop::main().addTimer(atOne);
    Timer::scheduled(2e-9, false, record);  // seconds meet ticks exactly: 2 ns
    Timer::scheduled(0.1, false, record);

    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fired.empty()) << "nothing is due at the start";
    clock.advance(1ns);
    EXPECT_EQ(fired, std::vector<Ticks>{start + 1ns});
    clock.advance(1ns);
    EXPECT_EQ(fired.back(), start + 2ns);
    // The clock is 2 ns past the start, so this step brings it to 99,999,999 ns.
    clock.advance(Ticks(99'999'997));
    EXPECT_EQ(fired.size(), 2u) << "one tick short of 0.1 s";
    clock.advance(1ns);
    EXPECT_EQ(fired.back(), start + 100ms);
}

TEST(VirtualClock, AnAdvanceThatIsNotFiniteIsRefusedAndAHugeOneStopsAtTheEndOfTime) {
    plat::testing::VirtualClock clock;
    int fired = 0;
    Timer::scheduled(1.0, false, [&](Timer&) { ++fired; });
    {
        plat::testing::LogCapture log;
        // Each of the three is logged and ignored.
        for (double span : {INFINITY, -INFINITY, NAN}) clock.advance(span);
        EXPECT_EQ(log.lines().size(), 3u);
    }
    EXPECT_EQ(clock.ticks(), StartTicks);
    EXPECT_EQ(fired, 0);

    // 1e300 s is past the range of ticks, so the clock stops one tick short of the largest count.
    // It passes the timer at 1 s on the way.
    clock.advance(1e300);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.ticks(), Ticks::max() - 1ns);
    clock.advance(1.0);  // the clock stays at its end
    EXPECT_EQ(clock.ticks(), Ticks::max() - 1ns);
}

TEST(RunLoop, ARepeatingTimerRefusesAFireDateThatIsNotFinite) {
    plat::testing::VirtualClock clock;
    int fired = 0;
    auto timer = Timer::scheduled(0.5, true, [&](Timer&) { ++fired; });
    plat::testing::LogCapture log;
    // Each refused date is logged, and the fire time stays as it was.
    for (double date : {-INFINITY, INFINITY, NAN}) timer->setFireDate(plat::Date(date));
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(timer->fireTicks(), StartTicks + 500ms);
    // It fires at 0.5, 1.0, 1.5 and 2.0.
    clock.advance(2.0);
    EXPECT_EQ(fired, 4) << "still on its own interval";

    // A date past the range of ticks is finite: it never comes, and the timer is not stuck on it.
    timer->setFireDate(plat::Date(1e300));
    // The clock reaches 4.0 s with no firing.
    clock.advance(2.0);
    EXPECT_EQ(fired, 4);
    // A finite date in range sets the next due time again, and the interval runs on from it.
    timer->setFireDate(plat::Date(LoopStart + 4.25));
    clock.advance(1.0);
    EXPECT_EQ(fired, 6) << "at 4.25 and 4.75 s";
}

TEST(RunLoop, ThousandsOfTimersFireInDateThenInsertionOrderAfterMovesAndInvalidations) {
    // The loop keeps them in an ordered structure; a plain sort of what should fire is the reference.
    plat::testing::VirtualClock clock;
    constexpr int Count = 3000;
    struct Expected {
        Ticks at;
        int id;
    };
    std::vector<Expected> expected;
    std::vector<int> fired;
    std::vector<std::shared_ptr<Timer>> timers;
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed, so the delays are the same on every run.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int id = 0; id < Count; ++id) {
        // 3000 timers over 1000 whole-millisecond delays give many ties.
        const Ticks delay((next() >> 8) % 1000 * 1'000'000);  // 0…999 ms, many ties
        timers.push_back(Timer::scheduled(delay, false, [&fired, id](Timer&) { fired.push_back(id); }));
        expected.push_back({StartTicks + delay, id});
    }
    // Invalidates every seventh timer: ids 0, 7, 14 and so on.
    for (int id = 0; id < Count; id += 7) timers[id]->invalidate();
    // Moves ids 3, 14, 25 and so on. Those already invalidated are skipped, such as 14, which is
    // also a multiple of 7.
    for (int id = 3; id < Count; id += 11) {
        if (!timers[id]->isValid()) continue;
        const Ticks moved = StartTicks + Ticks((next() >> 8) % 1000 * 1'000'000);
        timers[id]->setFireTicks(moved);
        expected[id].at = moved;  // keeps its insertion order among timers of the same moment
    }
    // Erased only after the moves, because the moves index expected by id, and that holds only
    // while no entry is removed.
    std::erase_if(expected, [&](const Expected& e) { return !timers[e.id]->isValid(); });
    // stable_sort keeps id order among equal times, which is the insertion order the loop must
    // keep.
    std::stable_sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) { return a.at < b.at; });
    EXPECT_EQ(RunLoop::main().timerCount(), expected.size());

    // One second passes every delay, since all are below 1 s.
    clock.advance(1.0);
    std::vector<int> ids;
    for (const auto& e : expected) ids.push_back(e.id);
    EXPECT_EQ(fired, ids);
    EXPECT_EQ(RunLoop::main().timerCount(), 0u);
}
