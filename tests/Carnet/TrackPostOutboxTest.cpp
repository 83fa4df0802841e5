// The moment outbox against the devserver in virtual time: when a flush may start, what each
// failure does to a moment, the order of posting, the account a queue belongs to, and the
// files it keeps on disk.

#include "CarnetServer.h"

#include "Core/AppConfig.h"
#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Shared/CacheFile.h"
#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Earlier than the demo moments and the same for each queued one, so these lead the server's list
// and equal times leave the order of creation to decide.
constexpr qint64 kOutboxCapturedAt = 1'765'000'000'000;

// Queues a moment with fixed text, time and place, and returns the outbox's record of it, which
// tests use for its id and its media file name.
PendingTrackPost queueOne(TrackPostOutbox &outbox, const QString &vesselId, const QString &title,
                          std::optional<ChatOutgoingMedia> media = std::nullopt)
{
    return outbox.enqueue(vesselId, title, u"Récit"_s, kOutboxCapturedAt, 47.5, -3.1, media);
}

// Reads the queue back from disk, to compare what a restart would find with what the outbox holds
// in memory. A missing file gives an empty list, just like an empty queue.
std::vector<PendingTrackPost> queueFile(const TrackPostOutbox &outbox)
{
    const auto bytes = CacheFile::read(outbox.queuePath());
    return bytes ? JSONDecode::list<PendingTrackPost>(*bytes) : std::vector<PendingTrackPost>{};
}

// ---- When a flush starts ----

enum class Gate { Open, Empty, Offline, TrackWaiting, SignedOut, Running };

struct FlushGateCase
{
    std::string name;
    Gate gate;
    // Whether a run is under way right after the last flush call, and so whether the moment
    // reaches the server.
    bool posts;
    friend void PrintTo(const FlushGateCase &c, std::ostream *os) { *os << c.name; }
};

class OutboxFlushGateTest : public ::testing::TestWithParam<FlushGateCase>
{
};

// Sets up one obstacle at a time, so a flush that wrongly starts points to the single condition
// that was ignored.
TEST_P(OutboxFlushGateTest, StartsOnlyWhenNothingHoldsItBack)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    const Gate gate = GetParam().gate;
    // The other cases need a waiting moment; without one the queue itself would be the reason not
    // to start.
    if (gate != Gate::Empty)
        queueOne(*outbox, s.vessel(), u"Départ"_s);
    if (gate == Gate::Offline)
        s.setOnline(false);
    if (gate == Gate::TrackWaiting)
        s.queuedPositions = 12;
    if (gate == Gate::SignedOut)
        outbox->setUser(std::nullopt);
    if (gate == Gate::Running)
        outbox->flush(); // the second flush below finds this run recorded
    outbox->flush();
    // Checked before any event is processed, so the flush has to decide and mark itself as running
    // within the call.
    EXPECT_EQ(outbox->isFlushing(), GetParam().posts);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !outbox->isFlushing(); }));
    // With two flushes in the running case, exactly one new moment also shows that nothing was
    // sent twice. The subtraction is unsigned, so a list shorter than two would wrap to a huge
    // number and fail.
    EXPECT_EQ(s.serverPosts(s.vessel()).size() - 2, GetParam().posts ? 1u : 0u) << "the demo vessel has two moments";
    EXPECT_EQ(outbox->isWaitingForTrack(), gate == Gate::TrackWaiting);
}

INSTANTIATE_TEST_SUITE_P(Gates, OutboxFlushGateTest,
                         ::testing::Values(FlushGateCase{"open", Gate::Open, true},
                                           FlushGateCase{"emptyQueue", Gate::Empty, false},
                                           FlushGateCase{"offline", Gate::Offline, false},
                                           FlushGateCase{"trackStillQueued", Gate::TrackWaiting, false},
                                           FlushGateCase{"signedOut", Gate::SignedOut, false},
                                           FlushGateCase{"alreadyRunning", Gate::Running, true}),
                         [](const auto &info) { return info.param.name; });

