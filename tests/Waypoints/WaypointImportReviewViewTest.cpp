// The import review offscreen in the three themes: a text file read off the GUI thread, its rows
// with warnings and duplicates, a tap that deselects, the import filed into the navigation data,
// a refusal shown in French, and a screenshot per theme.

#include "Waypoints/WaypointImportSession.h"
#include "Waypoints/WaypointLibraryRules.h"

#include "Design/Theme.h"
#include "Design/ThemeStore.h"
#include "Support/QuickItems.h"

#include "NavLayerFixture.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace Qt::StringLiterals;

// Searches depth first, the item itself before its children, and gives null when nothing matches.
// Both name and text are compared because the rows of the list share one object name, so the name
// alone would give the first row.
QQuickItem *reviewItemWithText(QQuickItem *root, const QString &name, const QString &text)
{
    if (root->objectName() == name && root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = reviewItemWithText(child, name, text))
            return found;
    return nullptr;
}

struct ReviewThemeCase
{
    std::string name;
    ThemeStore::Preference preference;
    friend void PrintTo(const ReviewThemeCase &c, std::ostream *os) { *os << c.name; }
};

// The session is a required property, so the scene cannot be created without it; the test passes
// it as an initial property.
const char kReviewScene[] = R"(
import QtQuick
import PelorinLink.Waypoints
Item {
    id: scene
    required property WaypointImportSession session
    width: 520; height: 560
    WaypointImportReviewView { anchors.fill: parent; session: scene.session }
}
)";

// Seven lines give five rows, as the first three join into one. Port-Tudy has bare decimals, Déjà
// là repeats the stored 47.5, -3.5, Bouée has a double prime for its minutes, and Phare lacks a
// longitude. The duplicate and the incomplete row start deselected, which leaves three selected.
const char kReviewText[] = "Les Glénan\nN 47°43,2'\nW 004°00,5'\n"
                           "Port-Tudy 47.6445, -3.4462\n"
                           "Déjà là 47°30'N 3°30'W\n"
                           "Bouée 47°30″N 3°20'W\n"
                           "Phare 48°N\n";

class WaypointImportReviewViewTest : public NavLayerFixture, public ::testing::WithParamInterface<ReviewThemeCase>
{
protected:
    void TearDown() override
    {
        // The theme store is shared by the whole process, so the theme is put back for the tests
        // that follow. The window goes first and is not repainted for that change.
        m_window.reset();
        ThemeStore::shared().setPreference(ThemeStore::Preference::Light);
    }

    QQuickItem *part(const QString &name)
    {
        QQuickItem *item = TestQuick::findItem(m_window->contentItem(), name);
        // Names the missing item in the failure. A function that returns a value cannot use
        // ASSERT.
        EXPECT_NE(item, nullptr) << qPrintable(name);
        return item;
    }

    QQmlEngine m_qml;
    // Declared after the engine and so destroyed before it, should `TearDown` not have done it
    // already.
    std::unique_ptr<QQuickWindow> m_window;
};

