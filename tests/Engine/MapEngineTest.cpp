#include "BundleReplies.h"
#include "MapEngineFixture.h"

#include "Core/JSONWriter.h"
#include "Design/PLPalette.h"
#include "Engine/EngineScheme.h"

#include "Support/ScriptedHttpServer.h"

#include <QtCore/QFile>
#include <QtGui/QColor>
#include <QtCore/QRegularExpression>

#include <QtTest/QSignalSpy>
#include <QtWebEngineCore/QWebEnginePage>

#include <cmath>

#include <csignal>
#include <tuple>

namespace {

using MapEngineTest = MapEngineFixture;

TEST_F(MapEngineTest, AnswersReadyWithInitCarryingTheStartArguments)
{
    auto engine = makeEngine();
    engine->configureOnLoad({{QStringLiteral("zoom"), 3}});
    engine->configureOnLoad({{QStringLiteral("zoom"), 5}, {QStringLiteral("locale"), "de"}, {QStringLiteral("online"), "oui"}});
    QStringList events;
    engine->listen([&events](const EngineEvent &event) { events.append(event.type); });
    EXPECT_FALSE(engine->isReady());
    TestAsync::await(engine->ready());
    EXPECT_TRUE(engine->isReady());
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.first(), QStringLiteral("ready"));
    // a page without a drawn map has its style at once, and says so after "init"
    EXPECT_TRUE(TestAsync::spinUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (QStringList{QStringLiteral("ready"), QStringLiteral("styleLoaded")}));
    const JSONValue init = *pageState(*engine)["init"];
    EXPECT_EQ(init.data(),
              QByteArray(R"({"acceptedTerms":[],"downloaded":[],"idle":false,"locale":"de","lowPower":false,"online":true,"view":false,"zoom":5})"));
    EXPECT_FALSE(engine->lastError());
}

TEST_F(MapEngineTest, KeepsTheOrderOfSendsMadeBeforeReadiness)
{
    auto engine = makeEngine();
    engine->send(QStringLiteral("configure"), JSONValue::object({{"a", 1}}));
    engine->setOverlay(QStringLiteral("zone"), 2, {GeoFeature::polygon({{47, -3}, {48, -3}, {48, -2}})});
    engine->send(QStringLiteral("bearing"), JSONValue::object({{"bearing", 90}}));
    engine->clearOverlay(QStringLiteral("zone"));
    engine->setOverlay(QStringLiteral("boat"), 5, {GeoFeature::point(47.5, -3.2)});
    EXPECT_FALSE(engine->isReady());
    EXPECT_EQ(received(*engine), (QStringList{u"init"_qs, u"configure"_qs, u"setOverlay"_qs, u"bearing"_qs,
                                              u"clearOverlay"_qs, u"setOverlay"_qs}));
}

TEST_F(MapEngineTest, TheThemeReachesThePageAndEveryLaterInit)
{
    auto engine = makeEngine();
    QSignalSpy changed(engine.get(), &MapEngine::themeChanged);
    engine->setTheme(QStringLiteral("dark"));
    TestAsync::await(engine->ready());
    EXPECT_EQ((*pageState(*engine)["init"])["theme"]->asString(), u"dark"_qs);

    engine->setTheme(QStringLiteral("nightRed"));
    engine->setTheme(QStringLiteral("nightRed")); // an equal theme sends nothing
    const JSONValue state = pageState(*engine);
    EXPECT_EQ((*state["config"])["theme"]->asString(), u"nightRed"_qs);
    EXPECT_EQ(received(*engine).count(u"configure"_qs), 2);
    EXPECT_EQ(changed.count(), 2);
}

// The program's activity (idle, low power) reaches every page ready, and every later init.
TEST_F(MapEngineTest, TheProgramsActivityReachesThePagesAndEveryLaterInit)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    EXPECT_EQ((*pageState(*engine)["init"])["idle"]->asBool(), false);
    MapEngine::setActivity(true, false);
    MapEngine::setActivity(true, false); // the same again sends nothing
    JSONValue state = pageState(*engine);
    EXPECT_EQ((*state["config"])["idle"]->asBool(), true);
    EXPECT_EQ((*state["config"])["lowPower"]->asBool(), false);
    EXPECT_EQ(received(*engine).count(u"configure"_qs), 1);

    auto later = makeEngine(u"later"_qs);
    TestAsync::await(later->ready());
    EXPECT_EQ((*pageState(*later)["init"])["idle"]->asBool(), true);
    MapEngine::setActivity(false, true);
    state = pageState(*later);
    EXPECT_EQ((*state["config"])["idle"]->asBool(), false);
    EXPECT_EQ((*state["config"])["lowPower"]->asBool(), true);
    MapEngine::setActivity(false, false);
    EXPECT_FALSE(MapEngine::isIdle());
}

