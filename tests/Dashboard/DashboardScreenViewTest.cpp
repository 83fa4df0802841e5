// The dashboard screen offscreen in the three themes: its tabs and page, the shortcuts, a swipe,
// a tile dragged and resized in layout editing, a page deleted and brought back from its toast,
// the focus ring that Tab shows on each of its buttons.

#include "Dashboard/DashboardScreenModel.h"

#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardStore.h"

#include "DashboardScreenScene.h"

#include <QtCore/QSettings>
#include <QtTest/QSignalSpy>

#include <chrono>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives the screen in two ways: through key and mouse events sent to the window, and through
// direct calls on the model, then checks the model, the store and the items drawn. The mouse
// helpers work in scene coordinates, so a point inside an item has to be mapped to the scene
// before it is pressed or dragged.
class DashboardScreenViewTest : public DashboardScreenScene
{
protected:
    /** Drags from `from` by `by` in steps, as a mouse does. */
    void drag(QPointF from, QPointF by)
    {
        QWindow *window = m_scene.window();
        QTest::mousePress(window, Qt::LeftButton, {}, from.toPoint());
        // Ten moves 16 ms apart, each a tenth of the way: a drag by (200, 20) advances (20, 2) at
        // a time. The last move lands on the release point, so the release itself adds no
        // distance.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(window, (from + by * (i / 10.0)).toPoint(), 16);
        QTest::mouseRelease(window, Qt::LeftButton, {}, (from + by).toPoint());
        // Lets the event loop run, so that what the release set off is done before the caller
        // looks at the model.
        TestAsync::spin();
    }
    QPointF centreOf(const QString &name)
    {
        QQuickItem *found = m_scene.item(name);
        EXPECT_NE(found, nullptr) << qPrintable(name);
        return found ? centreOf(found) : QPointF();
    }
    // Maps through the item's parents to the scene, so the result holds for a nested item such as
    // a resize handle inside a tile. The item must not be null, and the point is out of date once
    // the item moves or is made again.
    static QPointF centreOf(const QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    }
};

