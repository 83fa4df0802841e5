/*
 * Runs journals against a local server under virtual time. The constructor points the program at
 * that server and signs in; makeJournal() then builds journals whose callbacks read the fixture's
 * members when called, so a test steers them by changing those members. There are two separate
 * clocks: step() moves the client's, while holdRequests() and release() work the server's.
 * serverEntries() and postEntry() go through the client directly, past the journal.
 */
#include "MobJournalFixture.h"

#include "Core/AppConfig.h"

#include <QtCore/QUuid>

MobJournalFixture::MobJournalFixture()
    : client(std::make_unique<APIClient>(Clock::shared()))
{
    // The address must be in place before login() sends its request. The server is declared ahead
    // of the client, so it already has one.
    EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    user = TestAsync::await(client->login(server.demoEmail(), server.demoPassword()));
    userId = user.id;
    selected = user.vessels.at(0).id;
}

MobJournalFixture::~MobJournalFixture()
{
    // The base URL is a program-wide setting; left alone, it would still name this fixture's
    // server after that is gone.
    AppConfig::resetBaseURL();
}

std::unique_ptr<MobJournal> MobJournalFixture::makeJournal()
{
    MobJournal::Services services;
    services.api = client.get();
    services.clock = &Clock::shared();
    // The callbacks capture this, so a journal must not outlive the fixture.
    services.userId = [this] { return userId; };
    services.selectedVesselId = [this] { return selected; };
    services.boat = [this] { return boat; };
    services.serverWindSource = [] { return std::optional<QString>(); };
    services.weather = [this](AnchorPoint, double) -> QCoro::Task<MobWeather::Vectors> {
        ++weatherCalls;
        MobWeather::Vectors answer = weather; // co_return would move from a member
        co_return answer;
    };
    services.outboxFolder = folder.filePath(QStringLiteral("logbook-outbox"));
    // Copied once, unlike the callbacks above: a later change of target reaches only journals made
    // after it.
    services.target = target;
    return std::make_unique<MobJournal>(std::move(services));
}

void MobJournalFixture::fault(const QString &path, const QString &method, int status, int count, int delayMs,
                              const QString &body)
{
    // With status 0 the body is left empty too, so a fault can delay a request without replacing
    // its answer.
    server.addFault(DevServerFault(path)
        .method(method)
        .status(status)
        .body(status ? body : QString())
        .delayMs(delayMs)
        .count(count));
}

void MobJournalFixture::holdRequests()
{
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), QDateTime::currentMSecsSinceEpoch()}});
}

void MobJournalFixture::release(int ms)
{
    (void)server.callTestHook(QStringLiteral("clock"), {{QStringLiteral("advanceMs"), ms}});
}

int MobJournalFixture::held()
{
    return server.callTestHook(QStringLiteral("clock"), {}).value(QStringLiteral("waiting")).toInt();
}

// Needs a selected vessel. The path carries the /api/v1/ prefix that the client calls below leave
// out.
QString MobJournalFixture::entriesPath() const
{
    return QStringLiteral("/api/v1/vessels/") + *selected + QStringLiteral("/logbook/entries");
}

std::vector<MobJournalEntry> MobJournalFixture::serverEntries()
{
    const auto envelope = TestAsync::await(client->get<MobEntriesEnvelope>(
        QStringLiteral("vessels/") + *selected + QStringLiteral("/logbook/entries"),
        {{QStringLiteral("start"), QStringLiteral("0")},
         {QStringLiteral("end"), QStringLiteral("4000000000000")},
         {QStringLiteral("deleted"), QStringLiteral("1")}}));
    std::vector<MobJournalEntry> mob;
    for (const MobJournalEntry &entry : envelope.entries) {
        if (entry.category == u"safety" && (entry.action == u"mob" || entry.action == u"mob_recovered"))
            mob.push_back(entry);
    }
    return mob;
}

MobJournalEntry MobJournalFixture::postEntry(const QString &action, double occurredAt, const QString &origin,
                                             MobDetails details)
{
    // Each call makes a new id, so two posts are two entries. Without an origin, "mob" gets
    // "mob_button" and another action, such as "mob_recovered", gets "manual".
    const MobJournalDraft draft{QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(),
                                QStringLiteral("safety"),
                                action,
                                occurredAt,
                                47.5,
                                -3.2,
                                QString(),
                                std::move(details),
                                !origin.isEmpty()      ? origin
                                    : action == u"mob" ? QStringLiteral("mob_button")
                                                       : QStringLiteral("manual")};
    return TestAsync::await(client->post<MobEntryEnvelope>(QStringLiteral("vessels/") + *selected + QStringLiteral("/logbook/entries"),
                                                           draft.toJSON()))
        .entry;
}

void MobJournalFixture::step(MobJournal &journal, int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        // Time moves one second at a time because a single long jump would not give each second's
        // poll its own turn. If a poll never ends, ASSERT_TRUE leaves step() only and the calling
        // test goes on.
        time.advance(std::chrono::seconds(1));
        TestAsync::spin();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal.isPolling(); }));
    }
}
