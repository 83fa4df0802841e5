#include "MobJournalFixture.h"

#include "Anchor/MobBannerModel.h"
#include "Anchor/MobButtonModel.h"
#include "Anchor/MobOverlay.h"

#include "Core/AtomicFile.h"
#include "Shared/CacheFile.h"
#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

using namespace Qt::StringLiterals;

namespace {

const QString kMobRefusal = u"Entrée refusée : position invalide."_s;
const QString kMobRefusalBody = uR"({"error":"Entrée refusée : position invalide.","message":"Entrée refusée : position invalide."})"_s;

class MobJournalTest : public MobJournalFixture
{
protected:
    void placeBoat()
    {
        boat.lat = 47.5;
        boat.lon = -3.2;
        boat.sog = 5.25;
        boat.cog = 359.5;
        boat.tws = 12.04;
        boat.twd = 250.4;
        boat.date = time.clock().now();
        boat.instrumentsOrigin = TelemetryOrigin::NMEA;
    }
    static std::optional<MobJournalEntry> find(const MobJournal &journal, const QString &id)
    {
        for (const auto &entry : journal.entries()) {
            if (entry.id == id)
                return entry;
        }
        return std::nullopt;
    }
    static void settle(MobJournal &journal) { ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal.busy(); })); }
};

TEST_F(MobJournalTest, AnAlertIsOnDiskBeforeItsRequestThenPosted)
{
    placeBoat();
    auto journal = makeJournal();
    journal->trigger();
    // Before the event loop turns, no request has gone out: the outbox already holds the alert.
    const QString path = journal->outboxPath(*selected);
    EXPECT_EQ(path, folder.filePath(u"logbook-outbox/"_s) + CacheFile::safeName(*userId) + u"/mob-"_s
                        + CacheFile::safeName(*selected) + u".json"_s);
    const auto drafts = MobJournal::readOutbox(path);
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const MobJournalDraft draft = drafts.front();
    EXPECT_EQ(draft.action, u"mob"_s);
    EXPECT_EQ(draft.origin, u"mob_button"_s);
    EXPECT_EQ(draft.details.at(u"sogKn"_s), JSONValue(5.3));
    EXPECT_EQ(draft.details.at(u"cogDeg"_s), JSONValue(360));
    EXPECT_EQ(draft.details.at(u"twsKn"_s), JSONValue(12.0));
    EXPECT_EQ(draft.details.at(u"twdDeg"_s), JSONValue(250));
    EXPECT_EQ(draft.details.at(u"mobWindInstrument"_s), JSONValue(true));
    EXPECT_EQ(draft.details.at(u"exercise"_s), JSONValue(false));
    ASSERT_TRUE(journal->activeMob());
    EXPECT_EQ(journal->activeMob()->pending, std::optional(true));
    EXPECT_TRUE(journal->busy());

    journal->trigger(); // one alert at a time, also while the first is being sent
    settle(*journal);
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(find(*journal, draft.id));
    EXPECT_NE(find(*journal, draft.id)->pending, std::optional(true));
    ASSERT_EQ(serverEntries().size(), 1u);
    EXPECT_EQ(serverEntries().front().id, draft.id);
    EXPECT_EQ(journal->mobPoints().size(), 1u);
}

TEST_F(MobJournalTest, AnAlertWithoutPositionCarriesOnlyTheFixedDetails)
{
    auto journal = makeJournal();
    journal->trigger();
    const auto drafts = MobJournal::readOutbox(journal->outboxPath(*selected));
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_FALSE(drafts.front().lat || drafts.front().lng);
    EXPECT_EQ(drafts.front().details, (MobDetails{{u"mobFixTimestamp"_s, JSONValue()},
                                                  {u"mobWindInstrument"_s, JSONValue(false)},
                                                  {u"exercise"_s, JSONValue(false)}}));
    settle(*journal);
    EXPECT_TRUE(journal->mobPoints().empty());
    EXPECT_TRUE(journal->activeMob());
}

