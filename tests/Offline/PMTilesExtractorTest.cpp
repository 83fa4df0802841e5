// Regional extracts cut by HTTP ranges out of remote archives: the devserver's coast chart, and
// scripted servers for what it cannot do. Every tile of an extract must be its source's tile.
#include "ExtractFixture.h"

#include "Offline/TestArchive.h"

#include "Core/APIError.h"
#include "Support/DevServer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <cmath>
#include <numbers>
#include <variant>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

using PMTilesExtractor::Failure;

// A file that cannot be opened reads as an empty string, just as an empty file does, so a test
// that must know whether the file is there asks QFile::exists as well.
std::string ExtractFixture::readFile(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

// Answers as a server that honours ranges would. Both ends of a range are inclusive, and an end
// past the archive is pulled back to its last byte: of a 10-byte archive, "bytes=4-20" gives first
// 4, last 9, a body of 6 bytes and "bytes 4-9/10". The request must name both ends.
ScriptedReply ExtractFixture::rangeReply(const std::string &archive, const RecordedRequest &request, const QByteArray &etag)
{
    const QByteArray range = request.header("Range");
    // Skips the six characters of "bytes=". A missing header leaves the list without usable
    // numbers, value() then gives empty arrays and both ends become 0, so it takes the prefix test
    // below to refuse such a request.
    const QList<QByteArray> ends = range.mid(6).split('-');
    const qint64 first = ends.value(0).toLongLong();
    const qint64 last = std::min<qint64>(ends.value(1).toLongLong(), qint64(archive.size()) - 1);
    ScriptedReply reply;
    // A start at or past the end has no byte to give and gets a 416. The clamp above leaves `last`
    // below `first` in that case, so this must come before the body is cut.
    if (!range.startsWith("bytes=") || first >= qint64(archive.size())) {
        reply.status = 416;
        return reply;
    }
    reply.status = 206;
    // One more than the difference, since `last` is itself part of the range. The constructor
    // copies the bytes, so the reply does not depend on the archive's lifetime.
    reply.body = QByteArray(archive.data() + first, last - first + 1);
    reply.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                                               + QByteArray::number(qint64(archive.size()))});
    // An empty tag leaves the header out altogether, which is how tests get a plan without an
    // etag.
    if (!etag.isEmpty())
        reply.headers.append({"ETag", etag});
    return reply;
}

namespace {

constexpr char kCoastPath[] = "/charts/essai-bretagne.pmtiles";

/** The Glénan islands and their approaches. */
constexpr double kGlenan[4] = {-4.12, 47.66, -3.88, 47.78};

// Fetches the whole archive in one GET without a range, apart from the extractor, so that the
// tests have the source's bytes to compare an extract with.
std::string plainGet(const QUrl &url)
{
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    // The reply only makes progress while the event loop runs, so the wait has to spin it. Reading
    // the body before this would give whatever had arrived so far.
    EXPECT_TRUE(TestAsync::spinUntil([reply] { return reply->isFinished(); }));
    const QByteArray body = reply->readAll();
    delete reply;
    return body.toStdString();
}

/** Every tile the plan's entries address, read from the extract, equals the source's. */
void expectSameTiles(const std::string &source, const std::string &extract, const ChartExtractPlan &plan)
{
    // Counts tile ids, not entries: an entry at id 103 with a run of 2 counts for 103 and 104. The
    // total must match the extract's own header, which shows that the header claims neither more
    // nor fewer tiles than the plan.
    std::uint64_t checked = 0;
    for (const PMTiles::Entry &entry : plan.entries) {
        for (std::uint64_t id = entry.tileId; id < entry.tileId + entry.runLength; ++id) {
            const auto ours = PMTiles::findTile(extract, id);
            const auto theirs = PMTiles::findTile(source, id);
            // An ASSERT here leaves this helper only, not the test that called it. It also keeps
            // the next line from dereferencing a lookup that found nothing.
            ASSERT_TRUE(ours && theirs) << id;
            ASSERT_EQ(*ours, *theirs) << id;
            ++checked;
        }
    }
    EXPECT_EQ(checked, PMTiles::Header(extract).addressedTiles);
}

/** An archive of a few tiles with shared contents, served by a scripted server that honours ranges. */
struct ScriptedArchive
{
    std::string bytes;
    std::vector<TestArchive::Tile> tiles;
};

// Builds all 64 tiles of zoom 3 and the single tile of zoom 0. The eight tiles with x == y share
// one content, and every other one is distinct: x = 1, y = 2 gives "10" and 200 dots. That makes
// 58 contents for 65 tiles.
ScriptedArchive smallArchive()
{
    ScriptedArchive archive;
    for (std::uint64_t x = 0; x < 8; ++x) {
        for (std::uint64_t y = 0; y < 8; ++y)
            archive.tiles.push_back({{3, x, y}, x == y ? std::string("diagonale") : std::to_string(x * 8 + y) + std::string(200, '.')});
    }
    archive.tiles.push_back({{0, 0, 0}, "monde"});
    archive.bytes = TestArchive::write(archive.tiles);
    return archive;
}

class PMTilesExtractorTest : public ExtractFixture
{
protected:
    // Runs a task to its end from plain test code while the fixture moves time on, and returns its
    // value. With `expectSuccess` an exception is first reported as a test failure and then thrown
    // on, so the test stops there; without it the exception goes straight to the caller.
    template<typename T>
    T awaitAdvancing(QCoro::Task<T> task, bool expectSuccess = true)
    {
        // Shared between this frame and the coroutine below, so a task that finishes after the
        // wait has given up still writes into live memory.
        auto state = std::make_shared<std::pair<bool, std::variant<std::monostate, T, std::exception_ptr>>>();
        // The lambda captures nothing on purpose: the closure is a temporary that is gone after
        // this statement, whereas parameters live in the coroutine's own frame. QCoro starts the
        // coroutine at once and lets it run on after the returned Task is dropped.
        [](QCoro::Task<T> inner, auto s) -> QCoro::Task<> {
            try {
                s->second = co_await std::move(inner);
            } catch (...) {
                s->second = std::current_exception();
            }
            // Set last, once the value or the exception is stored, because the wait below looks at
            // this flag alone.
            s->first = true;
        }(std::move(task), state);
        EXPECT_TRUE(spinAdvancing([&] { return state->first; }));
        if (auto *error = std::get_if<std::exception_ptr>(&state->second)) {
            if (!expectSuccess)
                std::rethrow_exception(*error);
            // Throwing the stored exception again is the way to get at its type, and so at the
            // text that type offers, for the report.
            try {
                std::rethrow_exception(*error);
            } catch (const Failure &failure) {
                ADD_FAILURE() << "failed: " << failure.message().toStdString();
            } catch (const APIError &apiError) {
                ADD_FAILURE() << "failed: " << apiError.localizedDescription().toStdString();
            } catch (const std::exception &other) {
                ADD_FAILURE() << "failed: " << other.what();
            }
            std::rethrow_exception(*error);
        }
        // If the wait ran out, the variant still holds monostate and std::get throws, so the test
        // ends here rather than going on with an invented value.
        return std::get<T>(state->second);
    }

