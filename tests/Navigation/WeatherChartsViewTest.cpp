// The point meteogram section and the wind station sheet offscreen in the three themes, each in
// one scene of its own over a navigation model: the section from no point through loading and
// failure to a forecast with its comparison of models, and the sheet with a full history and
// with none. Screenshots go to the build folder for a person to check.
#include "NavModelScenario.h"

#include "Core/AppConfig.h"
#include "Core/Fmt.h"
#include "Design/PLPalette.h"
#include "Navigation/NavUIState.h"
#include "Support/ScriptedHttpServer.h"
#include "Support/ThemedScene.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QUrlQuery>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr double kChartsHour = 3'600'000;
// The clock's start rounded down to a full hour, less two hours. A series of hourly steps from
// here has the clock's start at or after step 2 and before step 3.
const double kChartsRun =
    double(Clock::kDefaultVirtualEpochMs - Clock::kDefaultVirtualEpochMs % 3'600'000) - 2 * kChartsHour;

NavWeatherModel chartsModel(const QString &id, const QString &name)
{
    NavWeatherModel model;
    model.id = id;
    model.name = name;
    model.runAt = kChartsRun;
    model.startAt = kChartsRun;
    model.endAt = kChartsRun + 48 * kChartsHour;
    model.stepSeconds = 3600;
    model.fresh = true;
    return model;
}

/** 24 hourly steps of a front passing: the wind rises and veers, gusts on top, waves building. */
NavWeatherPointSeries chartsSeries(const QString &model, double shift)
{
    // `shift` moves wind and gusts up or down, which keeps the compared models' lines apart. Two
    // gaps are built in: no wind at step 7 and no direction at step 20. Step 20 is even because 24
    // steps show an arrow at every second one; a gap at an odd step would not appear.
    NavWeatherPointSeries series;
    series.model = model;
    for (int i = 0; i < 24; ++i) {
        series.time.push_back(kChartsRun + i * kChartsHour);
        series.windSpeed.push_back(i == 7 ? std::nullopt : std::optional(14 + shift + 8 * std::sin(i / 5.0)));
        series.windGusts.push_back(19 + shift + 10 * std::sin(i / 5.0));
        series.windDirection.push_back(i == 20 ? std::nullopt : std::optional(200.0 + 5 * i));
        series.waveHeight.push_back(0.8 + 0.06 * i);
    }
    return series;
}

/** The page's services: the catalogue, and the point forecast by `point` after `pointDelay`. */
struct ChartsServices
{
    NavWeatherCatalog catalog;
    // Called when the delay is over, not when the request comes in, so a test can replace it while
    // a call sleeps and so choose the answer of that waiting call.
    std::function<JSONValue(const JSONValue &)> point;
    Clock::Duration pointDelay{0};

    ChartsServices()
    {
        catalog.snapshot = u"snap"_s;
        catalog.models = {chartsModel(u"arome"_s, u"AROME 1,3 km"_s), chartsModel(u"arpege"_s, u"ARPEGE"_s),
                          chartsModel(u"gfs"_s, u"GFS"_s)};
        // Takes name and arguments by value, since the coroutine may sleep and must still own them
        // when it resumes. The handler holds `this`, so this object has to outlive the calls it
        // answers.
        MapEngine::services().setPageCall([this](QString name, JSONValue args) -> QCoro::Task<JSONValue> {
            if (name == u"weatherPoint"_s && pointDelay > Clock::Duration(0))
                co_await Clock::shared().sleep(pointDelay);
            try {
                const JSONValue value = name == u"weatherCatalog"_s ? NavWeatherCatalogResponse{catalog, std::nullopt}.toJSON()
                                        : name == u"weatherPoint"_s ? point(args)
                                                                    : JSONValue();
                co_return JSONValue::object({{"ok", true}, {"value", value}});
            } catch (const EngineError &error) {
                // An EngineError thrown by `point` becomes a reply with ok false; its message is
                // the text the section later shows.
                co_return JSONValue::object({{"ok", false}, {"error", error.message()}});
            }
        });
        // Ready is set after the handler is in place and cleared before it is removed, so there is
        // no moment of being ready without one.
        MapEngine::services().setReady(true);
    }
    ~ChartsServices()
    {
        MapEngine::services().setReady(false);
        MapEngine::services().setPageCall({});
    }
};