TEST_F(MobJournalTest, AnOfflineAlertSurvivesARestartAndGoesOutWithTheFirstPoll)
{
    placeBoat();
    fault(entriesPath(), u"POST"_s, 503);
    QString id;
    {
        auto journal = makeJournal();
        journal->trigger();
        settle(*journal);
        ASSERT_TRUE(journal->activeMob());
        id = journal->activeMob()->id;
        EXPECT_EQ(journal->activeMob()->pending, std::optional(true));
        EXPECT_FALSE(journal->error());
    }
    auto restarted = makeJournal();
    restarted->start(); // its first tick polls at once, sending the outbox first
    ASSERT_TRUE(find(*restarted, id));
    TestAsync::await(restarted->refresh());
    ASSERT_TRUE(find(*restarted, id));
    EXPECT_NE(find(*restarted, id)->pending, std::optional(true));
    EXPECT_TRUE(MobJournal::readOutbox(restarted->outboxPath(*selected)).empty());
}

TEST_F(MobJournalTest, ADraftRefusedDuringABackgroundFlushStaysShownAsFailed)
{
    placeBoat();
    fault(entriesPath(), u"POST"_s, 503);
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    const QString id = journal->activeMob()->id;
    fault(entriesPath(), u"POST"_s, 422, 1, 0, kMobRefusalBody);
    TestAsync::await(journal->refresh());
    TestAsync::await(journal->refresh()); // a later successful poll keeps it too
    const auto shown = find(*journal, id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->failure, std::optional(kMobRefusal));
    EXPECT_NE(shown->pending, std::optional(true));
    EXPECT_EQ(journal->error(), std::optional(kMobRefusal));
    EXPECT_TRUE(MobJournal::readOutbox(journal->outboxPath(*selected)).empty());
    EXPECT_EQ(MobJournal::readRefused(journal->refusedPath(*selected)).size(), 1u);
    EXPECT_TRUE(serverEntries().empty());
    // The crew still has someone in the water: the alert stays until it is ended.
    ASSERT_TRUE(journal->activeMob());
    auto restarted = makeJournal();
    restarted->start();
    EXPECT_EQ(find(*restarted, id)->failure, std::optional(kMobRefusal));
    restarted->close(false);
    settle(*restarted);
    EXPECT_FALSE(restarted->activeMob());
    EXPECT_TRUE(MobJournal::readRefused(restarted->refusedPath(*selected)).empty());
}

TEST_F(MobJournalTest, ARecoveryWhosePostIsRefusedSaysSo)
{
    placeBoat();
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    fault(entriesPath(), u"POST"_s, 422, 1, 0, kMobRefusalBody);
    journal->close(false);
    settle(*journal);
    EXPECT_EQ(journal->error(), std::optional(kMobRefusal));
}

TEST_F(MobJournalTest, TheFlushPostsTheAlertBeforeItsRecovery)
{
    placeBoat();
    fault(entriesPath(), u"POST"_s, 503, 2);
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    time.advance(std::chrono::seconds(5));
    journal->close(false); // the alert goes first and fails again: the recovery waits behind it
    settle(*journal);
    ASSERT_EQ(MobJournal::readOutbox(journal->outboxPath(*selected)).size(), 2u);
    EXPECT_TRUE(serverEntries().empty());
    // The first post of the flush is refused: it must be the alert.
    fault(entriesPath(), u"POST"_s, 422, 1, 0, kMobRefusalBody);
    EXPECT_EQ(TestAsync::await(journal->flush(*selected)), 1);
    const auto refused = MobJournal::readRefused(journal->refusedPath(*selected));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front().draft.action, u"mob"_s);
    ASSERT_EQ(serverEntries().size(), 1u);
    EXPECT_EQ(serverEntries().front().action, u"mob_recovered"_s);
}

