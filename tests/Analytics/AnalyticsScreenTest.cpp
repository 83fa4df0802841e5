// The analysis screen's model (the selection, the figures of its cards, its chart states and
// columns, the two options) and its painted chart panels, sampled at hand-computed pixels in
// each theme.

#include "AnalyticsWorld.h"

#include "Analytics/AnalyticsChartPlot.h"
#include "Analytics/AnalyticsScreenModel.h"
#include "Design/Theme.h"
#include "Design/ThemeStore.h"

#include "Support/TestAsync.h"
#include "Support/Contrast.h"
#include "Support/ThemedScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The virtual clock starts here and the samples are placed backwards from it, so the last one of a
// series is usually "now".
constexpr qint64 kScreenNow = 1'705'658'400'000;

// Throws for an unknown key, so a misspelt series name stops the test at its cause and is not
// painted or compared as some default.
const AnalyticsSeries::Metric &screenMetric(const QString &key)
{
    for (const AnalyticsSeries::Metric &m : AnalyticsSeries::metrics()) {
        if (m.key == key)
            return m;
    }
    throw std::logic_error("no such series");
}

/** The local world of a screen without a vessel: what it shows is the local history. */
class AnalyticsScreenLocalTest : public ::testing::Test
{
protected:
    // The selection and the samples must be in the world before the screen is built and made
    // active, since becoming active starts the load; spin() then lets it finish. Each call builds
    // a new screen on the same world, so settings and preferences left by an earlier one still
    // apply.
    std::unique_ptr<AnalyticsScreenModel> open(std::vector<KpiSample> samples, const QString &selection)
    {
        world.local = std::move(samples);
        world.settings.insert(AnalyticsModel::kMetricsKey, selection);
        auto screen = std::make_unique<AnalyticsScreenModel>(world.services(), world.options());
        screen->setActive(true);
        TestAsync::spin();
        return screen;
    }

    // Takes optional values because a sample can lack one of the two. True wind, apparent wind and
    // heading are left unset, which is what makes their cards silent.
    static KpiSample sample(qint64 t, std::optional<double> sog, std::optional<double> cog)
    {
        KpiSample s;
        s.t = t;
        s.sog = sog;
        s.cog = cog;
        return s;
    }

    // Gives an empty card when the key is not found, so callers also compare the key where a blank
    // card could pass for a silent one.
    static AnalyticsSeriesCard card(const AnalyticsScreenModel &screen, const QString &key)
    {
        for (const AnalyticsSeriesCard &c : screen.statCards()) {
            if (c.key == key)
                return c;
        }
        return {};
    }

    // Joins each cell as "label=value", so one comparison checks the labels, the figures and their
    // order together.
    static QStringList cellTexts(const AnalyticsSeriesCard &card)
    {
        QStringList out;
        for (const AnalyticsStatCell &cell : card.cells)
            out << cell.label + u'=' + cell.value;
        return out;
    }

    TestAsync::VirtualTime time{kScreenNow};
    APIClient client{time.clock()};
    AnalyticsWorld world{client, time.clock()};
};

struct ToggleCase
{
    std::string name;
    QString stored;
    QStringList clicks;
    QString expected;
    friend void PrintTo(const ToggleCase &c, std::ostream *os) { *os << c.name; }
};

class AnalyticsToggleTest : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(AnalyticsToggleTest, StoresTheTableKeysInTableOrder)
{
    // toggled() works on the stored text alone: each click takes the result of the one before,
    // just as the screen would read and write the setting.
    QString raw = GetParam().stored;
    for (const QString &key : GetParam().clicks)
        raw = AnalyticsScreenModel::toggled(raw, key);
    EXPECT_EQ(raw, GetParam().expected);
}