TEST_P(WaypointImportReviewViewTest, ReviewsAndImportsInTheTheme)
{
    // Set before the scene is created, so the view is built in the theme under test.
    ThemeStore::shared().setPreference(GetParam().preference);
    addWaypoint(u"w1"_s, 47.5, -3.5);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"liste.txt"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kReviewText);
    }

    // Declared before the component and the scene, so that it outlives the bindings that read it.
    WaypointImportSession session(*store);
    // Attached while the model is still empty, so it watches the insertions and changes that
    // follow and aborts on a signal that breaks the item model contract.
    QAbstractItemModelTester tester(session.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&m_qml);
    component.setData(kReviewScene, QUrl(u"qrc:/import-review-scene.qml"_s));
    ASSERT_TRUE(component.isReady()) << qPrintable(component.errorString());
    auto *scene = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"session"_s, QVariant::fromValue(&session)}}));
    ASSERT_NE(scene, nullptr) << qPrintable(component.errorString());
    const std::unique_ptr<QQuickItem> sceneOwner(scene); // goes before the session it binds to
    m_window = std::make_unique<QQuickWindow>();
    // This sets the visual parent alone. The scene still belongs to `sceneOwner`, and the window
    // does not delete it.
    scene->setParentItem(m_window->contentItem());
    m_window->resize(520, 560);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    QSignalSpy busy(&session, &WaypointImportSession::busyChanged);
    session.open(QUrl::fromLocalFile(path));
    EXPECT_TRUE(session.busy());
    // `open` has already turned busy on, as the check above shows, and a spy's `wait` looks for a
    // new signal from this point. The one it catches is therefore the end of the reading.
    ASSERT_TRUE(busy.wait(30000)); // the worker thread's reading, not a timer
    ASSERT_FALSE(session.busy());
    EXPECT_EQ(session.errorText(), u"");
    TestAsync::spin();

    const auto &rows = session.rows()->rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, u"Les Glénan");
    EXPECT_EQ(rows[2].warning, u"Position déjà présente : doublon possible.");
    // A duplicate keeps its row and its warning, so the user can still select it.
    EXPECT_FALSE(rows[2].selected);
    EXPECT_FALSE(rows[4].selected);
    EXPECT_EQ(session.rows()->selectedCount(), 3);
    EXPECT_EQ(part(u"importButton"_s)->property("text").toString(), u"Importer 3 waypoints");

    // A tap on the second row deselects it.
    QQuickItem *names = reviewItemWithText(part(u"importRows"_s), u"importName"_s, u"Port-Tudy"_s);
    ASSERT_NE(names, nullptr);
    // `mouseClick` takes window coordinates, hence the mapping of a point just inside the name's
    // corner.
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, names->mapToScene({5, 5}).toPoint());
    TestAsync::spin();
    EXPECT_FALSE(session.rows()->rows()[1].selected);
    EXPECT_EQ(part(u"importButton"_s)->property("text").toString(), u"Importer 2 waypoints");

    // Grabbed after the tap, so that the picture shows warnings, selected rows and a row
    // deselected by hand. It is saved for a person to look at and is not compared with a
    // reference.
    const QImage image = m_window->grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString shots = QStringLiteral(PLK_BINARY_DIR "/screenshots");
    QDir().mkpath(shots);
    const QString file = shots + u"/waypoint-import-review-"_s + ThemeStore::rawValue(GetParam().preference) + u".png"_s;
    ASSERT_TRUE(image.save(file)) << qPrintable(file);
    std::printf("screenshot: %s\n", qPrintable(file));

    // No destination: refused in French, nothing filed.
    EXPECT_FALSE(session.importReviewed(u"nope"_s, u""_s, u"buoy"_s));
    TestAsync::spin();
    EXPECT_EQ(part(u"importError"_s)->property("message").toString(), u"Choisissez une liste de destination.");
    EXPECT_TRUE(part(u"importError"_s)->isVisible());
    EXPECT_EQ(store->library().waypoints.size(), 1u);

    QSignalSpy imported(&session, &WaypointImportSession::imported);
    // The same rows go through once the list exists, with no second reading of the file.
    ASSERT_TRUE(session.importReviewed(u"default"_s, u""_s, u"buoy"_s));
    EXPECT_EQ(imported.size(), 1);
    const auto &waypoints = store->library().waypoints;
    // One stored waypoint and two imported. Port-Tudy was tapped off, Déjà là is a duplicate and
    // Phare is incomplete, so Bouée follows Les Glénan directly.
    ASSERT_EQ(waypoints.size(), 3u);
    EXPECT_EQ(waypoints[1].name, u"Les Glénan");
    // 43.2 / 60 is 0.72, so `47°43,2'` with its decimal comma is filed as 47.72.
    EXPECT_DOUBLE_EQ(waypoints[1].lat, 47.72);
    EXPECT_EQ(waypoints[2].name, u"Bouée");
    EXPECT_EQ(waypoints[2].symbol, WaypointSymbol::Buoy);
    // The successful import has also cleared the message of the refusal.
    EXPECT_EQ(session.errorText(), u"");
}

