// The routing area's observation: an observer re-runs only for the values it read, once per
// turn of the event loop however many changes come, and never after it stopped.
#include "Routing/Store/RtObservation.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Two values of the same kind, so a test can tell a wake caused by one from a wake caused by the
// other.
struct ObservedPair
{
    RtObservable<int> read{0};
    RtObservable<int> unread{0};
};

TEST(RtObservationTest, OnlyAValueReadWakesTheObserver)
{
    ObservedPair values;
    int seen = -1;
    // get() records the read and peek() does not, so only `read` is watched although both values
    // enter the sum. The final 2 + 5 = 7 shows that the re-run still picks up the latest peeked
    // value.
    RtObserver observer([&] { seen = values.read.get() + values.unread.peek(); });
    observer.start();
    ASSERT_EQ(observer.runs(), 1);
    EXPECT_EQ(observer.watchedCount(), 1u);

    values.unread.set(5);
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 1);

    values.read.set(2);
    EXPECT_EQ(observer.runs(), 1) << "the re-run waits for the next turn";
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 2);
    EXPECT_EQ(seen, 7);
}

TEST(RtObservationTest, ManyChangesInOneTurnGiveOneReRun)
{
    ObservedPair values;
    RtObserver observer([&] { (void)values.read.get(), (void)values.unread.get(); });
    observer.start();
    for (int i = 1; i <= 10; ++i) {
        values.read.set(i);
        values.unread.set(i);
    }
    TestAsync::spin();
    // One run from start() and one for all twenty sets of the loop. The later set falls in a new
    // turn and makes the third.
    EXPECT_EQ(observer.runs(), 2);
    values.read.set(42);
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 3);
}

TEST(RtObservationTest, AnEqualAssignmentWakesNobodyButAnEditAlwaysDoes)
{
    RtObservable<QString> text{QStringLiteral("a")};
    RtObserver observer([&] { (void)text.get(); });
    observer.start();
    EXPECT_FALSE(text.set(QStringLiteral("a")));
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 1);
    // The edit leaves the text as it was, yet it wakes the observer: edit() and assign() notify
    // without comparing, where set() returns false for an equal value and stays silent.
    text.edit([](QString &) {});
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 2);
    text.assign(QStringLiteral("a"));
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 3);
}

TEST(RtObservationTest, AReRunRecordsAfreshWhatItReadThatTime)
{
    RtObservable<bool> useFirst{true};
    RtObservable<int> first{0};
    RtObservable<int> second{0};
    // The conditional evaluates one branch only, so the first run watches `useFirst` and `first`,
    // the second `useFirst` and `second`.
    RtObserver observer([&] { (void)(useFirst.get() ? first.get() : second.get()); });
    observer.start();
    useFirst.set(false);
    TestAsync::spin();
    ASSERT_EQ(observer.runs(), 2);
    first.set(1); // no longer read
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 2);
    second.set(1);
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 3);
}

TEST(RtObservationTest, NoReRunAfterStopEvenOneAlreadyQueued)
{
    RtObservable<int> value{0};
    RtObserver observer([&] { (void)value.get(); });
    observer.start();
    value.set(1);
    // The set has queued a re-run but the event loop has not turned yet, so stop() has to cancel
    // it as well as the watching.
    observer.stop();
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 1);
    value.set(2);
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 1);
    EXPECT_EQ(value.observerCount(), 0u);
}

TEST(RtObservationTest, ValuesAndObserversMayEndInEitherOrder)
{
    auto value = std::make_unique<RtObservable<int>>(0);
    {
        RtObserver observer([&] { (void)value->get(); });
        observer.start();
        EXPECT_EQ(value->observerCount(), 1u);
    }
    EXPECT_EQ(value->observerCount(), 0u);
    value->set(1); // nobody left to tell

    // The pointer is tested because the queued re-run comes after the value is gone. That run
    // reads nothing, which leaves zero watched values.
    RtObserver observer([&] {
        if (value)
            (void)value->get();
    });
    observer.start();
    value->set(2);
    value.reset(); // dies with a re-run queued
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 2);
    EXPECT_EQ(observer.watchedCount(), 0u);
}

TEST(RtObservationTest, ChangeHookRunsOnEveryNotifyingChange)
{
    RtObservable<int> value{0};
    int hooks = 0;
    value.setChangeHook([&] { ++hooks; });
    value.set(0);
    value.set(1);
    value.edit([](int &v) { ++v; });
    // set(0) equals the initial value and does not notify, so only set(1) and the edit count.
    EXPECT_EQ(hooks, 2);
}

TEST(RtObservationTest, ANestedRecorderHandsItsReadsOnToTheOuterOne)
{
    RtObservable<int> inner{0};
    RtObservable<int> outer{0};
    RtObservationRecorder recorder;
    (void)outer.get();
    {
        RtObservationRecorder nested;
        (void)inner.get();
        EXPECT_EQ(nested.reads().size(), 1u);
    }
    // One read of its own, plus the one taken over from the nested recorder, whose scope has ended
    // by now.
    EXPECT_EQ(recorder.reads().size(), 2u);
}

} // namespace