// The first row starts from "tws" and turns on cog, then sog; the result is "sog,tws,cog" because
// the text is rebuilt in the order of the series table. Since it is rebuilt, unknown and empty
// pieces drop out at the same time.
INSTANTIATE_TEST_SUITE_P(Analytics, AnalyticsToggleTest, ::testing::Values(
    ToggleCase{"ClickOrderIsNotKept", QStringLiteral("tws"), {QStringLiteral("cog"), QStringLiteral("sog")}, QStringLiteral("sog,tws,cog")},
    ToggleCase{"UnknownKeysAreDropped", QStringLiteral("sog,bogus"), {QStringLiteral("tws")}, QStringLiteral("sog,tws")},
    ToggleCase{"TheLastSeriesOffStoresNothing", QStringLiteral("sog"), {QStringLiteral("sog")}, QString()},
    ToggleCase{"EmptyPiecesAreDropped", QStringLiteral("sog,,tws"), {QStringLiteral("heading")}, QStringLiteral("sog,tws,heading")},
    ToggleCase{"TwiceIsNoChange", QStringLiteral("sog,tws"), {QStringLiteral("aws"), QStringLiteral("aws")}, QStringLiteral("sog,tws")}),
    [](const auto &row) { return row.param.name; });

TEST(AnalyticsScreenFigures, SpeedsKeepOneDecimalWithAPointAndAnglesRoundHalvesAway)
{
    struct Row { std::optional<double> value; QString speed; QString angle; };
    // The decimal separator is a comma. An angle of 12.5 becomes 13, and 359.6 becomes 360 without
    // wrapping to 0. A missing value, NaN and infinity all give a dash.
    const Row rows[] = {
        {6.44, QStringLiteral("6,4"), QStringLiteral("6")},
        {274.6, QStringLiteral("274,6"), QStringLiteral("275")},
        {359.6, QStringLiteral("359,6"), QStringLiteral("360")},
        {12.5, QStringLiteral("12,5"), QStringLiteral("13")},
        {std::nullopt, QStringLiteral("—"), QStringLiteral("—")},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("—"), QStringLiteral("—")},
        {std::numeric_limits<double>::infinity(), QStringLiteral("—"), QStringLiteral("—")},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(AnalyticsScreenModel::speedText(row.value), row.speed);
        EXPECT_EQ(AnalyticsScreenModel::angleText(row.value), row.angle);
    }
}

TEST_F(AnalyticsScreenLocalTest, TheOptionsAreReadWithinTheirRangesAndWrittenAsNumbers)
{
    const auto screen = open({}, QStringLiteral("sog"));
    struct Row { std::optional<JSONValue> stored; int columns; };
    // The number is held between 1 and 3 and loses its fraction: 5 gives 3, -2 gives 1 and 2.9
    // gives 2. No value, or a text such as "3", gives the default of 2.
    const Row rows[] = {{JSONValue(5.0), 3}, {JSONValue(0.0), 1}, {JSONValue(-2.0), 1}, {JSONValue(2.9), 2},
                        {std::nullopt, 2}, {JSONValue(QStringLiteral("3")), 2}, {JSONValue(1.0), 1}};
    for (const Row &row : rows) {
        // Removed first, because the row without a stored value would otherwise read what the row
        // before it left.
        world.prefs.erase(AnalyticsScreenModel::kGraphsPerRowKey);
        if (row.stored)
            world.setPref(AnalyticsScreenModel::kGraphsPerRowKey, *row.stored);
        EXPECT_EQ(screen->graphsPerRow(), row.columns);
    }
    struct StepRow { double stored; int choice; };
    // Here 0 means that no offered step matches. A stored 0.2 gives 1 and 30 is offered as it is,
    // while 2.5 and 45 match no step.
    for (const StepRow row : {StepRow{0.2, 1}, StepRow{2.5, 0}, StepRow{30, 30}, StepRow{45, 0}}) {
        world.setPref(AnalyticsScreenModel::kMinTimeStepKey, JSONValue(row.stored));
        EXPECT_EQ(screen->minTimeStepChoice(), row.choice) << row.stored;
    }

    // a reader that strays outside 1…3 still never makes a grid of no column
    AnalyticsScreenModel::Options wild = world.options();
    for (const int stray : {0, -4, 9}) {
        // Replaces the reader itself, so the value does not pass through the limits applied to the
        // stored preference; the screen has to limit it again.
        wild.graphsPerRow = [stray] { return stray; };
        const AnalyticsScreenModel strayScreen(world.services(), wild);
        EXPECT_GE(strayScreen.graphsPerRow(), 1);
        EXPECT_LE(strayScreen.graphsPerRow(), 3);
    }

    screen->setGraphsPerRow(3);
    screen->setMinTimeStep(10);
    screen->setGraphsPerRow(4); // not a choice: nothing written
    screen->setMinTimeStep(7);
    EXPECT_EQ(world.prefs.at(AnalyticsScreenModel::kGraphsPerRowKey), JSONValue(3.0));
    EXPECT_EQ(world.prefs.at(AnalyticsScreenModel::kMinTimeStepKey), JSONValue(10.0));
    // Two of the four calls were accepted, and each wrote once. A refused choice must not save, so
    // a count of 3 or 4 would show a write without a change.
    EXPECT_EQ(world.saves, 2);
    EXPECT_EQ(screen->graphsPerRow(), 3);
}