TEST_F(NavLayerFixture, ImportSessionShowsTheReaderErrorAndDropsCancelledReadings)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"vide.pdf"_s);
    // Opening for writing creates the file, and the temporary object closes it at the end of the
    // statement, which leaves zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    WaypointImportSession session(*store);
    QSignalSpy busy(&session, &WaypointImportSession::busyChanged);
    session.open(QUrl::fromLocalFile(empty));
    ASSERT_TRUE(busy.wait(30000));
    EXPECT_EQ(session.errorText(), u"Ce fichier est vide.");

    const QString text = dir.filePath(u"a.txt"_s);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A 47°N 3°W\n");
    }
    session.open(QUrl::fromLocalFile(text));
    // Cancelled straight after opening, so the first worker may not have begun, may be reading or
    // may be done. In each case `busy` has to drop at once.
    session.cancel();
    EXPECT_FALSE(session.busy());
    session.open(QUrl::fromLocalFile(text));
    ASSERT_TRUE(busy.wait(30000));
    // A `wait` ends on the next change of `busy`, whichever way it goes, so the state is checked
    // again until the second reading is over.
    while (session.busy())
        ASSERT_TRUE(busy.wait(30000));
    // Two readings of the same file were started. A single row shows that the cancelled one added
    // nothing.
    EXPECT_EQ(session.rows()->count(), 1);
    EXPECT_EQ(session.errorText(), u"");
}

/** Hand-offs between a test and the reader the session runs on its worker thread. */
struct ImportReaderGate
{
    // The worker releases `reached` and `ended`, the test releases `go`. Acquiring `ended` before
    // looking at the flags is what makes their values final.
    QSemaphore reached;
    QSemaphore go;
    QSemaphore ended;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> stopSeen = false;
    // Holds the result of the timed wait for `go`, so it tells a release by the test from a guard
    // that ran out.
    std::atomic<bool> letGo = false;
};

// Only breaks a deadlock: a reader that waits for the test while the test waits for it.
constexpr int kImportGateGuardMs = 20000;

TEST_F(NavLayerFixture, ImportSessionCancelledAsAPageIsRecognisedEndsThatRecognition)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(u"page.png"_s);
    {
        QStringList lines;
        for (int i = 0; i < 34; ++i)
            lines.append(u"Bouée "_s + QString::number(i + 1) + u" 47°12.345' N 002°31.200' W"_s);
        QImage image(2400, 3200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(u"DejaVu Sans"_s);
        font.setPixelSize(44);
        painter.setFont(font);
        // The last baseline is at 90 + 33 × 90 = 3060 pixels, so the thirty-four lines fit the
        // height of 3200.
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(40, 90 + i * 90, lines[i]);
        // The painter has to let go of the image before it is saved.
        painter.end();
        ASSERT_TRUE(image.save(page, "PNG"));
    }
    const auto gate = std::make_shared<ImportReaderGate>();
    WaypointImportSession session(*store);
    // Wraps the real extraction. The gate is shared with the worker because the worker may outlast
    // the session and the test's own scope.
    session.setReader([gate](const QString &path, const WaypointFileReader::Progress &progress, std::stop_token stop) {
        try {
            auto extracted = WaypointFileReader::extract(path, [&](const QString &text, double fraction) {
                progress(text, fraction);
                if (text == u"Lecture du texte…") {
                    gate->reached.release();
                    // Holds the worker at the moment recognition is announced, so the cancel below
                    // falls before the page has been read.
                    gate->letGo = gate->go.tryAcquire(1, kImportGateGuardMs);
                }
            }, std::move(stop));
            gate->ended.release();
            return extracted;
        } catch (const ImportCancelled &) {
            gate->cancelled = true;
            // Released on each of the three ways out, by result, by cancel and by another error,
            // so that the test does not sit out its two minutes when something else goes wrong.
            gate->ended.release();
            throw;
        } catch (...) {
            gate->ended.release();
            throw;
        }
    });
    session.open(QUrl::fromLocalFile(page));
    ASSERT_TRUE(gate->reached.tryAcquire(1, 60000));
    // The stop is requested while the worker is held, and `go` follows. A recognition that ignored
    // the stop would return its result, and `cancelled` would stay false.
    session.cancel();
    EXPECT_FALSE(session.busy());
    gate->go.release();
    ASSERT_TRUE(gate->ended.tryAcquire(1, 120000));
    EXPECT_TRUE(gate->letGo);
    EXPECT_TRUE(gate->cancelled) << "the page was read to its end";
}