/** Every visible item named `name` under `root`, in visual order. */
QList<QQuickItem *> chartsNamedItems(QQuickItem *root, const QString &name)
{
    // Goes depth first: a parent comes before its children, and the search goes on below a match.
    // A hidden item ends its branch, and a null root gives an empty list.
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(chartsNamedItems(child, name));
    return found;
}

// Runs each test once per theme. Two engines are answered apart: m_page replies true to any call,
// while the catalogue and the forecast come from ChartsServices, which a test creates itself and
// which answers for MapEngine::services().
class WeatherChartsViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        // Forgets a stored map model choice, here and again in TearDown, so one theme's run does
        // not decide the next one's model.
        NavUIState::set(u"pelorin-weather-map-model"_s, std::nullopt);
        m_page.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> { co_return JSONValue(true); });
        m_page.setReady(true);
        m_scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        m_scene.tearDown();
        NavUIState::set(u"pelorin-weather-map-model"_s, std::nullopt);
    }
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const { return m_scene.item(name, under); }
    QString text(const QString &name, QQuickItem *under = nullptr) const { return m_scene.text(name, under); }
    // A missing item gives an invalid colour, so the comparison fails with a message and not a
    // crash.
    static QColor colour(QQuickItem *target) { return target ? target->property("color").value<QColor>() : QColor(); }
    void wait(Clock::Duration by)
    {
        // Advancing time wakes the sleeping calls; the eight turns then let their replies pass
        // through the model to the view. wait(0s) still has a use, as it runs the turns.
        m_harness.advance(by);
        for (int i = 0; i < 8; ++i)
            TestAsync::spin();
    }
    /** Night red keeps every colour red: no blue or green leads. */
    static void expectRed(const QColor &c, const char *what)
    {
        EXPECT_GT(c.red(), c.green()) << what;
        EXPECT_GT(c.red(), c.blue()) << what;
    }

    NavModelHarness m_harness;
    MapEngine m_page{u"navigation"_s};
    TestQuick::ThemedScene m_scene;
};

