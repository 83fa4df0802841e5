// The man-overboard and moment overlays as the real map page holds them (offscreen web engine):
// the active alert with its search pattern, the past point and the moments, compared with
// GeoJSON fixtures, and what the page still holds once the views let go of the chart.
#include "MobJournalFixture.h"

#include "Anchor/CommunicationLayer.h"
#include "Anchor/MobButtonModel.h"
#include "Anchor/MobOverlay.h"
#include "Carnet/TrackPostStore.h"
#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"

#include <QtCore/QFile>

namespace {

using namespace Qt::StringLiterals;

JSONValue mobPageOverlays(MapEngine &engine)
{
    const JSONValue state = TestAsync::await(engine.call(u"pageState"_s, JSONValue(JSONValue::Object{})));
    return *state["overlays"];
}

/** The fixture's GeoJSON, "{time}" standing for the fall's time of day and "{id}" for its entry. */
JSONValue mobFixture(const QString &name, const QString &timeOfDay, const QString &id)
{
    QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/Anchor/fixtures/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    const QByteArray text = file.readAll().replace("{time}", timeOfDay.toUtf8()).replace("{id}", id.toUtf8());
    const std::optional<JSONValue> value = JSONValue::from(text);
    EXPECT_TRUE(value.has_value()) << qPrintable(file.fileName());
    return value.value_or(JSONValue());
}

using MobOverlayPageTest = MobJournalFixture;

TEST_F(MobOverlayPageTest, ThePageHoldsTheAlertThePastPointAndTheMoments)
{
    boat.lat = 47.5;
    boat.lon = -3.2;
    boat.twd = 270;
    boat.tws = 10;
    boat.date = time.clock().now();
    boat.instrumentsOrigin = TelemetryOrigin::NMEA;
    NetworkMonitor network;
    MapEngine::Options options;
    options.network = &network;
    auto engine = std::make_unique<MapEngine>(u"mob"_s, MapEngine::Surface::Page, options);
    TestAsync::await(engine->ready());

    auto journal = makeJournal();
    TrackPostStore posts(*client);
    CommunicationLayer layer({time.clock(), *journal, posts, [this] { return selected; }, {}, {}});
    auto button = std::make_unique<MobButtonModel>(MobButtonModel::Services{
        *journal, time.clock(), [] { return std::optional(AnchorPoint{47.51, -3.2}); }, {}});
    // The alert starts the journal: the first poll sees it and sets the estimate at the moment of
    // the fall; time moves on only once it has, or a slow poll would estimate a second later.
    journal->trigger();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && journal->estimate().has_value(); }));
    button->setEngine(engine.get());
    layer.attach(engine.get());
    step(*journal, 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return journal->estimate().has_value() && !posts.posts().empty(); }));
    journal->setShowSar(true);
    const MobJournalEntry alert = *journal->activeMob();
    const QString at = MobOverlay::timeOfDay(alert.occurredAt);

    JSONValue overlays = mobPageOverlays(*engine);
    ASSERT_TRUE(overlays["mob-active"]);
    EXPECT_EQ(*(*overlays["mob-active"])["z"], JSONValue(80));
    EXPECT_EQ(*(*overlays["mob-active"])["data"], mobFixture(u"mob-active.json"_s, at, alert.id));
    EXPECT_FALSE(overlays["mob-points"]) << "the active alert is not a past point";
    ASSERT_TRUE(overlays["track-posts"]);
    EXPECT_EQ(*(*overlays["track-posts"])["z"], JSONValue(50));
    const JSONValue &moments = *(*(*overlays["track-posts"])["data"])["features"];
    ASSERT_EQ(moments.asArray()->size(), posts.posts().size());
    for (size_t i = 0; i < posts.posts().size(); ++i) {
        const TrackPost &post = posts.posts()[i];
        const JSONValue &feature = (*moments.asArray())[i];
        EXPECT_EQ(*feature["geometry"], JSONValue::object({{"type", "Point"}, {"coordinates", JSONValue::array({post.lng, post.lat})}}));
        EXPECT_EQ(*feature["properties"], JSONValue::object({{"id", u"post-"_s + post.id},
                                                             {"icon", "post"},
                                                             {"size", 26},
                                                             {"label", post.title},
                                                             {"labelSize", 11}}));
    }

    // recovered: the alert leaves "mob-active" and comes back as a past point
    journal->close(false);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy() && !journal->activeMob(); }));
    step(*journal, 1);
    overlays = mobPageOverlays(*engine);
    EXPECT_FALSE(overlays["mob-active"]);
    ASSERT_TRUE(overlays["mob-points"]);
    EXPECT_EQ(*(*overlays["mob-points"])["z"], JSONValue(75));
    EXPECT_EQ(*(*overlays["mob-points"])["data"], mobFixture(u"mob-points.json"_s, at, alert.id));

    // the views let go of the chart: nothing of theirs stays on it
    journal->trigger();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy(); }));
    step(*journal, 1);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return bool(mobPageOverlays(*engine)["mob-active"]); }));
    button.reset();
    layer.detach(engine.get());
    overlays = mobPageOverlays(*engine);
    EXPECT_FALSE(overlays["mob-active"]);
    EXPECT_FALSE(overlays["mob-points"]);
    EXPECT_FALSE(overlays["track-posts"]);
    journal->close(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !journal->busy(); }));
}

} // namespace
