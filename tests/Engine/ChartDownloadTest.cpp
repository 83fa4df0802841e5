/*
 * Drives ChartStore's downloads against the devserver or a scripted server and checks both the
 * state it reports and the files it leaves. A test points the store at a server, calls download()
 * and waits for the end; a second download() of a paused archive resumes it. Three files matter:
 * the archive, a .part with the bytes so far, and a .resume with the validator that ties those
 * bytes to one version on the server. Throughout, an installed archive must stay as it is until a
 * whole new one replaces it.
 */
#include "ChartStoreFixture.h"

#include "Support/DevServer.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

namespace {

constexpr char kSampleChart[] = "essai-monde.pmtiles";

/** The whole body of a plain GET, read with a client of its own. */
QByteArray plainGet(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    // If this fails, the body is empty or short, and the caller stops because it requires more
    // than 20000 bytes.
    EXPECT_TRUE(TestAsync::spinUntil([reply] { return reply->isFinished(); }));
    const QByteArray body = reply->readAll();
    delete reply;
    return body;
}

/** A reply to every glyph and terms request, so that only the archive's requests are scripted. */
ScriptedReply chartsNoSupport()
{
    return ScriptedReply::json(404, "{}");
}

// Adds scripted archive replies and a ready-made paused state to the store fixture. The tests
// write earlier files and paused states before they point the store at a server and download, so
// that the store meets them as if a former run had left them.
class ChartDownloadFixture : public ChartStoreFixture
{
protected:
    /** The scripted server answers archive requests from `replies` in order, support files with 404. */
    void scriptArchive(ScriptedHttpServer &server, std::deque<ScriptedReply> replies)
    {
        // The queue is shared because the responder runs at later requests, after this function
        // has returned. Copies of the responder draw from the same queue too.
        auto queue = std::make_shared<std::deque<ScriptedReply>>(std::move(replies));
        server.setResponder([queue](const RecordedRequest &request) {
            // An archive request beyond the script gets a 404 as well, so one transfer too many
            // ends in an error instead of repeating the last reply.
            if (!request.target.endsWith(".pmtiles") || queue->empty())
                return chartsNoSupport();
            // Copied before pop_front(), which destroys the element that front() refers to.
            ScriptedReply next = queue->front();
            queue->pop_front();
            return next;
        });
    }

    /** The part file and resume state a transfer of "a.pmtiles" paused with validator "v1" leaves. */
    void leavePaused(const QByteArray &part)
    {
        writeStoreFile(QStringLiteral("charts/files/a.pmtiles.part"), part);
        // The inner quotes are part of the validator, as in an ETag header, so the stored text
        // equals the ETag that the scripted replies send.
        writeStoreFile(QStringLiteral("charts/a.pmtiles.resume"), R"({"validator":"\"v1\"","wifiOnly":false})");
    }

    /** Points the store at `server`, allows any network, and names the archive "a.pmtiles". */
    ChartArchive startOn(const ScriptedHttpServer &server)
    {
        pointAt(server.baseUrl());
        // setWifiOnly is static and so not tied to one store. The tests set it before they
        // download rather than rely on a value left by another test.
        ChartStore::setWifiOnly(false);
        return archiveNamed(QStringLiteral("a.pmtiles"));
    }

    // Glyph and terms requests are left out, as they would upset the counts and positions the
    // tests check. The rest keeps the order of server.requests().
    static QList<RecordedRequest> archiveRequests(const ScriptedHttpServer &server)
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : server.requests()) {
            if (request.target.endsWith(".pmtiles"))
                found.append(request);
        }
        return found;
    }
};

