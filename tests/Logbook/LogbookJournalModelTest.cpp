// The journal model against the devserver with its fault switches, in virtual time: the
// window, the cache-first load, overlapping loads, the moments, the edits and the fingerprint
// of what was saved.

#include "Logbook/LogbookJournalModel.h"

#include "Core/AtomicFile.h"
#include "Logbook/LogbookAPI.h"
#include "Logbook/LogbookFingerprint.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "LogbookServer.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kJournalHourMs = 3'600'000;

// Shared bench for the model tests. Models made in one test use the same outbox, store and folder,
// which is how a second model finds the files the first one left.
class LogbookJournalModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files left by an earlier run would pass for a cached journal and spoil the tests that
        // expect none.
        QDir(folder).removeRecursively();
        outbox.setUser(s.userId());
        // The virtual clock starts at the server's present, where the demo track lies.
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
    }

    // The model comes back unattached, still loading and without a journal; a test calls attach to
    // give it a vessel, a source and a cadence.
    [[nodiscard]] std::unique_ptr<LogbookJournalModel>
    makeModel(LogbookOuting outing = logbookRecentNavigation(u"nav-essai"_s, u"Sortie d’essai"_s))
    {
        return std::make_unique<LogbookJournalModel>(std::move(outing), services());
    }

    [[nodiscard]] LogbookJournalModel::Services services()
    {
        // The model gets the same logbook folder as the store, so removing that folder in a test
        // takes away the model's disk copies.
        return {s.client(), outbox, store, Clock::shared(), folder + u"/logbook"_s};
    }

    void attach(LogbookJournalModel &model, int cadence = 6)
    {
        // Returns once the first load is over, whether it succeeded or not, so a test can look at
        // the journal and the error straight away.
        TestAsync::await(model.attach(s.vessel(), u"auto"_s, cadence));
    }

    // Finds an entry by its note and skips pending ones. A hit therefore means that the entry came
    // from the server's journal and not from the outbox.
    [[nodiscard]] std::optional<LogbookEntry> serverEntry(const LogbookJournalModel &model, const QString &note) const
    {
        for (const LogbookEntry &entry : model.entries()) {
            if (entry.note == note && !entry.pending)
                return entry;
        }
        return std::nullopt;
    }

    // Members are built in this order and destroyed in the reverse one. The store is given the
    // preferences, and everything below uses the server's client or the folder, so these must stay
    // above their users.
    LogbookServer s;
    const QString folder = logbookTestFolder();
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
};

// ---- Loading.

TEST_F(LogbookJournalModelTest, LoadsTheWindowKeepsTheReplyAndTheMoments)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // An hour old, this moment falls within the outing's window. The next one is thirty hours old
    // and must be left out of the model's posts.
    const TrackPost inside = TestAsync::await(s.client().createTrackPost(
        s.vessel(), u"Dauphins"_s, QString(), std::nullopt, 47.6, -3.5, now - kJournalHourMs, false));
    (void)TestAsync::await(s.client().createTrackPost(s.vessel(), u"Hier"_s, QString(), std::nullopt, 47.6, -3.5,
                                                      now - 30 * kJournalHourMs, false));
    auto model = makeModel();
    // A new model counts as loading before attach is called, so a page has no instant where it
    // looks empty and finished.
    EXPECT_TRUE(model->loading());
    // Hourly slots: whatever the time of day, some fall within the demo track (6-hour slots
    // fall before it when the hour of UTC is 4 or 5 past a multiple of six).
    attach(*model, 1);
    ASSERT_TRUE(model->journal());
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->isCached());
    EXPECT_FALSE(model->error());
    EXPECT_EQ(model->journal()->entries.size(), 3U); // the demo's departure, reef and arrival
    EXPECT_FALSE(model->journal()->periodic.empty());
    QStringList titles;
    for (const TrackPost &post : model->posts())
        titles << post.title;
    EXPECT_TRUE(titles.contains(inside.title));
    EXPECT_FALSE(titles.contains(u"Hier"_s));

    // The cache holds the reply's bytes as they came, under the scope and cadence.
    EXPECT_EQ(QFileInfo(model->cacheFile()).fileName(), u"journal-"_s + s.vessel() + u"-nav_nav-essai-1.json"_s);
    // Checked twice: the decoded copy must equal the journal shown, and its JSON tree must equal
    // the raw tree the model keeps, which would reveal members lost in decoding.
    const auto cached = AtomicFile::read(model->cacheFile());
    ASSERT_TRUE(cached);
    EXPECT_EQ(LogbookJournal::decode(*cached), *model->journal());
    EXPECT_EQ(*JSONValue::from(*cached), model->journal()->raw.tree());
}

