// The logbook store against the devserver with its fault switches, and its pure helpers.

#include "Logbook/LogbookStore.h"

#include "Core/JSONEncode.h"
#include "LogbookServer.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSemaphore>
#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/**
 * The UTC days of the devserver's demo track, which runs from four hours to one hour before its
 * start: one, or two when it crosses midnight.
 */
std::size_t demoTrackDays()
{
    // The track is cut at UTC midnight. At 02:00 it runs from 22:00 to 01:00 and covers two days;
    // at 05:00 it runs from 01:00 to 04:00 and covers one.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return now.addSecs(-4 * 3600).date() == now.addSecs(-3600).date() ? 1U : 2U;
}

// The base for the fault and cadence fixtures as well. The store takes the client, the preferences
// and the folder when it is built, so these stay declared before it.
class LogbookStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(folder).removeRecursively(); }

    [[nodiscard]] QString daysPath() const { return u"/api/v1/vessels/"_s + s.vessel() + u"/logbook"_s; }
    [[nodiscard]] QString navigationsPath() const { return daysPath() + u"/navigations"_s; }

    // Saves a navigation covering the last `hours` hours and returns a copy of the list's last
    // entry. The tests call it once, on an attached store without navigations, so that entry is
    // the one just saved.
    LogbookOuting navigationOn(int hours)
    {
        const QDateTime end = QDateTime::currentDateTimeUtc();
        const bool saved = TestAsync::await(
            store.saveNavigation(std::nullopt, u"Sortie "_s + QString::number(hours), end.addSecs(-3600 * hours), end));
        EXPECT_TRUE(saved);
        return store.navigations().back();
    }

    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
};

