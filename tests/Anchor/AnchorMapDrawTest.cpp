// The armed watch drawn by the real map page with WebGL in a shown window, in each theme: the
// anchor's symbol at its own size, its circle and the boat's link around it, the sea beyond
// untouched. Skipped offscreen, where Chromium cannot draw; ctest runs it under a virtual X
// server, where a page that cannot draw fails it. Each picture is written as a screenshot. A man
// overboard at anchor keeps its labels clear of the anchor's symbol.
#include "Anchor/AnchorWatch.h"
#include "Anchor/AnchorWatchRules.h"
#include "Anchor/MobButtonModel.h"
#include "Anchor/MobOverlay.h"
#include "Core/NetworkMonitor.h"
#include "Design/ThemeStore.h"
#include "Engine/MapEngine.h"
#include "Engine/ShownMap.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// At sea, far from any land: the map around the watch is one colour.
const AnchorPoint kDrawnAnchor{47.0, -25.0};
const QString kDrawnVessel = u"vessel-drawn"_s;

/** How many pixels of the rectangle `area` differ from `base` by more than a shade. */
int anchorChangedPixels(const QImage &base, const QImage &shot, const QRect &area)
{
    int changed = 0;
    const QRect inside = area.intersected(shot.rect()).intersected(base.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb a = base.pixel(x, y), b = shot.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24)
                ++changed;
        }
    }
    return changed;
}

class AnchorMapDrawTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == u"offscreen")
            GTEST_SKIP() << "offscreen: the page cannot draw";
        ThemeStore::shared().setPreference(GetParam().preference);
    }
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    /** A watch armed ten minutes ago with a circle of 30 m, the boat 14 m east of its anchor. */
    std::unique_ptr<AnchorWatch> armedWatch()
    {
        const double now = double(Clock::shared().epochMs());
        AnchorView view;
        view.serverTime = now;
        view.vesselName = u"Brise de mer"_s;
        AnchorWatchInfo watch;
        watch.id = u"w-drawn"_s;
        watch.code = u"K7P2QX"_s;
        watch.anchor = kDrawnAnchor;
        watch.settings.radiusM = 30;
        watch.startedAt = now - 600'000;
        const AnchorPoint at = AnchorWatchRules::destinationPoint(kDrawnAnchor, 90, 14);
        watch.evaluation.lastFixTs = now - 5'000;
        watch.evaluation.lastDistanceM = 14;
        watch.evaluation.maxDistanceM = 14;
        view.watch = watch;
        AnchorWatch::saveCache(folder.path(), view, kDrawnVessel);
        boat.lat = at.lat;
        boat.lon = at.lng;
        AnchorWatch::Services services;
        services.clock = &Clock::shared();
        services.selectedVesselId = [] { return std::optional<QString>(kDrawnVessel); };
        services.boat = [this] { return boat; };
        services.cacheFolder = folder.path();
        auto made = std::make_unique<AnchorWatch>(std::move(services));
        made->start();
        return made;
    }

    /** The page in `theme` and at rest: every frame it drew came before MapLibre's last "idle". */
    static bool pageAtRest(MapEngine &engine, const QString &theme)
    {
        const JSONValue state = TestAsync::await(engine.call(u"pageState"_qs, JSONValue(nullptr)));
        const JSONValue *style = state["style"];
        const JSONValue *named = style ? (*style)["theme"] : nullptr;
        const JSONValue *frames = state["frames"];
        const auto count = [&](const char *key) {
            return frames && (*frames)[key] ? (*frames)[key]->asDouble().value_or(-1) : -1.0;
        };
        return named && named->asString() == theme && count("drawn") > 0 && count("drawn") == count("atRest");
    }
    /** Where the page draws `at` in its window. */
    static QPoint onScreen(MapEngine &engine, const AnchorPoint &at)
    {
        const JSONValue projected = TestAsync::await(
            engine.call(u"project"_qs, JSONValue::object({{"points", JSONValue::array({JSONValue::array({at.lat, at.lng})})}})));
        const JSONValue &point = (*projected.asArray())[0];
        return {int(*(*point.asArray())[0].asDouble()), int(*(*point.asArray())[1].asDouble())};
    }

    NetworkMonitor network;
    QTemporaryDir folder;
    BoatState boat;
};

