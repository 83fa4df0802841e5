// The import wizard offscreen in the three themes, at each stage: the file stage with a reader's
// refusal, the reading with its progress, the review with valid, invalid and duplicate rows.
// The library panel opens the wizard and shows the number imported. Screenshots go to the
// build folder for a person to check.
#include "NavLayerFixture.h"

#include "Waypoints/ImportError.h"
#include "Waypoints/RoutingHandoff.h"
#include "Waypoints/WaypointImportModel.h"
#include "Waypoints/WaypointLibraryModel.h"

#include "Support/ThemedScene.h"

#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

using namespace Qt::StringLiterals;

namespace {

// Runs each test once per theme, over a wizard whose reader is a stub and whose jobs wait in a
// queue. No document is opened, and a test decides when a read takes place by calling runJobs.
class WaypointImportViewTest : public NavLayerFixture, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        m_scene.setUp(GetParam().preference);
        wizard = std::make_unique<WaypointImportModel>(*store);
        // Jobs are stored rather than run, so read() returns before any reading has happened and
        // the test can look at the state in between.
        wizard->setRunner([this](std::function<void()> job) { jobs.push_back(std::move(job)); });
        // The outcome depends only on how the path ends, so the files named in the tests need not
        // exist.
        wizard->setReader([](const QString &path, const WaypointFileReader::Progress &progress,
                             std::stop_token) -> WaypointFileReader::Extracted {
            // Progress is reported before the outcome is chosen. The long.pdf case therefore
            // leaves 0.36 and its label behind for the reading stage to show.
            progress(u"PDF · page 3/8"_s, 0.36);
            if (path.endsWith(u"long.pdf"_s))
                throw ImportCancelled(); // still reading, as far as the view can tell
            if (path.endsWith(u".doc"_s))
                throw ImportError(u"Exportez le document Word en PDF, puis importez le PDF."_s);
            // One line for each kind of row: degrees and minutes, decimal degrees, the position of
            // a waypoint saved beforehand, and a latitude without a longitude, which ends up as
            // the row to correct.
            return {u"Les Glénan 47°43,2'N 4°00,5'W\nPort-Tudy 47.6445 -3.4462\nDéjà là 47.5 -3.5\n"
                    u"Phare 48°N"_s,
                    std::nullopt, std::nullopt};
        });
    }
    void TearDown() override
    {
        // The view was given a raw pointer to the wizard, so the scene closes before the wizard is
        // destroyed.
        m_scene.close();
        wizard.reset();
        m_scene.tearDown();
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }
    void runJobs()
    {
        // A job must not queue another one here: push_back could reallocate the vector under the
        // loop.
        for (auto &job : jobs)
            job();
        jobs.clear();
        TestAsync::spin();
    }

    std::unique_ptr<WaypointImportModel> wizard;
    std::vector<std::function<void()>> jobs;
    TestQuick::ThemedScene m_scene;
};

TEST_P(WaypointImportViewTest, EachStageOfTheWizard)
{
    // Same position as the stub's third line, 47.5 -3.5, which is what makes that row a possible
    // duplicate.
    addWaypoint(u"w"_s, 47.5, -3.5);
    ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointImportView.qml"_s), QSize(420, 980),
                             {{u"model"_s, QVariant::fromValue(wizard.get())}}));
    QQuickItem *detect = item(u"importDetect"_s);
    ASSERT_NE(detect, nullptr);
    EXPECT_FALSE(detect->isEnabled()) << "nothing pasted";
    EXPECT_EQ(item(u"importToolbarButton"_s), nullptr) << "only in the review";

    wizard->read(QUrl::fromLocalFile(u"/docs/rapport.doc"_s));
    runJobs();
    EXPECT_EQ(text(u"importFileError"_s), u"Exportez le document Word en PDF, puis importez le PDF."_s);
    m_scene.screenshot(u"waypoints"_s, u"import-file"_s);

    wizard->read(QUrl::fromLocalFile(u"/docs/long.pdf"_s));
    runJobs();
    QQuickItem *progress = item(u"importProgress"_s);
    ASSERT_NE(progress, nullptr);
    // The bar is waited for instead of read once. The threshold of 0.3 lies just under the 0.36
    // that the stub reports.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return progress->property("value").toDouble() > 0.3; }));
    EXPECT_EQ(text(u"importProgressLabel"_s), u"PDF · page 3/8"_s);
    m_scene.screenshot(u"waypoints"_s, u"import-reading"_s);
    m_scene.click(item(u"importCancelReading"_s));
    EXPECT_EQ(wizard->stage(), WaypointImportModel::Stage::File);

    // The list name expected below is this file name without its folder and extension.
    wizard->read(QUrl::fromLocalFile(u"/docs/Régate 2024.pdf"_s));
    runJobs();
    ASSERT_EQ(wizard->stage(), WaypointImportModel::Stage::Review);
    m_scene.screenshot(u"waypoints"_s, u"import-review"_s);
    // The count takes in the invalid and the duplicate row, so four lines of text give four
    // points.
    EXPECT_EQ(text(u"importRowsHeader"_s), u"4 points détectés"_s);
    EXPECT_EQ(text(u"importListName"_s), u"Régate 2024"_s);
    // Item names count from 1 while the model's rows count from 0: importRow_3 is rows()[2].
    QQuickItem *third = item(u"importRow_3"_s);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(text(u"importRowStatus"_s, third), u"Position déjà enregistrée : doublon possible."_s);
    EXPECT_EQ(text(u"importRowStatus"_s, item(u"importRow_4"_s)), u"Nom ou coordonnées à corriger avant import."_s);
    QQuickItem *toolbar = item(u"importToolbarButton"_s);
    ASSERT_NE(toolbar, nullptr);
    EXPECT_FALSE(toolbar->isEnabled()) << "not confirmed";

    // Ticking a row's box selects it; the confirmation unlocks the import once rows are valid.
    m_scene.click(item(u"importRowSelected"_s, third));
    EXPECT_TRUE(wizard->rows()->rows()[2].selected);
    // Dropping the duplicate (index 2) and the incomplete row (index 3) leaves the two valid ones,
    // hence the 2 in the button's label.
    wizard->rows()->setSelected(2, false);
    wizard->rows()->setSelected(3, false);
    wizard->setReviewed(true);
    TestAsync::spin();
    EXPECT_TRUE(toolbar->isEnabled());
    EXPECT_EQ(toolbar->property("text").toString(), u"Importer 2 points"_s);
    m_scene.click(item(u"importRowRemove"_s, item(u"importRow_1"_s)));
    EXPECT_EQ(wizard->rows()->count(), 3);
    EXPECT_FALSE(toolbar->isEnabled()) << "a removed row unticks the confirmation";
}