// In night red every colour is a red of the palette: the land still stands apart from the sea,
// and the boat, a man overboard and a moment are told apart by colour or by the mark's ring.
TEST_F(MapEngineTest, NightRedKeepsLandSeaAndMarksApart)
{
    auto engine = makeEngine();
    engine->setTheme(QStringLiteral("nightRed"));
    TestAsync::await(engine->ready());
    const JSONValue style = *pageState(*engine)["style"];
    const auto color = [&](const char *key) { return QColor(style[key]->asString().value_or(QString())); };
    const PLPalette night = PLPalette::resolve(PLPalette::Theme::NightRed);
    EXPECT_EQ(color("sea"), night.canvas);
    EXPECT_GE(color("land").lightness() - color("sea").lightness(), 20) << "land and sea apart in the dark";
    EXPECT_GT(color("coast").lightness(), color("land").lightness());
    const QColor boat = color("boat"), post = color("post"), mob = night.danger; // a MOB mark's red
    EXPECT_NE(boat, post);
    EXPECT_NE(post, mob);
    EXPECT_GE(std::abs(boat.lightness() - post.lightness()), 40) << "a moment's mark is the dim one";
    EXPECT_EQ(color("mobStroke"), night.ink);
    EXPECT_GE(style["mobStrokeWidth"]->asDouble().value_or(0), 3) << "the man overboard's ring, wider than the boat's rim";
}

