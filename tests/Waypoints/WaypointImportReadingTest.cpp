// The import wizard's reading on the thread pool with the real file reader: files generated here
// (text, CSV, GPX, PDF) reach the review and are imported into the navigation store; a failure
// comes back as French text; and a reading that is cancelled, closed or left by a wizard that
// goes away stops the extraction itself, a long PDF before its next page is recognised, a photo
// between two words, without the wizard ever waiting for its worker.
#include "ImportDocuments.h"
#include "NavLayerFixture.h"

#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointImportModel.h"

#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtTest/QSignalSpy>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

/** Hand-offs between a test and the reader the wizard runs on its worker thread. */
struct ReadingGate
{
    // The three semaphores are used in this order: the worker releases `reached` when it stops,
    // the test acts and releases `go`, and the worker releases `ended` on its way out.
    QSemaphore reached;
    QSemaphore go;
    QSemaphore ended;
    // The flags are written on the worker and read on the test's thread. They are set before
    // `ended` is released, so a test that has acquired `ended` sees their final values.
    std::atomic<bool> cancelled = false;
    std::atomic<bool> stopSeen = false;
    // True when `go` arrived in time, false when the guard ran out. False therefore means that the
    // test's thread was itself blocked, for instance by a wizard waiting for its worker.
    std::atomic<bool> letGo = false;
    std::atomic<int> pagesRead = 0;
};

// Only breaks a deadlock: a reader that waits for the test while the test waits for it.
constexpr int kReadingGateGuardMs = 20000;

// `write` and `dir` are public because the lambdas in the file table call them from outside the
// class.
class WaypointImportReadingTest : public NavLayerFixture
{
public:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT: a fatal assertion needs a function returning void. The file is
        // flushed and closed when `file` goes out of scope, before the caller sees the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;

protected:
    /** The real reader, stopping at the first progress report named `at` until the test lets it go. */
    void gateReader(WaypointImportModel &wizard, const std::shared_ptr<ReadingGate> &gate, const QString &at)
    {
        // The gate is captured as a shared pointer because the worker may still be using it after
        // the wizard, or the test body, has ended.
        wizard.setReader([gate, at](const QString &path, const WaypointFileReader::Progress &progress, std::stop_token stop) {
            try {
                auto extracted = WaypointFileReader::extract(path, [&](const QString &text, double fraction) {
                    // The report goes on to the wizard first, so the wizard already knows of this
                    // step when the worker stops.
                    progress(text, fraction);
                    if (text.startsWith(u"PDF · page"_s))
                        ++gate->pagesRead;
                    if (text == at) {
                        gate->reached.release();
                        // Blocks inside the progress callback, which holds the extraction at this
                        // exact step until the test has acted.
                        gate->letGo = gate->go.tryAcquire(1, kReadingGateGuardMs);
                    }
                }, std::move(stop));
                gate->ended.release();
                return extracted;
            } catch (const ImportCancelled &) {
                // Recorded before `ended` is released, then rethrown, so that the wizard meets the
                // same outcome as with an ungated reader.
                gate->cancelled = true;
                gate->ended.release();
                throw;
            } catch (...) {
                gate->ended.release();
                throw;
            }
        });
    }
    static bool reviewReached(const WaypointImportModel &wizard)
    {
        // True for a failure as well, which leads back to the file stage. Callers have to check
        // which stage was reached.
        return wizard.stage() != WaypointImportModel::Stage::Reading;
    }
};

struct ReadingFileCase
{
    std::string name;
    QString fileName;
    /** Writes the file into the folder and gives its path. */
    std::function<QString(WaypointImportReadingTest &, const QString &)> make;
    // The rows expected in file order. The last one has to be the position the test has already
    // stored, because the test counts on it being left out of the import.
    QStringList names;
    friend void PrintTo(const ReadingFileCase &c, std::ostream *os) { *os << c.name; }
};

