// The journal's export against the devserver and a loopback tile server, in virtual time: the
// whole road from the voyage sheet to the file (checked by qpdf, pdfinfo, pdftotext and the
// fingerprint script), the status by the basemap found, the export folder's rules, a document
// with no page, and an export left while it runs.

#include "Logbook/LogbookExport.h"
#include "Logbook/LogbookJournalModel.h"

#include "Core/AtomicFile.h"
#include "Logbook/LogbookAPI.h"
#include "Logbook/LogbookCatalog.h"
#include "Logbook/LogbookFingerprint.h"
#include "Logbook/LogbookOutbox.h"
#include "Logbook/LogbookRules.h"
#include "Logbook/LogbookStore.h"
#include "LogbookPDFTools.h"
#include "LogbookServer.h"
#include "Shared/PreferencesStore.h"

#include "Support/ScriptedHttpServer.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Drives real exports through a journal model whose client, clock, tile server and folders belong
// to the test fixture, then judges the returned result and what lies on disk. A test makes a
// model, attaches it so that its journal is loaded, takes the trace from that journal and awaits
// the export. Models made in one test share the journal, tile and export folders, which is how
// reloading, cached tiles and file replacement are tested. Some tests swap the tile responder or
// the layout function to hold an export, or make it fail, at a chosen step.
constexpr qint64 kExportHourMs = 3'600'000;

/** The last six hours of real time, as a navigation window (the demo track lies within). */
LogbookOuting exportNavigation()
{
    // This is the real clock, not the virtual one: the fixture builds its outing before SetUp
    // moves the virtual clock up to real time, so the window's end is not ahead of that clock.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    LogbookOuting outing;
    outing.navigationId = u"nav-export"_s;
    outing.name = u"Sortie d’export"_s;
    outing.startTs = now - 6 * kExportHourMs;
    outing.endTs = now;
    outing.day = LogbookDates::dayKey(outing.startTs);
    return outing;
}

