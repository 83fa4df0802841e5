// The routing map's weather panel: its lines and scale as tables, the changes it signals over
// a playback, and the panel offscreen in the three themes, folded and unfolded.
#include "Routing/Results/RoutingWeatherControlModel.h"

#include "../Map/RoutingMapHarness.h"

#include "Core/NetworkMonitor.h"
#include "Routing/RoutingFormat.h"
#include "Support/Contrast.h"
#include "Support/ThemedScene.h"

#include <QtGui/QColor>
#include <QtQuick/QQuickItem>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kRun = 1'777'593'600'000; // 2026-05-01T00:00:00Z
constexpr double kFrame = 1'777'626'000'000; // 2026-05-01T09:00:00Z

// Expected dates go through RoutingFormat::date in UTC, so the tests pin the wording around a date
// and the instant it shows, not the date format itself.
QString dateOf(double ms)
{
    return RoutingFormat::date(QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC));
}

// The run time is optional. A missing one, NaN and 1e300 give the same dash: 1e300 is finite but
// far beyond what a qint64 of milliseconds can hold (about 9.2e18), so a test for finiteness alone
// would let it through. Without a model name the line is empty, even with a good run time.
TEST(RtWeatherControlTexts, ModelAndWindLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(RtWeatherControlTexts::modelLine(u"GFS"_s, kRun), u"GFS · dernier run "_s + dateOf(kRun));
    EXPECT_EQ(RtWeatherControlTexts::modelLine(u"GFS"_s, std::nullopt), u"GFS · dernier run —"_s);
    EXPECT_EQ(RtWeatherControlTexts::modelLine(u"GFS"_s, nan), u"GFS · dernier run —"_s);
    EXPECT_EQ(RtWeatherControlTexts::modelLine(u"GFS"_s, 1e300), u"GFS · dernier run —"_s);
    EXPECT_EQ(RtWeatherControlTexts::modelLine(QString(), kRun), QString());

    struct Row
    {
        const char *name;
        RtWeatherLayerState layer;
        bool routes;
        QString line;
    };
    // A layer reads in order: model name, run time, frame time, whether the map displays it,
    // message. The expected line is empty when the layer is not displayed or its frame time is
    // missing or not finite; the routes flag only chooses the ending.
    const Row rows[] = {
        {"a route shown", {u"GFS"_s, kRun, kFrame, true, {}}, true, u"Vent · "_s + dateOf(kFrame) + u" · lecture du routage"_s},
        {"no route", {u"GFS"_s, kRun, kFrame, true, {}}, false, u"Vent · "_s + dateOf(kFrame) + u" · départ"_s},
        {"not displayed", {u"GFS"_s, kRun, kFrame, false, u"Vent indisponible"_s}, true, QString()},
        {"no frame", {u"GFS"_s, kRun, std::nullopt, true, {}}, true, QString()},
        {"a frame that is not a number", {u"GFS"_s, kRun, nan, true, {}}, true, QString()},
        {"an infinite frame", {u"GFS"_s, kRun, std::numeric_limits<double>::infinity(), true, {}}, true, QString()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(RtWeatherControlTexts::windLine(row.layer, row.routes), row.line) << row.name;
}

// A cell holds the label in knots, the fixed colour, and the palette key that stands in for that
// colour in night red: 10 kn is #eab308 by day and inkMuted at night. The order counts, because
// the page test below pairs cells and page stops by index.
TEST(RtWeatherControlTexts, TheScaleHasTheSevenStopsOfTheMapsWindRamp)
{
    const std::vector<RtWeatherControlTexts::ScaleCell> expected{
        {u"0"_s, u"#60a5fa"_s, u"lineStrong"_s}, {u"5"_s, u"#22c55e"_s, u"violet"_s}, {u"10"_s, u"#eab308"_s, u"inkMuted"_s},
        {u"15"_s, u"#f97316"_s, u"ok"_s},        {u"20"_s, u"#dc2626"_s, u"warn"_s},  {u"25"_s, u"#a21caf"_s, u"brand"_s},
        {u"35"_s, u"#581c87"_s, u"danger"_s}};
    EXPECT_EQ(RtWeatherControlTexts::scale(), expected);
}

// The legend against the colours the real page draws its wind with, in each theme.
class WeatherScalePageTest : public ::testing::TestWithParam<const char *>
{
protected:
    // The page receives a pointer to this monitor. As a fixture member it outlives the page, which
    // is a local of the test body.
    NetworkMonitor network;
};

// Loads the page in one theme, asks it for its state and compares the wind ramp it reports, stop
// by stop, with RtWeatherControlTexts::scale(). A colour changed on one side only fails here.
TEST_P(WeatherScalePageTest, TheLegendShowsTheColoursThePageDraws)
{
    const QString theme = QString::fromLatin1(GetParam());
    MapEngine::Options options;
    options.network = &network;
    MapEngine page(u"routing"_s, MapEngine::Surface::Page, options);
    page.setTheme(theme);
    TestAsync::await(page.ready(), std::chrono::seconds(60));
    const JSONValue state = TestAsync::await(page.call(u"pageState"_s, JSONValue(JSONValue::Object{})), std::chrono::seconds(60));
    const JSONValue *style = state["style"];
    ASSERT_NE(style, nullptr);
    // The page must already report the requested theme, otherwise the loop would compare the
    // legend with another theme's colours.
    ASSERT_EQ(*(*style)["theme"], JSONValue(theme));
    // A reference into state, which therefore has to stay a named local until the loop is over.
    const JSONValue::Array &wind = *(*(*style)["ramps"])["wind"]->asArray();
    const std::vector<RtWeatherControlTexts::ScaleCell> cells = RtWeatherControlTexts::scale();
    ASSERT_EQ(wind.size(), cells.size());
    const JSONValue palette = MapEngine::pagePalette(theme);
    for (size_t i = 0; i < cells.size(); ++i) {
        const JSONValue::Array &stop = *wind[i].asArray();
        EXPECT_EQ(QString::number(qRound(*stop[0].asDouble())), cells[i].text);
        // Light and dark use the cell's own colour. Night red looks the cell's key up in the page
        // palette instead, so the 0 kn stop is expected in the lineStrong tone and not in #60a5fa.
        // Both sides are lowercased because hex digits may differ in case.
        const QString shown = theme == u"nightRed"_s ? *palette[cells[i].nightKey]->asString() : cells[i].color;
        EXPECT_EQ(stop[1].asString()->toLower(), shown.toLower()) << "at " << cells[i].text.toStdString() << " kn";
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, WeatherScalePageTest, ::testing::Values("light", "dark", "nightRed"),
                         [](const auto &info) { return std::string(info.param); });

// The panel model is built on the store of the base fixture, which exists by then because bases
// are constructed first. Being a member of the derived class, it is also destroyed before that
// store.
class RoutingWeatherControlTest : public RoutingModelFixture
{
protected:
    RoutingWeatherControlTest() { weather = std::make_unique<RoutingWeatherControlModel>(*model); }
    // Puts one finished route in the store, then spins so that the panel model has taken it in
    // before the caller asserts.
    void showRoute()
    {
        model->result.set(serviceResult({serviceRoute(u"gfs-r1"_s, u"2026-05-01T16:00:00.000Z"_s)}));
        TestAsync::spin();
    }
    std::unique_ptr<RoutingWeatherControlModel> weather;
};

TEST_F(RoutingWeatherControlTest, SignalsOnlyWhenALineItShowsChanges)
{
    showRoute();
    const RtWeatherLayerState layer{u"GFS"_s, kRun, kFrame, true, {}};
    weather->setLayer(layer);
    // The baseline is read after the first setLayer, so that the signals of the initial fill are
    // not counted.
    const int changes = weather->changes();
    // a playback of a thousand points inside one weather frame
    for (int i = 0; i < 1000; ++i) {
        // The index alternates between 0 and 1, so successive steps are real changes of the store.
        // The layer stays equal, no text moves, and the counter must not either.
        model->playbackIndex.set(i % 2);
        weather->setLayer(layer);
        TestAsync::spin();
    }
    EXPECT_EQ(weather->changes(), changes);

    RtWeatherLayerState next = layer;
    // One hour later, 10:00 UTC: only the wind line gets a new text, and that is worth exactly one
    // change.
    next.frameTime = kFrame + 3'600'000;
    weather->setLayer(next);
    EXPECT_EQ(weather->changes(), changes + 1);
    EXPECT_EQ(weather->windLine(), u"Vent · "_s + dateOf(kFrame + 3'600'000) + u" · lecture du routage"_s);

    // The layer is untouched here. Clearing the result alone turns the ending from reading the
    // route to departure.
    model->result.set(std::nullopt);
    TestAsync::spin();
    EXPECT_TRUE(weather->windLine().endsWith(u" · départ"_s));

    // The switch goes through the panel model but lands in the store: both must read false
    // afterwards.
    weather->setShowWeather(false);
    TestAsync::spin();
    EXPECT_FALSE(model->showWeather.peek());
    EXPECT_FALSE(weather->showWeather());
}

class RoutingWeatherControlMapTest : public RoutingMapFixture
{
};

// Runs the panel model against a real map controller instead of layers set by hand. The catalogue
// and the route are in place before startReady, and the texts are asserted right after follow,
// with no settling in between: following must pick up the layer's present state.
TEST_F(RoutingWeatherControlMapTest, FollowsTheMapsWeatherLayerAndItsSwitchTurnsTheLayerOff)
{
    catalog = rangeCatalog();
    model->result.set(serviceResult({eastRoute(u"r1"_s, 1000)}));
    startReady();
    RoutingWeatherControlModel weather(*model);
    weather.follow(controller.get());
    EXPECT_TRUE(weather.displayed());
    EXPECT_TRUE(weather.modelLine().startsWith(u"ECMWF IFS 0,25° · dernier run"_s));
    EXPECT_TRUE(weather.windLine().endsWith(u" · lecture du routage"_s));

    // a playback of a thousand points ten minutes apart moves the hourly frame about 167 times
    const int before = weather.changes();
    for (int i = 0; i < 1000; ++i) {
        model->playbackIndex.set(i);
        settle();
    }
    EXPECT_GT(weather.changes() - before, 100);
    // Six points make an hour, and 999 steps of ten minutes cover 166.5 hours. Integer division
    // gives 166 + 2 = 168 as the ceiling, which a signal per step (1000) would break; the floor of
    // 100 shows that the frame does move.
    EXPECT_LE(weather.changes() - before, 1000 / 6 + 2);

    weather.setShowWeather(false);
    const std::vector<RoutingMapCall> sent = named(take(), u"weather"_s);
    // Only the last weather call matters: it has to tell the map to hide the layer, whatever was
    // sent during the playback.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(*sent.back().arguments["visible"], JSONValue(false));
    EXPECT_FALSE(weather.showWeather());
    weather.follow(nullptr);
}

// The base fixture already is a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class RoutingWeatherControlViewTest : public RoutingWeatherControlTest, public ::testing::WithParamInterface<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    // Runs before the fixture's members are destroyed, so the scene, which holds a plain pointer
    // to the weather model, closes while that model still exists.
    void TearDown() override
    {
        m_scene.close();
        m_scene.tearDown();
    }
    // Opens the control in a small scene over the theme's canvas. The bindings need the root.
    // prefix: inside the control, a bare weather would name the control's own property and bind it
    // to itself.
    QQuickItem *show(bool compact)
    {
        const QByteArray scene = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Routing
Rectangle {
    id: root
    property var weather
    property bool compact
    color: Theme.palette.canvas
    RoutingWeatherControl {
        x: 10
        y: 10
        weather: root.weather
        compact: root.compact
    }
}
)";
        return m_scene.open(scene, QSize(320, 260),
                            {{u"weather"_s, QVariant::fromValue(static_cast<QObject *>(weather.get()))}, {u"compact"_s, compact}});
    }
    // The tests use the pointer as a presence check: null means that the control has no such item
    // at the moment.
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    // Knows two roles only: brand, and inkMuted for whatever else is passed.
    QColor tone(const char *role) const
    {
        const PLPalette palette = PLPalette::resolve(GetParam().theme);
        return QString::fromLatin1(role) == u"brand"_s ? palette.brand : palette.inkMuted;
    }

    TestQuick::ThemedScene m_scene;
};

// Compact starts folded, with a single button whose label colour carries the state: muted while
// the layer is not displayed, brand once it is. The second setLayer happens with the scene open,
// so the colour has to follow live.
TEST_P(RoutingWeatherControlViewTest, CompactFoldsIntoOneButtonAndUnfolds)
{
    weather->setLayer({u"GFS"_s, kRun, kFrame, false, {}});
    ASSERT_TRUE(show(true));
    QQuickItem *panel = item(u"routingWeatherControl"_s);
    EXPECT_TRUE(item(u"weatherUnfold"_s));
    EXPECT_FALSE(item(u"weatherToggle"_s));
    EXPECT_EQ(item(u"weatherUnfoldLabel"_s)->property("color").value<QColor>(), tone("inkMuted"));
    EXPECT_LT(panel->width(), 120.0);
    weather->setLayer({u"GFS"_s, kRun, kFrame, true, {}});
    EXPECT_EQ(item(u"weatherUnfoldLabel"_s)->property("color").value<QColor>(), tone("brand"));
    m_scene.screenshot(u"routing-weather"_s, u"folded"_s);

    m_scene.click(item(u"weatherUnfold"_s));
    EXPECT_TRUE(item(u"weatherFold"_s));
    EXPECT_TRUE(item(u"weatherScale"_s));
    m_scene.click(item(u"weatherFold"_s));
    EXPECT_TRUE(item(u"weatherUnfold"_s));
    EXPECT_FALSE(item(u"weatherToggle"_s));
}

TEST_P(RoutingWeatherControlViewTest, UnfoldedItShowsTheLayerAndItsSwitchWritesTheStore)
{
    showRoute();
    weather->setLayer({u"GFS"_s, std::nullopt, kFrame, true, {}});
    ASSERT_TRUE(show(false));
    // Outside compact mode there is nothing to fold, so neither button exists.
    EXPECT_FALSE(item(u"weatherFold"_s));
    EXPECT_FALSE(item(u"weatherUnfold"_s));
    EXPECT_LE(item(u"routingWeatherControl"_s)->width(), 260.0);
    EXPECT_EQ(m_scene.text(u"weatherModelLine"_s), u"GFS · dernier run —"_s);
    EXPECT_TRUE(m_scene.text(u"weatherWindLine"_s).endsWith(u" · lecture du routage"_s));
    EXPECT_TRUE(item(u"weatherScale"_s));
    EXPECT_EQ(m_scene.text(u"weatherScaleUnit"_s), u"kn"_s);
    EXPECT_EQ(item(u"weatherToggleSymbol"_s)->property("symbol").toString(), u"wind"_s);
    // each speed's label stands out on its colour
    QList<QQuickItem *> cells;
    // The seven cells share one object name, so a lookup by name is not enough and the item tree
    // is walked. It is a std::function because the lambda calls itself.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
        if (at->objectName() == u"weatherScaleCell"_s)
            cells << at;
        for (QQuickItem *child : at->childItems())
            walk(child);
    };
    walk(item(u"weatherScale"_s));
    ASSERT_EQ(cells.size(), 7);
    for (QQuickItem *cell : cells) {
        ASSERT_FALSE(cell->childItems().isEmpty());
        QQuickItem *label = cell->childItems().first();
        const QColor fill = cell->property("color").value<QColor>();
        EXPECT_GE(TestQuick::contrast(label->property("color").value<QColor>(), fill), 3.0)
            << label->property("text").toString().toStdString() << " kn on " << fill.name().toStdString();
    }
    m_scene.screenshot(u"routing-weather"_s, u"open"_s);

    // the layer reports a problem and draws nothing
    weather->setLayer({u"GFS"_s, kRun, kFrame, false, u"Météo indisponible pour cette zone."_s});
    // The message takes the place of the wind line and the scale, while the disclaimer stays.
    EXPECT_EQ(m_scene.text(u"weatherMessage"_s), u"Météo indisponible pour cette zone."_s);
    EXPECT_TRUE(item(u"weatherDisclaimer"_s));
    EXPECT_FALSE(item(u"weatherWindLine"_s));
    EXPECT_FALSE(item(u"weatherScale"_s));
    m_scene.screenshot(u"routing-weather"_s, u"message"_s);

    // Switching off removes the details and the disclaimer but leaves the toggle, which the second
    // click needs to bring the layer back.
    m_scene.click(item(u"weatherToggle"_s));
    EXPECT_FALSE(model->showWeather.peek());
    EXPECT_EQ(item(u"weatherToggleSymbol"_s)->property("symbol").toString(), u"eye.slash"_s);
    EXPECT_FALSE(item(u"weatherDetails"_s));
    EXPECT_FALSE(item(u"weatherDisclaimer"_s));
    m_scene.click(item(u"weatherToggle"_s));
    EXPECT_TRUE(model->showWeather.peek());
}

INSTANTIATE_TEST_SUITE_P(Themes, RoutingWeatherControlViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