TEST_F(MobJournalTest, AFlushNeverPostsADraftWhoseSendIsUnderWay)
{
    placeBoat();
    holdRequests();
    // The alert's post is held; a second post of anything would meet the 500.
    fault(entriesPath(), u"POST"_s, 0, 1, 60'000);
    fault(entriesPath(), u"POST"_s, 500);
    auto journal = makeJournal();
    journal->trigger();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return held() == 1; }));
    bool polled = false;
    Async::spawn([](MobJournal &j, bool &done) -> QCoro::Task<> {
        co_await j.refresh();
        done = true;
    }(*journal, polled));
    TestAsync::spin();
    release(60'000);
    settle(*journal);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return polled; }));
    EXPECT_EQ(serverEntries().size(), 1u);
    EXPECT_TRUE(MobJournal::readOutbox(journal->outboxPath(*selected)).empty());
    // The 500 is still waiting: nothing was posted a second time.
    const MobJournalDraft other{u"other"_s, u"safety"_s, u"mob"_s, 1, {}, {}, QString(), {}, u"manual"_s};
    const auto error = TestAsync::awaitFailure<APIError>(client->post<MobEntryEnvelope>(
        u"vessels/"_s + *selected + u"/logbook/entries"_s, other.toJSON()));
    EXPECT_EQ(error.status(), 500);
}

TEST_F(MobJournalTest, AnActiveAlertOlderThanThePollWindowStaysUntilClosed)
{
    const double now = double(time.clock().epochMs());
    const MobJournalEntry old = postEntry(u"mob"_s, double(MobJournal::pollWindow(now).first) + 600'000);
    auto journal = makeJournal();
    journal->start();
    step(*journal, 1);
    ASSERT_TRUE(journal->activeMob());
    step(*journal, 60); // the window's start moves past the alert: it no longer comes with the polls

    EXPECT_LT(old.occurredAt, double(MobJournal::pollWindow(double(time.clock().epochMs())).first));
    ASSERT_TRUE(journal->activeMob());
    EXPECT_EQ(journal->activeMob()->id, old.id);
    EXPECT_EQ(journal->mobPoints().size(), 1u);
    journal->close(false);
    settle(*journal);
    EXPECT_FALSE(journal->activeMob());
    TestAsync::await(journal->refresh());
    EXPECT_FALSE(find(*journal, old.id));
    EXPECT_FALSE(journal->activeMob());
}

TEST_F(MobJournalTest, FalseAlarmsArchiveAConfirmedAlertAndRecordAPendingOne)
{
    placeBoat();
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    journal->close(true);
    settle(*journal);
    EXPECT_FALSE(journal->activeMob());
    ASSERT_EQ(serverEntries().size(), 1u);
    EXPECT_TRUE(serverEntries().front().deletedAt);

    time.advance(std::chrono::seconds(1));
    fault(entriesPath(), u"POST"_s, 503, 2);
    journal->trigger();
    settle(*journal);
    time.advance(std::chrono::seconds(1));
    journal->close(true);
    settle(*journal);
    EXPECT_FALSE(journal->activeMob());
    const auto waiting = MobJournal::readOutbox(journal->outboxPath(*selected));
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting.back().action, u"mob_recovered"_s);
    EXPECT_EQ(waiting.back().note, u"Fausse alerte"_s);
}

TEST_F(MobJournalTest, TheOutboxBelongsToTheAccountThatWroteIt)
{
    fault(entriesPath(), u"POST"_s, 503);
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    ASSERT_TRUE(journal->activeMob());
    const QString ownPath = journal->outboxPath(*selected);
    journal->reset();
    EXPECT_TRUE(journal->entries().empty());
    userId = u"someone-else"_s;
    journal->start();
    EXPECT_NE(journal->outboxPath(*selected), ownPath);
    EXPECT_TRUE(journal->entries().empty());
    EXPECT_EQ(MobJournal::readOutbox(ownPath).size(), 1u);
    // A vessel id is a file name only once made safe.
    EXPECT_FALSE(journal->outboxPath(u"../../x y"_s).contains(u".."_s));
}