// A wind barb and a weather station's arrow are ink on the sea: they must stand out from the sea
// in every theme, the dark one drawing them in the dark palette's ink, and the credits' card is of
// the map's shade; a theme switched on an open map redraws them.
TEST_F(MapEngineTest, WindBarbsStationArrowsAndCreditsFollowEachThemeSwitchedOnAnOpenMap)
{
    auto engine = makeEngine();
    engine->setTheme(QStringLiteral("light"));
    TestAsync::await(engine->ready());
    struct Look
    {
        const char *theme;
        PLPalette::Theme palette;
    };
    for (const Look &look : {Look{"dark", PLPalette::Theme::Dark}, Look{"light", PLPalette::Theme::Light},
                             Look{"nightRed", PLPalette::Theme::NightRed}, Look{"dark", PLPalette::Theme::Dark}}) {
        SCOPED_TRACE(look.theme);
        engine->setTheme(QString::fromLatin1(look.theme));
        const JSONValue style = *pageState(*engine)["style"];
        ASSERT_EQ(style["theme"]->asString(), QString::fromLatin1(look.theme));
        const auto color = [&](const char *key) { return QColor(style[key]->asString().value_or(QString())); };
        const QColor barb = color("barb");
        ASSERT_TRUE(barb.isValid());
        EXPECT_GE(std::abs(barb.lightness() - color("sea").lightness()), 120) << "a barb on the sea";
        EXPECT_GE(std::abs(color("station").lightness() - color("sea").lightness()), 120) << "a station's arrow on the sea";
        // the card's colour, "rgba(r, g, b, a)"
        const QString card = (*style["credits"])["background"]->asString().value_or(QString());
        const QStringList rgb = QString(card).remove(QStringLiteral("rgba(")).remove(u')').split(u',');
        ASSERT_EQ(rgb.size(), 4) << card.toStdString();
        const QColor background(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        const QColor text((*style["credits"])["text"]->asString().value_or(QString()));
        EXPECT_EQ(background.lightness() > 128, look.palette == PLPalette::Theme::Light) << "the credits' card is of the map's shade";
        EXPECT_GE(std::abs(text.lightness() - background.lightness()), 90) << "and its text reads on it";
        if (look.palette != PLPalette::Theme::Light) {
            EXPECT_EQ(barb, PLPalette::resolve(look.palette).ink);
            EXPECT_EQ(color("station"), PLPalette::resolve(look.palette).ink);
        }
    }
}

TEST_F(MapEngineTest, OverlaysRoundTripThroughThePage)
{
    auto engine = makeEngine();
    const std::vector<GeoFeature> zone{GeoFeature::polygon({{47, -3}, {48, -3}, {48, -2}}, {{u"color"_qs, "#ff0000"}})};
    const std::vector<GeoFeature> boat{GeoFeature::point(47.5, -3.2), GeoFeature::line({{47, -3}, {47.5, -3.2}})};
    engine->setOverlay(QStringLiteral("zone"), 2, zone);
    engine->setOverlay(QStringLiteral("boat"), 5, {});
    engine->setOverlay(QStringLiteral("boat"), 6, boat); // replaces the whole overlay
    engine->setOverlay(QStringLiteral("gone"), 1, boat);
    engine->clearOverlay(QStringLiteral("gone"));
    const JSONValue overlays = *pageState(*engine)["overlays"];
    const JSONValue expected = JSONValue::object({
        {"boat", JSONValue::object({{"z", 6}, {"data", GeoFeature::collection(boat)}})},
        {"zone", JSONValue::object({{"z", 2}, {"data", GeoFeature::collection(zone)}})},
    });
    EXPECT_EQ(overlays.data(), expected.data());
}

// Points or lines of one kind go as the page's table of points or lines, which the page holds as
// the very collection the features make; features of mixed or other shapes, or of other keys, go
// as that collection.
TEST_F(MapEngineTest, FeaturesSentAsATableAreTheFeaturesOfTheCollection)
{
    auto engine = makeEngine();
    const auto mark = [](double lat, double lon, const char *id, JSONValue size) {
        return GeoFeature::point(lat, lon, {{u"id"_qs, QString::fromUtf8(id)}, {u"icon"_qs, "entry"}, {u"size"_qs, size},
                                            {u"label"_qs, "Manœuvre « virement »"}, {u"on"_qs, true}, {u"extra"_qs, JSONValue()}});
    };
    const std::vector<GeoFeature> marks{mark(47.5, -3.2, "e1", 1.0), mark(47.25, -3.125, "e2", 1.6), mark(-12.5, 179.9, "e3", 1.0)};
    std::vector<GeoFeature> mixed = marks;
    mixed.push_back(GeoFeature::line({{47, -3}, {47.5, -3.2}}, {{u"id"_qs, "l"}}));
    std::vector<GeoFeature> otherKeys = marks;
    otherKeys[1].properties.erase(u"extra"_qs);
    const auto track = [](const char *id, std::vector<GeoPosition> positions) {
        return GeoFeature::line(std::move(positions), {{u"id"_qs, QString::fromUtf8(id)}, {u"color"_qs, "#2563eb"}, {u"width"_qs, 2.5}});
    };
    // lines of every length, an empty one and one across the antimeridian among them
    const std::vector<GeoFeature> tracks{track("v1", {{47.5, -3.2}, {47.500001, -3.199999}, {47.6, -3.1}}), track("v2", {}),
                                         track("v3", {{-12.5, 179.9}}), track("v4", {{-12.5, 179.99}, {-12.49, -179.99}})};
    // a position off the millionth of a degree sends them all as the degrees themselves
    std::vector<GeoFeature> fineTracks = tracks;
    fineTracks.push_back(track("v5", {{47.1234567, -3.2}, {47.2, -3.3}}));
    std::vector<GeoFeature> linesAndPoints = tracks;
    linesAndPoints.push_back(GeoFeature::point(47, -3, tracks[0].properties));
    const std::vector<GeoFeature> zone{GeoFeature::polygon({{47, -3}, {48, -3}, {48, -2}}, {{u"id"_qs, "z"}})};
    const std::vector<std::pair<const char *, std::vector<GeoFeature>>> cases{
        {"marks", marks}, {"mixed", mixed}, {"keys", otherKeys}, {"none", {}},
        {"tracks", tracks}, {"fineTracks", fineTracks}, {"linesAndPoints", linesAndPoints}, {"zone", zone}};
    for (const auto &[id, features] : cases)
        engine->sendData(u"setOverlay"_qs, MapEngine::tableOverlayArguments(QString::fromUtf8(id), 3, features));
    const JSONValue overlays = *pageState(*engine)["overlays"];
    for (const auto &[id, features] : cases)
        EXPECT_EQ((*overlays[QLatin1StringView(id)])["data"]->data(), GeoFeature::collection(features).data()) << id;
    // features of several shapes or keys go as the tables of their runs, read back in their order
    // (one run is its table alone)
    const std::vector<std::tuple<const char *, std::vector<GeoFeature>, bool>> runs{
        {"runsMixed", mixed, true}, {"runsKeys", otherKeys, true}, {"runsLinesAndPoints", linesAndPoints, true},
        {"runsFine", fineTracks, false}, {"runsOne", marks, false}};
    for (const auto &[id, features, several] : runs) {
        const QByteArray text = MapEngine::overlayArguments(QString::fromUtf8(id), 3, 0, [&](JSONWriter &writer) {
            EXPECT_TRUE(GeoFeature::writeTables(writer, features)) << id;
        });
        EXPECT_EQ(text.contains(R"("type":"Tables")"), several) << id;
        engine->sendData(u"setOverlay"_qs, text);
    }
    // texts many features repeat go once, a key of texts and other values as it is
    std::vector<GeoFeature> otherLabel = marks;
    otherLabel.push_back(mark(47.1, -3.3, "e4", 1.0));
    otherLabel.back().properties[u"label"_qs] = 4;
    const std::vector<std::tuple<const char *, std::vector<GeoFeature>, const char *, bool>> sharing{
        {"sharedMarks", marks, R"("shared":{"icon":["entry"],"label":["Manœuvre « virement »"]},"type":"PointTable")", true},
        {"sharedTracks", tracks, R"("shared":{"color":["#2563eb"]},"type":"LineTable")", true},
        // (a short text shared by four features takes about as long)
        {"sharedOtherLabel", otherLabel, R"("shared":{"icon":["entry"]},"type":"PointTable")", false}};
    for (const auto &[id, features, written, shorter] : sharing) {
        const QByteArray text = MapEngine::tableOverlayArguments(QString::fromUtf8(id), 3, features, GeoFeature::TableTexts::Shared);
        EXPECT_TRUE(text.contains(written)) << text.constData();
        if (shorter) {
            EXPECT_LT(text.size(), MapEngine::tableOverlayArguments(QString::fromUtf8(id), 3, features).size()) << id;
        }
        engine->sendData(u"setOverlay"_qs, text);
    }
    const JSONValue runOverlays = *pageState(*engine)["overlays"];
    for (const auto &[id, features, written, shorter] : sharing)
        EXPECT_EQ((*runOverlays[QLatin1StringView(id)])["data"]->data(), GeoFeature::collection(features).data()) << id;
    for (const auto &[id, features, several] : runs)
        EXPECT_EQ((*runOverlays[QLatin1StringView(id)])["data"]->data(), GeoFeature::collection(features).data()) << id;
    for (const auto &features : {zone, std::vector<GeoFeature>{}, std::vector<GeoFeature>{marks[0], zone[0]}}) {
        JSONWriter writer;
        EXPECT_FALSE(GeoFeature::writeTables(writer, features));
        EXPECT_EQ(writer.take(), QByteArray());
    }
    // the table is the shorter text, and only features of one shape and one set of keys make it
    for (const auto &[id, features, type] : std::vector<std::tuple<QString, std::vector<GeoFeature>, const char *>>{
             {u"marks"_qs, marks, R"("scale":1000000,"type":"PointTable")"},
             {u"tracks"_qs, tracks, R"("scale":1000000,"type":"LineTable")"},
             {u"fineTracks"_qs, fineTracks, R"("keys":["color","id","width"],"type":"LineTable")"}}) {
        const QByteArray table = MapEngine::tableOverlayArguments(id, 3, features);
        EXPECT_TRUE(table.contains(type)) << table.constData();
        EXPECT_LT(table.size(), MapEngine::overlayArguments(id, 3, features).size()) << table.constData();
    }
    for (const auto &features : {linesAndPoints, zone})
        EXPECT_EQ(MapEngine::tableOverlayArguments(u"x"_qs, 3, features), MapEngine::overlayArguments(u"x"_qs, 3, features));
    EXPECT_EQ(MapEngine::tableOverlayArguments(u"mixed"_qs, 3, mixed), MapEngine::overlayArguments(u"mixed"_qs, 3, mixed));
    EXPECT_EQ(MapEngine::tableOverlayArguments(u"keys"_qs, 3, otherKeys), MapEngine::overlayArguments(u"keys"_qs, 3, otherKeys));
    // a number that is not finite makes the whole text null, as it does the collection's
    std::vector<GeoFeature> unplaceable = marks;
    unplaceable[2] = mark(std::nan(""), 2, "e3", 1.0);
    EXPECT_EQ(MapEngine::tableOverlayArguments(u"marks"_qs, 3, unplaceable), QByteArray("null"));
}

TEST_F(MapEngineTest, AnExtendedLineGoesOnFromItsLastPositionAndNewFeaturesJoin)
{
    auto engine = makeEngine();
    const auto line = [](const char *id, std::vector<GeoPosition> positions) {
        return GeoFeature::line(std::move(positions), {{u"id"_qs, QString::fromUtf8(id)}});
    };
    engine->setOverlay(QStringLiteral("trace"), 20, {line("trace-0", {{47, -3}, {47.1, -3}})});
    // the lines that go on come as a table, as a fleet's tracks do
    engine->sendData(QStringLiteral("extendOverlay"),
                     MapEngine::tableOverlayArguments(QStringLiteral("trace"), 20,
                                                      {line("trace-0", {{47.1, -3}, {47.2, -3}, {47.3, -3}}),
                                                       line("trace-1", {{48, -3}, {48.1, -3}})}));
    const JSONValue overlays = *pageState(*engine)["overlays"];
    const std::vector<GeoFeature> whole{line("trace-0", {{47, -3}, {47.1, -3}, {47.2, -3}, {47.3, -3}}),
                                        line("trace-1", {{48, -3}, {48.1, -3}})};
    const JSONValue expected =
        JSONValue::object({{"trace", JSONValue::object({{"z", 20}, {"data", GeoFeature::collection(whole)}})}});
    EXPECT_EQ(overlays.data(), expected.data());
}

// The land the page draws near the coast follows the coast of the south of Brittany to within a
// harbour's scale, holds its islands, small ones included, and leaves their sounds, anchorages and the
// Gulf of Morbihan as sea.
TEST_F(MapEngineTest, TheLandHoldsTheCoastAndIslandsOfTheCruisingGround)
{
    struct Place {
        const char *name;
        double lat;
        double lon;
        bool land;
    };
    const Place places[] = {
        {"Houat", 47.3905, -2.9640, true},
        {"Hoëdic", 47.3400, -2.8720, true},
        {"Belle-Île", 47.3300, -3.1800, true},
        {"Groix", 47.6400, -3.4700, true},
        {"the mainland at Vannes", 47.6580, -2.7600, true},
        {"the mainland behind Carnac", 47.5750, -3.0650, true},
        {"the Rhuys peninsula", 47.4950, -2.7950, true},
        {"the Gulf of Morbihan", 47.5500, -2.8400, false},
        {"the anchorage off Houat", 47.3960, -2.9583, false},
        {"the bay of Quiberon", 47.4500, -3.0200, false},
        {"between Houat and Hoëdic", 47.3650, -2.9150, false},
        {"the open sea south of Belle-Île", 47.1000, -3.1000, false},
    };
    auto engine = makeEngine();
    // The first answer waits for the page and its land file (tens of megabytes): on a loaded
    // machine that takes longer than the usual guard, which is only there to catch a hang.
    TestAsync::await(engine->ready(), std::chrono::minutes(2));
    for (const Place &place : places) {
        const JSONValue onLand = TestAsync::await(engine->call(
            u"landAt"_qs, JSONValue::object({{"lat", place.lat}, {"lon", place.lon}})), std::chrono::minutes(2));
        EXPECT_EQ(onLand.data(), QByteArray(place.land ? "1" : "0")) << place.name; // the page's true and false
    }
}

// The page reads the land of its wide views a tile at a time where the server serves ranges,
// takes the whole file where it answers a range with all of it, and answers nothing from a tile
// cut short.
TEST_F(MapEngineTest, ReadsItsLandByRangesByTheWholeFileOrNotAtAll)
{
    enum class Serving { Ranges, WholeFile, TilesCutShort };
    for (const Serving serving : {Serving::Ranges, Serving::WholeFile, Serving::TilesCutShort}) {
        SCOPED_TRACE(int(serving));
        ScriptedHttpServer server;
        server.setResponder([serving](const RecordedRequest &request) {
            static const QRegularExpression span(QStringLiteral("^bytes=(\\d+)-(\\d+)$"));
            const QRegularExpressionMatch asked = span.match(QString::fromLatin1(request.header("Range")));
            QFile file(BundleReplies::path(request));
            if (serving == Serving::WholeFile || !asked.hasMatch() || !file.open(QIODevice::ReadOnly))
                return BundleReplies::whole(request);
            ScriptedReply reply;
            reply.headers = {{"Content-Type", EngineScheme::mime(file.fileName())}};
            const qint64 first = asked.captured(1).toLongLong();
            const qint64 last = std::min(asked.captured(2).toLongLong(), file.size() - 1);
            file.seek(first);
            // the header and index start the file; a tile's bytes come after them
            const qint64 length = last - first + 1 - (serving == Serving::TilesCutShort && first > 0 ? 1 : 0);
            reply.status = 206;
            reply.headers.append({"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                       + '/' + QByteArray::number(file.size())});
            reply.body = file.read(length);
            return reply;
        });
        const QUrl base = server.baseUrl();
        MapEngine::Options options;
        options.network = &network;
        options.origin = MapEngine::Origin{server.url(u"/engine/map.html"_qs), [base](const QUrl &url) {
                                               return url.host() == base.host() && url.port() == base.port();
                                           }};
        MapEngine engine(u"land"_qs, MapEngine::Surface::Page, std::move(options));
        TestAsync::await(engine.ready(), std::chrono::minutes(2));
        // at the most detailed zoom of the file
        const auto landAt = [&engine](double lat, double lon) {
            return engine.call(u"landAt"_qs, JSONValue::object({{"lat", lat}, {"lon", lon}, {"zoom", 7}}));
        };
        if (serving == Serving::TilesCutShort) {
            EXPECT_TRUE(TestAsync::awaitFailure<EngineError>(landAt(47.3905, -2.9640), std::chrono::minutes(2))
                            .message()
                            .contains(u"cut short"_qs));
            continue;
        }
        EXPECT_EQ(TestAsync::await(landAt(47.3905, -2.9640), std::chrono::minutes(2)).data(), "1"); // Houat
        EXPECT_EQ(TestAsync::await(landAt(47.3650, -2.9150), std::chrono::minutes(2)).data(), "0"); // between Houat and Hoëdic
        const auto land = std::count_if(server.requests().begin(), server.requests().end(),
                                        [](const RecordedRequest &r) { return r.target.contains("land.tiles"); });
        // by ranges: the header, the index and the tiles; whole: one file, read once
        EXPECT_EQ(land > 1, serving == Serving::Ranges) << land;
    }
}

TEST_F(MapEngineTest, TurnsPageResultsIntoJSON)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    runScript(*engine, QStringLiteral(R"(
        plk.commands.t_true = () => true;
        plk.commands.t_object = () => ({a: true, n: [1, 'x', null]});
        plk.commands.t_nothing = () => undefined;
        plk.commands.t_cycle = () => { const o = {}; o.o = o; return o; };
        plk.commands.t_promise = () => Promise.resolve('plus tard');
        plk.commands.t_throw = () => { throw new Error('Boum'); };
        plk.commands.t_reject = () => Promise.reject(new Error('Refusé'));
    )"));
    const auto call = [&](const char *name) {
        return TestAsync::await(engine->call(QString::fromUtf8(name), JSONValue(JSONValue::Object{}))).data();
    };
    EXPECT_EQ(call("t_true"), "1");
    EXPECT_EQ(call("t_object"), R"({"a":true,"n":[1,"x",null]})");
    EXPECT_EQ(call("t_nothing"), "null");
    EXPECT_EQ(call("t_cycle"), "null");
    EXPECT_EQ(call("t_promise"), R"("plus tard")");
    EXPECT_EQ(TestAsync::awaitFailure<EngineError>(engine->call(u"t_throw"_qs, JSONValue(nullptr))).message(), u"Boum"_qs);
    EXPECT_EQ(TestAsync::awaitFailure<EngineError>(engine->call(u"t_reject"_qs, JSONValue(nullptr))).message(), u"Refusé"_qs);
    EXPECT_TRUE(engine->isReady());
}

TEST_F(MapEngineTest, ServicesOfLaterFeaturesSayTheyAreUnavailable)
{
    auto engine = makeEngine();
    const EngineError error = TestAsync::awaitFailure<EngineError>(engine->serviceValue(u"bestStart"_qs, JSONValue(nullptr)));
    EXPECT_EQ(error.message(), u"Service indisponible."_qs);
    EXPECT_EQ(error.code(), std::optional(u"UNAVAILABLE"_qs));
}

TEST_F(MapEngineTest, PendingCallsFailWhenThePageReloadsAndLaterCallsWaitForTheNewPage)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    runScript(*engine, QStringLiteral("plk.commands.t_never = () => new Promise(() => {});"));
    auto pending = TestAsync::start<EngineError>(engine->call(u"t_never"_qs, JSONValue(nullptr)));
    TestAsync::spin();
    engine->page()->triggerAction(QWebEnginePage::Reload);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return pending->done; }));
    ASSERT_TRUE(pending->error);
    EXPECT_FALSE(engine->isReady());
    engine->send(u"configure"_qs, JSONValue::object({{"after", true}}));
    EXPECT_EQ(received(*engine), (QStringList{u"init"_qs, u"configure"_qs}));
}