// Goes through a first run that ends with a saved file, then a second store on the same folder
// whose first request fails, which leaves the file as its only source.
TEST_F(LogbookStoreTest, AttachShowsTheCacheThenTheServersLists)
{
    TestAsync::await(store.attach(s.vessel()));
    ASSERT_EQ(store.days().size(), demoTrackDays()); // the demo track
    // Summed over the days because the track may be split in two at midnight; a day without a
    // distance counts as zero.
    double distanceNm = 0;
    for (const auto &day : store.days())
        distanceNm += day.distanceNm.value_or(0);
    EXPECT_GT(distanceNm, 10);
    EXPECT_FALSE(store.isStale());
    EXPECT_FALSE(store.isLoading());
    EXPECT_EQ(store.positionSource(), u"auto"_s);
    const auto savedAt = store.savedAt();
    ASSERT_TRUE(savedAt);
    EXPECT_TRUE(QFileInfo::exists(store.listFile(s.vessel(), 90)));

    // Another run of the program shows the file at once, stale, then the server's answer.
    LogbookStore next{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    // One 503 only: attach() has to make do with the cache, and the explicit load() afterwards
    // gets the server's answer and clears the stale mark.
    s.fault(daysPath(), u"GET"_s, 503);
    TestAsync::await(next.attach(s.vessel()));
    EXPECT_EQ(next.days(), store.days());
    EXPECT_TRUE(next.isStale());
    EXPECT_FALSE(next.loadFailed());
    // The date is that of the first store's save, read back from the file; the failed request must
    // not renew it.
    EXPECT_EQ(next.savedAt()->toMSecsSinceEpoch(), savedAt->toMSecsSinceEpoch());
    TestAsync::await(next.load());
    EXPECT_FALSE(next.isStale());
}

/**
 * Holds the thread pool's one thread until released, so that work handed to the pool meanwhile
 * (the store's cache reads) waits: the test sees the store while its read is pending.
 */
class HeldPool
{
public:
    // The pool is the global one, so its thread limit is remembered here and put back by the
    // destructor for the tests that follow.
    HeldPool() : m_pool(*QThreadPool::globalInstance()), m_threads(m_pool.maxThreadCount())
    {
        // With the limit at one, the task started next takes the only thread and blocks on the
        // semaphore, which has no permits yet. Whatever is queued after it has to wait.
        m_pool.setMaxThreadCount(1);
        m_pool.start([this] { m_gate.acquire(); });
    }
    // The order matters: release first, or waitForDone() would wait for ever on the blocked task;
    // then wait, because that task uses this object's semaphore; then restore the limit.
    ~HeldPool()
    {
        release();
        m_pool.waitForDone();
        m_pool.setMaxThreadCount(m_threads);
    }
    void release()
    {
        // Gives a single permit however often it is called, as the destructor releases again after
        // a test has already done so.
        if (!m_released)
            m_gate.release();
        m_released = true;
    }

private:
    QThreadPool &m_pool;
    const int m_threads;
    QSemaphore m_gate;
    bool m_released = false;
};

/** Writes the vessel's cached list of `count` days, each named after the vessel. */
void writeCachedDays(const LogbookStore &store, const QString &vessel, int count)
{
    std::vector<LogbookOuting> days;
    for (int i = 0; i < count; ++i) {
        LogbookOuting day;
        day.day = vessel + u'-' + QString::number(i);
        // Days start 86,400,000 ms apart and last one hour, so they are distinct and do not
        // overlap.
        day.startTs = 1'700'000'000'000 + qint64(i) * 86'400'000;
        day.endTs = day.startTs + 3'600'000;
        days.push_back(day);
    }
    const QString path = store.listFile(vessel, LogbookStore::kDefaultRangeDays);
    // The folder was removed before the test and no store has written to it yet, so it has to be
    // created first.
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(CacheFile::write(path, JSONEncode::object({{"days", days},
                                                           {"navigations", std::vector<LogbookOuting>()},
                                                           {"savedAt", 0.0}})
                                           .data()));
}

// Blocks the pool so that the moment between asking for the file and getting it lasts as long as
// the test needs.
TEST_F(LogbookStoreTest, AttachReadsTheCacheOffTheGUIThread)
{
    writeCachedDays(store, s.vessel(), 400);
    s.fault(daysPath(), u"GET"_s, 503); // the cached days stay shown
    HeldPool pool;
    // A QCoro task starts running at the call and returns at its first suspension, so the store's
    // state can be inspected here while the read is still queued.
    QCoro::Task<> attaching = store.attach(s.vessel());
    // attach went back to the event loop before reading anything: the read waits on the pool
    EXPECT_TRUE(store.isLoading());
    EXPECT_TRUE(store.days().empty());
    EXPECT_FALSE(store.savedAt());
    pool.release();
    // A task cannot be copied; it is moved into await(), which runs the event loop until it has
    // finished.
    TestAsync::await(std::move(attaching));
    EXPECT_EQ(store.days().size(), 400u);
    EXPECT_TRUE(store.isStale());
}

// Each read finishes after the store has moved on, once to another vessel and once to no vessel at
// all. The late result has to be dropped in both cases.
TEST_F(LogbookStoreTest, ACacheReadThatEndsAfterASwitchOrAResetChangesNothing)
{
    writeCachedDays(store, s.vessel(), 3);
    writeCachedDays(store, u"other-vessel"_s, 5);
    std::vector<size_t> shown;
    // Records the size of the list at every change, so a first vessel's list that flashed up for
    // an instant leaves a 3 in the record even if the final state is right.
    QObject::connect(&store, &LogbookStore::listsChanged, [&] { shown.push_back(store.days().size()); });
    {
        // Both reads are queued before either can run. The block ends the hold on the pool before
        // the results are checked.
        HeldPool pool;
        QCoro::Task<> first = store.attach(s.vessel());
        QCoro::Task<> second = store.attach(u"other-vessel"_s);
        pool.release();
        TestAsync::await(std::move(first));
        TestAsync::await(std::move(second));
    }
    ASSERT_EQ(store.days().size(), 5u);
    EXPECT_EQ(store.days().front().day, u"other-vessel-0"_s);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 3u), 0) << "the first vessel's days never showed";

    {
        HeldPool pool;
        QCoro::Task<> attaching = store.attach(s.vessel());
        // The reset comes while the read is pending; the list must stay empty when the read ends,
        // and loading must be over.
        store.reset();
        pool.release();
        TestAsync::await(std::move(attaching));
    }
    EXPECT_TRUE(store.days().empty());
    EXPECT_FALSE(store.isLoading());
    EXPECT_FALSE(store.savedAt());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 3u), 0);
}