TEST_P(WeatherChartsViewTest, MeteogramFromNoPointToAComparison)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    // Has to exist before loadCatalog() runs, because it answers that call, and is declared before
    // the model so that it outlives it.
    ChartsServices services;
    services.point = [](const JSONValue &args) { return chartsSeries(*args["model"]->asString(), 0).toJSON(); };
    std::unique_ptr<NavigationModel> model = m_harness.makeModel(m_page);
    TestAsync::await(model->loadCatalog());
    ASSERT_TRUE(model->selectedTime());
    // Declared after the model, so it runs before the model is destroyed: the window closes while
    // the object its QML holds still exists, also when an ASSERT leaves early.
    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open("import QtQuick\nimport PelorinLink.Design\nimport PelorinLink.Navigation\n"
                                    "Rectangle { property var model; color: Theme.palette.panelAlt\n"
                                    "  MeteogramSection { x: 14; y: 14; width: parent.width - 28; model: parent.model } }",
                                    QSize(340, 640), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(text(u"meteogramTitle"_s), u"Météogramme"_s);
    EXPECT_EQ(item(u"meteogramClear"_s), nullptr) << "no point: the title alone";
    ASSERT_NE(item(u"meteogramHint"_s), nullptr);
    EXPECT_EQ(colour(item(u"meteogramHint"_s)), palette.inkMuted);
    m_scene.screenshot(u"navcharts"_s, u"meteogram-hint"_s);

    // Two seconds of virtual time keep the section in its loading state while it is checked.
    services.pointDelay = 2s;
    model->queryPoint(47.795, -4.374);
    EXPECT_EQ(text(u"meteogramCoordinates"_s), Fmt::coordinate(47.795, -4.374));
    EXPECT_NE(item(u"meteogramLoading"_s), nullptr);
    EXPECT_EQ(item(u"meteogramHint"_s), nullptr);
    EXPECT_EQ(item(u"meteogramChart"_s), nullptr);
    m_scene.screenshot(u"navcharts"_s, u"meteogram-loading"_s);

    // The query above is still asleep and calls this function when it wakes, so it fails without
    // being sent again.
    services.point = [](const JSONValue &) -> JSONValue { throw EngineError(u"Pas de prévision en ce point."_s); };
    wait(2s);
    EXPECT_EQ(text(u"meteogramError"_s), u"Pas de prévision en ce point."_s);
    EXPECT_EQ(colour(item(u"meteogramError"_s)), palette.danger);
    EXPECT_EQ(item(u"meteogramLoading"_s), nullptr);
    m_scene.screenshot(u"navcharts"_s, u"meteogram-error"_s);

    services.point = [](const JSONValue &args) { return chartsSeries(*args["model"]->asString(), 0).toJSON(); };
    services.pointDelay = 0s;
    model->queryPoint(47.795, -4.374);
    wait(0s);
    ASSERT_NE(item(u"meteogramChart"_s), nullptr);
    EXPECT_EQ(item(u"meteogramError"_s), nullptr);
    EXPECT_NE(item(u"meteogramWaves"_s), nullptr);
    EXPECT_EQ(item(u"meteogramWind"_s)->property("cursor").toDouble(), *model->selectedTime());
    const QList<QQuickItem *> arrows = chartsNamedItems(item(u"directionStrip"_s), u"directionArrow"_s);
    // 24 hourly steps at a stride of 2 leave 12 arrows. Arrow 10 is step 20, the one without a
    // direction; arrow 1 is step 2, at 200 + 5 × 2 = 210 degrees.
    ASSERT_EQ(arrows.size(), 12);
    EXPECT_EQ(arrows[10]->opacity(), 0.2) << "step 20 has no direction";
    EXPECT_EQ(arrows[1]->rotation(), 210);
    EXPECT_EQ(item(u"modelComparisonChart"_s), nullptr);

    services.pointDelay = 1s;
    m_scene.click(item(u"meteogramCompare"_s));
    EXPECT_NE(item(u"comparisonLoading"_s), nullptr);
    // Replaced after the click but before a delayed answer is due, so the compared models get
    // different shifts: +4 for gfs, -3 for arpege, 0 for arome.
    services.point = [](const JSONValue &args) {
        const QString id = *args["model"]->asString();
        return chartsSeries(id, id == u"gfs"_s ? 4 : id == u"arpege"_s ? -3 : 0).toJSON();
    };
    // Each wait ends one sleep and lets the next request begin its own; a single jump of the same
    // length could leave later ones asleep.
    for (int i = 0; i < 4; ++i)
        wait(1s); // one model after the other
    EXPECT_EQ(item(u"comparisonLoading"_s), nullptr);
    ASSERT_NE(item(u"modelComparisonChart"_s), nullptr);
    const QList<QQuickItem *> swatches = chartsNamedItems(item(u"comparisonLegend"_s), u"legendSwatch"_s);
    QStringList names;
    for (QQuickItem *label : chartsNamedItems(item(u"comparisonLegend"_s), u"legendLabel"_s))
        names.append(label->property("text").toString());
    EXPECT_EQ(names, (QStringList{u"AROME 1,3 km"_s, u"ARPEGE"_s, u"GFS"_s}));
    ASSERT_EQ(swatches.size(), 3);
    // The colours follow the legend's order and match the first three roles of
    // WeatherCharts::comparisonRole().
    EXPECT_EQ(colour(swatches[0]), palette.brand);
    EXPECT_EQ(colour(swatches[1]), palette.cyan);
    EXPECT_EQ(colour(swatches[2]), palette.warn);
    // Matching the palette says nothing about the palette itself, so in night red the swatches'
    // channels are checked too.
    if (GetParam().theme == PLPalette::Theme::NightRed) {
        for (QQuickItem *swatch : swatches)
            expectRed(colour(swatch), "a model's colour");
    }
    m_scene.screenshot(u"navcharts"_s, u"meteogram-full"_s);

    m_scene.click(item(u"meteogramClear"_s));
    EXPECT_FALSE(model->pointQuery());
    EXPECT_NE(item(u"meteogramHint"_s), nullptr);
    EXPECT_EQ(item(u"modelComparisonChart"_s), nullptr);
}