TEST_F(MapEngineTest, PendingCallsFailWhenThePageProcessEndsAndThePageComesBack)
{
    auto engine = makeEngine();
    engine->configureOnLoad({{QStringLiteral("zoom"), 7}});
    TestAsync::await(engine->ready());
    runScript(*engine, QStringLiteral("plk.commands.t_never = () => new Promise(() => {});"));
    auto pending = TestAsync::start<EngineError>(engine->call(u"t_never"_qs, JSONValue(nullptr)));
    TestAsync::spin();
    const qint64 pid = engine->page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return pending->done; }));
    ASSERT_TRUE(pending->error);
    EXPECT_EQ(pageState(*engine)["init"]->operator[]("zoom")->data(), "7");
    EXPECT_TRUE(engine->isReady());
}

TEST_F(MapEngineTest, APageWhoseProcessDiesAtEveryLoadIsReloadedLessOftenThenGivenUp)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    int loads = 0;
    int ended = 0;
    QObject::connect(engine->page(), &QWebEnginePage::loadStarted, engine.get(), [&loads] { ++loads; });
    QObject::connect(engine->page(), &QWebEnginePage::renderProcessTerminated, engine.get(), [&ended] { ++ended; });
    int loadsAtKill = 0;
    // Ends the page's process: the first page's at once, every later one's as soon as it says it
    // is ready, before the engine greets it. A process ended sooner may not have the load yet: the
    // browser then carries the load on in a new process, and the page comes up after all.
    const auto endProcess = [&] {
        loadsAtKill = loads;
        ::kill(pid_t(engine->page()->renderProcessPid()), SIGKILL);
    };
    engine->listen([&](const EngineEvent &event) {
        if (event.type == u"ready"_qs)
            endProcess();
    });
    int kills = 0;
    // a call to the dead page, which only a reload ends: it tells when the engine asked for one
    std::shared_ptr<TestAsync::Outcome<EngineError>> probe;
    const auto killProcess = [&] {
        if (++kills == 1)
            endProcess();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return ended == kills; }));
        probe = TestAsync::start<EngineError>(engine->raw(u"pageState"_qs, JSONValue(nullptr)));
        TestAsync::spin();
    };
    // Steps virtual time a second at a time from the last kill: no reload is asked for before
    // `seconds`, one is then, and its load starts. The page tells of a started load some real time
    // after it was asked for, so the load due is waited for; the probe tells at once.
    const auto expectReloadAfter = [&](int seconds) {
        const int before = loadsAtKill;
        for (int second = 0; second < seconds; ++second) {
            TestAsync::spin();
            ASSERT_FALSE(probe->done) << "reloaded after " << second << " s instead of " << seconds << " s";
            ASSERT_EQ(loads, before) << "reloaded after " << second << " s instead of " << seconds << " s";
            time.advance(std::chrono::seconds(1));
        }
        ASSERT_TRUE(TestAsync::spinUntil([&] { return probe->done; })) << "not reloaded after " << seconds << " s";
        ASSERT_TRUE(TestAsync::spinUntil([&] { return loads != before; })) << "not reloaded after " << seconds << " s";
    };

    ASSERT_NO_FATAL_FAILURE(killProcess());
    ASSERT_NO_FATAL_FAILURE(expectReloadAfter(0));
    ASSERT_NO_FATAL_FAILURE(killProcess());
    ASSERT_NO_FATAL_FAILURE(expectReloadAfter(2));
    ASSERT_NO_FATAL_FAILURE(killProcess());
    ASSERT_NO_FATAL_FAILURE(expectReloadAfter(4));
    ASSERT_NO_FATAL_FAILURE(killProcess());
    for (int second = 0; second <= 70; ++second) {
        TestAsync::spin();
        ASSERT_EQ(loads, loadsAtKill) << "reloaded after " << second << " s though given up";
        time.advance(std::chrono::seconds(1));
    }
    EXPECT_EQ(engine->lastErrorText(), QString::fromUtf16(MapEngine::kCrashingText));
    EXPECT_FALSE(TestAsync::await(engine->readyWithin(std::chrono::seconds(5))));
}

