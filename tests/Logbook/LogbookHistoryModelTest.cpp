// The outing page's history against the devserver and its fault switches, in virtual time: one
// request for the whole window, the disk copy per vessel, window and source standing in for a
// failed, empty or oversized reply, and a load replaced by a newer one or left by its page.

#include "Logbook/LogbookHistoryModel.h"

#include "Core/AtomicFile.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "LogbookServer.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kHistoryHourMs = 3'600'000;

/** An hour of the demo vessel's simulated voyage, long before the morning its logbook recorded. */
LogbookOuting historyNavigation()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    LogbookOuting outing;
    outing.navigationId = u"nav-histoire"_s;
    outing.startTs = now - 20 * kHistoryHourMs;
    outing.endTs = now - 19 * kHistoryHourMs;
    outing.day = LogbookDates::dayKey(outing.startTs);
    return outing;
}

class LogbookHistoryModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(folder).removeRecursively();
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
        TestAsync::await(store.attach(s.vessel()));
    }

    [[nodiscard]] std::unique_ptr<LogbookHistoryModel> makeModel(qint64 replyLimit = LogbookHistoryModel::kReplyLimit)
    {
        auto model = std::make_unique<LogbookHistoryModel>(
            outing, LogbookHistoryModel::Services{s.client(), store, folder + u"/logbook"_s, replyLimit});
        model->setVesselId(s.vessel());
        return model;
    }

    [[nodiscard]] QString historyPath() const { return u"/api/v1/vessels/"_s + s.vessel() + u"/history"_s; }
    [[nodiscard]] QString configPath() const { return u"/api/v1/vessels/"_s + s.vessel() + u"/position-config"_s; }

    /** The next history request breaks off before its body: the connection is lost. */
    void offline()
    {
        (void)s.server.callTestHook(u"faults"_s, {{u"path"_s, historyPath()},
                                                 {u"method"_s, u"GET"_s},
                                                 {u"count"_s, 1},
                                                 {u"cutAfterBytes"_s, 0}});
    }

    /** The store learns another position source from the server. */
    void switchSource(const QString &source)
    {
        s.fault(configPath(), u"GET"_s, 200, 1, 0, u"{\"positionSource\":\""_s + source + u"\"}"_s);
        TestAsync::await(store.load());
        ASSERT_EQ(store.positionSource(), source);
    }

    /** Loads once online, which leaves the disk copy; returns the points it showed. */
    std::vector<LogbookHistoryPoint> prime()
    {
        auto model = makeModel();
        TestAsync::await(model->loadTrace());
        EXPECT_FALSE(model->points().empty());
        return model->points();
    }

    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    const LogbookOuting outing = historyNavigation();
};

} // namespace