// Goes forward by shortcut, back by swipe and forward again by a click on a tab, so each way of
// switching starts from the page the one before it left.
TEST_P(DashboardScreenViewTest, ShowsTheWindPageAndSwitchesPages)
{
    ASSERT_NE(root, nullptr);
    EXPECT_NE(m_scene.item(u"pageTab-p-vent"_s), nullptr);
    EXPECT_NE(m_scene.item(u"pageTab-p-indicateurs"_s), nullptr);
    EXPECT_NE(m_scene.item(u"windDial"_s), nullptr);
    m_scene.screenshot(u"dashboard"_s, u"vent"_s);

    QTest::keyClick(m_scene.window(), Qt::Key_BracketRight, Qt::ControlModifier);
    TestAsync::spin();
    EXPECT_EQ(model->activePageId(), u"p-indicateurs"_s);
    // A second press on the last page must leave it active: the shortcut stops at the end and does
    // not wrap round to the first page.
    QTest::keyClick(m_scene.window(), Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(model->activePageId(), u"p-indicateurs"_s);
    m_scene.screenshot(u"dashboard"_s, u"indicateurs"_s);

    // A swipe to the right over the page goes back to the first page.
    drag(QPointF(300, 500), QPointF(200, 20));
    EXPECT_EQ(model->activePageId(), u"p-vent"_s);
    // The button is looked up inside its own tab, because the tabs share the object name
    // "pageTabButton" and a search of the whole scene could find another tab's.
    m_scene.click(m_scene.item(u"pageTabButton"_s, m_scene.item(u"pageTab-p-indicateurs"_s)));
    EXPECT_EQ(model->activePageId(), u"p-indicateurs"_s);
}

// Checks that a page switch is complete in the first frame drawn after it. The first page is drawn
// once beforehand, so its tiles exist and their removal is tested as well.
TEST_P(DashboardScreenViewTest, LaysTheNextPageOutWithinOneFrame)
{
    ASSERT_NE(root, nullptr);
    (void)m_scene.grab();
    // Taken before the switch, since instruments() gives those of the active page; the list serves
    // below to check that the old tiles are gone.
    const std::vector<DashboardInstrument> before = model->instruments();
    // The shortcut, then exactly one frame: no event loop turn in between.
    QTest::keyClick(m_scene.window(), Qt::Key_BracketRight, Qt::ControlModifier);
    // Read with no spin after the key press: the model has to change page while the key event is
    // being handled.
    ASSERT_EQ(model->activePageId(), u"p-indicateurs"_s);
    // Draws the window at once and returns the picture. A spin or settle before this line would
    // give late layout work time to finish, and the test would no longer prove anything about the
    // first frame.
    const QImage first = m_scene.window()->grabWindow();

    const std::vector<DashboardInstrument> shown = model->instruments();
    ASSERT_FALSE(shown.empty());
    QQuickItem *grid = m_scene.item(u"dashboardGrid"_s);
    ASSERT_NE(grid, nullptr);
    for (const DashboardInstrument &item : shown) {
        QQuickItem *tile = TestQuick::findItem(grid, u"tile-"_s + item.id, true);
        ASSERT_NE(tile, nullptr) << qPrintable(item.id);
        // A tile that exists but has no size yet would show as a hole in that first frame, so both
        // dimensions are checked and not just its presence.
        EXPECT_GT(tile->width(), 0) << qPrintable(item.id);
        EXPECT_GT(tile->height(), 0) << qPrintable(item.id);
    }
    // The search is kept to the grid and must come back empty for the page that was left, so the
    // two pages never show in the same frame.
    for (const DashboardInstrument &item : before)
        EXPECT_EQ(TestQuick::findItem(grid, u"tile-"_s + item.id, true), nullptr) << qPrintable(item.id);
    // Nothing was left for a later frame: the next one draws the same picture.
    EXPECT_EQ(m_scene.window()->grabWindow(), first);
}

TEST_P(DashboardScreenViewTest, MovesATileInLayoutEditing)
{
    ASSERT_NE(root, nullptr);
    // Ctrl+E turns layout editing on. The test stops at the assertion below if it did not, since
    // the drag would then act on the page as a swipe or do nothing.
    QTest::keyClick(m_scene.window(), Qt::Key_E, Qt::ControlModifier);
    TestAsync::spin();
    ASSERT_TRUE(model->layoutEditing());
    const QString id = model->page().instruments.front().id;
    QQuickItem *tile = m_scene.item(u"tile-"_s + id);
    ASSERT_NE(tile, nullptr);
    // The tile is gripped at mid width and a third of the way down. The drag that follows goes
    // straight down, by three times the tile's height plus the 12 pixel gap, with no sideways
    // part.
    const QPointF start = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 3));
    // Three cells to the right and down a row, where no tile lies.
    drag(start, QPointF(0, 3 * (tile->height() + 12)));
    // Read from the model again after the drag. It relies on the moved instrument staying first in
    // the page's list, as a move changes its place on the grid and not its rank.
    const DashboardInstrument moved = model->page().instruments.front();
    // The row is optional, so it is checked to be there before it is read.
    ASSERT_TRUE(moved.y.has_value());
    EXPECT_EQ(*moved.y, 3);
    EXPECT_TRUE(model->layoutEditing());
    m_scene.screenshot(u"dashboard"_s, u"editing"_s);
    // The tiles made again for the new places lay their headers out in full.
    for (const DashboardInstrument &item : model->instruments()) {
        if (item.type != InstrumentType::value)
            continue;
        // Looked up inside the tile, since the value tiles share the label's object name.
        QQuickItem *label = m_scene.item(u"kpiLabel"_s, m_scene.item(u"tile-"_s + item.id));
        ASSERT_NE(label, nullptr) << qPrintable(item.id);
        // The implicit width is what the whole text needs; a narrower label would cut it short.
        EXPECT_GE(label->width(), label->implicitWidth()) << qPrintable(item.id + u' ' + label->property("text").toString());
    }
}