TEST_P(WaypointImportViewTest, TitleShowsWholeInThePanelsWidth)
{
    // 316 is 340 - 24, the content width that the library panel test below also uses for the map's
    // floating panel.
    ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointImportView.qml"_s), QSize(316, 520),
                             {{u"model"_s, QVariant::fromValue(wizard.get())}}));
    QQuickItem *title = item(u"importTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->property("truncated").toBool());
    // Checks for overflow as well as elision: a text can be wider than its item without being
    // marked as truncated.
    EXPECT_LE(title->property("contentWidth").toReal(), title->width());
}

// Beside the review's import button the title keeps to two lines; a refused file's error below
// the fold of a short panel is scrolled into view.
TEST_P(WaypointImportViewTest, TheReviewsTitleKeepsToTwoLinesAndAnErrorComesIntoView)
{
    // The height of 330 is kept small so that the error would lie out of sight unless the stage
    // scrolls to it.
    ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointImportView.qml"_s), QSize(316, 330),
                             {{u"model"_s, QVariant::fromValue(wizard.get())}}));
    wizard->read(QUrl::fromLocalFile(u"/docs/rapport.doc"_s));
    runJobs();
    TestAsync::spin();
    QQuickItem *error = item(u"importFileError"_s);
    QQuickItem *stage = item(u"importFileStage"_s);
    ASSERT_TRUE(error && stage);
    // Maps the error's rectangle into the stage's own coordinates, scrolling included, so the
    // visible range is simply 0 to the stage's height.
    const QRectF shown = error->mapRectToItem(stage, QRectF(0, 0, error->width(), error->height()));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), stage->height()) << "the error lies below the fold";

    wizard->read(QUrl::fromLocalFile(u"/docs/Régate 2024.pdf"_s));
    runJobs();
    ASSERT_EQ(wizard->stage(), WaypointImportModel::Stage::Review);
    TestAsync::spin();
    QQuickItem *title = item(u"importTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_LE(title->property("lineCount").toInt(), 2);
    EXPECT_FALSE(title->property("truncated").toBool());
}

TEST_P(WaypointImportViewTest, TheLibraryPanelOpensTheWizardAndSaysHowManyWereImported)
{
    RoutingHandoff handoff;
    // Only the store, the layer and the boat matter here; showing the routing panel and asking for
    // a file do nothing.
    WaypointLibraryModel library(WaypointLibraryModel::Services{
        *store, *layer, handoff, Clock::shared(), [this] { return boat; }, [] {},
        [](const QString &, const QString &, const QStringList &, FileDialogs::Done) {}});
    ASSERT_TRUE(m_scene.open(QUrl(u"qrc:/PelorinLink/Waypoints/qml/WaypointLibraryView.qml"_s), QSize(380, 720),
                             {{u"model"_s, QVariant::fromValue(&library)}}));
    m_scene.click(item(u"waypointsImport"_s));
    QQuickItem *view = item(u"waypointImportView"_s);
    ASSERT_NE(view, nullptr);
    WaypointImportModel *sheet = library.importModel();
    ASSERT_NE(sheet, nullptr);
    // The sheet must work on the panel's own import model, not on the fixture's wizard, which
    // plays no part in this test.
    EXPECT_EQ(view->property("model").value<WaypointImportModel *>(), sheet);
    // Pasted text goes through detectText directly, so neither the reader nor the job queue is
    // involved.
    sheet->setText(u"A 47°N 3°W\nB 48°N 4°W"_s);
    sheet->detectText();
    sheet->setReviewed(true);
    TestAsync::spin();
    m_scene.screenshot(u"waypoints"_s, u"import-review-panel"_s);
    // at the width the map's floating panel gives its content, the button's label shows whole
    QQuickItem *panel = m_scene.window()->contentItem()->childItems().front();
    panel->setWidth(340 - 24);
    TestAsync::spin();
    QQuickItem *redetect = item(u"importRedetect"_s);
    ASSERT_NE(redetect, nullptr);
    // The label is the button's contentItem, and that item, not the button, carries the truncated
    // property.
    EXPECT_FALSE(redetect->property("contentItem").value<QQuickItem *>()->property("truncated").toBool());
    panel->setWidth(380);
    TestAsync::spin();
    m_scene.click(item(u"importToolbarButton"_s));

    EXPECT_FALSE(library.importing());
    EXPECT_EQ(library.feedback(), u"2 waypoints importés."_s);
    EXPECT_EQ(store->library().waypoints.size(), 2U);
    EXPECT_EQ(item(u"waypointImportView"_s), nullptr);
    // The library is a local that dies before TearDown runs, so the view pointing to it has to
    // close here.
    m_scene.close();
}

INSTANTIATE_TEST_SUITE_P(Themes, WaypointImportViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