TEST_F(LogbookHistoryModelTest, LoadsTheWholeWindowAndKeepsItsCopyUnderItsName)
{
    auto model = makeModel();
    TestAsync::await(model->loadTrace());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->error(), std::nullopt);
    // An hour at ten seconds: the whole window in one reply, no page of it left behind.
    ASSERT_GE(model->points().size(), 300u);
    EXPECT_GE(model->points().front().ts, outing.startTs);
    EXPECT_LE(model->points().back().ts, outing.endTs);
    EXPECT_GE(model->points().back().ts, outing.endTs - 60'000);
    EXPECT_EQ(QFileInfo(model->cacheFile(u"auto"_s)).fileName(),
              u"history-"_s + s.vessel() + u'-' + QString::number(outing.startTs) + u'-' + QString::number(outing.endTs)
                  + u"-auto.json"_s);
    const auto copy = AtomicFile::read(model->cacheFile(u"auto"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(JSONDecode::decode<std::vector<LogbookHistoryPoint>>(*copy), model->points());
    // Without a trace of its own, the outing maps the loaded positions.
    EXPECT_EQ(model->trace().size(), model->points().size());
    EXPECT_FALSE(model->chartData().empty());
}

TEST_F(LogbookHistoryModelTest, WithoutAVesselNothingHappens)
{
    auto model = makeModel();
    model->setVesselId(std::nullopt);
    offline(); // would fail, were a request made
    TestAsync::await(model->loadTrace());
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_TRUE(model->points().empty());
    EXPECT_FALSE(QFileInfo::exists(model->cacheFile(u"auto"_s)));
}

namespace {

/** What goes wrong with the second visit's request, and what the page then shows. */
enum class HistoryFault { Offline, EmptyArray, ServerError, Undecodable, TooLarge };

struct FallbackCase
{
    std::string name;
    HistoryFault fault;
    /** An earlier visit left its copy. */
    bool primed;
    /** The copy left is cut short. */
    bool truncated = false;
    /** The position source at the second visit. */
    QString source = u"auto"_s;
    /** The copy's points show, with no message; else the message and no points. */
    bool showsCopy = true;
    friend void PrintTo(const FallbackCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookHistoryFallbackTest : public LogbookHistoryModelTest, public ::testing::WithParamInterface<FallbackCase>
{
};

} // namespace

TEST_P(LogbookHistoryFallbackTest, TheCopyOfTheSameNameStandsInElseTheMessage)
{
    const auto &c = GetParam();
    std::vector<LogbookHistoryPoint> primed;
    if (c.primed)
        primed = prime();
    if (c.truncated) {
        const QString file = makeModel()->cacheFile(u"auto"_s);
        const QByteArray bytes = *AtomicFile::read(file);
        ASSERT_TRUE(AtomicFile::write(file, bytes.left(bytes.size() / 2)));
    }
    if (c.source != u"auto")
        switchSource(c.source);
    qint64 limit = LogbookHistoryModel::kReplyLimit;
    switch (c.fault) {
    case HistoryFault::Offline: offline(); break;
    case HistoryFault::EmptyArray: s.fault(historyPath(), u"GET"_s, 200, 1, 0, u"[]"_s); break;
    case HistoryFault::ServerError: s.fault(historyPath(), u"GET"_s, 500); break;
    case HistoryFault::Undecodable: s.fault(historyPath(), u"GET"_s, 200, 1, 0, u"[{\"lat\":1}]"_s); break;
    case HistoryFault::TooLarge: limit = 4096; break; // the hour's reply is far larger
    }
    auto model = makeModel(limit);
    TestAsync::await(model->loadTrace());
    EXPECT_FALSE(model->loading());
    if (c.showsCopy) {
        EXPECT_EQ(model->error(), std::nullopt);
        EXPECT_EQ(model->points(), primed);
    } else {
        EXPECT_EQ(model->error(), LogbookHistoryModel::kLoadFailedText);
        EXPECT_TRUE(model->points().empty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, LogbookHistoryFallbackTest, ::testing::Values(
    FallbackCase{"OfflineWithACopy", HistoryFault::Offline, true},
    FallbackCase{"OfflineWithoutACopy", HistoryFault::Offline, false, false, u"auto"_s, false},
    FallbackCase{"EmptyArrayWithACopy", HistoryFault::EmptyArray, true},
    FallbackCase{"EmptyArrayWithoutACopy", HistoryFault::EmptyArray, false, false, u"auto"_s, false},
    FallbackCase{"ServerErrorWithACopy", HistoryFault::ServerError, true},
    FallbackCase{"UndecodableWithACopy", HistoryFault::Undecodable, true},
    FallbackCase{"AnotherSourcesCopyIsNotTaken", HistoryFault::Offline, true, false, u"shipfinder"_s, false},
    FallbackCase{"ATruncatedCopyIsNone", HistoryFault::Offline, true, true, u"auto"_s, false},
    FallbackCase{"AReplyPastTheLimitWithACopy", HistoryFault::TooLarge, true},
    FallbackCase{"AReplyPastTheLimitWithoutACopy", HistoryFault::TooLarge, false, false, u"auto"_s, false}),
    [](const auto &info) { return info.param.name; });
// clang-format on

TEST_F(LogbookHistoryModelTest, AFailedReloadKeepsThePointsShown)
{
    auto model = makeModel();
    TestAsync::await(model->loadTrace());
    const std::vector<LogbookHistoryPoint> shown = model->points();
    ASSERT_FALSE(shown.empty());
    QFile::remove(model->cacheFile(u"auto"_s));
    offline();
    TestAsync::await(model->loadTrace());
    EXPECT_EQ(model->error(), LogbookHistoryModel::kLoadFailedText);
    EXPECT_EQ(model->points(), shown);
}

TEST_F(LogbookHistoryModelTest, ALoadReplacedByANewerOneChangesNothing)
{
    // The first request is held by the server; a newer load starts and completes meanwhile.
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 5000);
    auto model = makeModel();
    int loadingChanges = 0;
    QObject::connect(model.get(), &LogbookHistoryModel::loadingChanged, [&] { ++loadingChanges; });
    const auto first = TestAsync::start<APIError>(model->loadTrace());
    s.awaitHeld(1);
    TestAsync::await(model->loadTrace());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first->done; }));
    s.release(5000);
    TestAsync::spin();
    // The replaced load neither fell back (no copy: it would have set the message) nor ended
    // the loading of the newer one: loading went on once and off once.
    EXPECT_EQ(model->error(), std::nullopt);
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->points().empty());
    EXPECT_EQ(loadingChanges, 2);
}

TEST_F(LogbookHistoryModelTest, APageThatGoesCancelsItsLoad)
{
    s.holdRequests();
    s.fault(historyPath(), u"GET"_s, 0, 1, 5000);
    auto model = makeModel();
    const QString file = model->cacheFile(u"auto"_s);
    const auto load = TestAsync::start<APIError>(model->loadTrace());
    s.awaitHeld(1);
    model.reset();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return load->done; }));
    s.release(5000);
    TestAsync::spin();
    EXPECT_FALSE(QFileInfo::exists(file)) << "the reply was never taken";
}