TEST_F(MobJournalTest, SamplesAreTakenEvery30sAndKeptAcrossRestarts)
{
    placeBoat();
    weather.current = DriftVector{1, 90, u"Courant météo · TEST"_s, double(time.clock().epochMs()) + 3'600'000};
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    step(*journal, 2);
    ASSERT_TRUE(journal->estimate());
    EXPECT_EQ(weatherCalls, 1);
    step(*journal, 31);
    ASSERT_TRUE(journal->samples());
    const auto samples = *journal->samples();
    ASSERT_GE(samples.size(), 2u);
    ASSERT_TRUE(samples.back().current);
    EXPECT_EQ(samples.back().current->source, weather.current->source);
    EXPECT_EQ(samples.back().current->validUntil, weather.current->validUntil);
    const QByteArray stored = QSettings().value(journal->samplesKey(*journal->activeMob())).toByteArray();
    EXPECT_EQ(JSONDecode::list<MobConditions>(stored), samples);
    EXPECT_GT(journal->estimate()->track.size(), 1u);

    auto restarted = makeJournal();
    restarted->start();
    TestAsync::await(restarted->refresh());
    ASSERT_TRUE(restarted->activeMob());
    // The restarted journal's own first tick may add a sample of its own after those kept.
    const auto kept = restarted->readSamples(*restarted->activeMob());
    ASSERT_GE(kept.size(), samples.size());
    EXPECT_TRUE(std::equal(samples.begin(), samples.end() - 1, kept.begin()));
    QSettings().setValue(restarted->samplesKey(*restarted->activeMob()), QByteArray("[{\"at\":1}]"));
    EXPECT_EQ(restarted->readSamples(*restarted->activeMob()), std::vector{MobDrift::initial(*restarted->activeMob())});
}

TEST_F(MobJournalTest, AnUnreadableOutboxIsMovedAsideNeverWrittenOver)
{
    auto journal = makeJournal();
    const QString path = journal->outboxPath(*selected);
    ASSERT_TRUE(CacheFile::write(path, QByteArray(R"([{"id":"cut-short","category":"safety")")));
    journal->trigger();
    settle(*journal);
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({QFileInfo(path).fileName() + u".unreadable-*"_s});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(journal->errorText(), MobJournal::kSaveFailedText) << "the crew is told";
    EXPECT_EQ(CacheFile::read(QFileInfo(path).path() + u'/' + aside.front()), QByteArray(R"([{"id":"cut-short","category":"safety")"));
    EXPECT_EQ(serverEntries().size(), 1u);
}

TEST_F(MobJournalTest, AnOutboxThatCannotBeSetAsideIsNeverWrittenOverAndTheAlertStillGoesOut)
{
    placeBoat();
    auto probe = makeJournal();
    const QString path = probe->outboxPath(*selected);
    const QByteArray unreadable(R"([{"id":"cut-short")");
    ASSERT_TRUE(CacheFile::write(path, unreadable));
    // The name it would be set aside under is taken by a folder: the rename fails, even for root.
    ASSERT_TRUE(QDir().mkpath(path + u".unreadable-"_s + QString::number(time.clock().epochMs()) + u"/taken"_s));
    probe.reset();

    auto journal = makeJournal();
    journal->trigger();
    EXPECT_EQ(journal->errorText(), MobJournal::kSaveFailedText);
    ASSERT_TRUE(journal->activeMob());
    settle(*journal);
    EXPECT_EQ(CacheFile::read(path), unreadable) << "never written over";
    ASSERT_EQ(serverEntries().size(), 1u) << "sent from memory";
    EXPECT_EQ(serverEntries().front().id, journal->activeMob()->id);
}