// The browser may carry a load on in a new process after the old one ended, and the page then
// comes up by itself, before or after the engine gave up on it: the page is kept as it is.
TEST_F(MapEngineTest, APageThatComesBackByItselfAfterItsProcessEndedIsKept)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    int ended = 0;
    QObject::connect(engine->page(), &QWebEnginePage::renderProcessTerminated, engine.get(), [&ended] { ++ended; });
    int killsAtReady = 0;
    engine->listen([&](const EngineEvent &event) {
        if (event.type == u"ready"_qs && killsAtReady > 0) {
            --killsAtReady;
            ::kill(pid_t(engine->page()->renderProcessPid()), SIGKILL);
        }
    });
    // Ends the page's process `times` times in a row (each page the engine reloads, as soon as it
    // says it is ready), then reloads the page as the browser would, waits for it and gives it a
    // call that is never answered: that call must stay pending as virtual time goes by.
    const auto comeBackAfterKills = [&](int times) {
        killsAtReady = times - 1;
        const int endedBefore = ended;
        ::kill(pid_t(engine->page()->renderProcessPid()), SIGKILL);
        for (int end = 1; end <= times; ++end) {
            ASSERT_TRUE(TestAsync::spinUntil([&] { return ended == endedBefore + end; }));
            if (end < times) // the engine's reload: at once after the first end, then in 2 s, 4 s
                time.advance(end == 1 ? std::chrono::seconds(0) : MapEngine::kCrashBackoff * (1 << (end - 2)));
        }
        engine->page()->triggerAction(QWebEnginePage::Reload);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return engine->isReady(); }));
        runScript(*engine, QStringLiteral("plk.commands.t_never = () => new Promise(() => {});"));
        auto pending = TestAsync::start<EngineError>(engine->call(u"t_never"_qs, JSONValue(nullptr)));
        TestAsync::spin();
        for (int second = 1; second <= 10; ++second) {
            time.advance(std::chrono::seconds(1));
            TestAsync::spin();
            ASSERT_FALSE(pending->done) << "the page was reloaded after " << second << " s: "
                                        << (pending->error ? pending->error->message().toStdString() : "");
        }
        EXPECT_TRUE(engine->isReady());
    };

    // a reload was due 2 s after the second end
    ASSERT_NO_FATAL_FAILURE(comeBackAfterKills(2));
    // a reload was due 4 s after the third end; the page back, the count of ends starts again
    ASSERT_NO_FATAL_FAILURE(comeBackAfterKills(3));
    // given up after the fourth end: the page back, the engine no longer says it stopped
    ASSERT_NO_FATAL_FAILURE(comeBackAfterKills(4));
    EXPECT_EQ(engine->lastError(), std::nullopt);
}