TEST_F(AnalyticsScreenLocalTest, TheCardsShowEveryFigureOfTheirKindAndDashesWithoutAValue)
{
    const auto screen = open({sample(kScreenNow - 2000, 6.0, 350), sample(kScreenNow - 1000, 6.44, std::nullopt),
                              sample(kScreenNow, 6.88, 30)},
                             QStringLiteral("sog"));
    ASSERT_EQ(screen->statCards().size(), 5) << "every series has its card, selected or not";
    const AnalyticsSeriesCard sog = card(*screen, QStringLiteral("sog"));
    // The headline is the latest value, 6.88, shown as 6,9. The mean is (6.0 + 6.44 + 6.88) / 3 =
    // 6.44, shown as 6,4.
    EXPECT_EQ(sog.value, QStringLiteral("6,9"));
    EXPECT_EQ(cellTexts(sog), (QStringList{QStringLiteral("Min=6,0"), QStringLiteral("Moy.=6,4"), QStringLiteral("Max=6,9")}));
    const AnalyticsSeriesCard cog = card(*screen, QStringLiteral("cog"));
    EXPECT_EQ(cog.value, QStringLiteral("30"));
    // The two courses lie 40° apart across north, so their mean is 10° and each is 20° from it; a
    // plain average would give 190°. The middle sample has no course, hence 2 samples and not 3.
    EXPECT_EQ(cellTexts(cog), (QStringList{QStringLiteral("Moy. circ.=10°"), QStringLiteral("Écart max=±20°"),
                                           QStringLiteral("Échant.=2")}))
        << "the circular mean of 350 and 30, no minimum or maximum";
    for (const QString &key : {QStringLiteral("tws"), QStringLiteral("aws"), QStringLiteral("heading")}) {
        const AnalyticsSeriesCard silent = card(*screen, key);
        EXPECT_EQ(silent.key, key);
        EXPECT_TRUE(silent.silent) << qPrintable(key);
        EXPECT_EQ(silent.value, QStringLiteral("—"));
        EXPECT_TRUE(silent.cells.isEmpty());
    }
    EXPECT_FALSE(screen->coverageText().isEmpty());
    // The coverage counts the samples loaded, including the one without a course, so it can be
    // larger than the sample count on a card.
    EXPECT_TRUE(screen->coverageText().endsWith(QStringLiteral(" · 3 points")));
}

TEST_F(AnalyticsScreenLocalTest, BeforeAnySampleEveryCardIsSilentAndTheChartsWait)
{
    const auto screen = open({}, QStringLiteral("sog,tws"));
    for (const AnalyticsSeriesCard &c : screen->statCards()) {
        EXPECT_TRUE(c.silent);
        EXPECT_EQ(c.value, QStringLiteral("—"));
    }
    EXPECT_TRUE(screen->coverageText().isEmpty());
    // Two series are selected, so the state comes from the lack of samples: "waiting" wins over
    // what the selection would show.
    EXPECT_EQ(screen->chartState(), QStringLiteral("waiting"));
}