TEST_F(ChartDownloadFixture, InterruptedDownloadResumesToTheSameBytes)
{
    DevServer devserver;
    pointAt(devserver.baseUrl());
    ChartStore::setWifiOnly(false);
    const QByteArray whole = plainGet(devserver.url(QStringLiteral("/charts/essai-monde.pmtiles")));
    // The cut at 12345 has to fall inside the body, or nothing would be interrupted.
    ASSERT_GT(whole.size(), 20000);
    // only the GET is cut: the store's size request (HEAD) may reach the server first
    devserver.callTestHook(QStringLiteral("faults"), {{QStringLiteral("path"), QStringLiteral("/charts/essai-monde.pmtiles")},
                                                      {QStringLiteral("method"), QStringLiteral("GET")},
                                                      {QStringLiteral("cutAfterBytes"), 12345}});
    const ChartArchive archive = archiveNamed(QString::fromLatin1(kSampleChart));
    qint64 lastReceived = 0;
    double lastFraction = 0;
    // The store drops its progress entry when a transfer ends, so the last values are copied out
    // while it runs. The store is both sender and context here, so the connection ends with it
    // when makeStore() replaces it below.
    QObject::connect(store.get(), &ChartStore::progressChanged, store.get(), [&] {
        if (const auto it = store->received().find(archive.pmtiles); it != store->received().end())
            lastReceived = it->second;
        if (const auto it = store->progress().find(archive.pmtiles); it != store->progress().end())
            lastFraction = it->second;
    });

    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_EQ(store->lastError(), QString::fromUtf16(ChartStore::kInterruptedText));
    EXPECT_EQ(store->paused(), QSet<QString>{archive.pmtiles});
    // The part must be exactly the bytes that came before the cut. A resume continues at the
    // part's size, so a byte lost or doubled here would shift everything after it.
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/essai-monde.pmtiles.part")), whole.first(12345));
    // only the owner reads what is downloaded, the part as the archive
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(offline->root() + QStringLiteral("/charts/files/essai-monde.pmtiles.part")).permissions(), ownerOnly);
    EXPECT_TRUE(hasStoreFile(QStringLiteral("charts/essai-monde.pmtiles.resume")));
    EXPECT_FALSE(store->downloaded().contains(archive.pmtiles));
    EXPECT_EQ(lastReceived, 12345);
    EXPECT_DOUBLE_EQ(lastFraction, 12345.0 / double(whole.size()));
    EXPECT_EQ(store->remoteSizes().at(archive.pmtiles), whole.size());

    // A fresh store, as after a restart: the paused state comes from the files.
    makeStore();
    EXPECT_EQ(store->paused(), QSet<QString>{archive.pmtiles});
    store->download(archive);
    // Read before the event loop runs again: download() itself has to clear the old error and the
    // paused mark, not the end of the transfer.
    EXPECT_TRUE(store->lastError().isEmpty());
    EXPECT_TRUE(store->paused().isEmpty());
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/essai-monde.pmtiles.resume")));
    EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/essai-monde.pmtiles")), whole);
    EXPECT_EQ(QFileInfo(offline->root() + QStringLiteral("/charts/files/essai-monde.pmtiles")).permissions(), ownerOnly);
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/files/essai-monde.pmtiles.part")));
    EXPECT_TRUE(store->downloaded().contains(archive.pmtiles));
    EXPECT_TRUE(store->progress().empty());
}

TEST_F(ChartDownloadFixture, ResumeAsksForTheRestAndAppendsIt)
{
    ScriptedHttpServer server;
    const QByteArray body = archiveBytes(8007);
    // Announces 8007 bytes but closes after 5007. The rest is 8007 - 5007 = 3000 bytes.
    // Content-Range counts from 0 and names its last byte, hence 5007-8006 out of 8007.
    ScriptedReply first = ScriptedReply::cutOff(200, body.first(5007), body.size());
    first.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
    ScriptedReply rest;
    rest.status = 206;
    rest.headers = {{"ETag", "\"v1\""}, {"Content-Range", "bytes 5007-8006/8007"}};
    rest.body = body.sliced(5007);
    scriptArchive(server, {first, rest});
    pointAt(server.baseUrl());
    ChartStore::setWifiOnly(false);
    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));

    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    ASSERT_EQ(store->paused(), QSet<QString>{archive.pmtiles});
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));

    const auto sent = archiveRequests(server);
    ASSERT_EQ(sent.size(), 2);
    // The first request wants the whole file and so has no Range. The second starts at the size of
    // the part, and its If-Range asks for the rest only if the file is still version v1; otherwise
    // the server is to send all of it.
    EXPECT_TRUE(sent[0].header("Range").isNull());
    EXPECT_EQ(sent[1].header("Range"), "bytes=5007-");
    EXPECT_EQ(sent[1].header("If-Range"), "\"v1\"");
    EXPECT_EQ(sent[1].header("User-Agent"), sent[0].header("User-Agent"));
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), body);
    EXPECT_TRUE(store->lastError().isEmpty());
}