// One way for the days request to fail, with the name used as the test's suffix and in failure
// messages.
struct StoreFaultCase
{
    std::string name;
    int status; // 0: the days request times out
    friend void PrintTo(const StoreFaultCase &c, std::ostream *os) { *os << c.name; }
};

// Adds the parameter to the existing fixture through WithParamInterface, which keeps the server,
// store and folder set up as in the other tests.
class LogbookStoreFaultTest : public LogbookStoreTest, public ::testing::WithParamInterface<StoreFaultCase>
{
};

// The list is loaded properly first, then one reload fails. The result must be the same for every
// kind of failure: same days, same date, marked stale, but not a failed load, since there is
// something to show.
TEST_P(LogbookStoreFaultTest, AFailedLoadKeepsWhatIsShown)
{
    TestAsync::await(store.attach(s.vessel()));
    const auto shown = store.days();
    const auto savedAt = store.savedAt();
    if (GetParam().status) {
        s.fault(daysPath(), u"GET"_s, GetParam().status);
        TestAsync::await(store.load());
    } else {
        s.holdRequests();
        // The server holds the answer for 60 s of its own clock while the client's clock moves 30
        // s below, so the client gives up first.
        s.fault(daysPath(), u"GET"_s, 0, 1, 60'000);
        // Started and not awaited: the test itself has to move the clock while the request is
        // under way.
        auto loading = TestAsync::start<APIError>(store.load());
        s.awaitHeld(1);
        s.time.advance(30s);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return loading->done; }));
        // Lets the server finish the request it still holds, after the client has stopped waiting
        // for it.
        s.release(60'000);
    }
    EXPECT_EQ(store.days(), shown);
    EXPECT_TRUE(store.isStale());
    EXPECT_FALSE(store.loadFailed());
    EXPECT_EQ(store.savedAt(), savedAt);
    EXPECT_FALSE(store.isLoading());
}

INSTANTIATE_TEST_SUITE_P(Faults, LogbookStoreFaultTest,
                         ::testing::Values(StoreFaultCase{"ServerError", 500}, StoreFaultCase{"Unauthorized", 401},
                                           StoreFaultCase{"Conflict", 409}, StoreFaultCase{"Unprocessable", 422},
                                           StoreFaultCase{"Timeout", 0}),
                         [](const auto &info) { return info.param.name; });

// The counterpart of the previous test: with neither a cache nor an answer, the same 500 counts as
// a failed load and there is no saved date.
TEST_F(LogbookStoreTest, NothingToShowAndNoAnswerIsAFailedLoad)
{
    s.fault(daysPath(), u"GET"_s, 500);
    TestAsync::await(store.attach(s.vessel()));
    EXPECT_TRUE(store.days().empty());
    EXPECT_TRUE(store.loadFailed());
    EXPECT_TRUE(store.isStale());
    EXPECT_FALSE(store.savedAt());
}

TEST_F(LogbookStoreTest, FailedNavigationsKeepTheirListWhileTheDaysAreNew)
{
    TestAsync::await(store.attach(s.vessel()));
    const LogbookOuting kept = navigationOn(2);
    // The save itself is a POST and goes through; it is the reading of the navigations afterwards
    // that fails. The new navigation therefore exists on the server while the store keeps its
    // earlier list of one.
    s.fault(navigationsPath(), u"GET"_s, 500);
    (void)TestAsync::await(store.saveNavigation(std::nullopt, u"Non vue"_s,
                                                 QDateTime::currentDateTimeUtc().addSecs(-600),
                                                 QDateTime::currentDateTimeUtc()));
    ASSERT_EQ(store.navigations().size(), 1U);
    EXPECT_EQ(store.navigations()[0].id(), kept.id());
    // The days were refreshed, and that alone decides: a failed navigations request does not mark
    // the lists as stale.
    EXPECT_FALSE(store.isStale());
}