TEST_F(AnalyticsScreenLocalTest, TheChartSectionFollowsTheSamplesTheSelectionAndTheColumns)
{
    struct Row { std::string name; int samples; QString selection; double perRow; QString state; int columns; int speed; int angle; };
    // The columns are name, samples, selection, graphs per row, then the expected state, columns
    // and number of speed and angle series. Speeds share one panel and angles another, so three
    // graphs per row still give two columns, and one kind alone gives one. A single sample cannot
    // make a line, so it waits although the legends are filled.
    const Row rows[] = {
        {"OneSampleWaitsEvenWithSeries", 1, QStringLiteral("sog,cog"), 2, QStringLiteral("waiting"), 2, 1, 1},
        {"NoSeriesAsksForOne", 2, QString(), 2, QStringLiteral("none"), 1, 0, 0},
        {"AnglesAloneFillOneColumn", 2, QStringLiteral("cog,heading"), 3, QStringLiteral("panels"), 1, 0, 2},
        {"OnePerRowStacks", 2, QStringLiteral("sog,cog"), 1, QStringLiteral("panels"), 1, 1, 1},
        {"ThreePerRowIsTwoPanels", 2, QStringLiteral("aws,sog,heading,tws"), 3, QStringLiteral("panels"), 2, 3, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Set for each row before the screen is opened, and it replaces the value of the previous
        // row.
        world.setPref(AnalyticsScreenModel::kGraphsPerRowKey, JSONValue(row.perRow));
        std::vector<KpiSample> samples;
        // The samples are a second apart and end at the present: with two of them, i = 0 is at now
        // - 1000 and i = 1 at now.
        for (int i = 0; i < row.samples; ++i)
            samples.push_back(sample(kScreenNow - (row.samples - 1 - i) * 1000, 5, 90));
        const auto screen = open(samples, row.selection);
        EXPECT_EQ(screen->chartState(), row.state);
        EXPECT_EQ(screen->chartColumns(), row.columns);
        EXPECT_EQ(screen->speedLegend().size(), row.speed);
        EXPECT_EQ(screen->angleLegend().size(), row.angle);
    }
    const auto screen = open({sample(kScreenNow - 1000, 5, 90), sample(kScreenNow, 5, 90)}, QStringLiteral("heading,tws,sog"));
    QStringList legend;
    for (const AnalyticsChip &chip : screen->speedLegend())
        legend << chip.shortLabel;
    EXPECT_EQ(legend, (QStringList{QStringLiteral("SOG"), QStringLiteral("TWS")})) << "table order, not the stored one";
}

TEST_F(AnalyticsScreenLocalTest, ChipsListEverySeriesAndTogglingLoadsNothing)
{
    const auto screen = open({sample(kScreenNow - 1000, 5, 90), sample(kScreenNow, 5, 90)}, QStringLiteral("tws"));
    // Counted after opening, which has already activated once, so only what toggling adds would
    // make a difference.
    const int activations = world.activations;
    screen->toggle(QStringLiteral("cog"));
    screen->toggle(QStringLiteral("sog"));
    // Cog was clicked before sog, yet the stored text follows the series table, as do the selected
    // chips below.
    EXPECT_EQ(world.settings.value(AnalyticsModel::kMetricsKey).toString(), QStringLiteral("sog,tws,cog"));
    EXPECT_EQ(world.activations, activations) << "the charts are rebuilt from the samples loaded";
    QStringList selected;
    for (const AnalyticsChip &chip : screen->chips()) {
        if (chip.selected)
            selected << chip.key;
    }
    EXPECT_EQ(screen->chips().size(), 5);
    EXPECT_EQ(selected, (QStringList{QStringLiteral("sog"), QStringLiteral("tws"), QStringLiteral("cog")}));
}

class AnalyticsPanelPaintTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    // The theme store is shared by the whole process, so the preference is put back to light;
    // otherwise later tests would run in whichever theme came last.
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    // The series name is a key and a segment number, such as "sog-0". The part before the dash is
    // kept apart because colours are looked up by key, so all segments of one series share a
    // colour.
    static AnalyticsSeries::Plot plot(int id, qint64 t, double v, const QString &series)
    {
        return {id, t, v, series, series.section(u'-', 0, 0)};
    }

    /** The panel painted at (20, 10) in a transparent image with room around it. */
    static QImage paint(const AnalyticsChartPlot::Panel &panel, const QRectF &bounds)
    {
        // With bounds at (20, 10) this leaves the same margin on the right and below as on the
        // left and above: a 600 by 240 panel gives an image of 640 by 260. Paint that leaves the
        // panel on any side therefore lands on pixels that can be read.
        QImage image(int(bounds.right()) + 20, int(bounds.bottom()) + 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AnalyticsChartPlot::paintPanel(painter, bounds, panel, Theme::shared().palette());
        return image;
    }

    // Smoothed edges blend a line with what lies under it, so each channel may differ by 40. The
    // alpha must be above 200, which rules out the transparent ground and faint edge pixels.
    static bool near(QColor a, QColor b)
    {
        return std::abs(a.red() - b.red()) <= 40 && std::abs(a.green() - b.green()) <= 40 && std::abs(a.blue() - b.blue()) <= 40
               && a.alpha() > 200;
    }

    // Fills the colour table from the keys given, with the brand colour of the current theme as
    // the fallback. It therefore has to run after SetUp has chosen the theme.
    static AnalyticsChartPlot::Panel panelOf(AnalyticsSeries::Kind kind, std::vector<AnalyticsSeries::Plot> plots,
                                              std::initializer_list<QString> keys)
    {
        AnalyticsChartPlot::Panel panel;
        panel.kind = kind;
        panel.plots = std::move(plots);
        for (const QString &key : keys)
            panel.colors.insert(key, AnalyticsScreenModel::color(screenMetric(key)));
        panel.fallback = Theme::shared().palette().brand;
        return panel;
    }
};

TEST_P(AnalyticsPanelPaintTest, ASpeedLineStandsAtItsValueOnTheCeilingScale)
{
    // 5 kn flat over ten minutes: the ceiling is 5.5, the line at 5/5.5 of the height
    const qint64 t0 = kScreenNow - 600'000;
    const auto panel = panelOf(AnalyticsSeries::Kind::Speed,
                               {plot(0, t0, 5, QStringLiteral("sog-0")), plot(1, kScreenNow, 5, QStringLiteral("sog-0"))},
                               {QStringLiteral("sog")});
    EXPECT_DOUBLE_EQ(AnalyticsChartPlot::ceiling(panel), 5.5);
    const QRectF bounds(20, 10, 600, 240);
    const QImage image = paint(panel, bounds);
    const QRectF area = AnalyticsChartPlot::plotArea(panel, bounds);
    // Pixel rows grow downwards, so a value is measured up from the bottom edge. 5 / 5.5 puts the
    // line at about 91 % of the height.
    const double y = area.bottom() - area.height() * 5 / 5.5;
    const QColor sog = AnalyticsScreenModel::color(screenMetric(QStringLiteral("sog")));
    for (const double f : {0.3, 0.5, 0.7})
        EXPECT_TRUE(near(image.pixelColor(int(area.left() + f * area.width()), int(y)), sog)) << f;
    // At half the height there must be no line colour; this rules out a panel that is filled with
    // it, which would pass the three checks above.
    EXPECT_FALSE(near(image.pixelColor(int(area.left() + 0.5 * area.width()), int(area.top() + area.height() / 2)), sog));
}

TEST_P(AnalyticsPanelPaintTest, EverySeriesReadsOnItsChartAndFromTheOthers)
{
    // Each series drawn alone, flat, on the chart's own background; its colour read back from the
    // painted pixels against that background's: 4.5:1 at least in dark and night red, where a
    // line is read at night, 3:1 (graphics) in light.
    const QColor background = Theme::shared().palette().panelAlt;
    const double least = GetParam().preference == ThemeStore::Preference::Light ? 3 : 4.5;
    const qint64 t0 = kScreenNow - 600'000;
    std::vector<QColor> drawn;
    for (const AnalyticsSeries::Metric &metric : AnalyticsSeries::metrics()) {
        const bool angle = metric.kind == AnalyticsSeries::Kind::Angle;
        // Both values keep the line clear of the ground sample near the top: 180 of 360 is halfway
        // up, and 5 of 5.5 is about 9 % below the top edge.
        const double v = angle ? 180 : 5;
        const auto panel = panelOf(metric.kind, {plot(0, t0, v, metric.key + u"-0"), plot(1, kScreenNow, v, metric.key + u"-0")},
                                   {metric.key});
        const QRectF bounds(20, 10, 600, 240);
        QImage image(int(bounds.right()) + 20, int(bounds.bottom()) + 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        AnalyticsChartPlot::paintPanel(painter, bounds, panel, Theme::shared().palette());
        // Ends the painting before the pixels are read.
        painter.end();
        const QRectF area = AnalyticsChartPlot::plotArea(panel, bounds);
        const double y = area.bottom() - area.height() * v / AnalyticsChartPlot::ceiling(panel);
        // the line's own colour: the pixel across its width that stands out most (the others blend its edges)
        const QColor ground = image.pixelColor(int(area.center().x()), int(area.top() + 4));
        QColor line = ground;
        // Looks at seven rows around the computed height, since rounding and the width of the line
        // can shift its full colour by a pixel or more. Starting from the ground colour, the pixel
        // with the highest contrast is kept.
        for (int dy = -3; dy <= 3; ++dy) {
            const QColor pixel = image.pixelColor(int(area.center().x()), int(std::round(y)) + dy);
            if (TestQuick::contrast(pixel, ground) > TestQuick::contrast(line, ground))
                line = pixel;
        }
        EXPECT_GE(TestQuick::contrast(line, ground), least) << metric.key.toStdString() << " " << line.name().toStdString()
                                                            << " on " << ground.name().toStdString();
        drawn.push_back(line);
    }
    // Compares each pair once, as painted. The colours are compared by their hex names, so two
    // series that come out the same after blending would fail here.
    for (size_t i = 0; i < drawn.size(); ++i) {
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i].name(), drawn[j].name()) << "series " << i << " and " << j << " told apart";
    }
}

