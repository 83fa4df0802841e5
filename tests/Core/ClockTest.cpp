/*
 * Checks that a clock on virtual time moves only when told to, and that timers and coroutine
 * sleeps follow it. VirtualTime hands out its Clock by reference; a case schedules timers or
 * spawns sleeping coroutines, moves time with advance() and then looks at what ran. A cancelled
 * token needs one more step, since the resumption it causes is posted and runs in spin(). The
 * closing cases take the clock or its time base away under waiting sleeps.
 */
#include "Core/Clock.h"
#include "Core/Async.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace std::chrono_literals;
using TestAsync::VirtualTime;

TEST(ClockTest, VirtualTimeStandsStillUntilAdvanced)
{
    VirtualTime time(1'000'000);
    Clock &clock = time.clock();
    EXPECT_EQ(clock.epochMs(), 1'000'000);
    EXPECT_EQ(clock.monotonicMs(), 0);
    // Runs the event loop without moving virtual time, so the epoch must read the same afterwards.
    TestAsync::spin();
    EXPECT_EQ(clock.epochMs(), 1'000'000);
    time.advance(1500ms);
    EXPECT_EQ(clock.epochMs(), 1'001'500);
    EXPECT_EQ(clock.monotonicMs(), 1500);
    EXPECT_EQ(clock.now().toMSecsSinceEpoch(), 1'001'500);
}

TEST(ClockTest, TimersFireInDueOrderEachAtItsInstant)
{
    VirtualTime time;
    Clock &clock = time.clock();
    std::vector<std::pair<int, qint64>> fired;
    clock.schedule(300ms, nullptr, [&] { fired.emplace_back(3, clock.monotonicMs()); });
    clock.schedule(100ms, nullptr, [&] { fired.emplace_back(1, clock.monotonicMs()); });
    // Due at the same 100 ms as the timer before it: a tie is settled by the order of scheduling.
    clock.schedule(100ms, nullptr, [&] { fired.emplace_back(2, clock.monotonicMs()); });
    time.advance(99ms);
    EXPECT_TRUE(fired.empty());
    time.advance(1s);
    const std::vector<std::pair<int, qint64>> expected{{1, 100}, {2, 100}, {3, 300}};
    EXPECT_EQ(fired, expected);
    // 99 + 1000 ms: the clock ends at the target of the advance, not at the last timer's 300.
    EXPECT_EQ(clock.monotonicMs(), 1099);
}

TEST(ClockTest, TimerScheduledByATimerRunsInTheSameAdvance)
{
    VirtualTime time;
    Clock &clock = time.clock();
    qint64 secondAt = -1;
    clock.schedule(100ms, nullptr, [&] {
        // Counted from the instant its parent was due, so it lands at 100 + 50 = 150 although the
        // advance goes on to 200.
        clock.schedule(50ms, nullptr, [&] { secondAt = clock.monotonicMs(); });
    });
    time.advance(200ms);
    EXPECT_EQ(secondAt, 150);
}