TEST_P(DashboardScreenViewTest, ResizesATileByItsHandleAndDoubleClickGivesItsDefaultSize)
{
    ASSERT_NE(root, nullptr);
    QTest::keyClick(m_scene.window(), Qt::Key_E, Qt::ControlModifier);
    TestAsync::spin();
    ASSERT_TRUE(model->layoutEditing());
    // Searches the pages of the store and not those of the model, so the checks below show that
    // the new size was saved. It gives nothing when no page holds the id.
    const auto stored = [this](const QString &id) -> std::optional<DashboardInstrument> {
        for (const DashboardPage &page : store.layout().pages)
            for (const DashboardInstrument &item : page.instruments)
                if (item.id == id)
                    return item;
        return std::nullopt;
    };
    // The wind dial, two cells by two, shrunk by one cell each way from its corner handle.
    const QString id = u"p-vent-1"_s;
    QQuickItem *tile = m_scene.item(u"tile-"_s + id);
    ASSERT_NE(tile, nullptr);
    QQuickItem *handle = m_scene.item(u"resizeHandle"_s, tile);
    ASSERT_NE(handle, nullptr);
    // The distance from one cell to the next. A tile two cells wide measures two cells and one
    // gap, so adding a gap and halving gives a cell plus its gap: a width of 412 gives (412 + 12)
    // / 2 = 212, for a cell of 200.
    const QSizeF pitch((tile->width() + 12) / 2, (tile->height() + 12) / 2);
    // One pitch back on both axes takes the handle from the corner of a two by two tile to that of
    // a one by one tile.
    drag(centreOf(handle), QPointF(-pitch.width(), -pitch.height()));
    auto resized = stored(id);
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->w, 1);
    EXPECT_EQ(resized->h, 1);
    // A size set by hand turns automatic height off; the double click further down has to turn it
    // on again.
    EXPECT_EQ(resized->autoHeight, std::optional(false));
    // The page's tiles are drawn anew from the stored layout.
    m_scene.settle();
    // Looked up afresh: the pointer taken before the resize may belong to a tile that no longer
    // exists.
    tile = m_scene.item(u"tile-"_s + id);
    ASSERT_NE(tile, nullptr);
    // One cell is the pitch less its gap, with a pixel allowed for rounding.
    EXPECT_NEAR(tile->width(), pitch.width() - 12, 1);

    // A double click on the handle, now at the smaller tile's corner, gives back two by two.
    handle = m_scene.item(u"resizeHandle"_s, tile);
    ASSERT_NE(handle, nullptr);
    QTest::mouseDClick(m_scene.window(), Qt::LeftButton, {}, centreOf(handle).toPoint());
    TestAsync::spin();
    resized = stored(id);
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->w, 2);
    EXPECT_EQ(resized->h, 2);
    EXPECT_EQ(resized->autoHeight, std::optional(true));
    EXPECT_TRUE(model->layoutEditing());
}

TEST_P(DashboardScreenViewTest, DeletesAPageAndBringsItBackFromTheToast)
{
    ASSERT_NE(root, nullptr);
    // The page is deleted through the model, which is enough to bring up the toast; the undo then
    // goes through the toast's own button.
    model->deletePage(u"p-vent"_s);
    TestAsync::spin();
    EXPECT_EQ(m_scene.text(u"toastText"_s), u"Page « Vent » supprimée."_s);
    EXPECT_EQ(m_scene.item(u"pageTab-p-vent"_s), nullptr);
    m_scene.screenshot(u"dashboard"_s, u"toast"_s);
    m_scene.click(m_scene.item(u"toastUndo"_s));
    EXPECT_NE(m_scene.item(u"pageTab-p-vent"_s), nullptr);
    // Undoing closes the toast at once, before the clock is moved on.
    EXPECT_EQ(m_scene.item(u"dashboardToast"_s), nullptr);
    time.advance(6s);
}