    /** The French text of the failure `task` ends with. */
    template<typename T>
    QString failureOf(QCoro::Task<T> task)
    {
        // Passes false so that the expected failure is not reported as an error of the test. A
        // task that succeeds falls through to the empty string, which differs from any text a
        // caller expects. Exceptions of other types pass through to the test.
        try {
            (void)awaitAdvancing(std::move(task), false);
        } catch (const Failure &failure) {
            return failure.message();
        } catch (const APIError &error) {
            return error.localizedDescription();
        } catch (const PMTiles::FormatError &error) {
            return QString::fromStdString(error.message());
        } catch (const CancelledError &) {
            return QStringLiteral("cancelled");
        }
        return {};
    }
};

TEST_F(PMTilesExtractorTest, GlenanExtractOfTheCoastChartHoldsTheSourceTilesAndItsZone)
{
    DevServer server;
    const std::string source = plainGet(server.url(QString::fromLatin1(kCoastPath)));
    const PMTiles::Header sourceHeader(source);
    // Guards the test itself: without leaf directories in the source, planning would not have to
    // read beyond the root and the test would show much less.
    ASSERT_GT(sourceHeader.leafLength, 0u) << "the coast chart has leaf directories";

    // Asks for zooms 8 to 14 of a chart that ends at 12, so the plan has to narrow the range by
    // itself.
    const ChartExtractRequest asked = request(server.url(QString::fromLatin1(kCoastPath)), kGlenan[0], kGlenan[1],
                                              kGlenan[2], kGlenan[3], 8, 14);
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    EXPECT_EQ(plan.minZoom, 8);
    EXPECT_EQ(plan.maxZoom, 12) << "held to the chart's zooms";
    ASSERT_TRUE(plan.etag);
    // Each entry covers at least one wanted tile, so the two numbers agree only when every tile of
    // the clipped zone exists and has an entry of its own, with no runs.
    EXPECT_EQ(plan.entries.size(), PMTilesExtractor::tileCount(PMTilesExtractor::clip(asked, sourceHeader)));

    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    const QString destination = home.filePath(QStringLiteral("glenan.pmtiles"));
    const std::uint64_t size = awaitAdvancing(PMTilesExtractor::run(
        services(), plan, destination, [&](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); }));
    const std::string extract = readFile(destination);
    EXPECT_EQ(size, extract.size());
    ASSERT_FALSE(progress.empty());
    // The last call must report the whole of the tile data as done. Those are bytes of tiles, not
    // of the file, whose size also takes in the header, the directories and the metadata.
    EXPECT_EQ(progress.back(), std::pair(plan.tileBytes, plan.tileBytes));
    expectSameTiles(source, extract, plan);