TEST_F(LogbookJournalModelTest, OfflineAtFirstDisplayShowsTheCacheOrSaysSo)
{
    {
        // The cut is used up by the requests of the first model: the online model below gets
        // through without anything being restored, and the cut has to be asked for again before
        // the third one.
        s.cutJournalAndPosts(s.vessel());
        auto empty = makeModel();
        attach(*empty);
        // No journal and no copy on disk: the model has nothing to show, says why, and stops
        // loading.
        EXPECT_FALSE(empty->journal());
        EXPECT_EQ(empty->error(), u"Aucune connexion réseau."_s);
        EXPECT_FALSE(empty->loading());
        EXPECT_TRUE(empty->posts().empty());
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    (void)TestAsync::await(s.client().createTrackPost(s.vessel(), u"Dauphins"_s, QString(), std::nullopt, 47.6, -3.5,
                                                      now - kJournalHourMs, false));
    auto online = makeModel();
    attach(*online);
    ASSERT_TRUE(online->journal());

    s.cutJournalAndPosts(s.vessel());
    auto next = makeModel();
    attach(*next);
    ASSERT_TRUE(next->journal());
    // The copy on disk stands in for the reply. The journal is equal to the one seen online, the
    // cached flag tells the difference, and no error is raised since there is something to show.
    EXPECT_EQ(*next->journal(), *online->journal());
    EXPECT_TRUE(next->isCached());
    EXPECT_FALSE(next->error());
    EXPECT_FALSE(next->loading());
    EXPECT_EQ(next->posts(), online->posts()); // from the moments' disk copy
}

// One bad reply: its HTTP status and body. The tests of the list of versions reuse this type with
// their own bodies.
struct JournalFailureCase
{
    std::string name;
    int status;
    QString body;
    friend void PrintTo(const JournalFailureCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookJournalModelFailureTest : public LogbookJournalModelTest,
                                       public ::testing::WithParamInterface<JournalFailureCase>
{
};

TEST_P(LogbookJournalModelFailureTest, AFailedReloadKeepsTheJournal)
{
    auto model = makeModel();
    attach(*model);
    // A copy of the journal taken before the failed reload, to compare with what the model shows
    // afterwards.
    const auto shown = model->journal();
    ASSERT_TRUE(shown);
    // One reply to the journal request is replaced, without delay, by the status and body of the
    // case.
    s.fault(s.journalPath(s.vessel()), u"GET"_s, GetParam().status, 1, 0, GetParam().body);
    TestAsync::await(model->load());
    EXPECT_EQ(model->journal(), shown);
    // After a failed reload the journal on screen counts as a cached one. That flag is the sole
    // sign of the failure, as the error stays unset while a journal is shown.
    EXPECT_TRUE(model->isCached());
    EXPECT_FALSE(model->error());

    // With nothing shown and no copy on disk, the failure is said.
    QDir(folder + u"/logbook"_s).removeRecursively();
    auto fresh = makeModel();
    // The first fault was spent on the reload above, so the fresh model needs one of its own.
    s.fault(s.journalPath(s.vessel()), u"GET"_s, GetParam().status, 1, 0, GetParam().body);
    attach(*fresh);
    EXPECT_FALSE(fresh->journal());
    EXPECT_TRUE(fresh->error());
    EXPECT_FALSE(fresh->error()->isEmpty());
    EXPECT_FALSE(fresh->loading());
}

// Besides a plain 500, these are replies with status 200 that cannot be used: the wrong kind at
// the root, in an entry or in a revision number, and a text that ends too soon. A good status is
// not enough for a reply to replace the journal.
INSTANTIATE_TEST_SUITE_P(
    Replies, LogbookJournalModelFailureTest,
    ::testing::Values(JournalFailureCase{"ServerError", 500, uR"({"error":"Panne."})"_s},
                      JournalFailureCase{"NotAnObject", 200, u"[1,2]"_s},
                      JournalFailureCase{"EntryNotAnObject", 200, uR"({"start":1,"end":2,"entries":[7]})"_s},
                      JournalFailureCase{"RevisionsOfTheWrongKind", 200,
                                         uR"({"start":1,"end":2,"revisions":{"a":[{"revision":"deux"}]}})"_s},
                      JournalFailureCase{"Truncated", 200, uR"({"start":1,"end":2,"entries":[)"_s}),
    [](const auto &info) { return info.param.name; });

// A text cut in the middle of an emoji spoils that text alone, never the server's journal.
TEST_F(LogbookJournalModelTest, AReplyWithALoneSurrogateIsRead)
{
    auto model = makeModel();
    // The string is raw, so the reply carries the six characters of the escape and it is the JSON
    // reader that meets half a surrogate pair.
    s.fault(s.journalPath(s.vessel()), u"GET"_s, 200, 1, 0, uR"({"start":1,"end":2,"note":"\ud800"})"_s);
    attach(*model);
    ASSERT_TRUE(model->journal());
    EXPECT_FALSE(model->isCached());
    EXPECT_FALSE(model->error());
    // The half pair is read as U+FFFD, the replacement character, in the raw tree as well.
    EXPECT_EQ(model->journal()->raw.member(u"note")->asString(), u"\uFFFD"_s);
}

struct JournalCacheCase
{
    std::string name;
    /** Makes the cache file of cadence 6 from a good reply of that cadence. */
    std::function<QByteArray(const QByteArray &)> damage;
    // Whether the damaged file can still be shown. The journal, the cached flag and the absence of
    // an error all follow from it.
    bool shown;
    friend void PrintTo(const JournalCacheCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookJournalModelCacheTest : public LogbookJournalModelTest,
                                     public ::testing::WithParamInterface<JournalCacheCase>
{
};

TEST_P(LogbookJournalModelCacheTest, AnUnusableCacheIsPassedOver)
{
    // The first model writes a real cache file, which is then rewritten in place with the damage,
    // so the second model finds it under the name it looks for.
    auto online = makeModel();
    attach(*online);
    const QString file = online->cacheFile();
    const auto bytes = AtomicFile::read(file);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(AtomicFile::write(file, GetParam().damage(*bytes)));

    s.cutJournalAndPosts(s.vessel());
    auto next = makeModel();
    // A 50 MB file takes seconds to read on a loaded machine: the guard only catches a load that never ends.
    TestAsync::await(next->attach(s.vessel(), u"auto"_s, 6), std::chrono::minutes(2));
    // These three go together: a usable file gives a journal marked as cached and no error, an
    // unusable one gives no journal and an error.
    EXPECT_EQ(bool(next->journal()), GetParam().shown);
    EXPECT_EQ(next->isCached(), GetParam().shown);
    EXPECT_EQ(next->error().has_value(), !GetParam().shown);
    EXPECT_FALSE(next->loading());
    if (next->journal()) {
        EXPECT_EQ(next->journal()->entries.size(), online->journal()->entries.size());
        // The fingerprint must still come out at its 64 characters, even for the journal with the
        // huge notes.
        EXPECT_EQ(LogbookFingerprint::fingerprint(next->title(), *next->journal()).size(), 64);
    }
}

// A file is refused when it is cut short, empty or not an object, and also when it is sound but
// holds another cadence than the one asked for. Size alone is no reason to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Files, LogbookJournalModelCacheTest,
    ::testing::Values(
        JournalCacheCase{"Intact", [](const QByteArray &b) { return b; }, true},
        JournalCacheCase{"Truncated", [](const QByteArray &b) { return b.left(b.size() / 2); }, false},
        JournalCacheCase{"FiftyMegabytes",
                         [](const QByteArray &b) {
                             QByteArray large = b;
                             // 50 << 20 is 52,428,800 characters. The replacement below touches
                             // each empty note in the file, so the file grows by that much for
                             // each of them.
                             const QByteArray note = "\"note\":\"" + QByteArray(50 << 20, 'x') + '"';
                             large.replace(QByteArrayView("\"note\":\"\""), note);
                             return large;
                         },
                         true},
        JournalCacheCase{"Empty", [](const QByteArray &) { return QByteArray(); }, false},
        JournalCacheCase{"NotAnObject", [](const QByteArray &) { return QByteArray("[]"); }, false},
        JournalCacheCase{"OtherCadence",
                         [](const QByteArray &b) {
                             QByteArray other = b;
                             // The file keeps its name for cadence 6 while its content says 12, so
                             // the name by itself is not believed.
                             other.replace("\"cadence\":6", "\"cadence\":12");
                             return other;
                         },
                         false}),
    [](const auto &info) { return info.param.name; });

// A note cut in the middle of an emoji spoils that note alone.
TEST_F(LogbookJournalModelTest, ALoneSurrogateInTheCacheSpoilsOnlyItsOwnText)
{
    auto online = makeModel();
    attach(*online);
    const QString file = online->cacheFile();
    QByteArray bytes = AtomicFile::read(file).value_or(QByteArray());
    // Without an empty note the replacement below would change nothing, and the test would pass on
    // an intact file.
    ASSERT_TRUE(bytes.contains("\"note\":\"\""));
    // The raw literal leaves the backslash in place: the file holds the escape of a first half
    // without its second half.
    bytes.replace(QByteArrayView("\"note\":\"\""), QByteArrayView(R"("note":"Dauphins \ud83d")"));
    ASSERT_TRUE(AtomicFile::write(file, bytes));

    s.cutJournalAndPosts(s.vessel());
    auto next = makeModel();
    attach(*next);
    ASSERT_TRUE(next->journal());
    EXPECT_TRUE(next->isCached());
    EXPECT_FALSE(next->error());
    EXPECT_EQ(next->journal()->entries.size(), online->journal()->entries.size());
    const auto spoiled = std::count_if(next->journal()->entries.begin(), next->journal()->entries.end(),
                                       [](const LogbookEntry &e) { return e.note == u"Dauphins \uFFFD"; });
    // At least one, since the replacement hits each empty note and their number depends on the
    // demo journal.
    EXPECT_GE(spoiled, 1);
    // A spoiled text does not make the file unreadable, so it must not have been moved aside.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({u"*.unreadable-*"_s}, QDir::Files), QStringList());
}

TEST_F(LogbookJournalModelTest, AnUnreadableCacheIsMovedAsideAndOutlivesTheNextReply)
{
    auto online = makeModel();
    attach(*online);
    const QString file = online->cacheFile();
    const QByteArray bytes = AtomicFile::read(file).value_or(QByteArray());
    // Half the bytes leave the JSON unclosed. They are kept in a variable to be compared with the
    // file set aside.
    const QByteArray truncated = bytes.left(bytes.size() / 2);
    ASSERT_TRUE(AtomicFile::write(file, truncated));

    s.cutJournalAndPosts(s.vessel());
    auto next = makeModel();
    attach(*next);
    EXPECT_FALSE(next->journal());
    // Two messages in one: the copy was set aside, and the server that could have replaced it was
    // out of reach.
    EXPECT_EQ(next->error(), LogbookJournalModel::kSetAsideText + u" Aucune connexion réseau."_s);
    // This local hides the fixture's folder of the same name; from here on it is the directory of
    // the cache file.
    const QDir folder = QFileInfo(file).dir();
    const QStringList aside = folder.entryList({QFileInfo(file).fileName() + u".unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    // Moving aside must keep the bytes as they were, so that whatever can be recovered from them
    // still can.
    EXPECT_EQ(AtomicFile::read(folder.filePath(aside[0])), truncated);

    // An entry written and the journal reloaded from the server: a new copy, the old one kept.
    const qint64 at = next->context({}).timestamp;
    EXPECT_FALSE(TestAsync::await(next->save(logbookNoteDraft(at, u"quart de nuit"_s), std::nullopt, {})));
    ASSERT_TRUE(next->journal());
    EXPECT_FALSE(next->error());
    EXPECT_TRUE(LogbookJournal::decode(AtomicFile::read(file).value_or(QByteArray())).entries.size() > 0);
    // The new cache file was written under the usual name, and the copy set aside is still there
    // with its old bytes.
    EXPECT_EQ(AtomicFile::read(folder.filePath(aside[0])), truncated);
}

// With an empty vessel the edits end quietly: no message, no exception and no pending entry,
// whatever they are given. The default entry passed here is enough, because nothing is looked up.
TEST_F(LogbookJournalModelTest, WithoutAVesselNothingIsAskedAndNothingSpins)
{
    auto model = makeModel();
    TestAsync::await(model->attach(QString(), u"auto"_s, 6));
    EXPECT_FALSE(model->loading());
    EXPECT_FALSE(model->journal());
    EXPECT_FALSE(model->error());
    EXPECT_FALSE(TestAsync::await(model->save(logbookNoteDraft(1, u"x"_s), std::nullopt, {})));
    EXPECT_FALSE(TestAsync::await(model->saveProfile({})));
    TestAsync::await(model->remove(LogbookEntry{}, QString()));
    EXPECT_TRUE(TestAsync::await(model->revisions(LogbookEntry{})).empty());
    EXPECT_TRUE(model->entries().empty());
}

TEST_F(LogbookJournalModelTest, ACadenceChangeOutrunsTheLateReplyOfTheOldOne)
{
    auto model = makeModel();
    attach(*model);
    // Clears the files of the first load. The cadence 6 file found at the end can then come from
    // nothing but the late reply.
    QDir(folder + u"/logbook"_s).removeRecursively();

    // The reload of cadence 6 is held by the server; cadence 12 is chosen meanwhile and answers first.
    s.holdRequests();
    // Status 0 leaves the reply itself genuine and merely delays it by 5000 ms, as the cadence 6
    // journal read at the end shows.
    s.fault(s.journalPath(s.vessel()), u"GET"_s, 0, 1, 5000);
    // Started without waiting, for the request has to be still open when the cadence changes.
    auto late = TestAsync::start<APIError>(model->load());
    // The old request must have reached the server before the cadence changes; otherwise the
    // request for cadence 12 could take the delay meant for it.
    s.awaitHeld(1);
    int adopted = 0;
    // Counts the changes from here on: one is expected for cadence 12 and none for the late reply.
    QObject::connect(model.get(), &LogbookJournalModel::journalChanged, [&] { ++adopted; });
    TestAsync::await(model->setCadence(12));
    // The choice is also recorded in the store, beyond this one model.
    EXPECT_EQ(store.cadence(), 12);
    ASSERT_TRUE(model->journal());
    EXPECT_EQ(model->journal()->cadence, 12);
    EXPECT_FALSE(model->loading());
    s.release(5000);
    // The old load has to run to its end before the checks, or they would pass just because its
    // reply had not arrived yet.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return late->done; }));

    EXPECT_EQ(model->journal()->cadence, 12); // the old reply is not adopted
    EXPECT_EQ(adopted, 1);
    EXPECT_FALSE(model->loading());
    // Built from the current name, as the two files differ in nothing but the cadence at the end.
    const QString cadence6 = QString(model->cacheFile()).replace(u"-12.json"_s, u"-6.json"_s);
    EXPECT_EQ(LogbookJournal::decode(*AtomicFile::read(model->cacheFile())).cadence, 12);
    const auto old = AtomicFile::read(cadence6);
    ASSERT_TRUE(old); // kept, under the cadence it was asked for
    EXPECT_EQ(LogbookJournal::decode(*old).cadence, 6);
}

TEST_F(LogbookJournalModelTest, TheSameCadenceAsksNothing)
{
    auto model = makeModel();
    attach(*model);
    // This fault serves as a detector: any journal request would use it up and turn the cached
    // flag on.
    s.fault(s.journalPath(s.vessel()), u"GET"_s, 500);
    TestAsync::await(model->setCadence(6));
    EXPECT_FALSE(model->isCached()); // the fault is still waiting: nothing was asked
    TestAsync::await(model->load());
    // The explicit load meets the fault, which proves that it was in place and that the check
    // above meant something.
    EXPECT_TRUE(model->isCached());
}

// ---- Pending entries.

TEST_F(LogbookJournalModelTest, PendingEntriesOfTheWindowJoinTheJournalOnce)
{
    auto model = makeModel();
    attach(*model);
    const auto [start, end] = model->range();
    // Three refusals, one for each of the three entries created below, so that all of them stay in
    // the outbox.
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503, 3);
    // Placed exactly on the end of the window, which is included; the next entry lies one
    // millisecond later and is excluded.
    const LogbookEntry inside = TestAsync::await(outbox.create(s.vessel(), logbookNoteDraft(end, u"au bout"_s), false)).entry;
    (void)TestAsync::await(outbox.create(s.vessel(), logbookNoteDraft(end + 1, u"après"_s), false));
    (void)TestAsync::await(outbox.create(s.vessel(), logbookNoteDraft(start + 1, u"connue"_s), false));
    // The server got "connue" meanwhile (its reply was lost): listed once, as the server's.
    (void)TestAsync::await(LogbookAPI::postEntry(s.client(), s.vessel(), outbox.read(s.vessel())[2].body));
    // The reload brings the server's version of the third entry while the outbox still holds its
    // own, and the list must show the server's alone.
    TestAsync::await(model->load());

    QStringList notes;
    // Pending entries get a suffix, so that the two versions of one note can be counted apart.
    for (const LogbookEntry &entry : model->entries())
        notes << entry.note + (entry.pending ? u" (en attente)"_s : QString());
    EXPECT_EQ(notes.count(u"au bout (en attente)"_s), 1);
    EXPECT_FALSE(notes.contains(u"après (en attente)"_s));
    EXPECT_EQ(notes.count(u"connue"_s), 1);
    EXPECT_FALSE(notes.contains(u"connue (en attente)"_s));
    // Pending entries are placed by time among the others: this one sits at the very end of the
    // window, hence last.
    EXPECT_EQ(model->entries().back().id, inside.id);
}

// ---- Edits.

TEST_F(LogbookJournalModelTest, AnEntryWrittenOfflineIsPendingThenDelivered)
{
    auto model = makeModel();
    attach(*model);
    const qint64 at = model->context({}).timestamp;
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    // An empty result means that there is nothing to tell the user: an entry kept in the outbox
    // counts as saved, not as a failure.
    EXPECT_FALSE(TestAsync::await(model->save(logbookNoteDraft(at, u"quart de nuit"_s), std::nullopt, {})));
    ASSERT_FALSE(model->entries().empty());
    EXPECT_TRUE(model->entries().back().pending);
    EXPECT_EQ(model->entries().back().note, u"quart de nuit"_s);

    // Read before the clock moves, as the wait below looks for a rise above this value.
    const int delivered = outbox.deliveredRevision();
    // Virtual time, so the outbox's next attempt comes without a real wait. The single 503 is
    // spent by then and the post goes through.
    s.time.advance(30s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outbox.deliveredRevision() > delivered; }));
    TestAsync::await(model->load());
    EXPECT_TRUE(serverEntry(*model, u"quart de nuit"_s));
    // Held in a local so that begin and end belong to the same list.
    const std::vector<LogbookEntry> entries = model->entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const LogbookEntry &e) { return e.note == u"quart de nuit"; }),
              1);
}