TEST_P(AnalyticsPanelPaintTest, AnAngleCrossingNorthDrawsNoStrokeAcrossThePanel)
{
    // 350, 355 then 5, 10: two segments; between their times no column carries the line
    const qint64 t0 = kScreenNow - 300'000;
    // The heading is already cut at north by its segment names, heading-0 and heading-1. The
    // painter must respect this and not join 355 to 5, which would draw a steep stroke down the
    // panel.
    const auto panel = panelOf(AnalyticsSeries::Kind::Angle,
                               {plot(0, t0, 350, QStringLiteral("heading-0")), plot(1, t0 + 100'000, 355, QStringLiteral("heading-0")),
                                plot(2, t0 + 200'000, 5, QStringLiteral("heading-1")), plot(3, t0 + 300'000, 10, QStringLiteral("heading-1"))},
                               {QStringLiteral("heading")});
    const QRectF bounds(20, 10, 600, 240);
    const QImage image = paint(panel, bounds);
    const QRectF area = AnalyticsChartPlot::plotArea(panel, bounds);
    const QColor hdg = AnalyticsScreenModel::color(screenMetric(QStringLiteral("heading")));
    const double x = area.left() + area.width() / 2; // halfway between 355 and 5
    // Checks the whole column at the middle of the gap, leaving out 3 pixels at each end where the
    // panel's edges lie.
    for (int y = int(area.top()) + 3; y < int(area.bottom()) - 3; ++y)
        ASSERT_FALSE(near(image.pixelColor(int(x), y), hdg)) << "a stroke crosses at y " << y;
    // both lines are there, near the top and near the bottom
    const double yHigh = area.bottom() - area.height() * 352.5 / 360;
    const double yLow = area.bottom() - area.height() * 7.5 / 360;
    // One sixth of the width is 50 s into the 300 s, midway between 350 and 355, hence 352.5. Five
    // sixths is 250 s, midway between 5 and 10, hence 7.5.
    EXPECT_TRUE(near(image.pixelColor(int(area.left() + area.width() / 6), int(std::round(yHigh))), hdg));
    EXPECT_TRUE(near(image.pixelColor(int(area.left() + area.width() * 5 / 6), int(std::round(yLow))), hdg));
}

TEST_P(AnalyticsPanelPaintTest, NothingIsPaintedOutsideThePanel)
{
    // values far outside the range, a lone point, non-finite values and an empty panel
    const qint64 t0 = kScreenNow - 60'000;
    const std::vector<AnalyticsChartPlot::Panel> panels{
        panelOf(AnalyticsSeries::Kind::Angle, {plot(0, t0, -400, QStringLiteral("cog-0")), plot(1, kScreenNow, 900, QStringLiteral("cog-0"))},
                {QStringLiteral("cog")}),
        panelOf(AnalyticsSeries::Kind::Speed, {plot(0, t0, -50, QStringLiteral("sog-0")), plot(1, kScreenNow, 12, QStringLiteral("sog-0"))},
                {QStringLiteral("sog")}),
        panelOf(AnalyticsSeries::Kind::Speed, {plot(0, kScreenNow, 4, QStringLiteral("tws-0"))}, {QStringLiteral("tws")}),
        panelOf(AnalyticsSeries::Kind::Speed,
                {plot(0, t0, std::numeric_limits<double>::quiet_NaN(), QStringLiteral("aws-0")),
                 plot(1, kScreenNow, std::numeric_limits<double>::infinity(), QStringLiteral("aws-0"))},
                {QStringLiteral("aws")}),
        panelOf(AnalyticsSeries::Kind::Speed, {}, {}),
    };
    // A QRect and not a QRectF, because its contains() works in whole pixels: columns 20 to 319
    // and rows 10 to 129 are inside, and anything else must stay fully transparent.
    const QRect bounds(20, 10, 300, 120);
    for (const auto &panel : panels) {
        const QImage image = paint(panel, bounds);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!bounds.contains(x, y)) {
                    ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
                }
            }
        }
    }
    // Index 4 is the panel without plots, so a new case belongs after it or this index must
    // follow.
    EXPECT_DOUBLE_EQ(AnalyticsChartPlot::ceiling(panels[4]), 1.1) << "an empty speed panel keeps 0 to 1,1";
}