TEST_F(ChartDownloadFixture, ChangedFileOnTheServerRestartsTheDownload)
{
    ScriptedHttpServer server;
    const QByteArray old = archiveBytes(6000, 'o');
    const QByteArray changed = archiveBytes(4000, 'n');
    ScriptedReply first = ScriptedReply::cutOff(200, old.first(2500), old.size());
    // No ETag is added here, so Last-Modified is the validator that the store has to keep and send
    // back in If-Range.
    first.headers.append(qMakePair(QByteArray("Last-Modified"), QByteArray("Mon, 01 Jun 2026 10:00:00 GMT")));
    ScriptedReply whole;
    whole.headers = {{"Last-Modified", "Tue, 02 Jun 2026 10:00:00 GMT"}};
    whole.body = changed; // If-Range did not match: the whole new file
    scriptArchive(server, {first, whole});
    pointAt(server.baseUrl());
    ChartStore::setWifiOnly(false);
    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));

    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));

    const auto sent = archiveRequests(server);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[1].header("If-Range"), "Mon, 01 Jun 2026 10:00:00 GMT");
    // The new body must replace the part, not follow it: appended to the 2500 old bytes, it would
    // give a file of 6500 bytes mixed from two versions.
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), changed);
    EXPECT_TRUE(store->lastError().isEmpty());
}

// No ETag or Last-Modified is added to this reply. Without one, nothing could show that a later
// rest still belongs to the 100 bytes received, so the store must drop them instead of offering a
// resume.
TEST_F(ChartDownloadFixture, InterruptionWithoutValidatorCannotResume)
{
    ScriptedHttpServer server;
    scriptArchive(server, {ScriptedReply::cutOff(200, QByteArray(100, 'a'), 1000)});
    pointAt(server.baseUrl());
    ChartStore::setWifiOnly(false);
    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_EQ(store->lastError(), QString::fromUtf16(ChartStore::kInterruptedText));
    EXPECT_TRUE(store->paused().isEmpty());
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/files/a.pmtiles.part")));
}

// One reply that ends like a normal one without bringing a whole archive, with the part file
// expected before and after it.
struct BrokenArrivalCase
{
    std::string name;
    QByteArray partBefore; ///< the part file a paused transfer left, or empty
    ScriptedReply reply;
    QString error;
    QByteArray partAfter; ///< kept for a resume, or empty when none may stay
    // googletest finds this function by its name and prints the case's name instead of the
    // object's raw bytes.
    friend void PrintTo(const BrokenArrivalCase &c, std::ostream *os) { *os << c.name; }
};

class ChartBrokenArrivalTest : public ChartDownloadFixture, public ::testing::WithParamInterface<BrokenArrivalCase>
{
};

// Each row runs over an installed file that reads "earlier" and must still do so at the end.
// Adding an ETag to the reply means that a missing validator is never what prevents a resume, so
// whether the part stays depends on the bytes that arrived.
TEST_P(ChartBrokenArrivalTest, EndedWithoutErrorButNotWholeIsNeverInstalled)
{
    const BrokenArrivalCase &row = GetParam();
    ScriptedHttpServer server;
    ScriptedReply reply = row.reply;
    reply.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"v1\"")));
    scriptArchive(server, {reply});
    writeStoreFile(QStringLiteral("charts/files/a.pmtiles"), "earlier");
    if (!row.partBefore.isEmpty())
        leavePaused(row.partBefore);
    const ChartArchive archive = startOn(server);

    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_EQ(store->lastError(), row.error);
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), "earlier");
    // The part, the paused mark and the resume file must agree: all three are there, or none is. A
    // part without its validator could not be resumed, and a paused mark without a part would
    // promise bytes that are gone.
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles.part")), row.partAfter);
    EXPECT_EQ(store->paused().contains(archive.pmtiles), !row.partAfter.isEmpty());
    EXPECT_EQ(hasStoreFile(QStringLiteral("charts/a.pmtiles.resume")), !row.partAfter.isEmpty());
}