TEST_P(DashboardScreenViewTest, SharesThePageAreaOutAmongTheRowsAtEveryWindowSize)
{
    ASSERT_NE(root, nullptr);
    // A binding that read the grid's own height for the page area would loop and settle on
    // whatever came first; every size is reached from another one to catch that.
    static QStringList loops;
    // The list is static because a Qt message handler is a plain function pointer, so the lambda
    // can capture nothing. It outlives the test and is emptied here, or one theme's messages would
    // count against the next.
    loops.clear();
    // While this handler is in place, messages are taken in by it and not passed on to the
    // previous one, which is put back after the loop.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
        if (text.contains(u"Binding loop"_s))
            loops << text;
    });
    for (const QSize size : {QSize(1600, 1000), QSize(1600, 700), QSize(900, 600), QSize(1600, 1000)}) {
        m_scene.resize(size);
        for (const QString &page : {u"p-vent"_s, u"p-indicateurs"_s}) {
            model->select(page);
            m_scene.settle();
            const QString where = page + u" at "_s + QString::number(size.width()) + u'x' + QString::number(size.height());
            QQuickItem *scroller = m_scene.item(u"gridScroller"_s);
            QQuickItem *grid = m_scene.item(u"dashboardGrid"_s);
            ASSERT_NE(scroller, nullptr);
            ASSERT_NE(grid, nullptr);
            // The lowest edge reached by a tile, from which the number of rows in use is worked
            // out.
            double bottom = 0;
            // The height of one row, taken from the tiles one row high. The huge start value means
            // none was found, which the assertion after the loop rejects.
            double cell = 1e9;
            for (const DashboardInstrument &item : model->instruments()) {
                QQuickItem *tile = m_scene.item(u"tile-"_s + item.id, grid);
                ASSERT_NE(tile, nullptr) << qPrintable(where);
                bottom = std::max(bottom, tile->y() + tile->height());
                if (item.h == 1)
                    cell = std::min(cell, tile->height());
            }
            ASSERT_LT(cell, 1e9) << qPrintable(where);
            // The pictures are named after page and height, as in "vent-1000": mid(2) drops the
            // "p-" of the id.
            if (size.width() == 1600)
                m_scene.screenshot(u"dashboard"_s, page.mid(2) + u'-' + QString::number(size.height()));
            // Four rows at least, more when the tiles go lower.
            const int rows = std::max(4, int(std::lround((bottom - 16 + 12) / (cell + 12))));
            // The row height that would fill the area, less 16 pixels above and below and 12
            // between rows. With a height of 800 and four rows it is (800 − 32 − 36) / 4 = 183.
            // The fourth row then ends at 784, and (784 − 16 + 12) / (183 + 12) gives back four
            // rows.
            const double filling = (scroller->height() - 32 - 12 * (rows - 1)) / rows;
            // Rows are not squeezed below 120 pixels: four of them need 32 + 36 + 480 = 548, and a
            // lower area has to scroll.
            if (filling >= 120) {
                // The rows fill the page exactly: no scrolling, no empty space below.
                EXPECT_NEAR(cell, filling, 1) << qPrintable(where);
                EXPECT_NEAR(grid->implicitHeight(), scroller->height(), 1) << qPrintable(where);
            } else {
                // Too low a page keeps the cells readable and scrolls.
                EXPECT_NEAR(cell, 120, 1) << qPrintable(where);
                EXPECT_GT(grid->implicitHeight(), scroller->height()) << qPrintable(where);
            }
        }
    }
    qInstallMessageHandler(previous);
    // Checked after the previous handler is back, over the messages gathered at all the sizes.
    EXPECT_TRUE(loops.isEmpty()) << qPrintable(loops.join(u'\n'));
}

TEST_P(DashboardScreenViewTest, NamesARenamedPageByItsNewNameThenDeletesIt)
{
    ASSERT_NE(root, nullptr);
    // Counts the signal from before the rename. The active page keeps its id here, yet its new
    // name must be announced, and just once.
    QSignalSpy named(model.get(), &DashboardScreenModel::activePageChanged);
    model->renameFromDialog(u"p-vent"_s, u"Regate"_s);
    TestAsync::spin();
    EXPECT_EQ(named.count(), 1);
    EXPECT_EQ(model->activePageName(), u"Regate"_s);

    // The new-page menu, under its header, offers a copy of the page by its new name.
    auto *menu = root->findChild<QObject *>(u"newPageMenu"_s);
    ASSERT_NE(menu, nullptr);
    const auto entry = [menu](int index) {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item ? item->property("text").toString() : u"<none>"_s;
    };
    EXPECT_EQ(entry(0), u"Nouvelle page"_s);
    EXPECT_EQ(entry(4), u"Copie de « Regate »"_s);

    auto *confirm = root->findChild<QObject *>(u"pageDeleteDialog"_s);
    ASSERT_NE(confirm, nullptr);
    // The question is read without opening the dialog, so its text has to follow the rename by
    // itself.
    EXPECT_EQ(confirm->property("message").toString(), u"Supprimer la page « Regate » et ses instruments ?"_s);
    model->deletePage(model->activePageId());
    TestAsync::spin();
    // The toast must still give the new name although the page has already gone from the layout.
    EXPECT_EQ(m_scene.text(u"toastText"_s), u"Page « Regate » supprimée."_s);
    time.advance(6s);
}