    const PMTiles::Header header(extract);
    EXPECT_EQ(header.minZoom, 8);
    EXPECT_EQ(header.maxZoom, 12);
    // A PMTiles header stores positions as whole ten-millionths of a degree, so -4.12 is kept as
    // -41200000 and reading it back may differ from the double by a rounding error below that
    // step.
    EXPECT_NEAR(header.minLon, kGlenan[0], 1e-7);
    EXPECT_NEAR(header.maxLat, kGlenan[3], 1e-7);
    EXPECT_EQ(header.centerZoom, 8) << "the source's centre zoom 6 raised into the range";
    // The centre is recomputed from the zone: (-4.12 - 3.88) / 2 gives longitude -4.
    EXPECT_NEAR(header.centerLon, (kGlenan[0] + kGlenan[2]) / 2, 1e-7);
    EXPECT_TRUE(header.clustered);
    // The metadata tells the extract's zone and zooms, the source's other keys kept.
    const std::optional<JSONValue> metadata = JSONValue::from(QByteArray::fromStdString(
        PMTiles::decompress(std::string_view(extract).substr(header.metadataOffset, header.metadataLength), header.internalCompression)));
    ASSERT_TRUE(metadata && (*metadata)["bounds"] && (*metadata)["generator"]) << extract.size();
    EXPECT_EQ((*metadata)["maxzoom"]->asDouble(), 12);
    EXPECT_EQ((*metadata)["generator"]->asString(), u"devserver");
    // Compared in serialised form, which also checks that the bounds are an array of numbers in
    // the order west, south, east, north. Metadata that holds text keeps text instead, as a test
    // of the pure steps below shows.
    EXPECT_EQ((*metadata)["bounds"]->data(), JSONValue::array({kGlenan[0], kGlenan[1], kGlenan[2], kGlenan[3]}).data());
    // Work folders hold an extract in the making, and none may be left after a run that succeeded.
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(PMTilesExtractorTest, ALargeZoneGoesThroughLeafDirectoriesAndWritesLeavesOfItsOwn)
{
    DevServer server;
    const std::string source = plainGet(server.url(QString::fromLatin1(kCoastPath)));
    const ChartExtractRequest asked = request(server.url(QString::fromLatin1(kCoastPath)), -12, 43, 2, 51, 0, 12);
    ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    // Equal counts show that the zone takes in the whole chart and that no run of the source was
    // cut in pieces.
    EXPECT_EQ(plan.entries.size(), PMTiles::Header(source).tileEntries);
    // The chart's tiles of sea and of land, shared, pack its directory into a default root: the
    // extract gets the small root room the chart itself is written with, and needs leaves.
    plan.layout.rootBytes = 2048;
    const QString destination = home.filePath(QStringLiteral("tout.pmtiles"));
    (void)awaitAdvancing(PMTilesExtractor::run(services(), plan, destination, {}));
    const std::string extract = readFile(destination);
    const PMTiles::Header header(extract);
    // Non-zero only when the directory was split, which is what the smaller root room above is
    // meant to force.
    EXPECT_GT(header.leafLength, 0u);
    EXPECT_EQ(header.addressedTiles, PMTiles::Header(source).addressedTiles);
    // Each lookup inflates a leaf: a spread of the tiles stands for them all here.
    for (std::size_t i = 0; i < plan.entries.size(); i += 211) {
        // Looks up the first tile of the entry only, and leaves the rest of its run aside.
        const std::uint64_t id = plan.entries[i].tileId;
        const auto ours = PMTiles::findTile(extract, id);
        const auto theirs = PMTiles::findTile(source, id);
        ASSERT_TRUE(ours && theirs) << id;
        EXPECT_EQ(*ours, *theirs) << id;
    }
}

TEST_F(PMTilesExtractorTest, ARootWithoutRoomForItsLeavesRegrowsThemUntilItFits)
{
    // 300 tiles of their own each; leaves of 8 would want a root of 38 entries, far over 40 bytes.
    ScriptedArchive archive;
    for (std::uint64_t x = 0; x < 20; ++x) {
        for (std::uint64_t y = 0; y < 15; ++y)
            archive.tiles.push_back({{5, x, y}, "tuile " + std::to_string(x) + ',' + std::to_string(y)});
    }
    // Without compression a directory's size follows from its entries alone, and the extract keeps
    // the source's setting, so its root can be decoded below without inflating it first.
    archive.bytes = TestArchive::write(archive.tiles, {.internal = PMTiles::Compression::None});
    ScriptedHttpServer server;
    server.setResponder([&](const RecordedRequest &asked) { return rangeReply(archive.bytes, asked, {}); });
    ChartExtractPlan plan =
        awaitAdvancing(PMTilesExtractor::plan(services(), request(server.url(QStringLiteral("/a.pmtiles")), -180, -85, 180, 85, 5, 5)));
    ASSERT_EQ(plan.entries.size(), 300u);
    // 300 entries at 8 to a leaf make 38 leaves, the last one holding 4. A root naming 38 leaves
    // cannot fit in 40 bytes, so the run has to raise the leaf size until the root does.
    plan.layout = {.rootBytes = 40, .leafEntries = 8};
    const QString destination = home.filePath(QStringLiteral("repousse.pmtiles"));
    (void)awaitAdvancing(PMTilesExtractor::run(services(), plan, destination, {}));

    const std::string extract = readFile(destination);
    const PMTiles::Header header(extract);
    EXPECT_LE(header.rootLength, 40u);
    const std::vector<PMTiles::Entry> root =
        PMTiles::decodeDirectory(std::string_view(extract).substr(header.rootOffset, header.rootLength));
    // One leaf would also fit the root, so at least two are asked for to show that growing stopped
    // early. Fewer than 38 for 300 tiles means that leaves hold more than 8 entries.
    ASSERT_GE(root.size(), 2u);
    EXPECT_LT(root.size(), 38u) << "leaves grown past 8 entries";
    // In a PMTiles directory a run length of 0 marks an entry that points at a leaf and not at a
    // tile.
    for (const PMTiles::Entry &entry : root)
        EXPECT_EQ(entry.runLength, 0u) << "the root holds leaves only";
    expectSameTiles(archive.bytes, extract, plan);
    // Checks against the contents the test wrote, not against a lookup in the source, so an error
    // in findTile that hit both archives alike would still show.
    for (const TestArchive::Tile &tile : archive.tiles)
        EXPECT_EQ(PMTiles::findTile(extract, PMTiles::tileId(tile.at.z, tile.at.x, tile.at.y)), tile.bytes);
}

TEST_F(PMTilesExtractorTest, WeakTagsAreNeverSentInIfMatch)
{
    DevServer server;
    // Makes the devserver tag the chart weakly. It has to come before the plan, which is where the
    // tag is picked up.
    server.callTestHook(QStringLiteral("chart-etag"), {{QStringLiteral("weak"), true}});
    // The server compares If-Match strongly: a weak tag sent there would be a 412 at once.
    const ChartExtractRequest asked = request(server.url(QString::fromLatin1(kCoastPath)), kGlenan[0], kGlenan[1],
                                              kGlenan[2], kGlenan[3], 10, 12);
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    // If the hook had no effect the tag would be strong and the run below would succeed for
    // another reason, so the test stops here.
    ASSERT_TRUE(plan.etag && PMTilesExtractor::isWeak(*plan.etag));
    const QString destination = home.filePath(QStringLiteral("faible.pmtiles"));
    // The run can finish only if its reads go out without the weak tag in If-Match, as the server
    // would answer 412 otherwise.
    EXPECT_GT(awaitAdvancing(PMTilesExtractor::run(services(), plan, destination, {})), 0u);
}

TEST_F(PMTilesExtractorTest, DevserverFaultsMidRun)
{
    struct Case
    {
        const char *name;
        DevServerFault fault;
        QString text; ///< empty: the extract is made whole
    };
    DevServer server;
    const QUrl remote = server.url(QString::fromLatin1(kCoastPath));
    const std::string source = plainGet(remote);
    const ChartExtractRequest asked = request(remote, kGlenan[0], kGlenan[1], kGlenan[2], kGlenan[3], 10, 12);
    // Made once, before any fault is set, and used by every case, so a fault can only touch the
    // reads of a run and never those of the planning.
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    // A refusal holds for every read of its case: a read the case before sent and then gave up on
    // can still reach the server once the faults are reset, and must not take the only one.
    const std::vector<Case> cases{
        {"republished", DevServerFault(QString::fromLatin1(kCoastPath)).status(412).count(1000), PMTilesExtractor::kRepublishedText},
        {"unavailable", DevServerFault(QString::fromLatin1(kCoastPath)).status(503).count(1000), PMTilesExtractor::noRangesText(503)},
        {"cut once, read again", DevServerFault(QString::fromLatin1(kCoastPath)).cutAfterBytes(100), {}},
        {"slow", DevServerFault(QString::fromLatin1(kCoastPath)).delayMs(300), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the faults of the case before, which would otherwise still answer: the refusals
        // are set for 1000 reads.
        server.callTestHook(QStringLiteral("reset"));
        server.addFault(c.fault);
        const QString destination = home.filePath(QStringLiteral("cas.pmtiles"));
        // The cases share one path. An extract left by a case that succeeded would hide a run that
        // wrote nothing, or look like one that a failed run had put there.
        QFile::remove(destination);
        if (c.text.isEmpty()) {
            (void)awaitAdvancing(PMTilesExtractor::run(services(), plan, destination, {}));
            expectSameTiles(source, readFile(destination), plan);
        } else {
            // Refused runs must end with their own message and leave nothing at the destination,
            // not even a part of the file.
            EXPECT_EQ(failureOf(PMTilesExtractor::run(services(), plan, destination, {})).toStdString(), c.text.toStdString());
            EXPECT_FALSE(QFile::exists(destination));
        }
        // Holds for both outcomes: a failed run clears its work folder just as a finished one
        // does.
        EXPECT_TRUE(workFolders().isEmpty());
    }
}

TEST_F(PMTilesExtractorTest, ScriptedServerFaultsEndWithTheirOwnTexts)
{
    struct Case
    {
        const char *name;
        /** The answer to the n-th read (0 the first), or none for the archive's own. */
        std::function<std::optional<ScriptedReply>(int read, const ScriptedReply &honest)> script;
        // Empty stands for any failure text at all, unlike in the devserver cases above, where it
        // stands for success.
        QString text;
    };
    const ScriptedArchive archive = smallArchive();
    // Takes one byte off the body and leaves the status and Content-Range as they were, so the
    // reply still names the full stretch and only its length gives it away.
    const auto shortened = [](ScriptedReply reply) {
        reply.body.chop(1);
        return reply;
    };
    // Only planning is run here. Its read 0 fetches the header and the root, and read 1 the
    // metadata, so a script that acts on read 1 lets the header through and breaks the second
    // read.
    const std::vector<Case> cases{
        {"200 to the first range", [](int, const ScriptedReply &) { return ScriptedReply::json(200, "{}"); },
         PMTilesExtractor::noRangesText(200)},
        {"200 to a later range",
         [](int read, const ScriptedReply &) { return read == 1 ? std::optional(ScriptedReply::json(200, "{}")) : std::nullopt; },
         PMTilesExtractor::noRangesText(200)},
        {"412", [](int read, const ScriptedReply &) { return read == 1 ? std::optional(ScriptedReply::json(412, "")) : std::nullopt; },
         PMTilesExtractor::kRepublishedText},
        {"tag changes between reads",
         [](int read, const ScriptedReply &honest) -> std::optional<ScriptedReply> {
             if (read == 0)
                 return std::nullopt;
             // Keeps the 206 and the right body, so the new tag is the sign of a republished
             // archive. Both tags are weak and cannot go into If-Match, which leaves it to the
             // client to compare the tags of the replies.
             ScriptedReply changed = honest;
             // Assigning replaces the whole header list, Content-Range included, so this reply
             // carries the new tag and nothing else from the honest one.
             changed.headers = {{"ETag", "W/\"v2\""}};
             return changed;
         },
         PMTilesExtractor::kRepublishedText},
        {"fewer bytes than asked",
         [&](int read, const ScriptedReply &honest) { return read == 1 ? std::optional(shortened(honest)) : std::nullopt; },
         PMTilesExtractor::kIncompleteText},
        {"server gone", [](int, const ScriptedReply &) { return ScriptedReply::json(404, ""); }, PMTilesExtractor::noRangesText(404)},
        {"stalls", [](int read, const ScriptedReply &) { return read >= 1 ? std::optional(ScriptedReply::stall()) : std::nullopt; },
         QStringLiteral("Le serveur ne répond pas.")},
        {"closes", [](int read, const ScriptedReply &honest) {
             // Announces the full length, sends three bytes at most and drops the connection, on
             // every read after the first. Sending the read again therefore never helps and the
             // task has to give up.
             return read >= 1 ? std::optional(ScriptedReply::cutOff(206, honest.body.left(3), honest.body.size())) : std::nullopt; },
         {}},
    };
    // every fault ends its replies without Qt complaining of how they were ended
    static QStringList warnings;
    // Qt takes a plain function pointer as its message handler, so the lambda cannot capture and
    // the list has to be static. Being static it outlives the test, hence the clearing before each
    // use.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings << text;
    });
    // Puts the former handler back however the test ends, by an exception too, so that later tests
    // do not write into this list.
    const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        // A new server for each case, so that the read count starts at 0 and no late request of
        // the case before is answered by this script.
        ScriptedHttpServer server;
        int reads = 0;
        server.setResponder([&](const RecordedRequest &asked) {
            const ScriptedReply honest = rangeReply(archive.bytes, asked, "W/\"v1\"");
            // The count goes up with each request, whatever the script answers. A script that
            // returns nothing leaves the honest reply in force.
            return c.script(reads++, honest).value_or(honest);
        });
        const ChartExtractRequest asked = request(server.url(QStringLiteral("/a.pmtiles")), -180, -85, 180, 85, 0, 3);
        const QString text = failureOf(PMTilesExtractor::plan(services(), asked));
        if (c.text.isEmpty())
            EXPECT_FALSE(text.isEmpty()); // a transport failure, after its four sends
        else
            EXPECT_EQ(text.toStdString(), c.text.toStdString());
        EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(u'\n'));
    }
}