// The first load is held and the second overtakes it, so the answers arrive in the opposite order
// to the requests.
TEST_F(LogbookStoreTest, OnlyTheLatestOfTwoLoadsApplies)
{
    TestAsync::await(store.attach(s.vessel()));
    s.holdRequests();
    // Answers with an empty list, unlike the real one, so the final size shows which of the two
    // loads was applied.
    s.fault(daysPath(), u"GET"_s, 200, 1, 1000, u"[]"_s);
    auto first = TestAsync::start<APIError>(store.load());
    s.awaitHeld(1);
    TestAsync::await(store.load());
    // The newer load alone ends the loading state, although the older request is still held by the
    // server.
    EXPECT_FALSE(store.isLoading());
    s.release(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first->done; }));
    EXPECT_EQ(store.days().size(), demoTrackDays()); // the earlier, empty answer came last and was dropped
}

TEST_F(LogbookStoreTest, ALoadInFlightAtSignOutLeavesTheListsEmpty)
{
    TestAsync::await(store.attach(s.vessel()));
    s.holdRequests();
    s.fault(daysPath(), u"GET"_s, 0, 1, 1000);
    auto loading = TestAsync::start<APIError>(store.load());
    s.awaitHeld(1);
    store.tracePictures().keep({u"day"_s}, QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
    // Called while the request is held; its answer arrives after release() and must not fill the
    // lists of an account that has left.
    store.reset();
    EXPECT_EQ(store.tracePictures().size(), 0u) << "the account's thumbnails go with it";
    s.release(1000);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loading->done; }));
    EXPECT_TRUE(store.days().empty());
    EXPECT_TRUE(store.navigations().empty());
    EXPECT_FALSE(store.savedAt());
    EXPECT_FALSE(store.isLoading());
    EXPECT_FALSE(store.vesselId());
}

