#include "Core/PoolWork.h"

#include "Support/TestAsync.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

/** A failure of the work's own type, to see that the awaiting side gets that type back. */
struct PoolWorkFault : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

TEST(PoolWorkTest, RunsOnAPoolThreadAndEndsWithItsValueOnTheAwaitingOne)
{
    QThreadPool pool;
    QThread *const main = QThread::currentThread();
    QThread *worker = nullptr;
    const int value = TestAsync::await(PoolWork::run(
        [&worker] {
            worker = QThread::currentThread();
            return 42;
        },
        &pool));
    EXPECT_EQ(value, 42);
    EXPECT_NE(worker, nullptr);
    EXPECT_NE(worker, main);
    EXPECT_EQ(QThread::currentThread(), main);
}

TEST(PoolWorkTest, ThrowsTheWorksExceptionWhereItIsAwaited)
{
    const PoolWorkFault fault = TestAsync::awaitFailure<PoolWorkFault>(
        PoolWork::run([]() -> QString { throw PoolWorkFault("disque plein"); }));
    EXPECT_STREQ(fault.what(), "disque plein");

    // work that gives nothing back fails the same way, and ends quietly when it succeeds
    bool ran = false;
    TestAsync::await(PoolWork::run([&ran] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_THROW(TestAsync::await(PoolWork::run([] { throw PoolWorkFault("illisible"); })), PoolWorkFault);
}