TEST_F(PMTilesExtractorTest, TransportFailuresAreSentAgainAfterTwoFourAndSixSeconds)
{
    const ScriptedArchive archive = smallArchive();
    ScriptedHttpServer server;
    const qint64 before = Clock::shared().monotonicMs();
    int reads = 0;
    std::vector<qint64> metadataSends; // virtual ms since the start
    server.setResponder([&](const RecordedRequest &asked) {
        // The metadata read (after the first) breaks off three times. Every answer closes its
        // connection, so no GET goes out on a kept-alive connection the server has dropped, which
        // Qt would send again by itself. Breaks go by count: virtual time moves with real time
        // while a read is on its way, so a busy machine would stretch any window of time.
        ScriptedReply honest = rangeReply(archive.bytes, asked, "\"v1\"");
        // Sends the full body and then closes, so this reply counts as complete although it uses
        // the same action as the broken ones.
        honest.action = ScriptedReply::Action::CutOff; // whole, then closed
        if (reads++ == 0)
            return honest;
        metadataSends.push_back(Clock::shared().monotonicMs() - before);
        // `reads` has already been raised for this request. The metadata read arrives with 2, 3
        // and 4 and is cut each time, then with 5 and gets the honest reply. A cut reply sends one
        // byte and announces ten more than the whole, so it cannot pass for complete.
        return reads <= 4 ? ScriptedReply::cutOff(206, honest.body.left(1), honest.body.size() + 10) : honest;
    });
    const ChartExtractRequest asked = request(server.url(QStringLiteral("/a.pmtiles")), -180, -85, 180, 85, 0, 3);
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    EXPECT_EQ(plan.etag, QByteArray("\"v1\""));
    // The extractor sent the read four times, at least 2, 4 and 6 s apart.
    std::size_t attempt = 0;
    qint64 previous = 0;
    for (const qint64 at : metadataSends) {
        // Picks the extractor's own sends out of the list: the first one, then the next at least
        // 2000, 4000 and 6000 ms after the one picked before. A send that follows sooner, such as
        // one Qt repeats by itself, is passed over and does not move `previous`.
        if (attempt == 0 || (attempt < 4 && at - previous >= 2000 * qint64(attempt))) {
            previous = at;
            ++attempt;
        }
    }
    EXPECT_EQ(attempt, 4u) << testing::PrintToString(metadataSends);
    // The three pauses add up: 2 + 4 + 6 seconds is 12000 ms before the read that succeeds.
    EXPECT_GE(metadataSends.back(), 12000);
    for (const RecordedRequest &sent : server.requests()) {
        // Ranges count bytes of the body as it is encoded, so a server that compressed it would
        // give other bytes than the archive's offsets mean.
        EXPECT_EQ(sent.header("Accept-Encoding"), "identity");
        EXPECT_EQ(sent.header("User-Agent"), "PelorinLink-test");
    }
    // No tag is known before the first reply. After it, the strong tag goes with later reads, so
    // that a changed archive is refused instead of being mixed with the old one.
    EXPECT_TRUE(server.requests().front().header("If-Match").isNull());
    EXPECT_EQ(server.requests().back().header("If-Match"), "\"v1\"");
}