// `WithParamInterface` and not `TestWithParam`, which would bring in a second `::testing::Test`
// base beside the fixture's own.
class WaypointImportFileTest : public WaypointImportReadingTest, public ::testing::WithParamInterface<ReadingFileCase>
{
};

TEST_P(WaypointImportFileTest, AGeneratedFileIsReadReviewedAndImported)
{
    // Stored beforehand so that the last entry of the file, at 47.5, -3.5, is a duplicate.
    addWaypoint(u"w"_s, 47.5, -3.5);
    const QString path = GetParam().make(*this, GetParam().fileName);
    WaypointImportModel wizard(*store);
    wizard.read(QUrl::fromLocalFile(path));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return reviewReached(wizard); }, std::chrono::seconds(60)))
        << "the worker thread's reading, not a timer";
    ASSERT_EQ(wizard.stage(), WaypointImportModel::Stage::Review) << qPrintable(wizard.error());

    QStringList names;
    for (const WaypointImportRow &row : wizard.rows()->rows())
        names << row.name;
    EXPECT_EQ(names, GetParam().names);
    EXPECT_FALSE(wizard.rows()->rows().back().selected) << "the library's own position";
    wizard.setReviewed(true);
    QSignalSpy imported(&wizard, &WaypointImportModel::imported);
    wizard.commit();

    ASSERT_EQ(imported.count(), 1);
    // The deselected duplicate is not counted: the text file has three rows and imports two.
    EXPECT_EQ(imported[0][0].toInt(), int(GetParam().names.size()) - 1);
    const WaypointLibrary &library = store->library();
    // The import adds a list of its own after the existing one, named after the file without its
    // suffix: `Escales Groix.txt` becomes `Escales Groix`.
    ASSERT_EQ(library.lists.size(), 2U);
    EXPECT_EQ(library.lists[1].name, QFileInfo(GetParam().fileName).completeBaseName());
    // One stored waypoint plus the names less the duplicate comes back to the number of names.
    // Index 0 is the stored one, so index 1 is the first imported.
    ASSERT_EQ(library.waypoints.size(), size_t(GetParam().names.size()));
    EXPECT_EQ(library.waypoints[1].name, GetParam().names[0]);
    EXPECT_EQ(library.waypoints[1].listId, library.lists[1].id);
    EXPECT_EQ(library.waypoints[1].symbol, WaypointSymbol::Flag);
}

// The four formats end on the same position, written `47°30'N 3°30'W` in the text file and in
// decimals in the others, so each has to reach the duplicate check with equal coordinates.
INSTANTIATE_TEST_SUITE_P(
    Reading, WaypointImportFileTest,
    ::testing::Values(
        ReadingFileCase{"Text", u"Escales Groix.txt"_s,
                        [](WaypointImportReadingTest &t, const QString &name) {
                            return t.write(name, "Port-Tudy 47.6445, -3.4462\nLes Glénan N 47°43,2' W 004°00,5'\n"
                                                 "Déjà là 47°30'N 3°30'W\n");
                        },
                        {u"Port-Tudy"_s, u"Les Glénan"_s, u"Déjà là"_s}},
        ReadingFileCase{"CSV", u"bouees.csv"_s,
                        [](WaypointImportReadingTest &t, const QString &name) {
                            return t.write(name, "nom;latitude;longitude\nBouée A;47.61;-3.42\nBouée B;47.62;-3.43\n"
                                                 "Déjà là;47.5;-3.5\n");
                        },
                        {u"Bouée A"_s, u"Bouée B"_s, u"Déjà là"_s}},
        ReadingFileCase{"GPX", u"escale-groix.gpx"_s,
                        [](WaypointImportReadingTest &t, const QString &name) {
                            return t.write(name, R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="47.7200" lon="-4.0083"><name>Les Glénan</name></wpt>
  <wpt lat="47.5" lon="-3.5"><name>Déjà là</name></wpt>
</gpx>
)");
                        },
                        {u"Les Glénan"_s, u"Déjà là"_s}},
        ReadingFileCase{"PDF", u"Régate 2024.pdf"_s,
                        [](WaypointImportReadingTest &t, const QString &name) {
                            const QString path = t.dir.filePath(name);
                            ImportDocuments::writePDF(path, {{u"Bouée 1 47°12.500' N 002°31.200' W"_s},
                                                   {u"Bouée 2 47°13.000' N 002°32.000' W"_s, u"Déjà là 47.5 -3.5"_s}},
                                            false);
                            return path;
                        },
                        {u"Bouée 1"_s, u"Bouée 2"_s, u"Déjà là"_s}}),
    [](const auto &info) { return info.param.name; });