// ---- What a failure does ----

struct FailureCase
{
    std::string name;
    /** The status the creation gets on every attempt. */
    int status;
    /** Attempts made, one per flush. */
    int attempts;
    // The count expected on a moment that is still queued; it is not read when kept is false.
    qint64 failureCount;
    // False when the moment has left the queue for the refused list.
    bool kept;
    QString lastError;
    friend void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }
};

class OutboxFailureTest : public ::testing::TestWithParam<FailureCase>
{
};

// Applies the same failure to one moment for a number of flushes, then checks memory, disk and
// server: a moment is either still queued with its count or set aside with its reason.
TEST_P(OutboxFailureTest, CountsOnlyFailuresOfTheMomentItself)
{
    const FailureCase &c = GetParam();
    CarnetServer s;
    auto outbox = s.makeOutbox();
    const PendingTrackPost post = queueOne(*outbox, s.vessel(), u"Mouillage"_s, carnetPhoto());
    // The fault lasts as many requests as there are flushes and covers the creation path alone, so
    // uploading the photo is not what fails.
    s.fault(s.postsPath(s.vessel()), u"POST"_s, c.status, c.attempts,
            uR"({"error":"Refusé par le serveur.","message":"Refusé par le serveur."})"_s);
    for (int attempt = 0; attempt < c.attempts; ++attempt)
        s.flushed(*outbox);

    EXPECT_EQ(outbox->lastErrorText(), c.lastError);
    const QString mediaPath = outbox->directory() + u'/' + *post.mediaFile;
    EXPECT_TRUE(QFile::exists(mediaPath)) << "only the user abandons a moment";
    if (c.kept) {
        ASSERT_EQ(outbox->count(), 1);
        EXPECT_EQ(outbox->pending().front().failureCount, c.failureCount);
        EXPECT_EQ(queueFile(*outbox), outbox->pending()) << "the count is saved";
    } else {
        EXPECT_EQ(outbox->count(), 0);
        EXPECT_TRUE(queueFile(*outbox).empty());
        // Kept aside with the reason, across a restart.
        const auto refused = s.makeOutbox()->refusedFor(s.vessel());
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused.front().item.id, post.id);
        EXPECT_EQ(refused.front().message, c.lastError);
    }
    // Without a new login, reading the server's list below would itself be refused.
    if (c.status == 401) // the refusal ended the client's session
        (void)TestAsync::await(s.client().login(s.server.demoEmail(), s.server.demoPassword()));
    EXPECT_EQ(s.serverPosts(s.vessel()).size(), 2u) << "nothing was created";
}

// The cap is five: four refusals with status 400 leave the moment queued with a count of 4, the
// fifth sets it aside. The 500 and 503 cases go one attempt past the cap and 401 goes up to it,
// all with the count still at 0.
INSTANTIATE_TEST_SUITE_P(
    Failures, OutboxFailureTest,
    ::testing::Values(
        FailureCase{"refusedOnce", 400, 1, 1, true, u"Refusé par le serveur."_s},
        FailureCase{"refusedFourTimes", 400, 4, 4, true, u"Refusé par le serveur."_s},
        FailureCase{"refusedFiveTimesIsKeptAside", 400, 5, 0, false, u"Refusé par le serveur."_s},
        FailureCase{"sessionRefusedNeverCounts", 401, 5, 0, true,
                    u"Reconnectez-vous pour envoyer les moments en attente."_s},
        FailureCase{"serverDownNeverCounts", 503, 6, 0, true, u"Refusé par le serveur."_s},
        FailureCase{"serverErrorNeverCounts", 500, 6, 0, true, u"Refusé par le serveur."_s}),
    [](const auto &info) { return info.param.name; });