// Defined above its users in the same source file, so it is initialised before anything below cuts
// pieces from it. The sizes in the rows all refer to its 4000 bytes.
const QByteArray kBrokenWhole = ChartStoreFixture::archiveBytes(4000);

// Claims bytes 1000 to 3999, which is 3000 of them, but closes after 1000. On top of a 1000-byte
// part that makes 2000 bytes, the partAfter of its row.
ScriptedReply brokenRangeReply()
{
    ScriptedReply reply = ScriptedReply::untilClose(206, kBrokenWhole.sliced(1000, 1000));
    reply.headers.append(qMakePair(QByteArray("Content-Range"), QByteArray("bytes 1000-3999/4000")));
    return reply;
}

// There are two outcomes. A good beginning, such as 1500 of 4000 bytes, counts as interrupted and
// is kept for a resume. Bytes that cannot become the archive, an HTML page or 5000 bytes where
// 4000 belong, count as damaged and leave no part, as resuming would only add to wrong content.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, ChartBrokenArrivalTest,
    ::testing::Values(
        BrokenArrivalCase{"BodyWithoutLengthShortOfItsArchive", {}, ScriptedReply::untilClose(200, kBrokenWhole.first(1500)),
                          QString::fromUtf16(ChartStore::kInterruptedText), kBrokenWhole.first(1500)},
        BrokenArrivalCase{"RangeShortOfItsTotal", kBrokenWhole.first(1000), brokenRangeReply(),
                          QString::fromUtf16(ChartStore::kInterruptedText), kBrokenWhole.first(2000)},
        BrokenArrivalCase{"PageThatIsNoArchive", {}, ScriptedReply::untilClose(200, "<html>Maintenance</html>"),
                          QString::fromUtf16(ChartStore::kDamagedText), {}},
        BrokenArrivalCase{"BodyWithoutLengthPastItsArchive", {},
                          ScriptedReply::untilClose(200, kBrokenWhole + QByteArray(1000, 'x')),
                          QString::fromUtf16(ChartStore::kDamagedText), {}}),
    [](const auto &info) { return info.param.name; });

namespace {

/** Where a 206 starts against a part file of 700 bytes: the part ends where it does not. */
struct StrayRangeCase
{
    std::string name;
    // The first byte that the 206 says it carries; only 700 would continue the part.
    qsizetype start;
    friend void PrintTo(const StrayRangeCase &c, std::ostream *os) { *os << c.name; }
};

class ChartStrayRangeTest : public ChartDownloadFixture, public ::testing::WithParamInterface<StrayRangeCase>
{
};

} // namespace