TEST_F(WaypointImportReadingTest, HostileFilesComeBackAsFrenchTextAndTheWizardStaysUsable)
{
    // One wizard takes the files in turn, so an error left by one reading must not get in the way
    // of the next.
    WaypointImportModel wizard(*store);
    const QString empty = write(u"vide.pdf"_s, {});
    wizard.read(QUrl::fromLocalFile(empty));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return reviewReached(wizard); }, std::chrono::seconds(60)));
    EXPECT_EQ(wizard.stage(), WaypointImportModel::Stage::File);
    EXPECT_EQ(wizard.error(), u"Ce fichier est vide."_s);

    // Each entity stands for ten of the one before, so `lol9` would expand to 10^9 copies of
    // `lol`, three billion characters, from a file of a few hundred bytes.
    QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        bomb += "<!ENTITY lol" + QByteArray::number(i) + " \"" + QByteArray("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    bomb += "]><gpx version=\"1.1\"><wpt lat=\"47\" lon=\"-3\"><name>&lol9;</name></wpt></gpx>";
    wizard.read(QUrl::fromLocalFile(write(u"bombe.gpx"_s, bomb)));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return reviewReached(wizard); }, std::chrono::seconds(60)));
    // Both outcomes pass: a refused file leaves no row to look at, and an accepted one must have
    // kept the name short.
    for (const WaypointImportRow &row : wizard.rows()->rows())
        EXPECT_LT(row.name.size(), 1000) << "entities are never expanded into a name";

    QFile big(dir.filePath(u"gros.txt"_s));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // `resize` gives the file its size without writing the content. One byte over the limit tests
    // the boundary itself.
    ASSERT_TRUE(big.resize(WaypointFileReader::kMaxBytes + 1));
    big.close();
    wizard.read(QUrl::fromLocalFile(big.fileName()));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return reviewReached(wizard); }, std::chrono::seconds(60)));
    EXPECT_EQ(wizard.stage(), WaypointImportModel::Stage::File);
    EXPECT_EQ(wizard.error(), u"Le fichier dépasse 20 Mo. Importez une version plus légère."_s);

    wizard.setText(u"A 47°N 3°W"_s);
    wizard.detectText();
    EXPECT_EQ(wizard.rows()->count(), 1);
}

TEST_F(WaypointImportReadingTest, ClosingDuringALongScannedPDFStopsItsExtraction)
{
    std::vector<QStringList> pages;
    for (int i = 0; i < WaypointFileReader::kMaxPDFPages; ++i)
        pages.push_back({u"Bouée %1 47 12.500 N 2 31.200 W"_s.arg(i + 1)});
    const QString path = dir.filePath(u"scan.pdf"_s);
    ImportDocuments::writePDF(path, pages, true);
    const auto gate = std::make_shared<ReadingGate>();
    WaypointImportModel wizard(*store);
    // The gate compares the whole text, so the `20` has to match `kMaxPDFPages`. With another
    // total the worker would not stop here and `reached` would not be released.
    gateReader(wizard, gate, u"PDF · page 1/20"_s);
    QSignalSpy closed(&wizard, &WaypointImportModel::closed);

    wizard.read(QUrl::fromLocalFile(path));
    ASSERT_TRUE(gate->reached.tryAcquire(1, 120000)) << "the first page is recognised";
    // Closed while the worker is held, then let go. In the other order the worker could run on
    // before the stop was requested, and the page count would depend on timing.
    wizard.close();
    gate->go.release();
    ASSERT_TRUE(gate->ended.tryAcquire(1, 120000));

    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(gate->letGo);
    EXPECT_TRUE(gate->cancelled) << "the extraction went on after the sheet closed";
    // The one page is the report the worker was held at, counted before it stopped.
    EXPECT_EQ(gate->pagesRead, 1) << "no page is recognised once closed";
    // Lets events the worker may have queued reach the closed wizard, whose rows must stay empty
    // all the same.
    TestAsync::spin();
    EXPECT_EQ(wizard.rows()->count(), 0);
}