TEST_F(MapEngineTest, ReadyAndCallsFailWhenThePageNeverGetsReady)
{
    MapEngine::Options options;
    options.network = &network;
    // a page of the origin that never posts "ready"
    options.origin = MapEngine::Origin{QUrl(u"data:text/html,<p>vide</p>"_qs), [](const QUrl &url) { return url.scheme() == u"data"_qs; }};
    MapEngine engine(u"silent"_qs, MapEngine::Surface::Page, options);
    bool loaded = false;
    QObject::connect(engine.page(), &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
    auto waiting = TestAsync::start<EngineError>(engine.ready());
    auto calling = TestAsync::start<EngineError>(engine.call(u"pageState"_qs, JSONValue(nullptr)));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return loaded; }));
    auto raw = TestAsync::start<EngineError>(engine.raw(u"pageState"_qs, JSONValue(nullptr)));
    time.advance(MapEngine::kLoadLimit - std::chrono::seconds(1));
    EXPECT_FALSE(waiting->done || calling->done || raw->done);
    time.advance(std::chrono::seconds(1));
    TestAsync::spin();
    EXPECT_TRUE(waiting->done && waiting->error);
    EXPECT_TRUE(calling->done && calling->error);
    EXPECT_TRUE(raw->done && raw->error);
    // later waits fail at once until a page gets ready
    EXPECT_FALSE(TestAsync::await(engine.readyWithin(std::chrono::seconds(5))));
}