// Covers a failure with no HTTP status at all, which must be treated like a server that is down
// and not like a refused moment.
TEST(OutboxTransportTest, AnUnreachableServerNeverCountsTowardTheCap)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    queueOne(*outbox, s.vessel(), u"Au large"_s, carnetPhoto());
    // The network is up but the server does not answer: a minute of outage, many flushes.
    ASSERT_TRUE(AppConfig::setBaseURL(u"http://127.0.0.1:9"_s));
    // Seven flushes are two more than the cap, so a count that wrongly grew would have pushed the
    // moment out of the queue.
    for (int attempt = 0; attempt < 7; ++attempt)
        s.flushed(*outbox);
    ASSERT_EQ(outbox->count(), 1);
    EXPECT_EQ(outbox->pending().front().failureCount, 0);
    EXPECT_FALSE(outbox->lastErrorText().isEmpty());
    // Brings the server back and logs in again; the same moment, still uncounted, then goes out
    // with the next flush, making three with the two of the demo.
    ASSERT_TRUE(AppConfig::setBaseURL(s.server.baseUrl().toString()));
    (void)TestAsync::await(s.client().login(s.server.demoEmail(), s.server.demoPassword()));
    s.flushed(*outbox);
    EXPECT_EQ(outbox->count(), 0);
    EXPECT_EQ(s.serverPosts(s.vessel()).size(), 3u);
}

TEST(OutboxMediaTest, AMissingMediaFileFailsEachAttemptAndIsKeptAsideAtTheFifth)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    const PendingTrackPost post = queueOne(*outbox, s.vessel(), u"Photo perdue"_s, carnetPhoto());
    // Removed behind the outbox's back: the queue still names the file, so each attempt fails on
    // this device and the error is the outbox's own text, not the server's.
    ASSERT_TRUE(QFile::remove(outbox->directory() + u'/' + *post.mediaFile));
    for (int attempt = 1; attempt <= 4; ++attempt) {
        s.flushed(*outbox);
        ASSERT_EQ(outbox->count(), 1);
        EXPECT_EQ(outbox->pending().front().failureCount, attempt);
        EXPECT_EQ(outbox->lastErrorText(), TrackPostOutbox::kFailureText);
    }
    // The count stood at 4, so this failure is the fifth and moves the moment to the refused list.
    s.flushed(*outbox);
    EXPECT_EQ(outbox->count(), 0);
    ASSERT_EQ(outbox->refusedFor(s.vessel()).size(), 1u);
    EXPECT_EQ(outbox->refusedFor(s.vessel()).front().message, TrackPostOutbox::kFailureText);
    // Discarding also has to work on a moment that has left the queue and is now in the refused
    // list.
    outbox->discard(outbox->refusedFor(s.vessel()).front().item);
    EXPECT_TRUE(outbox->refusedFor(s.vessel()).empty());
}

TEST(OutboxMediaTest, AMediaFileThatCannotBeWrittenKeepsTheMomentAndSaysSo)
{
    CarnetServer s;
    // Built by hand because makeOutbox does not offer the last service, a file writer, which here
    // reports failure for each medium. The queue file is still written, as the comparison below
    // shows.
    auto outbox = std::make_unique<TrackPostOutbox>(TrackPostOutbox::Services{
        s.client(), s.time.clock(), s.network, s.store, s.folder, [] { return qint64(0); },
        [](const QString &, const QByteArray &) { return false; }});
    outbox->setUser(s.user().id);
    s.setOnline(false);
    const PendingTrackPost post = queueOne(*outbox, s.vessel(), u"Dauphins"_s, carnetPhoto());
    EXPECT_EQ(outbox->noticeText(), TrackPostOutbox::kMediaWriteText);
    // A name without a file would make each attempt fail as in the test above, until the moment
    // was set aside.
    EXPECT_FALSE(post.mediaFile.has_value()) << "the queue names no file that is not there";
    EXPECT_EQ(queueFile(*outbox), outbox->pending());

    s.setOnline(true);
    // Bounded at five flushes, so a moment that never leaves the queue fails the check below and
    // does not hang the test.
    for (int attempt = 0; attempt < 5 && outbox->count() > 0; ++attempt)
        s.flushed(*outbox);
    EXPECT_EQ(outbox->count(), 0);
    const auto posts = s.serverPosts(s.vessel());
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts.front().title, u"Dauphins"_s) << "the moment reached the server, without its medium";
    EXPECT_FALSE(posts.front().media.has_value());
}