// Runs each paint test once for every theme in the shared list; SetUp applies the theme before the
// test builds its panels.
INSTANTIATE_TEST_SUITE_P(Themes, AnalyticsPanelPaintTest, TestQuick::kThemes, TestQuick::themeName);

TEST(AnalyticsPanelRules, TheCeilingAndTheMarks)
{
    AnalyticsChartPlot::Panel speed;
    // Puts two points at v / 2 and v, so the top value is v. The ceiling is a tenth above it, 22
    // for 20, but no less than 1: for 0.4 the tenth would give 0.44.
    const auto withTop = [&](double v) {
        speed.plots = {{0, 0, v / 2, QStringLiteral("sog-0"), QStringLiteral("sog")}, {1, 1, v, QStringLiteral("sog-0"), QStringLiteral("sog")}};
        return AnalyticsChartPlot::ceiling(speed);
    };
    EXPECT_DOUBLE_EQ(withTop(0.4), 1.0);
    EXPECT_DOUBLE_EQ(withTop(20), 22.0);
    AnalyticsChartPlot::Panel angle;
    angle.kind = AnalyticsSeries::Kind::Angle;
    // The angle scale is fixed at 360 with a mark every 90, even though this panel has no plots.
    EXPECT_DOUBLE_EQ(AnalyticsChartPlot::ceiling(angle), 360);
    EXPECT_EQ(AnalyticsChartPlot::valueMarks(angle), (std::vector<double>{0, 90, 180, 270, 360}));
}