TEST_F(MapEngineTest, AFailedInitStillMakesThePageReadyAndKeepsTheError)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    QSignalSpy errors(engine.get(), &MapEngine::lastErrorChanged);
    runScript(*engine, QStringLiteral(R"(
        plk.commands.init = () => { throw new Error('Init refusé'); };
        plk.post({type: 'ready'});
    )"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return errors.count() > 0; }));
    EXPECT_EQ(engine->lastError(), std::optional(u"Init refusé"_qs));
    EXPECT_TRUE(engine->isReady());
    EXPECT_EQ(received(*engine), (QStringList{u"init"_qs, u"init"_qs}));
}

TEST_F(MapEngineTest, ListenersGetObjectMessagesWithAStringType)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    QList<EngineEvent> events;
    const QUuid id = engine->listen([&events](const EngineEvent &event) {
        if (event.type != QLatin1String("styleLoaded")) // the page's own report after "init"
            events.append(event);
    });
    engine->unlisten(std::nullopt);
    engine->unlisten(QUuid::createUuid());
    runScript(*engine, QStringLiteral(R"(
        plk.bridge.post('"texte"');
        plk.bridge.post('[1, 2]');
        plk.bridge.post('{"kind": "x"}');
        plk.bridge.post('{"type": 3}');
        plk.bridge.post('pas du JSON');
        plk.post({type: 'log', text: 'bonjour'});
    )"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !events.isEmpty(); }));
    TestAsync::spin();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].type, u"log"_qs);
    EXPECT_EQ(events[0].body.data(), R"({"text":"bonjour","type":"log"})");
    engine->unlisten(id);
    runScript(*engine, QStringLiteral("plk.post({type: 'log'});"));
    TestAsync::spin();
    EXPECT_EQ(events.size(), 1);
}