// ---- Posting ----

TEST(OutboxPostTest, PostsInOrderUploadingMediaFirstAndEmptiesTheQueue)
{
    CarnetServer s;
    // Loaded beforehand so that the store already holds the two demo moments, and the five counted
    // at the end can only come from adding each posted one.
    TestAsync::await(s.store.load(s.vessel(), false));
    auto outbox = s.makeOutbox();
    // Offline while queueing, so that the three moments wait together and one single flush has to
    // send them in order.
    s.setOnline(false);
    const PendingTrackPost first = queueOne(*outbox, s.vessel(), u"Un"_s, carnetPhoto());
    queueOne(*outbox, s.vessel(), u"Deux"_s);
    queueOne(*outbox, s.vessel(), u"Trois"_s);
    EXPECT_EQ(queueFile(*outbox), outbox->pending());
    s.setOnline(true);
    s.flushed(*outbox);

    EXPECT_EQ(outbox->count(), 0);
    EXPECT_TRUE(outbox->lastErrorText().isEmpty());
    EXPECT_TRUE(queueFile(*outbox).empty());
    // Once posted, the local copy of the medium has no further use and must not pile up on disk.
    EXPECT_FALSE(QFile::exists(outbox->directory() + u'/' + *first.mediaFile));
    const auto posts = s.serverPosts(s.vessel());
    ASSERT_EQ(posts.size(), 5u);
    // Listed by capture time, then in the order they were created; the demo's come later.
    EXPECT_EQ(posts[0].title, u"Un"_s);
    EXPECT_EQ(posts[1].title, u"Deux"_s);
    EXPECT_EQ(posts[2].title, u"Trois"_s);
    ASSERT_TRUE(posts[0].media.has_value());
    EXPECT_EQ(posts[0].media->width, 64);
    EXPECT_FALSE(posts[1].media.has_value());
    ASSERT_EQ(s.store.posts().size(), 5u) << "each posted moment is in the store at once";
    // The store lists the latest capture first, so the demo moments take places 0 and 1 and the
    // three posted ones 2 to 4. Their equal capture times keep them in the order of creation.
    EXPECT_EQ(s.store.posts()[2].title, u"Un"_s);
    EXPECT_EQ(s.store.posts()[4].title, u"Trois"_s);
}

// A failure stops the run, so moments are not created out of order.
TEST(OutboxPostTest, TheSecondFailingHoldsBackTheThird)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    s.setOnline(false);
    queueOne(*outbox, s.vessel(), u"Un"_s);
    // Another vessel has another path, so the fault set below hits this moment and leaves its
    // neighbours alone.
    queueOne(*outbox, u"bord-inconnu"_s, u"Deux"_s);
    queueOne(*outbox, s.vessel(), u"Trois"_s);
    s.setOnline(true);
    s.fault(s.postsPath(u"bord-inconnu"_s), u"POST"_s, 422, 1, uR"({"error":"Titre refusé."})"_s);
    s.flushed(*outbox);
    ASSERT_EQ(outbox->count(), 2);
    EXPECT_EQ(outbox->pending()[0].title, u"Deux"_s);
    EXPECT_EQ(outbox->pending()[0].failureCount, 1);
    // Still zero because the third was not tried: being held back does not count as a failure.
    EXPECT_EQ(outbox->pending()[1].failureCount, 0);
    EXPECT_EQ(outbox->lastErrorText(), u"Titre refusé."_s);
    EXPECT_EQ(queueFile(*outbox), outbox->pending());
    EXPECT_EQ(s.serverPosts(s.vessel()).size(), 3u) << "only the first was posted";
}