TEST_P(AnalyticsPanelPaintTest, LinesKeptFromTheLastPaintFollowANewSize)
{
    // a day at one point a second: each paint through the same kept lines draws what a first
    // paint at that size draws, also after the panel was painted at another size
    std::vector<AnalyticsSeries::Plot> plots;
    // 43,200 points at one a second cover twelve hours. The fast sine swings many times within a
    // few pixels, so the lines must be thinned differently at each width and an outdated set would
    // show.
    for (int i = 0; i < 43'200; ++i)
        plots.push_back(plot(i, kScreenNow - 43'200'000 + qint64(i) * 1000, 6 + std::sin(i / 900.0) + 0.4 * std::sin(i / 5.0),
                             QStringLiteral("sog-0")));
    const AnalyticsChartPlot::Prepared panel =
        AnalyticsChartPlot::prepare(panelOf(AnalyticsSeries::Kind::Speed, std::move(plots), {QStringLiteral("sog")}));
    // Keeps what paintPanel placed in the caller's optional. An empty one forces a first paint; a
    // filled one lets the next paint use the lines again if the size still fits.
    const auto draw = [&panel](const QRectF &bounds, std::optional<AnalyticsChartPlot::Placed> &kept) {
        QImage image(int(bounds.right()) + 20, int(bounds.bottom()) + 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        AnalyticsChartPlot::paintPanel(painter, bounds, panel, Theme::shared().palette(), kept);
        return image;
    };
    const QRectF wide(20, 10, 1200, 300);
    const QRectF narrow(20, 10, 500, 200);
    std::optional<AnalyticsChartPlot::Placed> fresh;
    const QImage wideFirst = draw(wide, fresh);
    fresh.reset();
    const QImage narrowFirst = draw(narrow, fresh);
    std::optional<AnalyticsChartPlot::Placed> kept;
    // The first paint fills kept, the second uses it at the same size, and the third must replace
    // it for the narrow panel. Each has to match the image of a fresh paint, pixel for pixel.
    EXPECT_EQ(draw(wide, kept), wideFirst);
    EXPECT_EQ(draw(wide, kept), wideFirst);
    EXPECT_EQ(draw(narrow, kept), narrowFirst);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->bounds, narrow);
}

TEST(AnalyticsPanelRules, DecimationKeepsEachColumnsExtremesInTheirOrder)
{
    // eight points in one pixel column, two in the next, one in the last
    const std::vector<QPointF> placed{{10.1, 50}, {10.2, 40}, {10.3, 90}, {10.4, 20}, {10.5, 60},
                                      {10.6, 70}, {10.7, 30}, {10.8, 55}, {11.2, 45}, {11.6, 47}, {12.5, 10}};
    // Column 10 holds eight points, of which only the extremes remain: 90 at x 10.3 and 20 at x
    // 10.4, in the order they came. Columns with one or two points keep them all, so eleven points
    // become five.
    EXPECT_EQ(AnalyticsChartPlot::decimated(placed),
              QPolygonF({QPointF(10.3, 90), QPointF(10.4, 20), QPointF(11.2, 45), QPointF(11.6, 47), QPointF(12.5, 10)}));
    // a column whose first point is its highest and last its lowest keeps them in that order
    EXPECT_EQ(AnalyticsChartPlot::decimated(std::vector<QPointF>{{3.1, 10}, {3.5, 30}, {3.9, 80}}),
              QPolygonF({QPointF(3.1, 10), QPointF(3.9, 80)}));
    EXPECT_TRUE(AnalyticsChartPlot::decimated({}).isEmpty());
    std::vector<QPointF> many;
    for (int i = 0; i < 43'200; ++i)
        many.emplace_back(1200.0 * i / 43'200, 100 + 50 * std::sin(i / 300.0));
    // The x values stay below 1200, so they fill 1,200 pixel columns with at most two points each;
    // the limit allows one column more. It is this bound that makes the cost of a line depend on
    // the width and not on the number of samples.
    EXPECT_LE(AnalyticsChartPlot::decimated(many).size(), 2 * 1201);
}

} // namespace