// The validator matches, so the start in Content-Range is what shows that the bytes do not fit.
// After a part of 700 bytes, a start at 690 would repeat 10 bytes, one at 710 would leave out 10,
// and one at 0 would put the whole file behind the part. The store has to give up the part and ask
// again without a Range.
TEST_P(ChartStrayRangeTest, RangeThatDoesNotContinueThePartStartsTheWholeFileAgain)
{
    ScriptedHttpServer server;
    const QByteArray whole = archiveBytes(3000);
    const qsizetype start = GetParam().start;
    ScriptedReply fromStart;
    fromStart.status = 206;
    fromStart.headers = {{"ETag", "\"v1\""}, {"Content-Range", "bytes " + QByteArray::number(start) + "-2999/3000"}};
    fromStart.body = whole.sliced(start);
    ScriptedReply fresh;
    fresh.headers = {{"ETag", "\"v1\""}};
    fresh.body = whole;
    scriptArchive(server, {fromStart, fresh});
    leavePaused(whole.first(700));
    const ChartArchive archive = startOn(server);

    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    const auto sent = archiveRequests(server);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].header("Range"), "bytes=700-");
    EXPECT_TRUE(sent[1].header("Range").isNull());
    // The restart happens inside one download(), so an end announced for the first reply as well
    // would show up here as a second entry.
    EXPECT_EQ(ended, QStringList{archive.pmtiles}) << "one transfer as far as the views can tell";
    EXPECT_TRUE(store->lastError().isEmpty()) << store->lastError().toStdString();
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), whole);
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/files/a.pmtiles.part")));
    EXPECT_TRUE(store->paused().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ranges, ChartStrayRangeTest,
                         ::testing::Values(StrayRangeCase{"FromTheStart", 0}, StrayRangeCase{"BeforeThePartsEnd", 690},
                                           StrayRangeCase{"PastThePartsEnd", 710}),
                         [](const auto &info) { return info.param.name; });

struct RefusalCase
{
    std::string name;
    int status;
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

class ChartRefusalTest : public ChartDownloadFixture, public ::testing::WithParamInterface<RefusalCase>
{
};

// The refusal has a JSON body that must not take the archive's place: the earlier file keeps its
// bytes and stays listed as downloaded.
TEST_P(ChartRefusalTest, KeepsTheEarlierFileAndReportsTheStatus)
{
    ScriptedHttpServer server;
    scriptArchive(server, {ScriptedReply::json(GetParam().status, R"({"error":"non"})")});
    writeStoreFile(QStringLiteral("charts/files/a.pmtiles"), "earlier");
    pointAt(server.baseUrl());
    ChartStore::setWifiOnly(false);
    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_EQ(store->lastError(), QStringLiteral("Téléchargement refusé par le serveur (%1).").arg(GetParam().status));
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), "earlier");
    EXPECT_TRUE(store->downloaded().contains(archive.pmtiles));
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/files/a.pmtiles.part")));
    EXPECT_TRUE(store->progress().empty());
}

// 204 is a success in HTTP but has no content to install, so a test for error statuses alone would
// miss it. 416 is tried here with no part in place, and is reported like the others.
INSTANTIATE_TEST_SUITE_P(Statuses, ChartRefusalTest,
                         ::testing::Values(RefusalCase{"NotFound", 404}, RefusalCase{"ServerError", 500},
                                           RefusalCase{"NoContent", 204}, RefusalCase{"Unsatisfiable", 416}),
                         [](const auto &info) { return info.param.name; });

TEST_F(ChartDownloadFixture, ArrivalThatCannotBeMovedIntoPlaceIsAFailureAndKeepsTheEarlierFile)
{
    ScriptedHttpServer server;
    ScriptedReply reply;
    reply.body = archiveBytes(500, 'n');
    // One reply for each of the two attempts: what the first one brings is lost with the failed
    // move, so the archive has to be fetched again.
    scriptArchive(server, {reply, reply});
    writeStoreFile(QStringLiteral("charts/files/a.pmtiles"), "earlier");
    pointAt(server.baseUrl());
    ChartStore::setWifiOnly(false);
    // Makes only the last step fail, after a complete download, which no scripted reply could
    // bring about.
    store->setFileMover([](const QString &, const QString &) { return false; });
    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));

    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_EQ(store->lastError(), QString::fromUtf16(ChartStore::kNotSavedText));
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), "earlier");
    EXPECT_TRUE(store->downloaded().contains(archive.pmtiles));
    // The transfer itself was complete, so there is nothing left to resume and the part must not
    // stay behind.
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/files/a.pmtiles.part")));

    makeStore(); // the real move replaces the earlier file
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    EXPECT_TRUE(store->lastError().isEmpty());
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles")), reply.body);
}