// Covers a crash between the server storing a moment and the outbox removing it from its file: the
// next run sends the same creation again. The repeated key is what lets the server answer with the
// first moment in place of a duplicate.
TEST(OutboxPostTest, ARepeatedCreationAfterACrashReturnsTheStoredMoment)
{
    CarnetServer s;
    const TrackPost first = TestAsync::await(
        s.client().createTrackPost(s.vessel(), u"Une fois"_s, {}, std::nullopt, 47, -3, kOutboxCapturedAt, true, u"KEY-1"_s));
    const TrackPost again = TestAsync::await(
        s.client().createTrackPost(s.vessel(), u"Une fois"_s, {}, std::nullopt, 47, -3, kOutboxCapturedAt, true, u"KEY-1"_s));
    EXPECT_EQ(again, first);
    // Two demo moments plus one, although two creations were sent.
    EXPECT_EQ(s.serverPosts(s.vessel()).size(), 3u);
    // Another vessel's key space is its own.
    const TrackPost other = TestAsync::await(
        s.client().createTrackPost(s.vessel(1), u"Ailleurs"_s, {}, std::nullopt, 47, -3, kOutboxCapturedAt, true, u"KEY-1"_s));
    EXPECT_NE(other.id, first.id);
}

// ---- Whose queue ----

TEST(OutboxAccountTest, AQueueIsPostedOnlyUnderTheAccountThatWroteIt)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    // Copied now, because signing in as another account changes what user() and vessel() return.
    const PLUser writer = s.user();
    const QString writersVessel = s.vessel();
    s.setOnline(false);
    queueOne(*outbox, writersVessel, u"À moi"_s, carnetPhoto());
    s.setOnline(true);

    const PLUser other = s.signInAsAnotherAccount();
    outbox->setUser(other.id);
    EXPECT_EQ(outbox->count(), 0) << "another account sees none of these moments";
    // Gives the first moment a chance to leak out under the wrong account; the count and the list
    // at the end show that it did not.
    s.flushed(*outbox);
    // The second account has a working queue of its own, so the first being hidden is not simply
    // an outbox that has stopped sending.
    queueOne(*outbox, other.vessels.front().id, u"À l'autre"_s);
    s.flushed(*outbox);
    EXPECT_EQ(outbox->count(), 0);

    // The writer signs in again: the moment is still there, uncounted, and goes out now.
    (void)TestAsync::await(s.client().login(s.server.demoEmail(), s.server.demoPassword()));
    outbox->setUser(writer.id);
    ASSERT_EQ(outbox->count(), 1);
    EXPECT_EQ(outbox->pending().front().failureCount, 0);
    s.flushed(*outbox);
    EXPECT_EQ(outbox->count(), 0);
    EXPECT_EQ(s.serverPosts(writersVessel).size(), 3u);
}

// ---- The queue file ----

