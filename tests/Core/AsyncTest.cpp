#include "Core/Async.h"
#include "Core/Clock.h"

#include "Support/TestAsync.h"

#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(AsyncTest, SpawnReportsErrorsAndSwallowsCancellation)
{
    std::vector<std::string> reported;
    auto handler = [&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            reported.emplace_back(e.what());
        }
    };
    Async::spawn([]() -> QCoro::Task<> { throw std::runtime_error("boom"); co_return; }(), handler);
    Async::spawn([]() -> QCoro::Task<> { throw CancelledError(); co_return; }(), handler);
    Async::spawn([]() -> QCoro::Task<> { co_return; }(), handler);
    TestAsync::spin();
    EXPECT_EQ(reported, std::vector<std::string>{"boom"});
}

namespace {
/** A store-like owner whose loads may finish after its key changed. */
class Owner : public QObject
{
public:
    QString vesselId;
    QString adopted;
    Generation generation;
    int *adoptions = nullptr; ///< counts adopted results, outside the owner

    void setVessel(const QString &id)
    {
        vesselId = id;
        generation.bump();
    }

    QCoro::Task<> load(Clock &clock, std::chrono::milliseconds latency)
    {
        const QPointer<Owner> self(this);
        const auto ticket = generation.ticket();
        const QString vessel = vesselId;
        co_await clock.sleep(latency);
        if (!self || !generation.isCurrent(ticket))
            co_return;
        adopted = QStringLiteral("data of ") + vessel;
        if (adoptions)
            ++*adoptions;
    }
};
} // namespace

TEST(AsyncTest, LateResultOfAnOldKeyIsDropped)
{
    TestAsync::VirtualTime time;
    Owner owner;
    owner.setVessel(QStringLiteral("a"));
    Async::spawn(owner.load(time.clock(), 5s));
    owner.setVessel(QStringLiteral("b"));
    Async::spawn(owner.load(time.clock(), 1s));
    time.advance(10s);
    EXPECT_EQ(owner.adopted, QStringLiteral("data of b"));
}

TEST(AsyncTest, TaskOutlivingItsOwnerDoesNotTouchIt)
{
    TestAsync::VirtualTime time;
    int adoptions = 0;
    bool ended = false;
    auto *owner = new Owner;
    owner->adoptions = &adoptions;
    Async::spawn([](QCoro::Task<> load, bool &endedRef) -> QCoro::Task<> {
        co_await std::move(load);
        endedRef = true;
    }(owner->load(time.clock(), 1s), ended));
    delete owner;
    time.advance(2s);
    EXPECT_TRUE(ended);
    EXPECT_EQ(adoptions, 0);
    EXPECT_EQ(time.clock().pendingTimers(), 0);
}

TEST(AsyncTest, CancellingAbortsARunningReply)
{
    QTcpServer stalled; // accepts connections and never answers
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    QNetworkAccessManager network;
    QUrl url(QStringLiteral("http://127.0.0.1/"));
    url.setPort(stalled.serverPort());
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));

    CancelToken token;
    bool cancelled = false;
    Async::spawn([](QNetworkReply *r, CancelToken t, bool &cancelledRef) -> QCoro::Task<> {
        try {
            co_await Async::finished(r, t);
        } catch (const CancelledError &) {
            cancelledRef = true;
        }
    }(reply.get(), token, cancelled));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return stalled.hasPendingConnections(); }));
    token.cancel();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return cancelled; }));
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    EXPECT_TRUE(reply->isFinished());
}