TEST_F(LogbookJournalModelTest, AStaleRevisionIsRefusedWithTheServersWords)
{
    auto model = makeModel();
    attach(*model);
    const LogbookEntry first = model->journal()->entries.front();
    // Time, category and action are carried over from the entry, so the correction changes the
    // note.
    LogbookEntryDraft draft = logbookNoteDraft(first.occurredAt, u"corrigée"_s);
    draft.category = first.category;
    draft.action = first.action;
    EXPECT_FALSE(TestAsync::await(model->save(draft, first, {})));
    const auto corrected = serverEntry(*model, u"corrigée"_s);
    ASSERT_TRUE(corrected);
    EXPECT_EQ(corrected->revision, 2);
    // The entry is at revision 2 and the list holds one item: it lists the earlier versions,
    // without the current one.
    EXPECT_EQ(TestAsync::await(model->revisions(*corrected)).size(), 1U);

    // Corrected again against the first revision, as another device would.
    int reloads = 0;
    QObject::connect(model.get(), &LogbookJournalModel::journalChanged, [&] { ++reloads; });
    draft.note = u"trop tard"_s;
    // The variable still holds the entry as read before the first correction, at a revision the
    // server has left behind. The refusal comes back as a message to show and not as an exception.
    EXPECT_EQ(TestAsync::await(model->save(draft, first, {})),
              u"Cette entrée a été modifiée entre-temps : rechargez le journal."_s);
    // A refused save leaves the journal on screen alone; reloading is left to the user, as the
    // message says.
    EXPECT_EQ(reloads, 0);
}

