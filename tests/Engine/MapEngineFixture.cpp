/*
 * Sets up the link opener and land tiles for each test, builds engines, and reads the page's state
 * back for assertions. The readers go through pageState, which awaits a call to the page.
 */
#include "MapEngineFixture.h"

#include "Engine/EngineScheme.h"
#include "Routing/Service/RoutingLandTiles.h"

#include <QtWebEngineCore/QWebEnginePage>

void MapEngineFixture::SetUp()
{
    MapEngine::setLinkOpener([this](const QUrl &url) { opened.append(url); });
    // the program's origin cuts the land near the coast, as the program has it do
    RoutingLandTiles::serve(EngineScheme::shared());
}

void MapEngineFixture::TearDown()
{
    // The opener is shared by all engines and captures this fixture, so it must not outlive the
    // test.
    MapEngine::setLinkOpener({});
}

std::unique_ptr<MapEngine> MapEngineFixture::makeEngine(const QString &name)
{
    // The engine watches the fixture's own monitor, so a test can take it offline through network.
    MapEngine::Options options;
    options.network = &network;
    return std::make_unique<MapEngine>(name, MapEngine::Surface::Page, options);
}

void MapEngineFixture::runScript(MapEngine &engine, const QString &script)
{
    bool done = false;
    engine.page()->runJavaScript(script, [&done](const QVariant &) { done = true; });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return done; }));
}

JSONValue MapEngineFixture::pageState(MapEngine &engine)
{
    return TestAsync::await(engine.call(QStringLiteral("pageState"), JSONValue(JSONValue::Object{})));
}

QStringList MapEngineFixture::received(MapEngine &engine)
{
    QStringList names;
    // A name that is not a string becomes an empty one, keeping the count and order.
    const JSONValue state = pageState(engine);
    for (const JSONValue &name : *state["received"]->asArray())
        names.append(name.asString().value_or(QString()));
    return names;
}

JSONValue MapEngineFixture::chartsAfter(MapEngine &engine, double reloads)
{
    JSONValue charts;
    // Each try asks the page afresh; with reloads 2, a count of 1 or none tries again and 3
    // passes.
    const bool read = TestAsync::spinUntil([&] {
        const JSONValue state = pageState(engine);
        charts = state["charts"] ? *state["charts"] : JSONValue();
        const JSONValue *count = charts["reloads"];
        return count && count->asDouble().value_or(0) >= reloads;
    });
    EXPECT_TRUE(read) << charts.data().toStdString();
    return charts;
}