TEST_F(NavLayerFixture, ImportSessionDestroyedMidReadingDoesNotWaitForTheReader)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(u"a.txt"_s);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A 47°N 3°W\n");
    }
    const auto gate = std::make_shared<ImportReaderGate>();
    // Held by pointer so that the test can destroy it in the middle of the reading.
    auto session = std::make_unique<WaypointImportSession>(*store);
    session->setReader([gate](const QString &, const WaypointFileReader::Progress &,
                              std::stop_token stop) -> WaypointFileReader::Extracted {
        gate->reached.release();
        // A page being read: it ends only once asked to stop, and then once the test lets it go.
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        // The predicate stays false, so the wait can end through the stop token alone. The flag on
        // the next line then records that destroying the session did request the stop.
        stopped.wait(lock, stop, [] { return false; });
        gate->stopSeen = stop.stop_requested();
        gate->letGo = gate->go.tryAcquire(1, kImportGateGuardMs);
        gate->ended.release();
        throw ImportCancelled();
    });
    session->open(QUrl::fromLocalFile(text));
    ASSERT_TRUE(gate->reached.tryAcquire(1, 60000));
    // Has to return while the worker is still waiting for `go`. If it joined the worker, `go`
    // could not be released in time and the worker would give up after the guard, leaving `letGo`
    // false.
    session.reset();
    gate->go.release();
    ASSERT_TRUE(gate->ended.tryAcquire(1, 60000));
    EXPECT_TRUE(gate->stopSeen);
    EXPECT_TRUE(gate->letGo) << "the session's end waited for its reader";
}

// The sheet is the root object here, so the session is passed to it directly as an initial
// property.
const char kImportSheetScene[] = R"(
import QtQuick
import PelorinLink.Waypoints
WaypointImportSheet { width: 520; height: 620 }
)";

const char kImportGPX[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="47.7200" lon="-4.0083"><name>Les Glénan</name></wpt>
  <wpt lat="47.6445" lon="-3.4462"><name>Port-Tudy</name></wpt>
</gpx>
)";

// The sheet the waypoints panel opens: a file chosen in the file-open panel is read, and the
// import files its points into a new list named after the file; a panel closed without a
// choice changes nothing.
// The sheet in the waypoints panel's width: its title shows whole.
TEST_F(NavLayerFixture, ImportSheetTitleShowsWholeInThePanelsWidth)
{
    // Created first and so destroyed last, after the component, the sheet and the window that
    // depend on it.
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml);
    component.setData("import QtQuick\nimport PelorinLink.Waypoints\nWaypointImportSheet { width: 316; height: 520 }",
                      QUrl(u"qrc:/import-sheet-narrow.qml"_s));
    WaypointImportSession session(*store);
    auto *sheet = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"session"_s, QVariant::fromValue(&session)}}));
    ASSERT_NE(sheet, nullptr) << qPrintable(component.errorString());
    const std::unique_ptr<QQuickItem> sheetOwner(sheet);
    QQuickWindow window;
    sheet->setParentItem(window.contentItem());
    window.resize(316, 520);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TestAsync::spin();
    QQuickItem *title = TestQuick::findItem(window.contentItem(), u"importTitle"_s);
    ASSERT_NE(title, nullptr);
    // `truncated` catches a title shortened with an ellipsis, and the width check below catches
    // one that runs past its item without being shortened.
    EXPECT_FALSE(title->property("truncated").toBool());
    EXPECT_LE(title->property("contentWidth").toReal(), title->width());
}