TEST(ClockTest, CancelledTimerAndDeadContextDoNotFire)
{
    VirtualTime time;
    Clock &clock = time.clock();
    int fired = 0;
    const auto id = clock.schedule(10ms, nullptr, [&] { ++fired; });
    auto *context = new QObject;
    clock.schedule(10ms, context, [&] { ++fired; });
    clock.cancel(id);
    delete context;
    time.advance(1s);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(ClockTest, AdvanceToNextTimerJumpsExactly)
{
    VirtualTime time;
    Clock &clock = time.clock();
    bool fired = false;
    clock.schedule(90s, nullptr, [&] { fired = true; });
    EXPECT_TRUE(clock.advanceToNextTimer());
    EXPECT_TRUE(fired);
    EXPECT_EQ(clock.monotonicMs(), 90'000);
    EXPECT_FALSE(clock.advanceToNextTimer());
}

namespace {
// Sleeps 3 s in total. A cancellation leaves through CancelledError, so neither the next sleep nor
// the answer is reached.
QCoro::Task<int> sleepTwiceThenAnswer(Clock &clock, CancelToken token)
{
    co_await clock.sleep(1s, token);
    co_await clock.sleep(2s, token);
    co_return 42;
}
} // namespace

TEST(ClockTest, SleepResumesOnlyWhenVirtualTimeReachesIt)
{
    VirtualTime time;
    bool done = false;
    int answer = 0;
    // Nothing is captured: the closure is a temporary that dies with this statement, while the
    // parameters live on in the coroutine's frame.
    Async::spawn([](Clock &clock, bool &doneRef, int &answerRef) -> QCoro::Task<> {
        answerRef = co_await sleepTwiceThenAnswer(clock, {});
        doneRef = true;
    }(time.clock(), done, answer));
    time.advance(2999ms);
    EXPECT_FALSE(done);
    time.advance(1ms);
    EXPECT_TRUE(done);
    EXPECT_EQ(answer, 42);
}

TEST(ClockTest, CancelledSleepThrowsAndLeavesNoTimer)
{
    VirtualTime time;
    CancelToken token;
    bool cancelled = false;
    Async::spawn([](Clock &clock, CancelToken t, bool &cancelledRef) -> QCoro::Task<> {
        try {
            co_await sleepTwiceThenAnswer(clock, t);
        } catch (const CancelledError &) {
            cancelledRef = true;
        }
    }(time.clock(), token, cancelled));
    time.advance(500ms);
    token.cancel();
    EXPECT_FALSE(cancelled) << "the resumption is posted, never run inside cancel()";
    TestAsync::spin();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(time.clock().pendingTimers(), 0);
}

TEST(ClockTest, RealTimeTimerFires)
{
    Clock clock;
    bool fired = false;
    clock.schedule(1ms, nullptr, [&] { fired = true; });
    EXPECT_TRUE(TestAsync::spinUntil([&] { return fired; }));
}

namespace {
/** Sleeps on `clock` and records how the sleep ended. */
QCoro::Task<> sleepAndRecord(Clock &clock, CancelToken token, std::shared_ptr<std::string> outcome)
{
    // The frame's own copy of `outcome` raises its use count, which lets the tests see when the
    // frame is destroyed.
    try {
        co_await clock.sleep(1h, token);
        *outcome = "woke";
    } catch (const CancelledError &) {
        *outcome = "cancelled";
    }
}
} // namespace

TEST(ClockTest, SleepsEndCancelledWhenTheClockGoes)
{
    auto clock = std::make_unique<Clock>();
    clock->useVirtualTime();
    auto waiting = std::make_shared<std::string>();
    auto cancelled = std::make_shared<std::string>();
    CancelToken token;
    Async::spawn(sleepAndRecord(*clock, {}, waiting));
    Async::spawn(sleepAndRecord(*clock, token, cancelled));
    token.cancel(); // its resumption is posted and not yet run
    // Destroying the clock ends both sleeps before reset() returns, so the two checks below need
    // no spin() first.
    clock.reset();
    EXPECT_EQ(*waiting, "cancelled");
    EXPECT_EQ(*cancelled, "cancelled");
    TestAsync::spin(); // the posted resumption finds nothing left to resume
    EXPECT_EQ(waiting.use_count(), 1) << "the coroutine frames are gone";
    EXPECT_EQ(cancelled.use_count(), 1);
}

TEST(ClockTest, SleepsEndCancelledWhenTheTimeBaseChanges)
{
    auto outcome = std::make_shared<std::string>();
    {
        // Leaving this scope ends the virtual time while 59 min 59 s of the hour are still to
        // sleep.
        VirtualTime time;
        Async::spawn(sleepAndRecord(time.clock(), {}, outcome));
        time.advance(1s);
        EXPECT_TRUE(outcome->empty());
    }
    EXPECT_EQ(*outcome, "cancelled");
    EXPECT_EQ(outcome.use_count(), 1);
}