TEST_F(PMTilesExtractorTest, PlansSmallArchivesWithSharedContentsOnce)
{
    const ScriptedArchive archive = smallArchive();
    ScriptedHttpServer server;
    server.setResponder([&](const RecordedRequest &asked) { return rangeReply(archive.bytes, asked, {}); });
    const ChartExtractRequest asked = request(server.url(QStringLiteral("/a.pmtiles")), -180, -85, 180, 85, 0, 3);
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    EXPECT_FALSE(plan.etag);
    EXPECT_EQ(server.requests().size(), 2) << "header and root, then the metadata";
    // The range ends on the last byte itself, hence the - 1 after offset plus length.
    EXPECT_EQ(server.requests().back().header("Range"), "bytes=" + QByteArray::number(PMTiles::Header(archive.bytes).metadataOffset) + '-'
                                                         + QByteArray::number(PMTiles::Header(archive.bytes).metadataOffset
                                                                              + PMTiles::Header(archive.bytes).metadataLength - 1));

    for (const RecordedRequest &sent : server.requests())
        EXPECT_TRUE(sent.header("If-Match").isNull());
    // 64 tiles of zoom 3 less the 8 of the diagonal, plus one content for those 8 and one for the
    // tile of zoom 0: 58.
    EXPECT_EQ(plan.contents.size(), 64u - 8u + 1u + 1u) << "the eight diagonal tiles share one content";
    // Into a folder that is not there yet, as after everything offline was deleted.
    const QString destination = home.filePath(QStringLiteral("charts/files/petit.pmtiles"));
    (void)awaitAdvancing(PMTilesExtractor::run(services(), plan, destination, {}));
    expectSameTiles(archive.bytes, readFile(destination), plan);
}

