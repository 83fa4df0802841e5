/*
 * Starts a devserver for one test, points the program at it and signs a client in, then lets the
 * test disturb the traffic. Faults and clock changes go to the server as calls of its test hook,
 * while ordinary requests take the client's normal path. A held request needs a fixed order: hold
 * the clock, script a delayed fault, start the request, wait until it is held, release. The free
 * functions at the end build sample data and a folder for each test.
 */
#include "LogbookServer.h"

#include "Logbook/LogbookRules.h"

#include "Core/AppConfig.h"
#include "Logbook/LogbookAPI.h"
#include "Shared/CacheFile.h"

// The server member is already running here, as it is declared before the client. The base URL has
// to be set before the login, which is the first request to use it.
LogbookServer::LogbookServer()
    : m_client(std::make_unique<APIClient>(Clock::shared()))
{
    EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    m_user = TestAsync::await(m_client->login(server.demoEmail(), server.demoPassword()));
}

LogbookServer::~LogbookServer()
{
    // The base URL is shared by the whole process; left in place, it would point later tests at a
    // server that is gone.
    AppConfig::resetBaseURL();
}

QString LogbookServer::entriesPath(const QString &vesselId) const
{
    return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/logbook/entries");
}

QString LogbookServer::journalPath(const QString &vesselId) const
{
    return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/logbook/journal");
}

QString LogbookServer::postsPath(const QString &vesselId) const
{
    return QStringLiteral("/api/v1/vessels/") + vesselId + QStringLiteral("/track-posts");
}

// Zero bytes let through means that the body is cut before it begins, so the client sees a lost
// connection and not an error status.
void LogbookServer::cut(const QString &path, const QString &method, int count)
{
    (void)server.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), path},
                                                         {QStringLiteral("method"), method},
                                                         {QStringLiteral("count"), count},
                                                         {QStringLiteral("cutAfterBytes"), 0}});
}

void LogbookServer::cutJournalAndPosts(const QString &vesselId)
{
    cut(journalPath(vesselId), QStringLiteral("GET"));
    cut(postsPath(vesselId), QStringLiteral("GET"));
}

void LogbookServer::fault(const QString &path, const QString &method, int status, int count, int delayMs,
                          const QString &body)
{
    QJsonObject spec{{QStringLiteral("path"), path},
                     {QStringLiteral("method"), method},
                     {QStringLiteral("count"), count},
                     {QStringLiteral("delayMs"), delayMs}};
    // With status 0 neither field is sent, and the server gives its real answer after the delay.
    // The comma joins both insertions under the one condition.
    if (status)
        spec.insert(QStringLiteral("status"), status), spec.insert(QStringLiteral("body"), body);
    (void)server.callTestHook(QStringLiteral("faults"), spec);
}

// Setting the clock to the present stops it there: delays then pass only through release().
void LogbookServer::holdRequests()
{
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), QDateTime::currentMSecsSinceEpoch()}});
}

void LogbookServer::release(int ms)
{
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), ms}});
}

void LogbookServer::awaitHeld(int count)
{
    ASSERT_TRUE(server.holds(count));
}

void LogbookServer::signInAgain()
{
    m_user = TestAsync::await(m_client->login(server.demoEmail(), server.demoPassword()));
}

QStringList LogbookServer::serverEntryIds(const QString &vesselId, qint64 from, qint64 to)
{
    const auto [journal, bytes] =
        TestAsync::await(LogbookAPI::journal(*m_client, vesselId, from, to, 24, std::nullopt, std::nullopt));
    // A list and not a set, so an entry stored twice shows up twice and a test can detect it.
    QStringList ids;
    for (const LogbookEntry &entry : journal.entries)
        ids << entry.id;
    return ids;
}

LogbookOuting logbookRecentNavigation(const QString &id, const QString &name)
{
    constexpr qint64 kSixHoursMs = 6 * 3'600'000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    LogbookOuting outing;
    outing.navigationId = id;
    outing.name = name;
    outing.startTs = now - kSixHoursMs;
    outing.endTs = now;
    // The day is that of the start: a window from 22:00 to 04:00 belongs to the evening's date.
    outing.day = LogbookDates::dayKey(outing.startTs);
    return outing;
}

LogbookEntryDraft logbookNoteDraft(qint64 at, const QString &note)
{
    LogbookEntryDraft draft;
    draft.category = LogbookCategory::observation;
    draft.action = QStringLiteral("note");
    draft.occurredAt = at;
    draft.note = note;
    return draft;
}

QString logbookTestFolder()
{
    // Valid only while a test is running, since there is no current test otherwise. Names of
    // parameterised tests contain slashes, hence safeName() before the name becomes part of a
    // path.
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = QString::fromUtf8(info->test_suite_name()) + u'-' + QString::fromUtf8(info->name());
    return CacheFile::dataFolder(QStringLiteral("logbook-tests/") + CacheFile::safeName(name));
}