class LogbookJournalModelRevisionsTest : public LogbookJournalModelTest,
                                         public ::testing::WithParamInterface<JournalFailureCase>
{
};

TEST_P(LogbookJournalModelRevisionsTest, AnUnreadableListOfVersionsIsAnError)
{
    auto model = makeModel();
    attach(*model);
    const LogbookEntry first = model->journal()->entries.front();
    s.fault(s.entriesPath(s.vessel()) + u'/' + first.id + u"/revisions"_s, u"GET"_s, GetParam().status, 1, 0,
            GetParam().body);
    // Unlike save, which returns its message, reading the versions fails with an exception, and an
    // unusable body with status 200 counts as a failure like the 404 does.
    const APIError error = TestAsync::awaitFailure<APIError>(model->revisions(first));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_EQ(model->journal()->entries.front(), first);
}

// The bodies go wrong one level deeper each time: the root, the list, an element, then an element
// that lacks its entry. None may pass for an empty list of versions.
INSTANTIATE_TEST_SUITE_P(
    Replies, LogbookJournalModelRevisionsTest,
    ::testing::Values(JournalFailureCase{"NotAnObject", 200, u"[]"_s},
                      JournalFailureCase{"ListNotAnArray", 200, uR"({"revisions":{"a":1}})"_s},
                      JournalFailureCase{"ElementNotAnObject", 200, uR"({"revisions":[1]})"_s},
                      JournalFailureCase{"EntryMissing", 200,
                                         uR"({"revisions":[{"revision":1,"change":"update","archivedAt":1}]})"_s},
                      JournalFailureCase{"Refused", 404, uR"({"error":"Entrée introuvable."})"_s}),
    [](const auto &info) { return info.param.name; });