TEST_P(DashboardScreenViewTest, TheCockpitExitCoversNoTile)
{
    ASSERT_NE(root, nullptr);
    model->select(u"p-indicateurs"_s);
    model->setCockpit(true);
    m_scene.settle();
    QQuickItem *exit = m_scene.item(u"cockpitExit"_s);
    ASSERT_NE(exit, nullptr);
    // Button and tiles have different parents, so both rectangles are mapped to the scene before
    // they are compared.
    const QRectF button = exit->mapRectToScene(QRectF(0, 0, exit->width(), exit->height()));
    QQuickItem *grid = m_scene.item(u"dashboardGrid"_s);
    ASSERT_NE(grid, nullptr);
    for (const DashboardInstrument &item : model->instruments()) {
        QQuickItem *tile = m_scene.item(u"tile-"_s + item.id, grid);
        ASSERT_NE(tile, nullptr);
        const QRectF place = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        // Rectangles that merely touch along an edge do not intersect, so a tile may lie right
        // against the button.
        EXPECT_FALSE(place.intersects(button)) << qPrintable(item.id);
    }
    m_scene.screenshot(u"dashboard"_s, u"cockpit"_s);
    model->setCockpit(false);
}

TEST_P(DashboardScreenViewTest, KeepsTheActiveTabInViewWhenTheWindowNarrows)
{
    ASSERT_NE(root, nullptr);
    m_scene.resize(QSize(1600, 700));
    for (int i = 0; i < 6; ++i)
        model->addTemplatePage(0);
    const QString last = model->layout().pages.back().id;
    // The last tab is selected while the window is wide. Nothing is selected after that, so it is
    // the narrowing alone that has to bring the tab back into view.
    model->select(last);
    m_scene.settle();
    m_scene.resize(QSize(900, 600));
    m_scene.settle();
    QQuickItem *tabs = m_scene.item(u"pageTabs"_s);
    QQuickItem *tab = m_scene.item(u"pageTab-"_s + last);
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(tab, nullptr);
    const QRectF shown = tabs->mapRectToScene(QRectF(0, 0, tabs->width(), tabs->height()));
    const QRectF place = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
    // Half a pixel of slack on either side absorbs rounding in the scrolled position.
    EXPECT_GE(place.left(), shown.left() - 0.5);
    EXPECT_LE(place.right(), shown.right() + 0.5);
    time.advance(6s);
}

TEST_P(DashboardScreenViewTest, TabRingsEachButtonOfTheScreenWithItsOwnRingAndAClickNone)
{
    ASSERT_NE(root, nullptr);
    QQuickItem *tab = m_scene.item(u"pageTabButton"_s, m_scene.item(u"pageTab-p-vent"_s));
    ASSERT_NE(tab, nullptr);
    // A click gives the starting point for Tab and must show no ring, unlike focus that comes from
    // the keyboard.
    m_scene.click(tab);
    EXPECT_TRUE(m_scene.items(u"focusRing"_s).empty()) << "a click rings nothing";

    // A set of names: several tabs have a "pageTabButton", and reaching one of them is enough.
    const QSet<QString> buttons{u"pageTabButton"_s, u"pageOptionsButton"_s,   u"newPageButton"_s,
                                u"displayButton"_s, u"addInstrumentButton"_s, u"settingsButton"_s};
    const QSet<QString> ringed = tabThrough(buttons, [&](QQuickItem *focused) {
        if (focused->objectName() == u"addInstrumentButton"_s)
            m_scene.screenshot(u"dashboard"_s, u"focus"_s);
    });
    // A name missing here was not reached within the presses tabThrough allows.
    EXPECT_EQ(ringed, buttons);
}

INSTANTIATE_TEST_SUITE_P(Themes, DashboardScreenViewTest, TestQuick::kThemes, TestQuick::themeName);

/** Twelve pages of 32 value tiles each, placed row by row. */
DashboardLayout screenViewFullLayout()
{
    DashboardLayout layout;
    for (int p = 0; p < DashboardRules::kMaxPages; ++p) {
        DashboardPage page{u"p"_s + QString::number(p), u"Page "_s + QString::number(p + 1), u"custom"_s, {}};
        for (int i = 0; i < DashboardRules::kMaxInstruments; ++i) {
            DashboardInstrument item = DashboardRules::newInstrument(InstrumentType::value, u"sog"_s, true);
            // The id is made from page and index, such as "p0-0". Tiles can then be found by name,
            // and two layouts built separately hold the same ids, which the comparison after the
            // pull needs.
            item.id = page.id + u"-" + QString::number(i);
            page.instruments.push_back(item);
        }
        layout.pages.push_back(std::move(page));
    }
    return layout;
}