TEST_F(PMTilesExtractorTest, TheHeadLeadsTheTilesOverSeveralWavesAndStandsAloneWithoutThem)
{
    // Nine distinct tiles of 3 MB, one after the other: two to a read (a third would pass the
    // span of one read), so five reads, in waves of four and one.
    std::vector<TestArchive::Tile> tiles;
    for (std::uint64_t x = 0; x < 3; ++x) {
        // The letter runs from 'a' to 'i' with x * 3 + y, so no two tiles are equal. Equal ones
        // would be stored once and the number of reads would drop.
        for (std::uint64_t y = 0; y < 3; ++y)
            tiles.push_back({{2, x, y}, std::string(3'000'000, char('a' + x * 3 + y))});
    }
    const std::string archive = TestArchive::write(tiles);
    ScriptedHttpServer server;
    server.setResponder([&](const RecordedRequest &asked) { return rangeReply(archive, asked, "\"v1\""); });
    const ChartExtractRequest asked = request(server.url(QStringLiteral("/grand.pmtiles")), -180, -85, 180, 85, 0, 2);
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    // Checked first, since the progress values below depend on how the contents are split into
    // reads.
    ASSERT_EQ(PMTilesExtractor::batches(plan.contents).size(), 5u);

    std::vector<std::uint64_t> done;
    const auto progress = [&](std::uint64_t written, std::uint64_t) { done.push_back(written); };
    const QString destination = home.filePath(QStringLiteral("grand.pmtiles"));
    const std::uint64_t size = awaitAdvancing(PMTilesExtractor::run(services(), plan, destination, progress));
    const std::string extract = readFile(destination);
    EXPECT_EQ(size, extract.size());
    // Progress is told once for each wave: four reads of two tiles make 24,000,000 bytes, and the
    // fifth read, with the ninth tile, brings it to 27,000,000.
    EXPECT_EQ(done, (std::vector<std::uint64_t>{24'000'000, 27'000'000}));
    expectSameTiles(archive, extract, plan);
    // The tile data follows the head, every content once, in plan order.
    const PMTiles::Header header(extract);
    const PMTiles::Header sourceHeader(archive);
    std::string contents;
    // A content's `source` counts from the start of the source's data section, so the header's
    // data offset has to be added.
    for (const ChartExtractContent &content : plan.contents)
        contents += archive.substr(sourceHeader.dataOffset + content.source, content.length);
    EXPECT_EQ(header.dataLength, plan.tileBytes);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, 27 MB each, on a
    // failure.
    EXPECT_TRUE(extract.substr(header.dataOffset) == contents);
    EXPECT_TRUE(workFolders().isEmpty());

    // Without contents: no read, no progress, the head alone.
    ChartExtractPlan empty = plan;
    // The entries stay, so the head still has a directory to write. Contents and byte total are
    // cleared together to keep the plan consistent with itself.
    empty.contents.clear();
    empty.tileBytes = 0;
    const auto sent = server.requests().size();
    done.clear();
    const QString headOnly = home.filePath(QStringLiteral("vide.pmtiles"));
    const std::uint64_t headSize = awaitAdvancing(PMTilesExtractor::run(services(), empty, headOnly, progress));
    const std::string alone = readFile(headOnly);
    EXPECT_EQ(server.requests().size(), sent);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(headSize, alone.size());
    EXPECT_EQ(PMTiles::Header(alone).dataLength, 0u);
    // The data section is empty, so its offset falls exactly on the end of the file.
    EXPECT_EQ(PMTiles::Header(alone).dataOffset, alone.size());
    EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(PMTilesExtractorTest, ZonesThatCannotBeCutAreRefusedBeforeAnyTileIsRead)
{
    struct Case
    {
        const char *name;
        double west, south, east, north;
        int minZoom, maxZoom;
        QString text;
    };
    // One tile at zoom 14: a world zone from zoom 0 to 14 asks for far more than 4,000,000 tiles.
    const double capSouth = std::atan(std::sinh(std::numbers::pi * (1 - 2 * 1999.5 / 2048))) * 180 / std::numbers::pi;
    // With tiles at zooms 0 and 14 the archive spans every zoom the cases ask for, so a refusal
    // comes from the zone or from missing tiles and not from clipping the zooms.
    const std::string world = TestArchive::write({{{0, 0, 0}, "monde"}, {{14, 8000, 5000}, "loin"}});
    // The edges at 1999.5 and 2000.5 out of 2048 fall in the middle of a column, where rounding
    // cannot move them into the next one. The first gives columns 0 to 1999, so 2000 by 2000
    // tiles; the second adds column 2000, which makes 2001 × 2000 = 4,002,000.
    const std::vector<Case> cases{
        {"across the antimeridian", 170, 10, -170, 20, 0, 3, PMTilesExtractor::kOutsideText},
        {"of zero area", 10, 20, 10, 30, 0, 3, PMTilesExtractor::kOutsideText},
        {"west of the chart", -200, 10, -190, 20, 0, 3, PMTilesExtractor::kOutsideText},
        {"five million tiles", -180, -85, 180, 85, 0, 14, PMTilesExtractor::kTooManyText},
        {"no tile there", 10, 10, 11, 11, 14, 14, PMTilesExtractor::kNoDataText},
        // 2000 × 2000 tiles at zoom 11 are exactly the cap: planned (and found empty); a column more is not
        {"four million tiles", -180, capSouth, -180 + 360.0 * 1999.5 / 2048, 85.0511, 11, 11, PMTilesExtractor::kNoDataText},
        {"one column past the cap", -180, capSouth, -180 + 360.0 * 2000.5 / 2048, 85.0511, 11, 11, PMTilesExtractor::kTooManyText},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHttpServer server;
        server.setResponder([&](const RecordedRequest &asked) { return rangeReply(world, asked, {}); });
        const ChartExtractRequest asked =
            request(server.url(QStringLiteral("/w.pmtiles")), c.west, c.south, c.east, c.north, c.minZoom, c.maxZoom);
        // Only the plan is run: each of these zones must be refused there, before a run could ask
        // for tile data.
        EXPECT_EQ(failureOf(PMTilesExtractor::plan(services(), asked)).toStdString(), c.text.toStdString());
    }
}

TEST_F(PMTilesExtractorTest, DeepOrCyclicDirectoryTreesAreErrors)
{
    // Root → a chain of leaves laid out by hand: each leaf points at the next, the last holds the
    // tile; in a loop every leaf points back at the first.
    const auto chain = [](int leaves, bool cyclic) {
        const std::string tile = "tuile";
        const auto directory = [](std::vector<PMTiles::Entry> entries) {
            return PMTiles::compress(PMTiles::encodeDirectory(entries), PMTiles::Compression::Gzip);
        };
        // Where each leaf lies in the leaf section and how long it is, as found by the round
        // before. All start at 0, so the first round only yields rough values.
        std::vector<std::uint64_t> place(leaves, 0);
        std::vector<std::uint64_t> length(leaves, 0);
        std::string section;
        // The places depend on the compressed lengths and these on the places: a few rounds settle both.
        for (int round = 0; round < 6; ++round) {
            section.clear();
            // Collected apart and taken over after the round, so that every leaf of a round is
            // built from the same set of places.
            std::vector<std::uint64_t> nextPlace(leaves);
            std::vector<std::uint64_t> nextLength(leaves);
            for (int i = 0; i < leaves; ++i) {
                std::string leaf;
                if (cyclic)
                    leaf = directory({{0, place[0], std::uint32_t(length[0]), 0}});
                else if (i + 1 < leaves)
                    leaf = directory({{0, place[i + 1], std::uint32_t(length[i + 1]), 0}});
                else
                    leaf = directory({{0, 0, std::uint32_t(tile.size()), 1}});
                nextPlace[i] = section.size();
                nextLength[i] = leaf.size();
                section += leaf;
            }
            place = nextPlace;
            length = nextLength;
        }
        // Built after the rounds, since it must point at the settled place of the first leaf. Its
        // run length of 0 marks it as a pointer to a leaf.
        const std::string root = directory({{0, place[0], std::uint32_t(length[0]), 0}});
        const std::string metadata = PMTiles::compress("{}", PMTiles::Compression::Gzip);
        PMTiles::Header header;
        header.rootLength = root.size();
        // The sections follow each other without gaps: root, metadata, leaves, tile data. The
        // string returned below joins them in the same order, and the two must stay in step.
        header.metadataOffset = header.rootOffset + header.rootLength;
        header.metadataLength = metadata.size();
        header.leafOffset = header.metadataOffset + header.metadataLength;
        header.leafLength = section.size();
        header.dataOffset = header.leafOffset + header.leafLength;
        header.dataLength = tile.size();
        // The tile is stored as plain text while the directories and metadata are gzipped.
        header.tileCompression = PMTiles::Compression::None;
        return header.data() + root + metadata + section + tile;
    };
    struct Case
    {
        const char *name;
        int leaves;
        bool cyclic;
        QString text;
    };
    // Three leaves below the root are still followed and a fourth is not. The loop is a single
    // leaf that points at itself, so only the limit on depth can end the walk.
    for (const Case &c : {Case{"three levels", 3, false, {}}, Case{"four levels", 4, false, PMTilesExtractor::kTreeText},
                          Case{"a loop", 1, true, PMTilesExtractor::kTreeText}}) {
        SCOPED_TRACE(c.name);
        const std::string archive = chain(c.leaves, c.cyclic);
        ScriptedHttpServer server;
        server.setResponder([&](const RecordedRequest &asked) { return rangeReply(archive, asked, {}); });
        const ChartExtractRequest asked = request(server.url(QStringLiteral("/d.pmtiles")), -180, -85, 180, 85, 0, 0);
        if (c.text.isEmpty()) {
            const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
            ASSERT_EQ(plan.entries.size(), 1u);
            // The five bytes of "tuile", which shows that the walk reached the last leaf and its
            // tile.
            EXPECT_EQ(plan.tileBytes, 5u);
        } else {
            EXPECT_EQ(failureOf(PMTilesExtractor::plan(services(), asked)).toStdString(), c.text.toStdString());
        }
    }
}

TEST_F(PMTilesExtractorTest, CancelMidRunAndAFailedMoveKeepTheOldExtract)
{
    const ScriptedArchive archive = smallArchive();
    ScriptedHttpServer server;
    // Switched by the test between its steps and read by the responder at each request, so
    // planning gets real answers and the first run gets none.
    bool stallTiles = false;
    server.setResponder([&](const RecordedRequest &asked) {
        return stallTiles ? ScriptedReply::stall() : rangeReply(archive.bytes, asked, "\"v1\"");
    });
    const ChartExtractRequest asked = request(server.url(QStringLiteral("/a.pmtiles")), -180, -85, 180, 85, 0, 3);
    const ChartExtractPlan plan = awaitAdvancing(PMTilesExtractor::plan(services(), asked));
    const QString destination = home.filePath(QStringLiteral("ancien.pmtiles"));
    QFile old(destination);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("ancien extrait");
    old.close();

    stallTiles = true;
    CancelToken cancel;
    auto outcome = TestAsync::start<CancelledError>(PMTilesExtractor::run(services(), plan, destination, {}, cancel));
    // Planning took two requests, for the head and the metadata, so a third one belongs to the
    // run. Cancelling only then makes sure that a tile read is under way and stalled.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !server.requests().isEmpty() && server.requests().size() > 2; }));
    cancel.cancel();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    // The task must end with CancelledError, and the old file and the work folder are looked at
    // only after it has ended.
    EXPECT_TRUE(outcome->error);
    EXPECT_EQ(readFile(destination), "ancien extrait");
    EXPECT_TRUE(workFolders().isEmpty());

    stallTiles = false;
    // Takes the place of the move into position and reports failure. Reads are answered again, so
    // the run gets as far as a complete extract before it is refused.
    const auto refuse = [](const QString &, const QString &) { return false; };
    EXPECT_EQ(failureOf(PMTilesExtractor::run(services(refuse), plan, destination, {})), PMTilesExtractor::kNotSavedText);
    EXPECT_EQ(readFile(destination), "ancien extrait");
    EXPECT_TRUE(workFolders().isEmpty());
}

/** Every tile entry of an archive our writer made (a root over at most one level of leaves). */
std::vector<PMTiles::Entry> allEntries(const std::string &archive)
{
    const PMTiles::Header header(archive);
    // Offsets given here count from the start of the file. Directories are stored compressed, each
    // on its own, so each is inflated before it is decoded.
    const auto directory = [&](std::uint64_t offset, std::uint64_t length) {
        return PMTiles::decodeDirectory(
            PMTiles::decompress(std::string_view(archive).substr(offset, length), header.internalCompression));
    };
    std::vector<PMTiles::Entry> entries;
    for (const PMTiles::Entry &entry : directory(header.rootOffset, header.rootLength)) {
        // A positive run length means the root holds a tile entry itself, as small archives do. An
        // entry with 0 is followed into its leaf and is not listed.
        if (entry.runLength > 0) {
            entries.push_back(entry);
            continue;
        }
        // A leaf's offset counts from the leaf section, not from the file. Leaves are not searched
        // for further leaves, so a deeper tree would show up as entries with a run length of 0.
        const std::vector<PMTiles::Entry> leaf = directory(header.leafOffset + entry.offset, entry.length);
        entries.insert(entries.end(), leaf.begin(), leaf.end());
    }
    return entries;
}

TEST_F(PMTilesExtractorTest, AKillAroundTheMoveLeavesTheOldExtractOrTheNewOneWhole)
{
    DevServer server;
    const QUrl remote = server.url(QString::fromLatin1(kCoastPath));
    const std::string source = plainGet(remote);
    const QString destination = home.filePath(QStringLiteral("tue.pmtiles"));
    // Each round kills the driver that long after it said it was moving an extract into place.
    int installedBefore = 0;
    // The delays spread the kill over the time around the move, so that it may fall before, during
    // or after it. None of the checks below depends on which of these happened.
    for (const int delayMs : {0, 10, 20, 30}) {
        SCOPED_TRACE(delayMs);
        QProcess driver;
        driver.start(QStringLiteral(PLK_EXTRACT_KILL_DRIVER_PATH),
                     {remote.toString(), home.filePath(QStringLiteral("driver")), destination});
        ASSERT_TRUE(driver.waitForStarted());
        QByteArray output;
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            output += driver.readAllStandardOutput();
            // Until a round has reported an install, the first "moving" is enough. After that the
            // second one is awaited, so that the kill falls around a move onto an extract that is
            // already there.
            return output.count("moving") > (installedBefore > 0 ? 1 : 0);
        }, std::chrono::seconds(20))) << driver.readAllStandardError().toStdString();
        QElapsedTimer waited;
        waited.start();
        // Waits by spinning the event loop and not by sleeping, so this process goes on handling
        // events while the driver runs.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return waited.elapsed() >= delayMs; }));
        driver.kill();
        ASSERT_TRUE(driver.waitForFinished());
        // Picks up what the driver wrote between the last read and its death. Without it an
        // "installed" could be missed and the check for a vanished extract would be weaker.
        output += driver.readAllStandardOutput();
        installedBefore += int(output.count("installed"));
        // No file is a valid outcome only as long as no round has reported an install.
        if (!QFile::exists(destination)) {
            EXPECT_EQ(installedBefore, 0) << "an installed extract went away";
            continue;
        }
        // Whole: every tile it addresses is the source's.
        const std::string extract = readFile(destination);
        const std::vector<PMTiles::Entry> entries = allEntries(extract);
        ASSERT_FALSE(entries.empty());
        for (const PMTiles::Entry &entry : entries) {
            const auto ours = PMTiles::findTile(extract, entry.tileId);
            const auto theirs = PMTiles::findTile(source, entry.tileId);
            ASSERT_TRUE(ours && theirs);
            ASSERT_EQ(*ours, *theirs);
        }
        // The header must count exactly the entries found, so a directory that lost some of them
        // does not pass for whole.
        EXPECT_EQ(PMTiles::Header(extract).tileEntries, entries.size());
    }
}

