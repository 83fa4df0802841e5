#include "TestAsync.h"

#include <QtCore/QThread>

bool TestAsync::spinUntil(const std::function<bool()> &done, std::chrono::milliseconds guard)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > guard.count())
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

void TestAsync::spin()
{
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void TestAsync::await(QCoro::Task<> task, std::chrono::milliseconds guard)
{
    await([](QCoro::Task<> inner) -> QCoro::Task<bool> {
        co_await std::move(inner);
        co_return true;
    }(std::move(task)), guard);
}

TestAsync::VirtualTime::VirtualTime(qint64 startEpochMs)
{
    Clock::shared().useVirtualTime(startEpochMs);
}

TestAsync::VirtualTime::~VirtualTime()
{
    Clock::shared().useRealTime();
}