TEST_P(WeatherChartsViewTest, StationSheetWithAndWithoutHistory)
{
    const PLPalette palette = PLPalette::resolve(GetParam().theme);
    ScriptedHttpServer server;
    ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
    const auto resetURL = qScopeGuard([] { AppConfig::resetBaseURL(); });
    // Station 29 is the one with a history; another id gets a 503, which later gives the sheet's
    // empty text.
    server.setResponder([](const RecordedRequest &request) {
        const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
        if (query.queryItemValue(u"station"_s) != u"29"_s)
            return ScriptedReply::json(503, "{}");
        QByteArray points;
        // 72 points ten minutes apart: the first is 72 × 600,000 ms = 12 h before the clock's
        // start, the last ten minutes before it.
        for (int i = 0; i < 72; ++i) {
            const double at = double(Clock::kDefaultVirtualEpochMs) - (72 - i) * 600'000.0;
            // Format 'f' writes the full milliseconds; the default would keep six digits and merge
            // the times. Points whose index divides by 3 carry no gust, so 48 of the 72 have one.
            points += QByteArray(i ? "," : "") + R"({"at":)" + QByteArray::number(at, 'f', 0) + R"(,"speedMs":)"
                      + QByteArray::number(6 + 2 * std::sin(i / 9.0), 'f', 2)
                      + (i % 3 ? R"(,"gustMs":)" + QByteArray::number(9 + 3 * std::sin(i / 9.0), 'f', 2) : QByteArray()) + "}";
        }
        return ScriptedReply::json(200, R"({"hours":12,"points":[)" + points + "]}");
    });
    std::unique_ptr<NavigationModel> model = m_harness.makeModel(m_page);
    NavWindStation station;
    station.provider = u"meteo"_s;
    station.id = u"29"_s;
    station.name = u"Pointe de Penmarc’h"_s;
    station.observedAt = double(Clock::kDefaultVirtualEpochMs - 10 * 60'000);
    station.speedMs = 7.4;
    station.gustMs = 10.2;
    station.direction = 247.5;
    station.pressureHpa = 1013.4;
    model->setSelectedStation(station);

    const auto closeWindow = qScopeGuard([this] { m_scene.close(); });
    QQuickItem *view = m_scene.open("import QtQuick\nimport PelorinLink.Navigation\n"
                                    "Item { property var model\n"
                                    "  property int dismissals: 0\n"
                                    "  StationSheet { anchors.fill: parent; model: parent.model; station: parent.model.selectedStation\n"
                                    "    onDismissed: parent.dismissals += 1 } }",
                                    QSize(460, 620), {{u"model"_s, QVariant::fromValue(model.get())}});
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(text(u"stationTitle"_s), u"Pointe de Penmarc’h"_s);
    // 7.4 m/s is 14.38 kn. The lookup names no parent item, so it meets the first row; the
    // direction below is read inside its own row for that reason.
    EXPECT_EQ(text(u"rowValue"_s), u"14 kn"_s);
    // The history comes over a real socket, so moving virtual time would not bring it; hence a
    // spin in place of wait().
    ASSERT_TRUE(TestAsync::spinUntil([&] { return item(u"stationChart"_s) != nullptr; }));
    EXPECT_EQ(item(u"stationLoading"_s), nullptr);
    EXPECT_EQ(item(u"stationEmpty"_s), nullptr);
    QQuickItem *direction = item(u"stationRow_Direction"_s);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(text(u"rowValue"_s, direction), u"248° OSO"_s);
    EXPECT_EQ(item(u"stationRow_Réseau"_s), nullptr) << "no providers known";
    EXPECT_EQ(colour(view->childItems().front()), palette.panel);
    m_scene.screenshot(u"navcharts"_s, u"station-full"_s);

    station.id = u"30"_s;
    station.name = u"Bouée des Pierres Noires"_s;
    // Without a gust the sheet has no Rafales row, which is checked below.
    station.gustMs.reset();
    station.pressureHpa.reset();
    model->setSelectedStation(station);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return item(u"stationEmpty"_s) != nullptr; }));
    EXPECT_EQ(text(u"stationEmpty"_s), u"Pas d’historique pour cette station."_s);
    EXPECT_EQ(colour(item(u"stationEmpty"_s)), palette.inkMuted);
    EXPECT_EQ(item(u"stationChart"_s), nullptr) << "the other station's chart went with it";
    EXPECT_EQ(item(u"stationRow_Rafales"_s), nullptr);
    m_scene.screenshot(u"navcharts"_s, u"station-empty"_s);

    m_scene.click(item(u"stationDone"_s));
    // The counter in the scene shows that one click sends one dismissal, not two.
    EXPECT_EQ(view->property("dismissals").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, WeatherChartsViewTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