TEST_F(MapEngineTest, AListenerCallingFromReadyWaitsForInit)
{
    auto engine = makeEngine();
    std::shared_ptr<TestAsync::Outcome<EngineError>> fromListener;
    QStringList namesSeen;
    engine->listen([&](const EngineEvent &event) {
        if (event.type != u"ready"_qs || fromListener)
            return;
        fromListener = TestAsync::start<EngineError>([](MapEngine *e, QStringList *names) -> QCoro::Task<> {
            const JSONValue state = co_await e->call(u"pageState"_qs, JSONValue(nullptr));
            for (const JSONValue &name : *state["received"]->asArray())
                names->append(*name.asString());
        }(engine.get(), &namesSeen));
    });
    // a fresh page's load on a loaded machine can outlast the usual guard, which only catches a hang
    ASSERT_TRUE(TestAsync::spinUntil([&] { return fromListener && fromListener->done; }, std::chrono::minutes(2)));
    EXPECT_FALSE(fromListener->error);
    EXPECT_EQ(namesSeen, QStringList{u"init"_qs});
}

TEST_F(MapEngineTest, AFollowedLinkOpensOutsideAndThePageStays)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    runScript(*engine, QStringLiteral(R"(
        const link = (href) => { const a = document.createElement('a'); a.href = href; document.body.appendChild(a); a.click(); };
        link('file:///etc/passwd');
        setTimeout(() => link('https://example.invalid/carte'), 50);
    )"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened.first(), QUrl(u"https://example.invalid/carte"_qs));
    // a change of location never leaves the map page
    runScript(*engine, QStringLiteral("location.href = 'https://example.invalid/ailleurs';"));
    EXPECT_EQ(received(*engine).first(), u"init"_qs);
    EXPECT_TRUE(engine->isReady());
    EXPECT_FALSE(opened.contains(QUrl(u"file:///etc/passwd"_qs)));
}

struct NavigationCase
{
    const char *name;
    const char *url;
    bool linkActivated;
    MapEngine::Navigation expected;
};

class MapEngineNavigationTest : public ::testing::TestWithParam<NavigationCase>
{
};

TEST_P(MapEngineNavigationTest, LoadsOnlyTheOriginAndOpensOnlyWebAndMailLinks)
{
    const MapEngine::Origin origin{QUrl(u"http://127.0.0.1:4000/engine/map.html"_qs),
                                   [](const QUrl &url) { return url.authority() == u"127.0.0.1:4000"_qs && url.scheme() == u"http"_qs; }};
    EXPECT_EQ(MapEngine::navigationFor(origin, QUrl(QString::fromUtf8(GetParam().url)), GetParam().linkActivated),
              GetParam().expected);
}

using Nav = MapEngine::Navigation;
INSTANTIATE_TEST_SUITE_P(
    Urls, MapEngineNavigationTest,
    ::testing::Values(NavigationCase{"OwnPage", "http://127.0.0.1:4000/engine/map.html", false, Nav::Load},
                      NavigationCase{"OwnLink", "http://127.0.0.1:4000/engine/aide.html", true, Nav::Load},
                      NavigationCase{"HttpsLink", "https://example.invalid/", true, Nav::OpenOutside},
                      NavigationCase{"HttpLink", "http://example.invalid/", true, Nav::OpenOutside},
                      NavigationCase{"MailLink", "mailto:bord@example.invalid", true, Nav::OpenOutside},
                      NavigationCase{"ScriptedHttps", "https://example.invalid/", false, Nav::Ignore},
                      NavigationCase{"FileLink", "file:///etc/passwd", true, Nav::Ignore},
                      NavigationCase{"ScriptLink", "javascript:alert(1)", true, Nav::Ignore},
                      NavigationCase{"DataLink", "data:text/html,x", true, Nav::Ignore},
                      NavigationCase{"OtherAppLink", "smb://serveur/partage", true, Nav::Ignore},
                      NavigationCase{"OtherPortOfLoopback", "http://127.0.0.1:4001/engine/map.html", false, Nav::Ignore}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MapEngineTest, WatcherTellsReadyPagesWhenTheNetworkGoesOffline)
{
    auto engine = makeEngine();
    TestAsync::await(engine->ready());
    NetworkReading offline;
    offline.reachability = QNetworkInformation::Reachability::Disconnected;
    network.apply(offline);
    time.advance(MapEngine::kWatchInterval);
    TestAsync::spin();
    time.advance(MapEngine::kWatchInterval);
    const JSONValue state = pageState(*engine);
    EXPECT_EQ(state["config"]->operator[]("online")->data(), "false");
    EXPECT_EQ(received(*engine).count(u"configure"_qs), 1);
}

} // namespace
