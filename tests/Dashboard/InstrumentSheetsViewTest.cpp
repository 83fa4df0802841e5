// The instrument picker and settings sheets offscreen in the three themes, opened from the
// dashboard screen: searching, adding an instrument to the page, closing without a change, the
// focus ring Tab shows on the settings' buttons.

#include "Dashboard/DashboardScreenModel.h"

#include "Dashboard/DashboardRules.h"
#include "Dashboard/DashboardStore.h"
#include "Dashboard/DashboardViewRows.h"
#include "Dashboard/InstrumentSheets.h"
#include "Design/Color.h"
#include "Design/PLPalette.h"
#include "Kpis/KpiMath.h"

#include "DashboardScreenScene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <chrono>

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Drives the dashboard's two sheets by keys, clicks, text set in fields and calls on the model,
// and checks the outcome in two places: the model's instruments and layout, and the QML items
// found by object name. The scene, model, store, UI state and clock come from the base fixture, so
// the helpers here only wrap steps that repeat. A step changes the scene or the model, settles it,
// then reads. Instruments are looked up again after a change, because a change to an automatic
// page gives them new ids. Tests that measure the picker's cards also render frames first.
class InstrumentSheetsViewTest : public DashboardScreenScene
{
protected:
    // Goes through the shortcut Ctrl+Shift+N, so the key handling is tested along with the
    // opening. An ASSERT_ returns only from the function it stands in: a picker that does not open
    // marks the test as failed, but the caller's next lines still run.
    void openPicker()
    {
        QTest::keyClick(m_scene.window(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        m_scene.settle();
        ASSERT_TRUE(model->showsPicker());
        ASSERT_NE(m_scene.item(u"pickerClose"_s), nullptr);
    }
    void search(const QString &text)
    {
        QQuickItem *field = m_scene.item(u"pickerSearch"_s);
        ASSERT_NE(field, nullptr);
        // Set as a property, not typed, so that the whole text comes in one change, tabs, null
        // characters and ten thousand letters included.
        field->setProperty("text", text);
        m_scene.settle(100);
    }
    /** The visible item under `under` showing `text`, such as one segment of a segmented control. */
    void press(const QString &control, const QString &label)
    {
        QQuickItem *target = TestQuick::segment(m_scene.item(control), label);
        ASSERT_NE(target, nullptr) << qPrintable(control) << " " << qPrintable(label);
        m_scene.click(target);
        m_scene.settle(100);
    }
    /** The instrument the settings sheet shows, as stored. */
    [[nodiscard]] DashboardInstrument edited() const
    {
        // settingsItemId() is an optional and an empty one equals no id, so with the sheet closed
        // the loop finds nothing and the call ends in the failure below.
        for (const DashboardInstrument &item : model->instruments()) {
            if (model->settingsItemId() == item.id)
                return item;
        }
        // A function that returns a value cannot use ASSERT_, so the failure is recorded and a
        // default instrument goes back; the caller's checks then run on that.
        ADD_FAILURE() << "no instrument open in the settings";
        return {};
    }
    /** Scrolls the picker so that `card` comes to the top of its view. */
    void reveal(QQuickItem *card)
    {
        ASSERT_NE(card, nullptr);
        QQuickItem *scroller = m_scene.item(u"pickerScroller"_s);
        ASSERT_NE(scroller, nullptr);
        // Positions are taken in the scroller's content, where they stay the same whatever the
        // scroll offset.
        auto *content = scroller->property("contentItem").value<QQuickItem *>();
        // Leaves 16 above the card: one at 500 in the content gives an offset of 484, one at 10
        // would give -6 and is held at 0.
        scroller->setProperty("contentY", std::max(0.0, card->mapToItem(content, QPointF()).y() - 16));
        m_scene.settle(100);
    }
    [[nodiscard]] size_t shownCount() const { return model->instruments().size(); }
    /**
     * Renders frames until the picker's layout is done: its sections are placed in the frame's
     * polish, not by the events alone, so a test that only spins the event loop may catch the
     * sheet before its cards have their places.
     */
    void layOut()
    {
        // Events go first and the frame after, so that the polish places what the events changed;
        // the repeats leave room for work that a frame itself sets off.
        for (int frame = 0; frame < 3; ++frame) {
            TestAsync::spin();
            m_scene.layOut();
        }
    }
    /** Every card of the picker, in the order of the sheet. */
    [[nodiscard]] std::vector<QQuickItem *> cards() const
    {
        std::vector<QQuickItem *> found;
        // A lambda cannot name itself, so the recursion goes through a std::function captured by
        // reference. A card is added before its children are walked, and siblings follow in
        // childItems() order.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName().startsWith(u"pickerCard-"))
                found.push_back(item);
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        if (QQuickItem *scroller = m_scene.item(u"pickerScroller"_s))
            walk(scroller);
        return found;
    }
    /** Whether the card's live preview exists. */
    [[nodiscard]] static bool previewed(QQuickItem *card)
    {
        QQuickItem *loader = TestQuick::findItem(card, u"pickerPreview"_s);
        // A loader switched on but still without an item does not count: both must hold, so a
        // preview is only reported once it is built.
        return loader && loader->property("active").toBool() && loader->property("item").value<QObject *>();
    }

};

// Follows one instrument from search to page: the card found, clicked, stored last in the model,
// drawn as a tile, the sheet gone. The badge and subtitle checks come first, while the catalogue
// is unfiltered.
TEST_P(InstrumentSheetsViewTest, SearchesAndAddsAValueToThePage)
{
    ASSERT_NE(root, nullptr);
    openPicker();
    // The wind page already holds its dial.
    QQuickItem *wind = m_scene.item(u"pickerCard-wind"_s);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(m_scene.text(u"pickerBadgeText"_s, wind), u"×1"_s);
    EXPECT_EQ(m_scene.item(u"pickerBadge"_s, m_scene.item(u"pickerCard-compass"_s)), nullptr);
    EXPECT_NE(m_scene.item(u"pickerCard-chart:sog"_s), nullptr);
    layOut();
    // Every card's subtitle reads whole, "Vent réel / apparent, secteurs" included.
    for (QQuickItem *card : cards()) {
        QQuickItem *subtitle = TestQuick::findItem(card, u"pickerSubtitle"_s);
        if (subtitle) {
            EXPECT_FALSE(subtitle->property("truncated").toBool()) << qPrintable(subtitle->property("text").toString());
        }
    }
    EXPECT_EQ(m_scene.text(u"pickerSubtitle"_s, wind), u"Vent réel / apparent, secteurs"_s);
    m_scene.screenshot(u"picker"_s, u"open"_s);

    // The blanks around the word and its capitals must not matter: the text still has to find the
    // card of the KPI stored as sog.
    search(u"  SOG\t"_s);
    EXPECT_NE(m_scene.item(u"pickerCard-value:sog"_s), nullptr);
    EXPECT_EQ(m_scene.item(u"pickerCard-value:tws"_s), nullptr);
    // The search leaves the dials and charts.
    EXPECT_NE(m_scene.item(u"pickerCard-compass"_s), nullptr);
    EXPECT_NE(m_scene.item(u"pickerCard-chart:tws"_s), nullptr);
    m_scene.screenshot(u"picker"_s, u"search"_s);

    const size_t before = shownCount();
    // The click goes to the card's place in the window, so the card has to be scrolled into view
    // first.
    reveal(m_scene.item(u"pickerCard-value:sog"_s));
    m_scene.click(m_scene.item(u"pickerCard-value:sog"_s));
    m_scene.settle();
    ASSERT_EQ(shownCount(), before + 1);
    const DashboardInstrument added = model->instruments().back();
    EXPECT_EQ(added.type, InstrumentType::value);
    EXPECT_EQ(added.kpi, u"sog"_s);
    EXPECT_FALSE(model->showsPicker());
    EXPECT_EQ(m_scene.item(u"pickerClose"_s), nullptr);
    EXPECT_NE(m_scene.item(u"tile-"_s + added.id), nullptr);

    // Opened again, the search starts empty.
    openPicker();
    // This card was filtered out by the search above, so finding it shows that the old text is
    // gone.
    EXPECT_NE(m_scene.item(u"pickerCard-value:tws"_s), nullptr);
    time.advance(6s);
}

TEST_P(InstrumentSheetsViewTest, TheToastOfAChangeInTheSettingsShowsAboveTheSheet)
{
    ASSERT_NE(root, nullptr);
    model->select(u"p-indicateurs"_s);
    m_scene.settle();
    const DashboardInstrument first = model->instruments().front();
    model->openSettings(first.id);
    m_scene.settle();
    ASSERT_NE(m_scene.item(u"settingsClose"_s), nullptr);
    DashboardInstrument changed = first;
    // An unset spark counts as false and becomes true, a true one becomes false, so the patch is a
    // real change whatever the instrument holds.
    changed.spark = !first.spark.value_or(false);
    model->patch(first.id, changed);
    m_scene.settle();
    ASSERT_TRUE(model->toastText().contains(u"est maintenant personnalisée"_s));
    QQuickItem *toast = m_scene.item(u"dashboardToast"_s);
    ASSERT_NE(toast, nullptr);
    // The toast's own colour at its leading edge, where no text stands: nothing covers it.
    const QPointF edge = toast->mapToScene(QPointF(6, toast->height() / 2));
    const QImage image = m_scene.grab();
    m_scene.screenshot(u"settings"_s, u"toast"_s);
    // Going through QColor and rgb() makes both sides opaque, so only red, green and blue are
    // compared.
    EXPECT_EQ(QColor(image.pixel(edge.toPoint())).rgb(), toast->property("color").value<QColor>().rgb());
    time.advance(6s);
}

TEST_P(InstrumentSheetsViewTest, ClosesWithoutAddingByTheButtonOrEscape)
{
    ASSERT_NE(root, nullptr);
    const DashboardLayout before = model->layout();
    openPicker();
    m_scene.click(m_scene.item(u"pickerClose"_s));
    m_scene.settle();
    EXPECT_FALSE(model->showsPicker());
    EXPECT_EQ(m_scene.item(u"pickerClose"_s), nullptr);

    openPicker();
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    m_scene.settle();
    EXPECT_FALSE(model->showsPicker());
    EXPECT_EQ(model->layout(), before);
}

TEST_P(InstrumentSheetsViewTest, SetsUpAWindDialAndItsTileFollows)
{
    ASSERT_NE(root, nullptr);
    // Both iterators below must come from one container, and the dial found must stay valid while
    // the sheet is opened; a named copy gives both.
    const std::vector<DashboardInstrument> shown = model->instruments();
    const auto dial = std::find_if(shown.begin(), shown.end(),
                                   [](const DashboardInstrument &item) { return item.type == InstrumentType::wind; });
    ASSERT_NE(dial, shown.end());
    model->openSettings(dial->id);
    m_scene.settle();
    EXPECT_EQ(m_scene.text(u"settingsTitle"_s), u"Cadran de vent"_s);
    EXPECT_NE(m_scene.item(u"settingsSideBySide"_s), nullptr);
    m_scene.screenshot(u"settings"_s, u"wind"_s);

    press(u"settingsWindAngle"_s, u"AWA · apparent"_s);
    // The segment shows a label, the instrument stores a word of its own: the press on "AWA ·
    // apparent" must come back as "apparent".
    EXPECT_EQ(edited().windAngle, u"apparent"_s);
    press(u"settingsHeight"_s, u"4"_s);
    EXPECT_EQ(edited().h, 4);
    EXPECT_EQ(edited().autoHeight, false);
    QQuickItem *tile = m_scene.item(u"tile-"_s + edited().id);
    ASSERT_NE(tile, nullptr);
    // The map the tile really draws from, so these checks cover the way from the sheet through the
    // model to the page.
    const QVariantMap drawn = m_scene.item(u"instrumentView"_s, tile)->property("item").toMap();
    EXPECT_EQ(drawn.value(u"windAngle"_s).toString(), u"apparent"_s);
    EXPECT_EQ(drawn.value(u"h"_s).toInt(), 4);

    // Narrow, the preview goes above the form.
    m_scene.resize(QSize(560, 760));
    EXPECT_NE(m_scene.item(u"settingsStacked"_s), nullptr);
    m_scene.screenshot(u"settings"_s, u"narrow"_s);
    time.advance(6s);
}

TEST_P(InstrumentSheetsViewTest, RecoloursAValueTileAndChangesItsKpi)
{
    ASSERT_NE(root, nullptr);
    model->select(u"p-indicateurs"_s);
    // A precondition: the turn to custom checked after the first swatch click means nothing unless
    // the page starts automatic.
    ASSERT_TRUE(model->activePageIsAuto());
    const DashboardInstrument first = model->instruments().front();
    ASSERT_EQ(first.type, InstrumentType::value);
    model->openSettings(first.id);
    m_scene.settle();
    EXPECT_TRUE(m_scene.text(u"settingsTitle"_s).startsWith(u"Valeur · "_s));

    // Each swatch is filled for the theme preference, the stored text being the grid's; at
    // night in the palette's night red, white and black included.
    const bool dark = GetParam().preference != ThemeStore::Preference::Light;
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    for (const char *color : {"#be185d", "#000000", "#ffffff", "#0f766e"}) {
        QQuickItem *fill = m_scene.item(u"swatchFill"_s, m_scene.item(u"swatch-"_s + QLatin1StringView(color)));
        ASSERT_NE(fill, nullptr) << color;
        const QColor readable = Color::fromHex(KpiMath::readableColor(QLatin1StringView(color), dark));
        EXPECT_EQ(fill->property("color").value<QColor>(),
                  GetParam().theme == PLPalette::Theme::NightRed ? palette.nightOf(readable) : readable)
            << color;
    }
    m_scene.click(m_scene.item(u"swatch-#be185d"_s));
    // The automatic page turned custom, its instruments under new ids: the sheet follows.
    EXPECT_FALSE(model->activePageIsAuto());
    ASSERT_NE(m_scene.item(u"settingsClose"_s), nullptr);
    EXPECT_EQ(edited().color, u"#be185d"_s);
    // Taken only after the first change, when the custom page's new ids are in place; the same id
    // must lead to the tile until the delete below.
    const QString id = edited().id;
    EXPECT_EQ(m_scene.item(u"instrumentView"_s, m_scene.item(u"tile-"_s + id))->property("item").toMap().value(u"color"_s),
              u"#be185d"_s);
    m_scene.screenshot(u"settings"_s, u"value"_s);
    m_scene.click(m_scene.item(u"colorAutomatic"_s));
    // Automatic is stored as no colour at all, not as a colour value.
    EXPECT_EQ(edited().color, std::nullopt);

    m_scene.click(m_scene.item(u"settingsKpi"_s));
    m_scene.settle(100);
    m_scene.screenshot(u"settings"_s, u"kpis"_s);
    // the menu marks the KPI the instrument shows, and no other row
    const auto marked = [this](const QString &id) {
        QQuickItem *row = m_scene.item(u"kpiRow-"_s + id);
        EXPECT_NE(row, nullptr) << qPrintable(id);
        return row && row->property("modelData").value<InstrumentKpiRow>().selected;
    };
    const QString shown = InstrumentSettings::shownKpi(edited());
    // If the instrument showed tws already, neither the unmarked row nor the change of KPI would
    // prove anything.
    ASSERT_NE(shown, u"tws"_s);
    EXPECT_TRUE(marked(shown));
    EXPECT_FALSE(marked(u"tws"_s));
    m_scene.click(m_scene.item(u"kpiRow-tws"_s));
    m_scene.settle(100);
    EXPECT_EQ(edited().kpi, u"tws"_s);
    EXPECT_EQ(m_scene.text(u"settingsTitle"_s), u"Valeur · TWS"_s);
    EXPECT_EQ(edited().color, std::nullopt);

    m_scene.click(m_scene.item(u"settingsDelete"_s));
    m_scene.settle();
    EXPECT_EQ(model->settingsItemId(), std::nullopt);
    EXPECT_EQ(m_scene.item(u"settingsClose"_s), nullptr);
    EXPECT_EQ(m_scene.item(u"tile-"_s + id), nullptr);
    time.advance(6s);
}

TEST_P(InstrumentSheetsViewTest, TabRingsTheSettingsButtonsAndTheRingAloneMarksTheFocus)
{
    ASSERT_NE(root, nullptr);
    model->select(u"p-indicateurs"_s);
    model->openSettings(model->instruments().front().id);
    m_scene.settle();
    const QString swatch = u"swatch-#be185d"_s;
    const QSet<QString> buttons{u"settingsDelete"_s, u"settingsClose"_s, u"settingsKpi"_s, u"colorAutomatic"_s, swatch};
    const QSet<QString> ringed = tabThrough(buttons, [&](QQuickItem *focused) {
        if (focused->objectName() != swatch)
            return;
        // focus leaves the selection's mark to the selected colour
        QQuickItem *fill = m_scene.item(u"swatchFill"_s, focused);
        ASSERT_NE(fill, nullptr);
        // The border is a grouped property, so its width is read through the object behind it. It
        // stays at 1 with the focus on the swatch.
        EXPECT_EQ(fill->property("border").value<QObject *>()->property("width").toReal(), 1);
        m_scene.screenshot(u"settings"_s, u"focus"_s);
    });
    EXPECT_EQ(ringed, buttons);
}

TEST_P(InstrumentSheetsViewTest, ClosingTheSettingsKeepsThePage)
{
    ASSERT_NE(root, nullptr);
    model->select(u"p-indicateurs"_s);
    const DashboardLayout before = model->layout();
    model->openSettings(model->instruments().front().id);
    m_scene.settle();
    // The choices already made, pressed again, save nothing: the page stays automatic.
    m_scene.click(m_scene.item(u"colorAutomatic"_s));
    // The width pressed is the one the instrument has now, so the press chooses nothing new.
    press(u"settingsWidth"_s, QString::number(edited().w));
    EXPECT_EQ(model->layout(), before);
    EXPECT_TRUE(model->activePageIsAuto());
    QTest::keyClick(m_scene.window(), Qt::Key_Escape);
    m_scene.settle();
    EXPECT_EQ(model->settingsItemId(), std::nullopt);
    EXPECT_EQ(m_scene.item(u"settingsClose"_s), nullptr);

    model->openSettings(model->instruments().front().id);
    m_scene.settle();
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    m_scene.settle();
    EXPECT_EQ(model->settingsItemId(), std::nullopt);
    EXPECT_EQ(model->layout(), before);
}

TEST_P(InstrumentSheetsViewTest, BuildsPreviewsOnlyForTheCardsInView)
{
    ASSERT_NE(root, nullptr);
    openPicker();
    layOut();
    QQuickItem *scroller = m_scene.item(u"pickerScroller"_s);
    ASSERT_NE(scroller, nullptr);
    const std::vector<QQuickItem *> all = cards();
    ASSERT_GT(all.size(), 2u);
    auto *content = scroller->property("contentItem").value<QQuickItem *>();
    const auto shown = [&](QQuickItem *card) {
        const double top = card->mapToItem(content, QPointF()).y();
        const double y = scroller->property("contentY").toDouble();
        // A card that only touches an edge counts as in view. With an offset of 300 and a view 600
        // high, cards ending at 300 or starting at 900 count, one starting at 901 does not.
        return top + card->height() >= y && top <= y + scroller->height();
    };
    const auto expectOnlyVisiblePreviews = [&] {
        size_t built = 0;
        for (QQuickItem *card : all) {
            EXPECT_EQ(previewed(card), shown(card)) << qPrintable(card->objectName());
            built += previewed(card) ? 1 : 0;
        }
        // Both bounds are needed: without them the comparison card by card would also pass on a
        // sheet short enough to show everything.
        EXPECT_GT(built, 0u);
        EXPECT_LT(built, all.size());
    };
    EXPECT_TRUE(previewed(all.front()));
    EXPECT_FALSE(previewed(all.back()));
    expectOnlyVisiblePreviews();

    // Scrolled to the end once the content has its height: the last cards get their previews,
    // the first ones lose theirs.
    const double end = scroller->property("contentHeight").toDouble() - scroller->height();
    ASSERT_GT(end, 0);
    scroller->setProperty("contentY", end);
    layOut();
    ASSERT_EQ(scroller->property("contentY").toDouble(), end);
    EXPECT_FALSE(previewed(all.front()));
    EXPECT_TRUE(previewed(all.back()));
    expectOnlyVisiblePreviews();
    m_scene.screenshot(u"picker"_s, u"end"_s);
}

TEST_P(InstrumentSheetsViewTest, TakesAnySearchText)
{
    ASSERT_NE(root, nullptr);
    openPicker();
    const size_t catalogue = cards().size();
    // A QString carries its length, so a null character is a character like others and ends
    // nothing: one alone is not an empty search, and one before sog is not a search for sog.
    for (const QString &text : {QString(10000, u'w'), QString(QChar(u'\0')), u"\u05e9\u05dc\u05d5\u05dd SOG"_s,
                                QString(QString(QChar(u'\0')) + u"sog"_s)}) {
        search(text);
        layOut();
        // Nothing matches: the dials and charts stay, no value card does.
        EXPECT_EQ(m_scene.item(u"pickerCard-value:sog"_s), nullptr);
        EXPECT_NE(m_scene.item(u"pickerCard-wind"_s), nullptr);
        EXPECT_NE(m_scene.item(u"pickerCard-chart:sog"_s), nullptr);
    }
    m_scene.screenshot(u"picker"_s, u"rtl"_s);
    // Blanks alone count as no search, so the number of cards is back at that of the fresh picker.
    search(u"   \t  "_s);
    layOut();
    EXPECT_EQ(cards().size(), catalogue);
    EXPECT_TRUE(model->showsPicker());
}

TEST_P(InstrumentSheetsViewTest, KeepsTheLastOfFortyQuickSwatchClicks)
{
    ASSERT_NE(root, nullptr);
    model->select(u"p-indicateurs"_s);
    model->openSettings(model->instruments().front().id);
    m_scene.settle();
    const std::array<QString, 3> colours{u"#be185d"_s, u"#0f766e"_s, u"#000000"_s};
    QString last;
    for (int i = 0; i < 40; ++i) {
        // Each colour is clicked twice in a row: i of 0 and 1 give the first, 2 and 3 the second,
        // 4 and 5 the third, and 6 starts over. The last, 39, gives 19 % 3 = 1, the second colour.
        last = colours[size_t(i / 2) % colours.size()];
        // each choice remakes the swatches, which take their places in the next frame
        m_scene.layOut();
        QQuickItem *swatch = m_scene.item(u"swatch-"_s + last);
        ASSERT_NE(swatch, nullptr) << i;
        const QPointF centre = swatch->mapToScene(QPointF(swatch->width() / 2, swatch->height() / 2));
        // 25 ms apart: pairs on one swatch come as double clicks.
        QTest::mouseClick(m_scene.window(), Qt::LeftButton, {}, centre.toPoint(), 25);
        TestAsync::spin();
    }
    ASSERT_NE(m_scene.item(u"settingsClose"_s), nullptr);
    EXPECT_EQ(edited().color, last);
    EXPECT_EQ(store.layout(), model->layout());
    EXPECT_EQ(model->instruments().front().color, last);
    time.advance(6s);
}

TEST_P(InstrumentSheetsViewTest, APullThatRemovesThePageClosesTheSheetWithoutWriting)
{
    ASSERT_NE(root, nullptr);
    model->addPage(DashboardScreenModel::PageTemplate::windDial);
    const QString pageId = model->activePageId();
    model->openSettings(model->instruments().front().id);
    m_scene.settle();
    ASSERT_NE(m_scene.item(u"settingsClose"_s), nullptr);

    DashboardLayout pulled = model->layout();
    std::erase_if(pulled.pages, [&](const DashboardPage &page) { return page.id == pageId; });
    // Written straight to the UI state under the layout's key, past the model, as a change from
    // elsewhere arrives.
    uiState.set(store.layoutKey(), QString::fromUtf8(pulled.encoded()));
    m_scene.settle();
    EXPECT_EQ(m_scene.item(u"settingsClose"_s), nullptr);
    EXPECT_EQ(model->layout(), pulled);
    EXPECT_EQ(store.layout(), pulled);
    // The raw text is compared too: a sheet that saved on closing would write the layout again,
    // with the removed page or in other text.
    EXPECT_EQ(uiState.value(store.layoutKey()), QString::fromUtf8(pulled.encoded()));
}

INSTANTIATE_TEST_SUITE_P(Themes, InstrumentSheetsViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