TEST(OutboxFileTest, AQueueFileThatDoesNotDecodeIsMovedAsideWithItsMedia)
{
    CarnetServer s;
    auto first = s.makeOutbox();
    s.setOnline(false);
    const PendingTrackPost kept = queueOne(*first, s.vessel(), u"Gardé"_s, carnetPhoto());
    const QString directory = first->directory();
    // Destroyed before its file is replaced, so the next outbox starts from the disk alone, as a
    // new run would.
    first.reset();
    // A file lacking failureCount cannot be read as a whole.
    const QByteArray broken = R"([{"id":"A","vesselId":"v","title":"t","body":"b","capturedAt":1,"lat":1,"lng":2}])";
    ASSERT_TRUE(CacheFile::write(directory + u"/outbox.json"_s, broken));

    auto outbox = s.makeOutbox();
    EXPECT_EQ(outbox->count(), 0);
    EXPECT_EQ(outbox->noticeText(), TrackPostOutbox::kUnreadableText);
    const QStringList aside = QDir(directory).entryList({u"unreadable-*"_s}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    const QString asideFolder = directory + u'/' + aside.front();
    // The content is compared byte for byte: an unreadable queue is kept as it was, not repaired
    // or emptied.
    EXPECT_EQ(CacheFile::read(asideFolder + u"/outbox.json"_s).value_or(QByteArray()), broken);
    EXPECT_TRUE(QFile::exists(asideFolder + u'/' + *kept.mediaFile)) << "the media stay with their queue";

    // Queueing writes a new file in the usual place, which would destroy the old one had it not
    // been moved.
    queueOne(*outbox, s.vessel(), u"Nouveau"_s);
    EXPECT_EQ(CacheFile::read(asideFolder + u"/outbox.json"_s).value_or(QByteArray()), broken) << "never overwritten";
    EXPECT_EQ(queueFile(*outbox).size(), 1u);
}

TEST(OutboxFileTest, OptionalKeysAbsentOrNullReadAsAbsentAndTheQueueSurvivesARestart)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    // Covers three forms of optional data at once: mediaMime is null, mediaFile is absent and
    // extra is a key the decoder does not know. None of them may make the file unreadable, unlike
    // the missing failureCount in the test above.
    ASSERT_TRUE(CacheFile::write(
        outbox->queuePath(),
        R"([{"id":"A","vesselId":"v","title":"t","body":"b","capturedAt":1999,"lat":1.5,"lng":2.5,"mediaMime":null,"thumbnail":"AAEC","failureCount":3,"extra":true}])"));
    auto again = s.makeOutbox();
    ASSERT_EQ(again->count(), 1);
    const PendingTrackPost &post = again->pending().front();
    EXPECT_FALSE(post.mediaMime.has_value());
    EXPECT_FALSE(post.mediaFile.has_value());
    // The thumbnail is stored as base64 text, and AAEC stands for the three bytes 00 01 02.
    EXPECT_EQ(post.thumbnail, QByteArray::fromHex("000102"));
    EXPECT_EQ(post.failureCount, 3);
    EXPECT_EQ(post.capturedAt, 1999);
}

TEST(OutboxFileTest, AMomentTheFullDiskRefusesIsToldKeptAndWrittenAtTheNextFlush)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    // Puts a disk that can be filled under the outbox's own directory. Where the system does not
    // allow it, the test is skipped and not failed.
    FullDisk disk(outbox->directory());
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    s.setOnline(false);
    queueOne(*outbox, s.vessel(), u"Premier"_s);
    // Taken while there is still room, as the reference for what the file must go on holding when
    // the next write is refused.
    const std::vector<PendingTrackPost> good = queueFile(*outbox);
    ASSERT_EQ(good.size(), 1u);
    ASSERT_TRUE(disk.fill());

    queueOne(*outbox, s.vessel(), u"Second"_s);
    EXPECT_EQ(outbox->noticeText(), AtomicFile::kDiskFullText);
    EXPECT_EQ(outbox->count(), 2) << "kept in memory";
    // A write straight over the old file would have left it cut short; here the first moment is
    // still readable after the refusal.
    EXPECT_EQ(queueFile(*outbox), good) << "the last good file stays whole";

    disk.free();
    outbox->flush(); // offline: it only writes what the disk refused
    EXPECT_TRUE(outbox->noticeText().isEmpty());
    EXPECT_EQ(queueFile(*outbox), outbox->pending());
    // The new outbox reads only the disk, so a count of 2 shows that the second moment was really
    // written and no longer lives in memory alone.
    EXPECT_EQ(s.makeOutbox()->count(), 2) << "another run reads both";
}

TEST(OutboxDiscardTest, DiscardRemovesTheMomentAndItsMedium)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    s.setOnline(false);
    const PendingTrackPost post = queueOne(*outbox, s.vessel(), u"Abandonné"_s, carnetPhoto());
    queueOne(*outbox, s.vessel(), u"Gardé"_s);
    // The copy returned when it was queued is enough to name the moment; the other one has to
    // stay, both in memory and in the file.
    outbox->discard(post);
    ASSERT_EQ(outbox->count(), 1);
    EXPECT_EQ(outbox->pending().front().title, u"Gardé"_s);
    EXPECT_FALSE(QFile::exists(outbox->directory() + u'/' + *post.mediaFile));
    EXPECT_EQ(queueFile(*outbox), outbox->pending());
}

} // namespace