TEST_F(LogbookJournalModelTest, RemovingArchivesADeliveredEntryAndKeepsItOffline)
{
    auto model = makeModel();
    attach(*model);
    const LogbookEntry first = model->journal()->entries.front();
    s.cut(s.entriesPath(s.vessel()) + u'/' + first.id, u"DELETE"_s);
    // Removing a delivered entry needs the server, so the lack of a connection is thrown to the
    // caller and the entry stays unmarked.
    EXPECT_EQ(TestAsync::awaitFailure<APIError>(model->remove(first, u"doublon"_s)).kind(), APIError::Kind::Offline);
    EXPECT_FALSE(model->journal()->entries.front().deletedAt);
    TestAsync::await(model->remove(first, u"doublon"_s));
    // The entry keeps its place in the journal with a deletion time; it is marked, not dropped
    // from the list.
    EXPECT_TRUE(model->journal()->entries.front().deletedAt);
}

TEST_F(LogbookJournalModelTest, APendingEntryRemovedOfflineNeverFails)
{
    auto model = makeModel();
    attach(*model);
    const qint64 at = model->context({}).timestamp;
    s.fault(s.entriesPath(s.vessel()), u"POST"_s, 503);
    EXPECT_FALSE(TestAsync::await(model->save(logbookNoteDraft(at, u"brouillon"_s), std::nullopt, {})));
    const LogbookEntry pending = model->entries().back();
    ASSERT_TRUE(pending.pending);
    // The deletion is cut too: the post was answered 503 and the removal gets no answer, so the
    // model cannot tell what the server holds.
    s.cut(s.entriesPath(s.vessel()) + u'/' + pending.id, u"DELETE"_s);
    TestAsync::await(model->remove(pending, QString())); // never throws
    // Whether its post reached the server is unknown offline: the outbox keeps it until the server answers.
    TestAsync::await(model->remove(pending, QString()));
    for (const LogbookEntry &entry : model->entries())
        EXPECT_NE(entry.note, u"brouillon"_s);
    // The second removal got its answer, so the outbox has nothing left to send for this entry.
    EXPECT_TRUE(outbox.read(s.vessel()).empty());
}