TEST_F(ChartDownloadFixture, PauseKeepsResumeStateAndRemoveLeavesNone)
{
    ScriptedHttpServer server;
    // Sends 300 bytes and then keeps the connection open, so the transfer goes on until the test
    // stops it.
    ScriptedReply held = ScriptedReply::hold(200, "application/octet-stream", QByteArray(300, 'p'));
    held.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"e\"")));
    scriptArchive(server, {held, held});
    pointAt(server.baseUrl());
    ChartStore::setWifiOnly(false);
    const ChartArchive archive = archiveNamed(QStringLiteral("a.pmtiles"));

    store->download(archive);
    store->download(archive); // one transfer only
    // Cancelling before all 300 bytes are counted could leave a shorter part, and the size check
    // below would fail.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return store->received().contains(archive.pmtiles)
                                                  && store->received().at(archive.pmtiles) == 300; }));
    store->cancel(archive);
    // cancel() must count at once for callers, so this is read before settle(); the files and the
    // paused mark are read after it.
    EXPECT_FALSE(store->isRunning(archive.pmtiles));
    ASSERT_TRUE(settle());
    EXPECT_EQ(store->paused(), QSet<QString>{archive.pmtiles});
    // A pause that was asked for is not a failure, so no error text may appear.
    EXPECT_TRUE(store->lastError().isEmpty());
    EXPECT_TRUE(store->progress().empty());
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/files/a.pmtiles.part")).size(), 300);

    store->download(archive);
    // remove() is meant to meet a running transfer, so the test first waits until the server has
    // the request. A total of two also shows that the doubled download() above sent only one.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return archiveRequests(server).size() == 2; }));
    store->remove(archive);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(store->paused().isEmpty());
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/a.pmtiles.resume")));
    EXPECT_FALSE(hasStoreFile(QStringLiteral("charts/files/a.pmtiles.part")));
    EXPECT_TRUE(store->lastError().isEmpty());
    server.dropHeld();
}

TEST_F(ChartDownloadFixture, RemoveAllKeepsCatalogueSizesAndSupportCache)
{
    DevServer devserver;
    pointAt(devserver.baseUrl());
    ChartStore::setWifiOnly(false);
    // The catalogue has to be loaded first, as the archive to download, and with it the id and
    // file name for the extract, come from it.
    TestAsync::await(store->refreshIndex());
    ASSERT_EQ(store->archives().size(), 2u) << "the sample chart, then the coast chart";
    const ChartArchive archive = store->archives().front();
    store->download(archive);
    ASSERT_TRUE(waitForEnd(archive.pmtiles));
    // Support files may arrive after the archive has ended, so they need a wait of their own. The
    // glyph files are looked up right after it, so this wait has to cover them too.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return hasStoreFile(QStringLiteral("charts/cache/terms__essai.html")); }));
    for (const QString &font : ChartStore::kGlyphFonts) {
        for (const QString &range : ChartStore::kGlyphRanges)
            EXPECT_TRUE(hasStoreFile(QStringLiteral("charts/cache/glyphs__%1__%2.pbf").arg(font, range)));
    }
    // The extract is made by hand: first its file, then the entry that names it and points back to
    // the archive by id and by parent file.
    writeStoreFile(QStringLiteral("charts/files/essai-monde__zone.pmtiles"), "extract");
    ChartExtract extract;
    extract.file = QStringLiteral("essai-monde__zone.pmtiles");
    extract.archiveId = archive.id;
    extract.parentFile = archive.pmtiles;
    extract.zoneName = QStringLiteral("Zone");
    extract.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    store->registerExtract(extract);
    ASSERT_EQ(store->extracts().size(), 1u);

    store->removeAll();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(store->downloaded().isEmpty());
    EXPECT_TRUE(store->extracts().empty());
    // The list on disk must be emptied too, not only the one in memory, or a store built later
    // could bring the removed extract back.
    EXPECT_EQ(readStoreFile(QStringLiteral("charts/extracts.json")), "[]");
    EXPECT_TRUE(hasStoreFile(QStringLiteral("charts/index.json")));
    EXPECT_TRUE(hasStoreFile(QStringLiteral("charts/cache/terms__essai.html")));
    EXPECT_TRUE(store->remoteSizes().contains(archive.pmtiles));
}

} // namespace