TEST_P(AnchorMapDrawTest, TheAnchorIsDrawnAtItsOwnSizeInsideItsCircle)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    const QString theme = QString::fromStdString(GetParam().name);
    engine.setTheme(theme);
    // the circle of 30 m some 37 px round the anchor
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", kDrawnAnchor.lat}, {"lon", kDrawnAnchor.lng}, {"zoom", 16}})));
    const auto atRest = [&] { return pageAtRest(engine, theme); };
    const QPoint anchor = onScreen(engine, kDrawnAnchor);

    // the page at rest in the theme before the watch comes
    QImage base;
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            const QImage previous = base;
            base = map.grab();
            return atRest() && !base.isNull() && !previous.isNull() && anchorChangedPixels(previous, base, base.rect()) == 0;
        },
        std::chrono::seconds(60)))
        << "the sea at rest";

    auto watch = armedWatch();
    ASSERT_TRUE(watch->watch());
    watch->attach(&engine);
    // the symbol's 32 px square, and what lies well beyond the circle, its label and the link
    const QRect symbol(anchor.x() - 12, anchor.y() - 12, 25, 25);
    const QRect drawnAround(anchor.x() - 75, anchor.y() - 50, 151, 100);
    // The window's picture lags the page's frames, by more than two grabs on a busy machine: a
    // grab can be blank, or still show a frame from before the theme or the watch, so neither the
    // sea grabbed above nor one grab alone says what the page drew. The watch lies in open water,
    // one colour at this zoom: the shot is measured against that colour, read in its corner, far
    // from the circle, and counts once two grabs in a row agree and show the symbol.
    const auto seaOf = [](const QImage &image) {
        QImage sea(image.size(), image.format());
        sea.fill(QColor::fromRgba(image.pixel(0, 0)));
        return sea;
    };
    QImage shot;
    QImage sea;
    const bool drawn = TestAsync::spinUntil(
        [&] {
            const QImage previous = shot;
            shot = map.grab();
            if (shot.isNull() || previous.isNull() || !atRest() || anchorChangedPixels(previous, shot, shot.rect()) != 0)
                return false;
            sea = seaOf(shot);
            return anchorChangedPixels(sea, shot, symbol) > 200;
        },
        std::chrono::seconds(60));
    const QString dir = QStringLiteral(PLK_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    const QString file = dir + u"/anchor-map-"_s + QString::fromStdString(GetParam().name) + u".png"_s;
    if (!shot.isNull()) {
        EXPECT_TRUE(shot.save(file)) << qPrintable(file);
    }
    std::printf("screenshot: %s\n", qPrintable(file));
    ASSERT_TRUE(drawn) << "the anchor's symbol drawn where it lies; window in " << file.toStdString();
    const int beyond = anchorChangedPixels(sea, shot, shot.rect()) - anchorChangedPixels(sea, shot, drawnAround);
    EXPECT_EQ(beyond, 0) << "nothing of the watch drawn far from its circle; window in " << file.toStdString();
}

// A man overboard at anchor: the fall and the estimate lie at the boat, 14 m east of the anchor.
// Their labels go east, away from the anchor's symbol: nothing new is drawn west of the anchor
// beyond the search circle, and the labels are drawn east of the boat.
TEST_P(AnchorMapDrawTest, AtAnchorTheManOverboardsLabelsKeepClearOfTheAnchor)
{
    ShownMap map(network);
    if (!map.drawsOrSkips())
        return;
    MapEngine &engine = map.engine();
    const QString theme = QString::fromStdString(GetParam().name);
    engine.setTheme(theme);
    TestAsync::await(engine.call(u"camera"_qs, JSONValue::object({{"lat", kDrawnAnchor.lat}, {"lon", kDrawnAnchor.lng}, {"zoom", 16}})));
    const auto atRest = [&] { return pageAtRest(engine, theme); };
    const QPoint anchor = onScreen(engine, kDrawnAnchor);
    /** Two grabs in a row that agree, the page at rest, and `shows` true of them. */
    const auto settled = [&](const std::function<bool(const QImage &)> &shows) {
        QImage shot;
        const bool done = TestAsync::spinUntil(
            [&] {
                const QImage previous = shot;
                shot = map.grab();
                return !shot.isNull() && !previous.isNull() && atRest()
                       && anchorChangedPixels(previous, shot, shot.rect()) == 0 && shows(shot);
            },
            std::chrono::seconds(60));
        return done ? shot : QImage();
    };

    auto watch = armedWatch();
    ASSERT_TRUE(watch->watch());
    watch->attach(&engine);
    const QRect symbol(anchor.x() - 12, anchor.y() - 12, 25, 25);
    const QImage atAnchor = settled([&](const QImage &shot) {
        QImage sea(shot.size(), shot.format());
        sea.fill(QColor::fromRgba(shot.pixel(0, 0)));
        return anchorChangedPixels(sea, shot, symbol) > 200;
    });
    ASSERT_FALSE(atAnchor.isNull()) << "the watch drawn";

    MobJournalEntry fall;
    fall.id = u"m-drawn"_s;
    fall.occurredAt = double(Clock::shared().epochMs());
    MobEstimate estimate;
    estimate.origin = AnchorPoint{*boat.lat, *boat.lon};
    estimate.position = estimate.origin;
    estimate.track = {estimate.origin};
    estimate.radiusM = 40;
    engine.setOverlay(MobButtonModel::kOverlayId, MobOverlay::kActiveZ,
                      MobOverlay::activeFeatures(fall, estimate, estimate.origin, false, kDrawnAnchor));
    // beyond the search circle (some 25 px round the boat, 9 px east of the anchor)
    const QRect west(0, anchor.y() - 40, std::max(0, anchor.x() - 40), 80);
    const QRect east(anchor.x() + 40, anchor.y() - 40, std::max(0, atAnchor.width() - anchor.x() - 40), 80);
    const QImage shot = settled([&](const QImage &image) { return anchorChangedPixels(atAnchor, image, east) > 200; });
    const QString file = QStringLiteral(PLK_BINARY_DIR "/screenshots/anchor-mob-") + theme + u".png"_s;
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QImage saved = shot.isNull() ? map.grab() : shot;
    EXPECT_TRUE(saved.save(file)) << qPrintable(file);
    std::printf("screenshot: %s\n", qPrintable(file));
    ASSERT_FALSE(shot.isNull()) << "the labels drawn east of the boat; window in " << file.toStdString();
    EXPECT_EQ(anchorChangedPixels(atAnchor, shot, west), 0) << "nothing drawn across or beyond the anchor; window in "
                                                              << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, AnchorMapDrawTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