TEST_F(MobJournalTest, AnAlertTheDiskRefusesIsShownSentFromMemoryAndWrittenOnceItCan)
{
    placeBoat();
    fault(entriesPath(), u"POST"_s, 503);
    auto journal = makeJournal();
    journal->start();
    // The account's outbox folder is a file: no alert can be written under it.
    const QString accountFolder = QFileInfo(journal->outboxPath(*selected)).path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(accountFolder).path()));
    ASSERT_TRUE(CacheFile::write(accountFolder + u".tmp"_s, "x") && QFile::rename(accountFolder + u".tmp"_s, accountFolder));
    journal->trigger();
    settle(*journal);
    EXPECT_EQ(journal->errorText(), MobJournal::kSaveFailedText);
    ASSERT_TRUE(journal->activeMob());
    EXPECT_EQ(journal->activeMob()->pending, std::optional(true)) << "kept in memory after the 503";
    const QString id = journal->activeMob()->id;

    QFile::remove(accountFolder);
    // The journal's loop retries the write each second, counted from the end of its poll: the
    // poll started with the journal may still be on its way when the clock moves.
    step(*journal, 2); // written again, then sent with the next poll
    EXPECT_FALSE(journal->error());
    step(*journal, 15);
    ASSERT_EQ(serverEntries().size(), 1u);
    EXPECT_EQ(serverEntries().front().id, id);
}

TEST_F(MobJournalTest, AnAlertRaisedOnAFullDiskIsHeldInMemoryAndSentOnceSpaceAndTheServerReturn)
{
    placeBoat();
    auto journal = makeJournal();
    const QString path = journal->outboxPath(*selected);
    FullDisk disk(QFileInfo(path).path());
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    journal->start();
    step(*journal, 1);
    fault(entriesPath(), QString(), 503, 1'000'000); // the server is down for every call
    ASSERT_TRUE(disk.fill());

    journal->trigger();
    settle(*journal);
    EXPECT_EQ(journal->errorText(), AtomicFile::kDiskFullText);
    ASSERT_TRUE(journal->activeMob());
    const QString id = journal->activeMob()->id;
    EXPECT_FALSE(QFile::exists(path)) << "no empty outbox for the next run to set aside";
    step(*journal, 3);
    EXPECT_EQ(journal->errorText(), AtomicFile::kDiskFullText);
    ASSERT_TRUE(journal->activeMob()) << "held in memory";
    EXPECT_EQ(journal->activeMob()->id, id);

    disk.free();
    step(*journal, 2); // the journal writes it again each second
    EXPECT_FALSE(journal->error());
    ASSERT_EQ(MobJournal::readOutbox(path).size(), 1u);
    EXPECT_EQ(MobJournal::readOutbox(path).front().id, id);

    journal.reset(); // the program is killed; it starts again with the server still down
    auto restarted = makeJournal();
    restarted->start();
    step(*restarted, 1);
    ASSERT_TRUE(restarted->activeMob());
    EXPECT_EQ(restarted->activeMob()->id, id);
    EXPECT_EQ(restarted->activeMob()->pending, std::optional(true)) << "nothing has reached the server yet";

    (void)server.callTestHook(u"reset"_s); // the server is back
    step(*restarted, 16);
    ASSERT_EQ(serverEntries().size(), 1u);
    EXPECT_EQ(serverEntries().front().id, id);
    EXPECT_TRUE(MobJournal::readOutbox(path).empty());
}

TEST_F(MobJournalTest, AnAcceptedAlertShowsAtLaunchWhileTheServerAnswers503)
{
    placeBoat();
    QString id;
    {
        auto journal = makeJournal();
        journal->trigger();
        settle(*journal);
        ASSERT_TRUE(journal->activeMob());
        id = journal->activeMob()->id;
        EXPECT_NE(journal->activeMob()->pending, std::optional(true));
    }
    fault(entriesPath(), u"GET"_s, 503, 10);
    auto restarted = makeJournal();
    restarted->start();
    ASSERT_TRUE(restarted->activeMob()) << "shown before any request";
    EXPECT_EQ(restarted->activeMob()->id, id);
    step(*restarted, 20);
    ASSERT_TRUE(restarted->activeMob());
    EXPECT_EQ(restarted->mobPoints().size(), 1u);
}