TEST_F(WaypointImportReadingTest, CancelledAsAPhotoIsRecognisedEndsThatRecognition)
{
    QStringList lines;
    // Thirty-four lines on a large page give the recognition enough work for the stop to arrive in
    // the middle of it.
    for (int i = 0; i < 34; ++i)
        lines.append(u"Bouée "_s + QString::number(i + 1) + u" 47°12.345' N 002°31.200' W"_s);
    const QString page = dir.filePath(u"page.png"_s);
    ASSERT_TRUE(ImportDocuments::textImage(lines, {2400, 3200}).save(page, "PNG"));
    const auto gate = std::make_shared<ReadingGate>();
    WaypointImportModel wizard(*store);
    gateReader(wizard, gate, u"Lecture du texte…"_s);

    wizard.read(QUrl::fromLocalFile(page));
    ASSERT_TRUE(gate->reached.tryAcquire(1, 60000));
    wizard.cancelReading();
    // Checked before `go` is released: the wizard is back at the file stage while its worker is
    // still held.
    EXPECT_EQ(wizard.stage(), WaypointImportModel::Stage::File);
    gate->go.release();
    ASSERT_TRUE(gate->ended.tryAcquire(1, 120000));
    EXPECT_TRUE(gate->letGo);
    EXPECT_TRUE(gate->cancelled) << "the page was read to its end";
}

TEST_F(WaypointImportReadingTest, AWizardDestroyedMidReadingDoesNotWaitForTheReader)
{
    const QString text = write(u"a.txt"_s, "A 47°N 3°W\n");
    const auto gate = std::make_shared<ReadingGate>();
    auto wizard = std::make_unique<WaypointImportModel>(*store);
    // This reader does not touch the file. It stands for a reading that can end in one way, by
    // being asked to stop.
    wizard->setReader([gate](const QString &, const WaypointFileReader::Progress &,
                             std::stop_token stop) -> WaypointFileReader::Extracted {
        gate->reached.release();
        // A page being read: it ends only once asked to stop, and then once the test lets it go.
        std::mutex mutex;
        // The `_any` variant is needed because it has the `wait` that takes a stop token. With a
        // predicate that stays false, the wait returns on a stop request and on nothing else.
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        stopped.wait(lock, stop, [] { return false; });
        gate->stopSeen = stop.stop_requested();
        gate->letGo = gate->go.tryAcquire(1, kReadingGateGuardMs);
        gate->ended.release();
        throw ImportCancelled();
    });
    wizard->read(QUrl::fromLocalFile(text));
    ASSERT_TRUE(gate->reached.tryAcquire(1, 60000));
    // Destroys the wizard while its worker waits for `go`, which is released on the next line. A
    // destructor that joined the worker would block here until the guard ran out, and `letGo`
    // would be false.
    wizard.reset();
    gate->go.release();
    ASSERT_TRUE(gate->ended.tryAcquire(1, 60000));
    EXPECT_TRUE(gate->stopSeen);
    EXPECT_TRUE(gate->letGo) << "the wizard's end waited for its reader";
}

} // namespace