// ---- the pure steps --------------------------------------------------------------------------

TEST(PMTilesExtractorSteps, ZoomsAndZonesAreClippedToTheArchive)
{
    PMTiles::Header header;
    header.minZoom = 0;
    header.maxZoom = 12;
    ChartExtractRequest asked;
    asked.west = -200;
    asked.south = -90;
    asked.east = 200;
    asked.north = 90;
    // The zooms overlap in part: 10 to 14 against an archive of 0 to 12 leaves 10 to 12. The zone
    // goes past the world on every side and is pulled back to 180 degrees of longitude and 85 of
    // latitude.
    asked.minZoom = 10;
    asked.maxZoom = 14;
    PMTilesExtractor::Zone zone = PMTilesExtractor::clip(asked, header);
    EXPECT_EQ(zone.minZoom, 10);
    EXPECT_EQ(zone.maxZoom, 12);
    EXPECT_EQ(zone.west, -180);
    EXPECT_EQ(zone.north, 85);
    // Now the request lies wholly above the archive's zooms. The result is 14 to 14, so the lower
    // zoom stays as asked and the range is not turned round into 14 to 12.
    asked.minZoom = 14;
    asked.maxZoom = 16;
    zone = PMTilesExtractor::clip(asked, header);
    EXPECT_EQ(zone.minZoom, 14);
    EXPECT_EQ(zone.maxZoom, 14);
}

TEST(PMTilesExtractorSteps, WantedIdsAreSortedHilbertIdsAndCappedAtFourMillion)
{
    // The fields go south, west, north, east, then the two zooms, which is not the order of the
    // bounds in the metadata.
    PMTilesExtractor::Zone world{-85, -180, 85, 180, 0, 1};
    // Tile ids count on from zoom to zoom: zoom 0 has id 0 alone and the four tiles of zoom 1 have
    // 1 to 4.
    EXPECT_EQ(PMTilesExtractor::wantedIds(world), (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));
    // 2000 columns × 2000 rows at zoom 11 are exactly 4,000,000 tiles; one column more is refused
    // before any id is listed.
    PMTilesExtractor::Zone exact{0, -180, 85.0511, -180 + 360.0 * 1999.5 / 2048, 11, 11};
    // The inverse of the Web Mercator projection, giving the latitude in the middle of row 1999 of
    // 2048. From the northern edge down that takes in rows 0 to 1999.
    exact.south = std::atan(std::sinh(std::numbers::pi * (1 - 2 * 1999.5 / 2048))) * 180 / std::numbers::pi;
    EXPECT_EQ(PMTilesExtractor::tileCount(exact), 4'000'000u);
    const std::vector<std::uint64_t> all = PMTilesExtractor::wantedIds(exact);
    ASSERT_EQ(all.size(), 4'000'000u);
    EXPECT_TRUE(std::ranges::is_sorted(all));
    exact.east = -180 + 360.0 * 2000.5 / 2048;
    // tileCount applies no cap and gives the true number, 2001 × 2000. The refusal comes from
    // wantedIds.
    EXPECT_EQ(PMTilesExtractor::tileCount(exact), 4'002'000u);
    EXPECT_THROW((void)PMTilesExtractor::wantedIds(exact), Failure);
}