TEST_F(MobJournalTest, AnOpenAlertOlderThanTheWindowShowsAtLaunchUntilTheServerClosesIt)
{
    const double now = double(time.clock().epochMs());
    const MobJournalEntry old = postEntry(u"mob"_s, double(MobJournal::pollWindow(now).first) + 600'000);
    {
        auto journal = makeJournal();
        journal->start();
        step(*journal, 1);
        ASSERT_TRUE(journal->activeMob());
    }
    time.advance(std::chrono::hours(2)); // the alert is now before the poll window
    ASSERT_LT(old.occurredAt, double(MobJournal::pollWindow(double(time.clock().epochMs())).first));
    auto restarted = makeJournal();
    restarted->start();
    ASSERT_TRUE(restarted->activeMob()) << "shown before any request";
    step(*restarted, 1);
    ASSERT_TRUE(restarted->activeMob()) << "the poll reaches back to it";
    EXPECT_EQ(restarted->activeMob()->id, old.id);

    // Archived from another computer: the next poll shows it closed, and the copy goes.
    (void)TestAsync::await(client->post<MobEntryEnvelope>(entriesPath().mid(8) + u'/' + old.id,
                                                          JSONValue::object({{u"reason", JSONValue(u"Fausse alerte"_s)}}),
                                                          "DELETE"));
    step(*restarted, 15);
    EXPECT_FALSE(restarted->activeMob());
    EXPECT_FALSE(QFile::exists(restarted->openPath(*selected)));
    auto again = makeJournal();
    again->start();
    EXPECT_FALSE(again->activeMob());
}

TEST_F(MobJournalTest, ARaiseDuringAnotherRequestQueuesBehindIt)
{
    placeBoat();
    auto journal = makeJournal();
    journal->trigger();
    settle(*journal);
    time.advance(std::chrono::seconds(5));
    holdRequests();
    fault(entriesPath(), u"POST"_s, 0, 1, 5'000);
    journal->close(false); // the recovery's post is held by the server
    ASSERT_TRUE(TestAsync::spinUntil([&] { return held() == 1; }));
    ASSERT_TRUE(journal->busy());

    MobButtonModel button(MobButtonModel::Services{*journal, Clock::shared(), {}, {}});
    EXPECT_FALSE(button.disabled());
    time.advance(std::chrono::seconds(1));
    button.activate();
    ASSERT_TRUE(journal->activeMob()) << "raised at once";
    const QString raised = journal->activeMob()->id;
    release(5'000);
    settle(*journal);
    const auto stored = serverEntries();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].action, u"mob_recovered"_s);
    EXPECT_EQ(stored[2].id, raised) << "after the request it waited behind";
}

struct MobClockStepCase
{
    const char *name;
    std::chrono::milliseconds step;
    friend void PrintTo(const MobClockStepCase &c, std::ostream *os) { *os << c.name; }
};

class MobClockStepTest : public MobJournalTest, public ::testing::WithParamInterface<MobClockStepCase>
{
};

/** The banner's texts, and what they are worked out from. */
struct MobClockStepView
{
    QString elapsed, bearing, distance;
    bool mayday = false, sar = false, buttonDisabled = false;
    AnchorPoint estimate;
    qint64 ageMs = 0;
};

TEST_P(MobClockStepTest, TheAlertItsDriftAndItsBannerRunOnThroughTheStep)
{
    placeBoat();
    boat.tws.reset(); // a current alone: the drift is a straight line at 1 kn
    weather.current = DriftVector{1, 90, u"Courant météo · TEST"_s, double(time.clock().epochMs()) + 10 * 86'400'000.0};
    const AnchorPoint seenFrom{47.52, -3.18};
    auto journal = makeJournal();
    MobButtonModel button(MobButtonModel::Services{*journal, Clock::shared(), [&] { return std::optional(seenFrom); }, {}});
    journal->trigger();
    settle(*journal);
    step(*journal, 70);
    const auto look = [&] {
        MobBannerModel &banner = *button.banner();
        MobClockStepView view{banner.elapsedText(), banner.bearingText(), banner.distanceText(), banner.showsMayday(),
                              banner.sarEnabled(), button.disabled(), {}, journal->alertAgeMs()};
        if (journal->estimate())
            view.estimate = journal->estimate()->position;
        return view;
    };
    const MobClockStepView before = look();
    ASSERT_TRUE(journal->estimate());
    EXPECT_EQ(before.ageMs, 70'000);

    time.clock().stepWallClock(GetParam().step);
    step(*journal, 20); // a poll and a sample on the stepped clock
    ASSERT_TRUE(journal->activeMob());
    const MobClockStepView after = look();
    EXPECT_EQ(after.ageMs, 90'000);
    EXPECT_EQ(after.elapsed, MobBannerText::elapsed(90'000));
    EXPECT_TRUE(after.mayday && after.sar && after.buttonDisabled);
    ASSERT_TRUE(journal->estimate() && journal->samples());
    // Sampled on the episode's own time since the step, and drifted 1 kn east for as long as that time ran.
    const double raisedAt = journal->activeMob()->occurredAt;
    const std::vector<MobConditions> samples = *journal->samples();
    const auto drifting = std::find_if(samples.begin(), samples.end(), [](const MobConditions &c) { return c.current.has_value(); });
    ASSERT_NE(drifting, samples.end());
    EXPECT_GE(samples.back().at, raisedAt + 60'000);
    EXPECT_LE(samples.back().at, raisedAt + 90'000);
    const AnchorPoint origin = journal->estimate()->origin;
    EXPECT_NEAR(MobRules::distanceNm(origin.lat, origin.lng, after.estimate.lat, after.estimate.lng),
                (samples.back().at - drifting->at) / 3'600'000.0, 1e-6);
    EXPECT_NEAR(MobRules::bearingDeg(origin.lat, origin.lng, after.estimate.lat, after.estimate.lng), 90, 0.01);
    EXPECT_EQ(journal->estimate()->radiusM, MobDrift::estimate(*journal->activeMob(), samples, samples.back().at)->radiusM);
    const auto range = MobBannerText::rangeBearing(seenFrom, after.estimate);
    EXPECT_EQ(after.bearing, MobBannerText::bearing(range));
    EXPECT_EQ(after.distance, MobBannerText::distance(range));
    EXPECT_NE(after.bearing, MobBannerText::bearing(std::nullopt));

    journal->trigger(); // a second alert cannot be raised over the one open
    button.activate();
    settle(*journal);
    const auto alerts = std::count_if(journal->entries().begin(), journal->entries().end(),
                                      [](const MobJournalEntry &e) { return e.isMob(); });
    EXPECT_EQ(alerts, 1);

    // Recovered on the stepped clock: dated after its alert, so it ends it.
    journal->close(false);
    settle(*journal);
    EXPECT_FALSE(journal->activeMob());
    EXPECT_FALSE(button.disabled());
    step(*journal, 16);
    EXPECT_FALSE(journal->activeMob()) << "the next poll keeps it ended";
}

INSTANTIATE_TEST_SUITE_P(Steps, MobClockStepTest,
                         ::testing::Values(MobClockStepCase{"backOneHour", -std::chrono::hours(1)},
                                           MobClockStepCase{"aheadOneHour", std::chrono::hours(1)},
                                           MobClockStepCase{"aheadOneDay", std::chrono::hours(24)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MobJournalTest, ALiveAlertSurvivesAnOfflineRestartWithItsAgeFromItsOwnStamp)
{
    placeBoat();
    fault(entriesPath(), u"POST"_s, 503, 100);
    fault(entriesPath(), u"GET"_s, 503, 100);
    QString id;
    {
        auto journal = makeJournal();
        journal->trigger();
        settle(*journal);
        ASSERT_TRUE(journal->activeMob());
        id = journal->activeMob()->id;
    }
    time.advance(std::chrono::minutes(10)); // the program is not running
    auto restarted = makeJournal();
    MobButtonModel button(MobButtonModel::Services{*restarted, Clock::shared(), {}, {}});
    restarted->start();
    ASSERT_TRUE(restarted->activeMob()) << "shown before any request";
    EXPECT_EQ(restarted->activeMob()->id, id);
    EXPECT_EQ(restarted->alertAgeMs(), 600'000);
    EXPECT_TRUE(button.disabled());
    time.clock().stepWallClock(-std::chrono::hours(1));
    step(*restarted, 5);
    ASSERT_TRUE(restarted->activeMob());
    EXPECT_EQ(restarted->alertAgeMs(), 605'000);
    EXPECT_EQ(button.banner()->elapsedText(), MobBannerText::elapsed(605'000));
    EXPECT_TRUE(button.disabled());
}

struct MobWrittenCase
{
    const char *name;
    qint64 agoMs;
    QString origin; ///< empty: the button's
    std::optional<bool> raisedLive;
    bool alert;
    friend void PrintTo(const MobWrittenCase &c, std::ostream *os) { *os << c.name; }
};

class MobWrittenTest : public MobJournalTest, public ::testing::WithParamInterface<MobWrittenCase>
{
};

TEST_P(MobWrittenTest, AnEntryRaisesTheAlarmOnlyWhenRaisedLive)
{
    const auto &c = GetParam();
    MobDetails details;
    if (c.raisedLive)
        details.insert_or_assign(u"mobRaisedLive"_s, JSONValue(*c.raisedLive));
    const MobJournalEntry posted = postEntry(u"mob"_s, double(time.clock().epochMs() - c.agoMs), c.origin, details);
    auto journal = makeJournal();
    MobButtonModel button(MobButtonModel::Services{*journal, Clock::shared(), {}, {}});
    journal->start();
    step(*journal, 1);
    ASSERT_TRUE(find(*journal, posted.id)) << "in the journal either way";
    EXPECT_EQ(journal->activeMob().has_value(), c.alert);
    EXPECT_EQ(button.disabled(), c.alert);
    if (!c.alert) {
        EXPECT_EQ(journal->mobPoints().size(), 1u) << "a past point on the maps";
        button.activate();
        ASSERT_TRUE(journal->activeMob()) << "a record never holds the button back";
        EXPECT_NE(journal->activeMob()->id, posted.id);
        settle(*journal);
        return;
    }
    EXPECT_EQ(journal->activeMob()->id, posted.id);
    EXPECT_EQ(journal->alertAgeMs(), c.agoMs + 1'000) << "from its own stamp";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MobWrittenTest,
    ::testing::Values(MobWrittenCase{"buttonOneMinuteAgo", 60'000, {}, {}, true},
                      MobWrittenCase{"buttonTenMinutesAgo", 600'000, {}, {}, true},
                      MobWrittenCase{"buttonThreeHoursAgo", 10'800'000, {}, {}, true},
                      MobWrittenCase{"formAtNow", 0, u"replay"_s, true, true},
                      MobWrittenCase{"formTenMinutesBack", 600'000, u"replay"_s, false, false},
                      MobWrittenCase{"formThreeHoursBack", 10'800'000, u"replay"_s, false, false},
                      MobWrittenCase{"manualOneMinuteBackMarkedARecord", 60'000, u"manual"_s, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MobJournalWindowTest, WholeHourSixHoursBackToFiveMinutesAhead)
{
    const double t = double(QDateTime::fromString(u"2026-12-17T10:20:30.500Z"_s, Qt::ISODateWithMs).toMSecsSinceEpoch());
    const auto [start, end] = MobJournal::pollWindow(t);
    EXPECT_EQ(start, QDateTime::fromString(u"2026-12-17T04:00:00.000Z"_s, Qt::ISODateWithMs).toMSecsSinceEpoch());
    EXPECT_EQ(end, QDateTime::fromString(u"2026-12-17T10:25:30.500Z"_s, Qt::ISODateWithMs).toMSecsSinceEpoch());
}

} // namespace