// One sequence of saves on the same store, where the counts checked later include what was saved
// earlier.
TEST_F(LogbookStoreTest, SavingChecksNameAndPeriodThenSwitchesToNavigations)
{
    TestAsync::await(store.attach(s.vessel()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A name of spaces is empty once trimmed, and below a period whose start equals its end has no
    // length; both are refused.
    EXPECT_FALSE(TestAsync::await(store.saveNavigation(std::nullopt, u"   "_s, now.addSecs(-60), now)));
    EXPECT_EQ(store.error(), LogbookStore::kInvalidNavigationText);
    EXPECT_FALSE(TestAsync::await(store.saveNavigation(std::nullopt, u"Nom"_s, now, now)));

    // 104 characters: trimming removes the two spaces at each end and leaves 100, and the cut
    // leaves 80. Counting the spaces before the cut would give a shorter name.
    const QString longName = u"  "_s + QString(100, u'é') + u"  "_s;
    EXPECT_TRUE(TestAsync::await(store.saveNavigation(std::nullopt, longName, now.addSecs(-3600), now)));
    EXPECT_FALSE(store.error());
    EXPECT_EQ(store.mode(), LogbookMode::navigations);
    ASSERT_EQ(store.outings().size(), 1U);
    EXPECT_EQ(store.outings()[0].name, QString(80, u'é'));

    // Editing a day creates a navigation; editing a navigation changes it.
    EXPECT_TRUE(TestAsync::await(store.saveNavigation(store.days().at(0), u"Du jour"_s, now.addSecs(-60), now)));
    EXPECT_EQ(store.navigations().size(), 2U);
    EXPECT_TRUE(TestAsync::await(store.saveNavigation(store.navigations()[0], u"Renommée"_s, now.addSecs(-7200), now)));
    EXPECT_EQ(store.navigations().size(), 2U);

    s.fault(navigationsPath(), u"POST"_s, 500);
    EXPECT_FALSE(TestAsync::await(store.saveNavigation(std::nullopt, u"Échec"_s, now.addSecs(-60), now)));
    EXPECT_EQ(store.error(), LogbookStore::kSaveFailedText);
}

// Three attempts: on a day, which is ignored; on a navigation with a refusal, which keeps it and
// sets the error; and once more, which removes it and clears the error.
TEST_F(LogbookStoreTest, DeletingRemovesTheNavigationOrSaysItFailed)
{
    TestAsync::await(store.attach(s.vessel()));
    const LogbookOuting navigation = navigationOn(3);
    TestAsync::await(store.deleteNavigation(store.days().at(0))); // a day: nothing happens
    EXPECT_EQ(store.navigations().size(), 1U);

    // A deletion goes to the navigation's own path, so the fault has to name its id; one on the
    // collection's path would not match.
    s.fault(navigationsPath() + u'/' + *navigation.navigationId, u"DELETE"_s, 500);
    TestAsync::await(store.deleteNavigation(navigation));
    EXPECT_EQ(store.error(), LogbookStore::kDeleteFailedText);
    EXPECT_EQ(store.navigations().size(), 1U);

    TestAsync::await(store.deleteNavigation(navigation));
    EXPECT_FALSE(store.error());
    EXPECT_TRUE(store.navigations().empty());
}

TEST_F(LogbookStoreTest, ChangingTheRangeLoadsItsOwnFile)
{
    TestAsync::await(store.attach(s.vessel()));
    store.setRangeDays(365);
    // The change of range starts the load by itself and gives nothing to await, so the test
    // watches for its two effects: the file for 365 days and the end of loading.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return QFileInfo::exists(store.listFile(s.vessel(), 365)) && !store.isLoading(); }));
    EXPECT_EQ(store.days().size(), demoTrackDays());
}

struct CadenceCase
{
    std::string name;
    // No value means that the setting is absent, which is a different case from one stored with an
    // unusable type.
    std::optional<JSONValue> stored;
    int cadence;
    friend void PrintTo(const CadenceCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookCadenceTest : public LogbookStoreTest, public ::testing::WithParamInterface<CadenceCase>
{
};

TEST_P(LogbookCadenceTest, ReadsAnAllowedNumber)
{
    PreferencesStore::Settings settings;
    if (GetParam().stored)
        settings.insert_or_assign(LogbookStore::kCadenceKey, *GetParam().stored);
    preferences.setSettings(settings);
    EXPECT_EQ(store.cadence(), GetParam().cadence);
}

// 24.5 is cut to the allowed 24, whereas 5 is a number outside the allowed ones and gives the
// default of 6. Text is not converted, even when it reads as a number, and 1e300 is beyond any
// integer type.
INSTANTIATE_TEST_SUITE_P(Values, LogbookCadenceTest,
                         ::testing::Values(CadenceCase{"Twelve", JSONValue(12), 12},
                                           CadenceCase{"TruncatedToAllowed", JSONValue(24.5), 24},
                                           CadenceCase{"NotAllowed", JSONValue(5), 6},
                                           CadenceCase{"TruncatedToNotAllowed", JSONValue(6.9), 6},
                                           CadenceCase{"Text", JSONValue(u"12"_s), 6},
                                           CadenceCase{"Huge", JSONValue(1e300), 6},
                                           CadenceCase{"Missing", std::nullopt, 6}),
                         [](const auto &info) { return info.param.name; });

// A refused value leaves no trace in the settings, so the default keeps applying; an accepted one
// is readable at once, even though it is still waiting to be sent.
TEST_F(LogbookStoreTest, SetCadenceStoresOnlyAllowedValues)
{
    store.setCadence(3);
    EXPECT_FALSE(preferences.settings().contains(LogbookStore::kCadenceKey));
    store.setCadence(12);
    EXPECT_EQ(store.cadence(), 12);
    EXPECT_TRUE(preferences.hasPendingChanges());
}

// An outing of exactly one hour, which keeps the expected totals of hours easy to work out.
LogbookOuting summaryOuting(QString day, qint64 start, std::optional<double> maxSog, std::optional<double> distance)
{
    LogbookOuting outing;
    outing.day = std::move(day);
    outing.startTs = start;
    outing.endTs = start + 3'600'000;
    outing.maxSog = maxSog;
    outing.distanceNm = distance;
    return outing;
}

TEST(LogbookSummaryTest, TotalsAndTheFirstRecordHolder)
{
    EXPECT_FALSE(LogbookSummary::of({}));
    // Without any speed the best is 0 and the first outing holds the record. Two outings of one
    // hour give two hours, and the missing distance adds nothing to 3.5.
    const auto none = LogbookSummary::of({summaryOuting(u"a"_s, 0, std::nullopt, std::nullopt),
                                          summaryOuting(u"b"_s, 0, std::nullopt, 3.5)});
    EXPECT_EQ(none->bestSog, 0);
    EXPECT_EQ(none->bestId, u"day:a"_s);
    EXPECT_EQ(none->distanceNm, 3.5);
    EXPECT_EQ(none->hours, u"2 h"_s);
    // Two outings share the top speed of 7 and the earlier one keeps the record. The distance that
    // is not a number is left out, so the sum is 1 + 1 = 2 and not NaN.
    const auto tie = LogbookSummary::of({summaryOuting(u"a"_s, 0, 5, std::nan("")), summaryOuting(u"b"_s, 0, 7, 1),
                                         summaryOuting(u"c"_s, 0, 7, 1)});
    EXPECT_EQ(tie->bestId, u"day:b"_s);
    EXPECT_EQ(tie->distanceNm, 2);
    EXPECT_EQ(tie->count, 3);
}

TEST(LogbookMonthGroupTest, GroupsConsecutiveMonthsOnly)
{
    // Noon on the tenth, in local time, is far from both ends of the month, so the time zone of
    // the machine cannot move it into another one.
    const qint64 january = QDateTime(QDate(2025, 1, 10), QTime(12, 0)).toMSecsSinceEpoch();
    const qint64 february = QDateTime(QDate(2025, 2, 10), QTime(12, 0)).toMSecsSinceEpoch();
    // January, February, January gives three groups: a month that comes back after another opens a
    // new group instead of joining the first.
    const auto groups = LogbookMonthGroup::group({summaryOuting(u"a"_s, january, 1, 2), summaryOuting(u"b"_s, february, 1, 3),
                                                  summaryOuting(u"c"_s, january, 1, std::nullopt)});
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(groups[0].key, u"2025-01"_s);
    EXPECT_EQ(groups[2].key, u"2025-01"_s);
    EXPECT_EQ(groups[1].distanceNm(), 3);
    EXPECT_EQ(groups[2].distanceNm(), 0);
    EXPECT_TRUE(LogbookMonthGroup::group({}).empty());
}

struct CacheNameCase
{
    std::string name;
    QString in;
    QString out;
    friend void PrintTo(const CacheNameCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookCacheNameTest : public ::testing::TestWithParam<CacheNameCase>
{
};

TEST_P(LogbookCacheNameTest, StaysInItsFolder)
{
    EXPECT_EQ(LogbookCache::url(u"/f"_s, GetParam().in), u"/f/"_s + GetParam().out);
}

// Slashes and spaces become underscores while accented letters stay. Dots are kept in an ordinary
// name, but a name that would mean the parent folder has them replaced, and an empty one still
// yields a usable file name.
INSTANTIATE_TEST_SUITE_P(Names, LogbookCacheNameTest,
                         ::testing::Values(CacheNameCase{"Plain", u"list-v1-90.json"_s, u"list-v1-90.json"_s},
                                           CacheNameCase{"SlashAndSpace", u"a/b c"_s, u"a_b_c"_s},
                                           CacheNameCase{"Accents", u"Noroît"_s, u"Noroît"_s},
                                           CacheNameCase{"Parent", u".."_s, u"__"_s},
                                           CacheNameCase{"Empty", QString(), u"_"_s}),
                         [](const auto &info) { return info.param.name; });

TEST_F(LogbookStoreTest, VesselIdsInCacheFileNamesDoNotCollide)
{
    // Replacing characters alone would turn both ids into a_b, and two vessels would then share
    // one file; the names have to differ in spite of that.
    EXPECT_NE(store.listFile(u"a/b"_s, 90), store.listFile(u"a b"_s, 90));
    // Compares only the folders: an id full of parent steps must still give a file directly inside
    // the logbook folder.
    EXPECT_EQ(QFileInfo(store.listFile(u"../../x"_s, 90)).absolutePath(), QFileInfo(folder + u"/logbook/x"_s).absolutePath());
}

} // namespace