/** A page area the screen may be given, and the columns it takes. */
struct ScreenAreaCase
{
    std::string name;
    QSize window;
    int columns;
    friend void PrintTo(const ScreenAreaCase &c, std::ostream *os) { *os << c.name; }
};

// The same screen with the layout filled to its limits and no readings fed, in the dark theme and
// at a window size given by the case.
class DashboardScreenBadInputTest : public ::testing::TestWithParam<ScreenAreaCase>, protected KpiEngineStores
{
protected:
    void SetUp() override
    {
        m_scene.setUp(ThemeStore::Preference::Dark);
        // Saved before the model is built, so the model starts on the full layout.
        store.save(screenViewFullLayout());
        model = std::make_unique<DashboardScreenModel>(
            DashboardScreenModel::Services{&store, &uiState, &engine, &time.clock(), u"com.pelorinlink.test.none"_s});
        root = m_scene.open(kDashboardScreenScene, GetParam().window,
                            {{u"screenModel"_s, QVariant::fromValue(model.get())},
                             {u"kpiEngine"_s, QVariant::fromValue(&engine)}});
    }
    void TearDown() override
    {
        // The screen is closed while the model and engine it points to still exist; they are
        // destroyed with the fixture, after this.
        m_scene.close();
        m_scene.tearDown();
    }

    TestQuick::ThemedScene m_scene;
    DashboardStore store{uiState};
    // Declared after the store it points to, so it is destroyed before it.
    std::unique_ptr<DashboardScreenModel> model;
    QQuickItem *root = nullptr;
};

TEST_P(DashboardScreenBadInputTest, KeepsEveryPageThroughShortcutsAndAPullUnderADrag)
{
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("columns").toInt(), GetParam().columns);
    // Fifty presses as fast as keys come: one page each, stopping at the last.
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(m_scene.window(), Qt::Key_BracketRight, Qt::ControlModifier);
    TestAsync::spin();
    // Eleven presses go from p0 to p11 and the other thirty-nine change nothing.
    EXPECT_EQ(model->activePageId(), u"p11"_s);
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(m_scene.window(), Qt::Key_BracketLeft, Qt::ControlModifier);
    TestAsync::spin();
    EXPECT_EQ(model->activePageId(), u"p0"_s);
    // Moving between pages must leave the layout the same in the model and in the store.
    EXPECT_EQ(model->layout(), store.layout());

    // Another device deletes the page shown while a tile is being dragged on it.
    model->setLayoutEditing(true);
    TestAsync::spin();
    QQuickItem *tile = m_scene.item(u"tile-p0-0"_s);
    // In a tiny window the tile may be missing or too small to grip. The pull is then tested
    // without a drag under way.
    if (tile && tile->width() > 20 && tile->height() > 20) {
        const QPointF start = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2));
        QTest::mousePress(m_scene.window(), Qt::LeftButton, {}, start.toPoint());
        // A short move first, to start the drag, then a long one that carries the tile well away
        // from its place.
        QTest::mouseMove(m_scene.window(), (start + QPointF(20, 20)).toPoint(), 16);
        QTest::mouseMove(m_scene.window(), (start + QPointF(400, 300)).toPoint(), 16);
    }
    DashboardLayout pulled = screenViewFullLayout();
    pulled.pages.erase(pulled.pages.begin());
    // Written straight to the state under the store's key, without going through the store's save,
    // as a change that comes from outside would be.
    uiState.set(store.layoutKey(), QString::fromUtf8(pulled.encoded()));
    TestAsync::spin();
    // The button is let go after the page of the dragged tile has gone, so the end of the drag
    // finds neither tile nor page.
    QTest::mouseRelease(m_scene.window(), Qt::LeftButton, {}, QPoint(5, 5));
    TestAsync::spin();
    // With p0 gone, the first page left becomes the active one.
    EXPECT_EQ(model->activePageId(), u"p1"_s);
    EXPECT_EQ(model->layout().pages.size(), 11u);
    // The late release must not put the dragged tile's move into the page now shown.
    EXPECT_EQ(model->page().instruments, pulled.pages.front().instruments);
    m_scene.screenshot(u"dashboard"_s, QString::fromStdString("area-" + GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Areas, DashboardScreenBadInputTest,
                         ::testing::Values(ScreenAreaCase{"tiny", {100, 100}, 2}, ScreenAreaCase{"wideLow", {4000, 300}, 6}),
                         [](const auto &info) { return info.param.name; });

} // namespace