// One flat grey 256 by 256 tile, encoded in memory; the fixture serves these same bytes for each
// tile request it grants.
QByteArray exportTileJpeg()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xd0, 0xd4, 0xd8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Uses lstat, so a symbolic link is described itself and not its target. The mask drops the file
// type and keeps the permission bits: a regular file's 0100600 gives 0600, a directory's 040700
// gives 0700. A missing path gives -1, which matches no expected mode.
int exportMode(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// Shared set-up for the tests that export. Each test gets a fresh instance, so the tile switch,
// the request count and the outing start anew.
class LogbookExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The members already hold paths under this folder when SetUp runs, so it is emptied here,
        // before a model can read anything an earlier run left.
        QDir(folder).removeRecursively();
        outbox.setUser(s.userId());
        // Brings the virtual clock level with real time, so that the six hours of the outing lie
        // just behind it.
        s.time.advance(std::chrono::milliseconds(QDateTime::currentMSecsSinceEpoch() - Clock::shared().epochMs()));
        tiles.setResponder([this](const RecordedRequest &) {
            // Counted before the switch is read, so refused requests count too; a count of zero
            // means that the server was not asked at all.
            ++tileRequests;
            if (!serveTiles)
                return ScriptedReply::json(404, "{}");
            ScriptedReply reply;
            reply.headers = {{"Content-Type", "image/jpeg"}};
            reply.body = tileJpeg;
            return reply;
        });
    }

    [[nodiscard]] std::unique_ptr<LogbookJournalModel> makeModel() { return makeModel(outing); }
    [[nodiscard]] std::unique_ptr<LogbookJournalModel> makeModel(const LogbookOuting &shown)
    {
        // The journal folder is the same for each model of a test, and the same path is given to
        // the store.
        auto model = std::make_unique<LogbookJournalModel>(
            shown, LogbookJournalModel::Services{s.client(), outbox, store, Clock::shared(), folder + u"/logbook"_s});
        LogbookJournalModel::ExportServices exporting;
        // Tiles are cached under the test's folder, so a later export in the same test can draw
        // its map from what an earlier one fetched.
        exporting.map = LogbookMapImage::Services{&s.client(), folder + u"/logbook-tiles"_s, {tiles.baseUrl(), u"Démo"_s}};
        exporting.folder = exportFolder();
        model->setExportServices(exporting);
        return model;
    }

    // Only a path: nothing here creates it. Tests rely on that to plant something in its place, or
    // to check that an abandoned export never made it.
    [[nodiscard]] QString exportFolder() const { return folder + u"/cache/logbook-pdf"_s; }

    // Waits for the attachment to end, so a caller can look at the journal on the next line.
    // Without this call the model has no journal to export.
    void attach(LogbookJournalModel &model) { TestAsync::await(model.attach(s.vessel(), u"auto"_s, 1)); }

    /**
     * The day under way at the next local noon, the clock moved there: the day's window ends
     * "now", and the clock can move on for an hour without the day ending, whatever the hour
     * the test runs at.
     */
    LogbookOuting dayUnderWayAtNoon()
    {
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(Clock::shared().epochMs());
        QDateTime noon(now.date(), QTime(12, 0));
        // Noon already reached means tomorrow's noon, as the clock only moves forward. At 15:00
        // the target is 12:00 the next day; at 09:00 it is 12:00 the same day.
        if (noon <= now)
            noon = QDateTime(now.date().addDays(1), QTime(12, 0));
        // The odd 12,345 ms puts the clock at 12:00:12.345, not on a whole second, so a test can
        // see an end cut down to 12:00:12.000.
        s.time.advance(std::chrono::milliseconds(noon.toMSecsSinceEpoch() - now.toMSecsSinceEpoch() + 12'345));
        LogbookOuting day;
        day.day = LogbookDates::dayKey(noon.toMSecsSinceEpoch());
        day.startTs = noon.toMSecsSinceEpoch() - 2 * kExportHourMs;
        // The window given is 10:00 to 11:59, already behind the clock, and no navigation id is
        // set; the test still requires the model to be under way.
        day.endTs = noon.toMSecsSinceEpoch() - 60'000;
        return day;
    }

    /** The fingerprint scripts/logbook-fingerprint computes from a journal file and a title. */
    static QString scriptFingerprint(const QString &journalFile, const QString &title)
    {
        QProcess script;
        script.start(u"node"_s, {QStringLiteral(PLK_SOURCE_DIR "/scripts/logbook-fingerprint"), journalFile, title});
        // The limit is one minute of real time, since the script is a separate process that the
        // virtual clock does not govern.
        EXPECT_TRUE(script.waitForFinished(60'000));
        // These helpers return a value, so they use EXPECT: gtest's ASSERT macros return from the
        // function with nothing and compile only in void functions.
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        return QString::fromLatin1(script.readAllStandardOutput().trimmed());
    }

    /** The document's own fingerprint, as pdfinfo reads it from its Subject. */
    static QString printedFingerprint(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString info = logbookPDFTool(u"pdfinfo"_s, {u"{pdf}"_s}, file.readAll());
        static const QRegularExpression subject(u"Subject:\\s+Empreinte SHA-256 : ([0-9a-f]{64})\\n"_s);
        // Without a match the capture is an empty string, which cannot equal a fingerprint of 64
        // hexadecimal digits, so the caller's comparison fails.
        return subject.match(info).captured(1);
    }

    /** The outing's track as the page gives it: the journal's periodic positions. */
    static std::vector<LogbookTracePoint> traceOf(const LogbookJournalModel &model)
    {
        // Reads the journal without checking it, so the model must have been attached first.
        std::vector<LogbookTracePoint> trace;
        for (const LogbookPeriodicPosition &p : model.journal()->periodic)
            trace.push_back({p.lat, p.lng});
        return trace;
    }

    static LogbookVoyageSheet crewSheet()
    {
        LogbookVoyageSheet sheet;
        sheet.departurePort = u"Lorient"_s;
        sheet.destination = u"Belle-Île"_s;
        sheet.skipper = u"Maëlle Quéré"_s;
        // The second member's name is a single space, so these exports also run with a crew entry
        // that has a role but no real name. The accented names put letters outside ASCII through
        // the layout.
        sheet.crew = {{u"Yannick Le Goff"_s, u"Équipier"_s}, {u" "_s, u"vide"_s}};
        return sheet;
    }

    // Members are built in the order declared, and that order matters: the server comes first
    // because the outbox, preferences and store take its client, the folder precedes those that
    // derive a path from it, and the store needs the preferences.
    LogbookServer s;
    const QString folder = logbookTestFolder();
    LogbookOutbox outbox{LogbookOutbox::Services{s.client(), Clock::shared(), s.network, folder + u"/outbox"_s}};
    PreferencesStore preferences{s.client(), Clock::shared(), folder + u"/preferences"_s};
    LogbookStore store{LogbookStore::Services{s.client(), Clock::shared(), preferences, folder + u"/logbook"_s}};
    const LogbookOuting outing = exportNavigation();
    ScriptedHttpServer tiles{Clock::shared()};
    const QByteArray tileJpeg = exportTileJpeg();
    // Read at each request, so a test can turn the tiles off between two exports.
    bool serveTiles = true;
    int tileRequests = 0;
};

// Follows one export from progress texts to file, then checks its fingerprint by two other roads:
// a second model that loads the journal again, and the script run on that model's cache file.
TEST_F(LogbookExportTest, WritesTheJournalsDocumentWithItsFingerprint)
{
    auto model = makeModel();
    attach(*model);
    // A fatal check, because the next line dereferences the journal.
    ASSERT_TRUE(model->journal());
    const auto trace = traceOf(*model);
    ASSERT_GE(trace.size(), 2u);
    QStringList progress;
    const auto result = TestAsync::await(
        model->exportPDF(crewSheet(), trace, [&progress](const QString &text) { progress << text; }));
    // Compares the whole list, so a missing, repeated or reordered step fails: the sheet is saved
    // first, then the map is drawn, then the pages are laid out.
    EXPECT_EQ(progress, (QStringList{u"Enregistrement de la fiche voyage…"_s, u"Composition de la carte du parcours…"_s,
                                     u"Mise en page du PDF…"_s}));
    EXPECT_EQ(result.status, u"PDF prêt."_s);
    EXPECT_GT(tileRequests, 0);
    // The name comes from the profile's name and the journal's start, not from the content; this
    // is why a second export of the outing lands on the same path.
    EXPECT_EQ(QFileInfo(result.path).fileName(), LogbookPDF::fileName(model->journal()->profile.name, model->journal()->start));
    EXPECT_EQ(QFileInfo(result.path).absolutePath(), QFileInfo(exportFolder()).absoluteFilePath());
    EXPECT_EQ(exportMode(result.path), 0600);
    EXPECT_EQ(exportMode(exportFolder()), 0700);

    QFile file(result.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(logbookPDFTool(u"qpdf"_s, {u"--check"_s, u"{pdf}"_s}, pdf).contains(u"No syntax or stream encoding errors"_s));
    const QString info = logbookPDFTool(u"pdfinfo"_s, {u"{pdf}"_s}, pdf);
    // The line break right after the fingerprint makes sure that nothing follows it in the
    // Subject.
    EXPECT_TRUE(info.contains(QRegularExpression(u"Subject:\\s+Empreinte SHA-256 : "_s + result.fingerprint + u"\\n"_s))) << info.toStdString();
    const QString text = logbookPDFTool(u"pdftotext"_s, {u"{pdf}"_s, u"-"_s}, pdf);
    EXPECT_TRUE(text.contains(u"Yannick Le Goff"_s));
    EXPECT_TRUE(text.contains(u"Belle-Île"_s));

    // The journal as saved, reloaded, gives the printed fingerprint, and so does the checker.
    auto reloaded = makeModel();
    attach(*reloaded);
    EXPECT_EQ(LogbookFingerprint::fingerprint(reloaded->title(), *reloaded->journal()), result.fingerprint);
    QProcess script;
    script.start(u"node"_s, {QStringLiteral(PLK_SOURCE_DIR "/scripts/logbook-fingerprint"), reloaded->cacheFile(),
                             reloaded->title()});
    ASSERT_TRUE(script.waitForFinished(60'000));
    EXPECT_EQ(QString::fromLatin1(script.readAllStandardOutput().trimmed()), result.fingerprint);

    // Another voyage sheet is another content; the file of the same outing is replaced.
    LogbookVoyageSheet changed = crewSheet();
    changed.destination = u"Groix"_s;
    const auto again = TestAsync::await(reloaded->exportPDF(changed, trace, {}));
    EXPECT_NE(again.fingerprint, result.fingerprint);
    EXPECT_EQ(again.path, result.path);
    // One file name in the folder shows that the second export took the first one's place and left
    // no other listed file beside it.
    EXPECT_EQ(QDir(exportFolder()).entryList(QDir::Files), QStringList{QFileInfo(result.path).fileName()});
}

// Exports a day whose end keeps moving. The fingerprint must depend on the content and on the end
// kept at export, not on the moment the page is opened.
TEST_F(LogbookExportTest, TheDayUnderWayKeepsItsFingerprintAcrossAReload)
{
    // Moves the clock, so it must come before the model is made and attached.
    const LogbookOuting day = dayUnderWayAtNoon();
    auto model = makeModel(day);
    attach(*model);
    ASSERT_TRUE(model->underWay());
    ASSERT_TRUE(model->journal());
    const qint64 exportedAt = Clock::shared().epochMs();
    const auto first = TestAsync::await(model->exportPDF(crewSheet(), traceOf(*model), {}));
    // The end is the moment of the export, to the second, kept by the journal and printed in full.
    const qint64 end = exportedAt / 1000 * 1000;
    EXPECT_EQ(model->journal()->end, end);
    EXPECT_EQ(printedFingerprint(first.path), first.fingerprint);
    QFile pdf(first.path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Runs of spaces and line breaks become single spaces, so a text that the layout wrapped is
    // still found.
    const QString text = logbookPDFTool(u"pdftotext"_s, {u"{pdf}"_s, u"-"_s}, pdf.readAll()).simplified();
    EXPECT_TRUE(text.contains(QString::number(end))) << "the end in milliseconds, on the cover";
    EXPECT_TRUE(text.contains(LogbookPDFFormatters(QTimeZone::systemTimeZone()).bound(end)));

    // The recipe, as written: the cache file right after the export, and the title on the cover.
    EXPECT_EQ(scriptFingerprint(model->cacheFile(), model->title()), first.fingerprint);
    // Or the journal asked again of the server for the printed window.
    const auto asked = TestAsync::await(LogbookAPI::journal(s.client(), s.vessel(), model->journal()->start, end, 1,
                                                            u"auto"_s, model->scope()));
    const QString askedFile = folder + u"/asked.json"_s;
    // Writes the second part of the server's answer to a file, the form in which the script takes
    // a journal.
    ASSERT_TRUE(AtomicFile::write(askedFile, asked.second));
    EXPECT_EQ(scriptFingerprint(askedFile, model->title()), first.fingerprint);

    // Ten minutes on, the page opened again: the server's end has moved, the content has not.
    s.time.advance(std::chrono::minutes(10));
    auto reopened = makeModel(day);
    attach(*reopened);
    ASSERT_TRUE(reopened->journal());
    // Shows that the reopened journal really carries a later end before the export; otherwise the
    // equal fingerprints below would prove nothing.
    EXPECT_GT(reopened->journal()->end, end);
    const auto second = TestAsync::await(reopened->exportPDF(crewSheet(), traceOf(*reopened), {}));
    EXPECT_EQ(second.fingerprint, first.fingerprint);
    // The export has put the earlier end back into the journal, and with it the same fingerprint.
    EXPECT_EQ(reopened->journal()->end, end);
    EXPECT_EQ(printedFingerprint(second.path), first.fingerprint);

    // Another content gets an end of its own, the moment of its export.
    s.time.advance(std::chrono::minutes(1));
    LogbookVoyageSheet changed = crewSheet();
    changed.destination = u"Houat"_s;
    const auto third = TestAsync::await(reopened->exportPDF(changed, traceOf(*reopened), {}));
    EXPECT_NE(third.fingerprint, first.fingerprint);
    // Eleven minutes have been added since the first export, so a clock that read 12:00:12.345
    // then gives an end of 12:11:12.000 now.
    EXPECT_EQ(reopened->journal()->end, Clock::shared().epochMs() / 1000 * 1000);
    EXPECT_EQ(scriptFingerprint(reopened->cacheFile(), reopened->title()), third.fingerprint);
}

TEST_F(LogbookExportTest, TheDevserverDrawsTheBasemapFromTheCoastline)
{
    // The stand-in's own tiles: the coast off Lorient, land and sea in their two greys.
    const auto trace = std::vector<LogbookTracePoint>{{47.70, -3.45}, {47.64, -3.42}, {47.62, -3.50}};
    // Uses a cache folder of its own, so the tiles counted at the end come from this render alone.
    const LogbookMapImage::Services services{&s.client(), folder + u"/devserver-tiles"_s, {s.server.baseUrl(), u"Démo"_s}};
    const auto rendered = TestAsync::await(LogbookMapImage::render(trace, {}, 1000, 1414, 0.56, services));
    ASSERT_TRUE(rendered);
    // A coverage of 1 means that the whole basemap was found.
    EXPECT_DOUBLE_EQ(rendered->coverage, 1);
    int land = 0;
    int sea = 0;
    // Samples one pixel in seven each way in the lower part of the image: 83 rows of 143 columns,
    // 11,869 samples.
    for (int y = 800; y < 1380; y += 7) {
        for (int x = 0; x < 1000; x += 7) {
            const QColor c = rendered->image.pixelColor(x, y);
            // The comparison adds 0 or 1. Land needs a red above 0xea while sea allows at most
            // 0xd9, so no sample counts as both.
            land += c.red() > 0xea && c.green() > 0xea && c.blue() > 0xe6;
            sea += std::abs(c.red() - 0xd4) < 6 && std::abs(c.green() - 0xda) < 6 && std::abs(c.blue() - 0xdf) < 6;
        }
    }
    EXPECT_GT(land, 100);
    EXPECT_GT(sea, 100);
    // The cache must hold one file for each tile of the view fitted to this trace and image size.
    EXPECT_EQ(QDir(folder + u"/devserver-tiles"_s).entryList(QDir::Files).size(),
              qsizetype(LogbookMapImage::tiles(*LogbookMapImage::fitView(trace, 1000, 1414, 0.12, 0.56)).size()));
}

// One basemap situation and the status it must give. The name becomes part of the test's name, so
// it must be made of letters, digits or underscores.
struct ExportBasemapCase
{
    const char *name;
    bool serve;
    bool cacheFirst; ///< the tiles were fetched by an earlier export
    QString status;
};

class LogbookExportBasemapTest : public LogbookExportTest, public ::testing::WithParamInterface<ExportBasemapCase>
{
};

// Missing tiles change only the status: the file must exist in each case, even with no tile at
// all.
TEST_P(LogbookExportBasemapTest, TheStatusSaysHowMuchOfTheBasemapWasFound)
{
    const ExportBasemapCase &c = GetParam();
    auto model = makeModel();
    attach(*model);
    const auto trace = traceOf(*model);
    // Runs while the tiles are still served, to fill the cache; the switch is set for the measured
    // export only afterwards.
    if (c.cacheFirst)
        (void)TestAsync::await(model->exportPDF(crewSheet(), trace, {}));
    serveTiles = c.serve;
    const auto result = TestAsync::await(model->exportPDF(crewSheet(), trace, {}));
    EXPECT_EQ(result.status, c.status);
    EXPECT_TRUE(QFileInfo::exists(result.path));
}

// In the last case the server answers 404 to whatever it is asked, yet the status is the plain
// one, because the earlier export left its tiles in the cache.
INSTANTIATE_TEST_SUITE_P(
    Tiles, LogbookExportBasemapTest,
    ::testing::Values(ExportBasemapCase{"allTiles", true, false, u"PDF prêt."_s},
                      ExportBasemapCase{"noTile", false, false,
                                        u"PDF prêt. Fond de carte indisponible hors ligne : trace dessinée sur fond neutre."_s},
                      ExportBasemapCase{"offlineWithTheCache", false, true, u"PDF prêt."_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LogbookExportStatusTest, ThePartialBasemapHasItsNote)
{
    EXPECT_EQ(LogbookExport::status(std::nullopt), u"PDF prêt."_s);
    EXPECT_EQ(LogbookExport::status(1.0), u"PDF prêt."_s);
    EXPECT_EQ(LogbookExport::status(0.4), u"PDF prêt. Une partie du fond de carte manquait dans le cache."_s);
    EXPECT_EQ(LogbookExport::status(0.0),
              u"PDF prêt. Fond de carte indisponible hors ligne : trace dessinée sur fond neutre."_s);
}

// Four entries go in and two come out: the second lacks a latitude and the third is deleted. The
// first and the fourth remain, in their order.
TEST(LogbookExportMarkersTest, LiveEntriesWithAPositionOnlyAndTheManOverboardEmphasised)
{
    const auto entry = [](LogbookCategory category, const QString &action, std::optional<double> lat,
                          std::optional<double> lng, std::optional<qint64> deletedAt = std::nullopt) {
        LogbookEntry e;
        e.category = category;
        e.action = action;
        e.lat = lat;
        e.lng = lng;
        e.deletedAt = deletedAt;
        return e;
    };
    const auto markers = LogbookExport::markers({entry(LogbookCategory::safety, u"mob"_s, 47.1, -3.1),
                                                 entry(LogbookCategory::observation, u"note"_s, std::nullopt, -3.0),
                                                 entry(LogbookCategory::safety, u"mob"_s, 47.2, -3.2, 1),
                                                 entry(LogbookCategory::observation, u"note"_s, 47.3, -3.3)});
    // Fatal, because the checks below index both markers.
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_TRUE(markers[0].emphasis);
    EXPECT_EQ(markers[0].colorHex, LogbookCatalog::meta(LogbookCategory::safety).colorHex);
    EXPECT_FALSE(markers[1].emphasis);
    // Latitude 47.3 belongs to the fourth entry, which shows that the kept marker is not one of
    // the two to be dropped.
    EXPECT_DOUBLE_EQ(markers[1].lat, 47.3);
}

// The model is never attached, so the export has no journal. It must fail before its first step:
// no progress text appears, not even the one for saving the sheet, and no tile is requested.
TEST_F(LogbookExportTest, WithoutAJournalNothingIsSentNorReported)
{
    auto model = makeModel();
    QStringList progress;
    const APIError error = TestAsync::awaitFailure<APIError>(
        model->exportPDF(crewSheet(), {}, [&progress](const QString &text) { progress << text; }));
    EXPECT_EQ(error.errorDescription(), u"Ressource introuvable."_s);
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(tileRequests, 0);
}

TEST_F(LogbookExportTest, ADocumentWithoutPagesIsAFailureNotAnEmptyFile)
{
    auto model = makeModel();
    attach(*model);
    LogbookJournalModel::ExportServices exporting;
    exporting.folder = exportFolder();
    exporting.map = LogbookMapImage::Services{&s.client(), folder + u"/logbook-tiles"_s, {tiles.baseUrl(), {}}};
    // Stands in for the layout with a document that has a well-formed fingerprint of 64 characters
    // but no content, so the failure must come from the empty content.
    exporting.build = [](const LogbookPDFInput &) { return LogbookPDFDocument{{}, QString(64, u'a')}; };
    model->setExportServices(exporting);
    (void)TestAsync::awaitFailure<LogbookExportError>(model->exportPDF(crewSheet(), traceOf(*model), {}));
    // A folder that does not exist lists no files either, so this holds whether or not the export
    // got as far as making it.
    EXPECT_TRUE(QDir(exportFolder()).entryList(QDir::Files).isEmpty());
}

// One state of the export folder's place before an export, and whether the export must refuse it.
struct ExportFolderCase
{
    const char *name;
    /** Makes what lies at the export folder's place before the export. */
    std::function<void(const QString &folder, const QString &elsewhere)> plant;
    bool refused;
};

class LogbookExportFolderTest : public LogbookExportTest, public ::testing::WithParamInterface<ExportFolderCase>
{
};

// Either the export refuses the place with an export error, or it ends with the folder at 0700 and
// the file at 0600, whatever the folder's mode was before.
TEST_P(LogbookExportFolderTest, TheFolderIsTheUsersOwnOr0700)
{
    const ExportFolderCase &c = GetParam();
    const QString elsewhere = folder + u"/elsewhere"_s;
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Creates only the parent, so that the case itself decides what lies at the folder's own path.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(exportFolder()).absolutePath()));
    c.plant(exportFolder(), elsewhere);
    auto model = makeModel();
    attach(*model);
    if (c.refused) {
        (void)TestAsync::awaitFailure<LogbookExportError>(model->exportPDF(crewSheet(), traceOf(*model), {}));
        EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty()) << "nothing is written through a planted link";
    } else {
        const auto result = TestAsync::await(model->exportPDF(crewSheet(), traceOf(*model), {}));
        // In the openToAll case the folder began at 0777, so this shows that the export narrows an
        // existing folder as well as making new ones private.
        EXPECT_EQ(exportMode(exportFolder()), 0700);
        EXPECT_EQ(exportMode(result.path), 0600);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, LogbookExportFolderTest,
    ::testing::Values(
        ExportFolderCase{"missing", [](const QString &, const QString &) {}, false},
        ExportFolderCase{"openToAll",
                         [](const QString &f, const QString &) {
                             // The mode is set by a separate chmod because the umask can take bits
                             // away from a newly made directory.
                             ASSERT_TRUE(QDir().mkpath(f));
                             ::chmod(QFile::encodeName(f).constData(), 0777);
                         },
                         false},
        ExportFolderCase{"symbolicLink",
                         [](const QString &f, const QString &elsewhere) {
                             // The link leads to a real, writable directory, so a check that
                             // followed links would find nothing amiss; the refusal has to come
                             // from looking at the link itself.
                             ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(f).constData()), 0);
                         },
                         true},
        ExportFolderCase{"aFile",
                         [](const QString &f, const QString &) {
                             // Opening for writing creates an empty file, which takes the name the
                             // folder would need.
                             QFile file(f);
                             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                         },
                         true},
        ExportFolderCase{"someoneElses",
                         [](const QString &f, const QString &) {
                             ASSERT_TRUE(QDir().mkpath(f));
                             // An offset from the tests' own user id gives a different owner
                             // whoever runs them; the group stays the same.
                             ASSERT_EQ(::chown(QFile::encodeName(f).constData(), ::geteuid() + 4242, ::getegid()), 0)
                                 << "changing a folder's owner needs the tests to run as root";
                         },
                         true}),
    [](const auto &info) { return std::string(info.param.name); });

// Leaves an export at two points: by its cancel token while the map waits for tiles, then by
// destroying the model while the layout runs. Both must end in CancelledError without the export
// folder being made.
TEST_F(LogbookExportTest, AnExportLeftWhileItRunsWritesNothing)
{
    auto model = makeModel();
    attach(*model);
    // The tiles are held: the export waits in its map when the sheet closes.
    tiles.setResponder([](const RecordedRequest &) { return ScriptedReply::stall(); });
    CancelToken cancel;
    auto outcome = TestAsync::start<CancelledError>(model->exportPDF(crewSheet(), traceOf(*model), {}, cancel));
    // A recorded request proves that the export has reached its map; cancelling sooner would test
    // an earlier step.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return tiles.requests().size() > 0; }));
    cancel.cancel();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return outcome->done; }));
    EXPECT_TRUE(outcome->error.has_value());
    EXPECT_FALSE(QFileInfo::exists(exportFolder()));

    // The page goes away during the layout: nothing is written and nothing dead is touched.
    LogbookJournalModel::ExportServices exporting;
    exporting.folder = exportFolder();
    // A closed port refuses the tile requests instead of stalling them, so this export gets past
    // its map and reaches the layout.
    exporting.map = LogbookMapImage::Services{&s.client(), folder + u"/logbook-tiles"_s, {closedLoopbackUrl(), {}}};
    QSemaphore started;
    QSemaphore gate;
    // The layout signals that it has begun, then blocks until the gate opens. It must run on
    // another thread, as the test goes on working while it waits. Both semaphores are captured by
    // reference and so must outlive it.
    exporting.build = [&started, &gate](const LogbookPDFInput &input) {
        started.release();
        gate.acquire();
        return LogbookPDF::build(input);
    };
    model->setExportServices(exporting);
    // Declared after the semaphores, so it runs before they are destroyed. On the normal path the
    // gate is released twice for one acquire, which only leaves a spare permit.
    const auto opened = qScopeGuard([&gate] { gate.release(); }); // a failed check never leaves the worker waiting
    auto left = TestAsync::start<CancelledError>(model->exportPDF(crewSheet(), traceOf(*model), {}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return started.available() > 0; }));
    // The model is destroyed while the layout is still blocked; the gate opens only afterwards, so
    // the layout is sure to finish with its model gone.
    model.reset();
    gate.release();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return left->done; }));
    // No token was passed this time: destroying the model is what cancels the export.
    EXPECT_TRUE(left->error.has_value());
    EXPECT_FALSE(QFileInfo::exists(exportFolder()));
}

} // namespace