TEST(PMTilesExtractorSteps, RunsAreCutToTheWantedStretchesAndContentsListedOnce)
{
    PMTilesExtractor::Matched matched;
    // The source run covers ids 100 to 109 with one content. 103 and 104 are neighbours and become
    // a run of 2, 107 stands alone, and 200 lies outside the run and is dropped.
    PMTilesExtractor::match({{100, 5000, 40, 10}}, {103, 104, 107, 200}, matched);
    EXPECT_EQ(matched.tiles, (std::vector<PMTiles::Entry>{{103, 5000, 40, 2}, {107, 5000, 40, 1}}));
    // Never merged across source entries, even over the same bytes; a leaf is read only when it holds a wanted id.
    PMTilesExtractor::Matched two;
    // A leaf covers the ids from its own up to the next entry's: the one at 7 covers 7 to 49 and
    // holds nothing wanted, the one at 50 covers 60 and is returned by its offset and length.
    PMTilesExtractor::match({{5, 0, 10, 1}, {6, 0, 10, 1}, {7, 30, 8, 0}, {50, 60, 8, 0}}, {5, 6, 60}, two);
    EXPECT_EQ(two.tiles, (std::vector<PMTiles::Entry>{{5, 0, 10, 1}, {6, 0, 10, 1}}));
    EXPECT_EQ(two.leaves, (std::vector<PMTilesExtractor::Leaf>{{60, 8}}));

    std::vector<PMTiles::Entry> entries{{9, 500, 20, 1}, {3, 100, 10, 1}, {5, 100, 10, 2}};
    std::uint64_t bytes = 0;
    // Sorts the entries by tile id and gives each content its place in the extract at first use.
    // Tiles 3 and 5 share source offset 100 and both get 0; tile 9 follows at 10. The byte total
    // is 10 + 20, each content counted once.
    const std::vector<ChartExtractContent> contents = PMTilesExtractor::layOut(entries, bytes);
    EXPECT_EQ(contents, (std::vector<ChartExtractContent>{{100, 10}, {500, 20}}));
    EXPECT_EQ(entries, (std::vector<PMTiles::Entry>{{3, 0, 10, 1}, {5, 0, 10, 2}, {9, 10, 20, 1}}));
    EXPECT_EQ(bytes, 30u);
}

TEST(PMTilesExtractorSteps, BatchesMergeNeighboursWithinTheirGapAndSpan)
{
    using PMTilesExtractor::batches;
    const std::uint64_t gap = PMTilesExtractor::kBatchGap;
    const std::uint64_t span = PMTilesExtractor::kBatchSpan;
    // The first content ends at 10, so the second starts exactly one full gap later, which is
    // still one read. One byte more splits them.
    EXPECT_EQ(batches({{0, 10}, {10 + gap, 5}}).size(), 1u);
    EXPECT_EQ(batches({{0, 10}, {10 + gap + 1, 5}}).size(), 2u);
    // The span counts from the start of the first content to the end of the last. Here it is used
    // up exactly, and the next line goes one byte over.
    EXPECT_EQ(batches({{0, span - 10}, {span - 10, 10}}).size(), 1u);
    EXPECT_EQ(batches({{0, span - 10}, {span - 10, 11}}).size(), 2u);
    EXPECT_EQ(batches({{100, 10}, {105, 10}}).size(), 2u) << "overlapping";
    EXPECT_EQ(batches({{100, 10}, {0, 10}}).size(), 2u) << "backwards";
    // A content longer than the span cannot be split, so it gets a read of its own that goes past
    // the limit. `end` is the position after its last byte.
    const auto one = batches({{0, span + 50}});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.front().end, span + 50);
}

TEST(PMTilesExtractorSteps, MetadataTellsTheExtractsZoneAsTheSourceWroteIt)
{
    ChartExtractPlan plan;
    // Keeps the result as plain JSON, so it can be parsed below without inflating it.
    plan.header.internalCompression = PMTiles::Compression::None;
    PMTiles::Header header;
    header.minLon = -4.5;
    header.minLat = 47.5;
    header.maxLon = -3.5;
    header.maxLat = 48;
    header.centerLon = -4;
    header.centerLat = 47.75;
    header.centerZoom = 9;
    header.minZoom = 8;
    header.maxZoom = 12;
    // Text fields, as MBTiles-born metadata has them, stay text; other keys stay as they were.
    plan.metadata = R"({"bounds":"-180,-85,180,85","center":"0,0,2","minzoom":"0","maxzoom":"5","name":"Côtes","vector_layers":[]})";
    // The zone and zooms come from the extract's header, and each value takes the form its key had
    // in the source. Here all four are strings, so numbers would be wrong even with the right
    // values.
    const std::optional<JSONValue> text = JSONValue::from(QByteArray::fromStdString(PMTilesExtractor::extractMetadata(plan, header)));
    ASSERT_TRUE(text && (*text)["bounds"] && (*text)["name"] && (*text)["vector_layers"]);
    EXPECT_EQ((*text)["bounds"]->asString(), u"-4.5,47.5,-3.5,48");
    EXPECT_EQ((*text)["center"]->asString(), u"-4,47.75,9");
    EXPECT_EQ((*text)["minzoom"]->asString(), u"8");
    EXPECT_EQ((*text)["maxzoom"]->asString(), u"12");
    EXPECT_EQ((*text)["name"]->asString(), u"Côtes");
    // Metadata that is no JSON object is copied unchanged.
    plan.metadata = "pas du JSON";
    EXPECT_EQ(PMTilesExtractor::extractMetadata(plan, header), "pas du JSON");
}

TEST(PMTilesExtractorSteps, RequestsHashAlikeWhateverTheSignOfZero)
{
    ChartExtractRequest a;
    ChartExtractRequest b;
    // 0.0 and -0.0 compare equal but differ in their bits. Equal requests must hash alike to be
    // found in a QHash, so the hash may not depend on the sign.
    a.west = 0.0;
    b.west = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.maxZoom = 3;
    EXPECT_NE(a, b);
}

} // namespace