struct JournalMoveCase
{
    std::string name;
    qint64 offsetMs; // from the proposed time
    bool withPoints;
    // Empty when the saved entry must have no position at all.
    std::optional<double> expectedLat;
    // Rounded to one decimal as in the snapshot: 6.24 becomes 6.2 and 4.06 becomes 4.1.
    std::optional<double> expectedSog;
    friend void PrintTo(const JournalMoveCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookJournalModelMoveTest : public LogbookJournalModelTest,
                                    public ::testing::WithParamInterface<JournalMoveCase>
{
};

// The draft is filled from the context at the proposed time and then shifted, as a form would be
// when its time is edited. The save receives the recorded points, so it can look up the position
// for the new time.
TEST_P(LogbookJournalModelMoveTest, AnEntryMovedInTimeTakesThePositionRecordedThen)
{
    auto model = makeModel();
    attach(*model);
    const qint64 proposed = model->context({}).timestamp;
    std::vector<LogbookHistoryPoint> points;
    if (GetParam().withPoints) {
        // One recorded point at the proposed time, one two hours before it.
        LogbookHistoryPoint now;
        now.ts = proposed, now.lat = 47.5, now.lng = -3.4;
        now.sog = 6.24;
        now.cog = 215.4;
        LogbookHistoryPoint earlier;
        // Two hours and two minutes before the proposed time. A move of two hours lands two
        // minutes from this point, within reach; a move of four hours lands 1 h 58 min from it,
        // beyond the hour.
        earlier.ts = proposed - 2 * kJournalHourMs - 2 * 60'000, earlier.lat = 47.6, earlier.lng = -3.3;
        earlier.sog = 4.06;
        earlier.twd = 250.2;
        points = {earlier, now};
    }
    const QString note = QString::fromStdString(GetParam().name);
    LogbookEntryDraft draft = logbookNoteDraft(proposed + GetParam().offsetMs, note);
    const LogbookEntryContext context = model->context(points);
    draft.lat = context.lat;
    draft.lng = context.lng;
    draft.details = context.snapshot;
    // A detail that does not come from the instruments. It must survive the save in each case,
    // even when the instrument values are replaced.
    draft.details.insert_or_assign(u"free"_s, JSONValue(u"kept"_s));
    EXPECT_FALSE(TestAsync::await(model->save(draft, std::nullopt, points)));

    const auto saved = serverEntry(*model, note);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->lat, GetParam().expectedLat);
    // A missing key and a value that is not a number both end as an empty optional, which is what
    // the case without a track expects.
    const JSONValue *sog = saved->details.contains(u"sogKn"_s) ? &saved->details.at(u"sogKn"_s) : nullptr;
    EXPECT_EQ(sog ? sog->asDouble() : std::nullopt, GetParam().expectedSog);
    EXPECT_EQ(saved->details.at(u"free"_s), JSONValue(u"kept"_s));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, LogbookJournalModelMoveTest,
    ::testing::Values(JournalMoveCase{"NotMoved", 0, true, 47.5, 6.2},
                      JournalMoveCase{"MovedNearAnEarlierPoint", -2 * kJournalHourMs, true, 47.6, 4.1},
                      // Nothing within the hour: no position, the form's instruments stay.
                      JournalMoveCase{"MovedFarFromEveryPoint", -4 * kJournalHourMs, true, std::nullopt, 6.2},
                      JournalMoveCase{"MovedWithoutATrack", -kJournalHourMs, false, std::nullopt, std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(LogbookJournalModelTest, TheContextProposesTheLatestTimeWithItsPosition)
{
    auto model = makeModel();
    attach(*model);
    const LogbookEntryContext empty = model->context({});
    // The end of the window, unless that lies in the future, in which case the present is
    // proposed.
    EXPECT_EQ(empty.timestamp, std::min(model->range().second, Clock::shared().epochMs()));
    EXPECT_FALSE(empty.lat);
    EXPECT_TRUE(empty.snapshot.empty());
    EXPECT_EQ(empty.origin, LogbookEntryOrigin::replay);
}

TEST_F(LogbookJournalModelTest, SavedIdentityAndVoyageKeepTheirFingerprintAfterAReload)
{
    // One outing value serves both models. The title enters the fingerprint, so it must not differ
    // between the first model and the reloaded one.
    const LogbookOuting outing = logbookRecentNavigation(u"nav-essai"_s, u"Sortie d’essai"_s);
    auto model = makeModel(outing);
    attach(*model);
    const QString before = LogbookFingerprint::fingerprint(model->title(), *model->journal());

    LogbookVesselProfile profile;
    profile.name = u"Noroît"_s;
    profile.homePort = u"Lorient"_s;
    // The length is text and keeps its decimal comma; it is not turned into a number here.
    profile.lengthM = u"9,5"_s;
    EXPECT_FALSE(TestAsync::await(model->saveProfile(profile)));
    EXPECT_EQ(model->journal()->profile.homePort, u"Lorient"_s);
    LogbookVoyageSheet sheet;
    sheet.departurePort = u"Lorient"_s;
    sheet.destination = u"Groix"_s;
    // The second member has a role but a name made of blanks, and is dropped on saving. The first
    // keeps the trailing space in its name, so names are tested for blankness but not trimmed.
    sheet.crew = {{u"Anne "_s, u"chef de quart"_s}, {u" \t "_s, u"vide"_s}};
    TestAsync::await(model->saveVoyage(sheet));
    ASSERT_TRUE(model->journal()->voyage);
    EXPECT_TRUE(model->journal()->voyage->saved);
    ASSERT_EQ(model->journal()->voyage->sheet.crew.size(), 1U);
    EXPECT_EQ(model->journal()->voyage->sheet.crew[0].name, u"Anne "_s);
    const QString saved = LogbookFingerprint::fingerprint(model->title(), *model->journal());
    // Guards the comparisons below: if the fingerprint ignored the profile and the voyage, they
    // would hold without proving anything.
    EXPECT_NE(saved, before);

    auto reloaded = makeModel(outing);
    attach(*reloaded);
    // What the server gives back after the save must lead to the same fingerprint as what the
    // first model held in memory.
    EXPECT_EQ(LogbookFingerprint::fingerprint(reloaded->title(), *reloaded->journal()), saved);

    // The journal's disk copy gives the checker script the same fingerprint.
    QProcess script;
    // Needs node on the machine's path; without it the wait below fails and so does the test. The
    // script gets the cache file and the title, since the title is a separate input to the
    // fingerprint.
    script.start(u"node"_s, {QStringLiteral(PLK_SOURCE_DIR "/scripts/logbook-fingerprint"), reloaded->cacheFile(),
                             reloaded->title()});
    ASSERT_TRUE(script.waitForFinished(60'000));
    EXPECT_EQ(QString::fromLatin1(script.readAllStandardOutput().trimmed()), saved);

    // A sheet the server does not take stays on board, not saved.
    s.fault(u"/api/v1/vessels/"_s + s.vessel() + u"/logbook/voyage"_s, u"PUT"_s, 500);
    sheet.notes = u"Brume"_s;
    // The refused save does not throw: the sheet stays in the journal with the new notes and is
    // marked as not saved.
    TestAsync::await(reloaded->saveVoyage(sheet));
    EXPECT_FALSE(reloaded->journal()->voyage->saved);
    EXPECT_EQ(reloaded->journal()->voyage->sheet.notes, u"Brume"_s);
    // The raw tree must say the same as the typed sheet, or a journal read back from it would
    // present the sheet as saved.
    EXPECT_EQ(*(*reloaded->journal()->raw.member(u"voyage"))[u"saved"], JSONValue(false));
}

// ---- The window, without a server.

struct JournalRangeCase
{
    std::string name;
    QString day;
    // Empty for an outing that stands for a whole day; set for a recorded navigation, whose window
    // is its own track.
    std::optional<QString> navigationId;
    QString start, end, now; // local times
    QString expectedStart, expectedEnd;
    // True when the window touches more than one local date, even by less than an hour on either
    // side.
    bool multiDay;
    friend void PrintTo(const JournalRangeCase &c, std::ostream *os) { *os << c.name; }
};

// The texts carry no offset, so they are read as local time, the same in which the model cuts its
// days.
qint64 journalLocalMs(const QString &text)
{
    return QDateTime::fromString(text, Qt::ISODate).toMSecsSinceEpoch();
}

class LogbookJournalRangeTest : public ::testing::TestWithParam<JournalRangeCase>
{
};

TEST_P(LogbookJournalRangeTest, CoversTheDayAndTheOutingsTrack)
{
    const JournalRangeCase &c = GetParam();
    // Sets the shared clock to the moment of the case before anything is built on it, as the end
    // of a day under way depends on the present.
    TestAsync::VirtualTime time(journalLocalMs(c.now));
    APIClient client(Clock::shared());
    NetworkMonitor network;
    PreferencesStore preferences{client, Clock::shared(), logbookTestFolder() + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{client, Clock::shared(), preferences, logbookTestFolder()}};
    LogbookOutbox outbox{LogbookOutbox::Services{client, Clock::shared(), network, logbookTestFolder()}};
    LogbookOuting outing;
    outing.day = c.day;
    outing.navigationId = c.navigationId;
    outing.startTs = journalLocalMs(c.start);
    outing.endTs = journalLocalMs(c.end);
    // The model is not attached: its window comes from the outing and the clock, without a
    // request.
    const LogbookJournalModel model(outing, {client, outbox, store, Clock::shared(), logbookTestFolder()});
    EXPECT_EQ(model.range(), std::pair(journalLocalMs(c.expectedStart), journalLocalMs(c.expectedEnd)));
    EXPECT_EQ(model.multiDay(), c.multiDay);
}

// A day runs from midnight to its last millisecond, or to the present if it is still under way,
// and is then widened to its track. At 15:30 with a track ending at 12:00 the window ends at
// 15:30; with a track ending at 16:00 it ends at 16:00. A key that is not a full date leaves the
// track's bounds, and so does a navigation.
INSTANTIATE_TEST_SUITE_P(
    Windows, LogbookJournalRangeTest,
    ::testing::Values(
        JournalRangeCase{"DayWidenedToItsTrack", u"2024-06-01"_s, std::nullopt, u"2024-05-31T23:10:00"_s,
                         u"2024-06-02T00:40:00"_s, u"2024-06-10T12:00:00"_s, u"2024-05-31T23:10:00"_s,
                         u"2024-06-02T00:40:00"_s, true},
        JournalRangeCase{"WholeDay", u"2024-06-01"_s, std::nullopt, u"2024-06-01T09:00:00"_s,
                         u"2024-06-01T12:00:00"_s, u"2024-06-10T12:00:00"_s, u"2024-06-01T00:00:00"_s,
                         u"2024-06-01T23:59:59.999"_s, false},
        JournalRangeCase{"DayUnderWayEndsNow", u"2024-06-01"_s, std::nullopt, u"2024-06-01T09:00:00"_s,
                         u"2024-06-01T12:00:00"_s, u"2024-06-01T15:30:00"_s, u"2024-06-01T00:00:00"_s,
                         u"2024-06-01T15:30:00"_s, false},
        JournalRangeCase{"DayUnderWayTrackLater", u"2024-06-01"_s, std::nullopt, u"2024-06-01T09:00:00"_s,
                         u"2024-06-01T16:00:00"_s, u"2024-06-01T15:30:00"_s, u"2024-06-01T00:00:00"_s,
                         u"2024-06-01T16:00:00"_s, false},
        JournalRangeCase{"KeyWithoutADay", u"2024-06"_s, std::nullopt, u"2024-06-01T09:00:00"_s,
                         u"2024-06-01T12:00:00"_s, u"2024-06-10T12:00:00"_s, u"2024-06-01T09:00:00"_s,
                         u"2024-06-01T12:00:00"_s, false},
        JournalRangeCase{"Navigation", u"2024-06-01"_s, u"n1"_s, u"2024-06-01T09:00:00"_s,
                         u"2024-06-03T12:00:00"_s, u"2024-06-10T12:00:00"_s, u"2024-06-01T09:00:00"_s,
                         u"2024-06-03T12:00:00"_s, true}),
    [](const auto &info) { return info.param.name; });

} // namespace