TEST_F(NavLayerFixture, ImportSheetReadsTheChosenFileAndFilesItUnderItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"escale-groix.gpx"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kImportGPX);
    }
    QQmlEngine qml;
    qml.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&qml);
    component.setData(kImportSheetScene, QUrl(u"qrc:/import-sheet-scene.qml"_s));
    WaypointImportSession sessionOwner(*store);
    WaypointImportSession *session = &sessionOwner;
    auto *sheet = qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"session"_s, QVariant::fromValue(session)}}));
    ASSERT_NE(sheet, nullptr) << qPrintable(component.errorString());
    const std::unique_ptr<QQuickItem> sheetOwner(sheet); // goes before the session it binds to
    std::optional<QString> answer;
    QStringList shownFilters;
    // Replaces the system's file panel and answers at once inside the click, so no real panel
    // opens and the test need not wait for one.
    session->setFileDialog([&](const QString &, const QString &, const QStringList &filters, FileDialogs::Done done) {
        shownFilters = filters;
        done(answer);
    });
    QQuickWindow window;
    sheet->setParentItem(window.contentItem());
    window.resize(520, 620);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QQuickItem *choose = TestQuick::findItem(window.contentItem(), u"importChooseFile"_s);
    ASSERT_NE(choose, nullptr);

    QTest::mouseClick(&window, Qt::LeftButton, {}, choose->mapToScene({20, 20}).toPoint());
    TestAsync::spin();
    EXPECT_FALSE(session->busy()) << "closed without a choice";
    EXPECT_EQ(session->rows()->count(), 0);
    EXPECT_TRUE(shownFilters.first().contains(u"*.gpx"_s));

    answer = path;
    // Created before the click, so that it records the start of the reading, which is signalled
    // while the click is being handled.
    QSignalSpy busy(session, &WaypointImportSession::busyChanged);
    QTest::mouseClick(&window, Qt::LeftButton, {}, choose->mapToScene({20, 20}).toPoint());
    ASSERT_GE(busy.count(), 1) << "the chosen file is being read";
    // The click turns the event loop: a short file's reading may already be over, its end
    // signalled before any wait for it could start.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !session->busy(); }, std::chrono::seconds(30)))
        << "the worker thread's reading, not a timer";
    TestAsync::spin();
    ASSERT_EQ(session->rows()->count(), 2);
    // The name without its suffix, which the import below uses as the name of the new list.
    EXPECT_EQ(session->fileName(), u"escale-groix"_s);

    // The signal is declared in QML and has no C++ member to point to, so the spy needs the string
    // form.
    QSignalSpy imported(sheet, SIGNAL(imported(int)));
    QQuickItem *importButton = TestQuick::findItem(window.contentItem(), u"importButton"_s);
    ASSERT_NE(importButton, nullptr);
    QTest::mouseClick(&window, Qt::LeftButton, {}, importButton->mapToScene({10, 10}).toPoint());
    TestAsync::spin();
    ASSERT_EQ(imported.size(), 1);
    EXPECT_EQ(imported.front().front().toInt(), 2);
    const WaypointLibrary &library = store->library();
    ASSERT_EQ(library.waypoints.size(), 2u);
    // Looked up by name because the library may hold other lists, and the position of the new one
    // is not what is tested here.
    const auto list = std::find_if(library.lists.begin(), library.lists.end(),
                                   [](const WaypointList &l) { return l.name == u"escale-groix"; });
    ASSERT_NE(list, library.lists.end());
    EXPECT_EQ(library.waypoints[0].listId, list->id);
    EXPECT_EQ(library.waypoints[1].name, u"Port-Tudy");

    // The panel the sheet opens from counts the library (its message: WaypointLibraryModelTest).
    EXPECT_EQ(WaypointLibraryRules::subtitle(store->library(), WaypointLibraryRules::Section::waypoints, false,
                                             std::nullopt),
              u"2 repère(s)"_s);
}

INSTANTIATE_TEST_SUITE_P(ImportReview, WaypointImportReviewViewTest, ::testing::Values(
    ReviewThemeCase{"Light", ThemeStore::Preference::Light},
    ReviewThemeCase{"Dark", ThemeStore::Preference::Dark},
    ReviewThemeCase{"NightRed", ThemeStore::Preference::NightRed}),
    [](const auto &row) { return row.param.name; });

} // namespace
