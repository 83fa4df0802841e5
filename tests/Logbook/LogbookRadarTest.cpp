// The wind radar: its polygon, rings and spokes painted in the three themes, its words for
// assistive technologies and the card's rows, and the card faded under its notice without wind.

#include "Logbook/LogbookRadar.h"

#include "Design/Color.h"
#include "Design/Theme.h"

#include "Support/ThemedScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Calls paint() directly, with no window. The image starts transparent, so a pixel's alpha tells
// whether the radar drew there. The size is set first because the drawing is laid out from it, and
// the painter is ended before the image is handed back.
QImage paintRadar(LogbookRadar &radar, QSize size)
{
    radar.setSize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    radar.paint(&painter);
    painter.end();
    return image;
}

/** The six sectors with the given performances, each with one sample at 5 kn. */
std::vector<LogbookAnalysis::Sector> radarSectors(std::array<int, 6> performances)
{
    // An analysis of no samples still returns the sectors with their names and order, so only the
    // figures are filled in. Index 0 is Près, and the rest follow in the order read out by the
    // accessible text, down to Vent arrière at 5. The loop relies on there being no more than six.
    std::vector<LogbookAnalysis::Sector> sectors = LogbookAnalysis::radar({});
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        sectors[i].performance = performances[i];
        sectors[i].samples = 1;
        sectors[i].speed = 5;
    }
    return sectors;
}

class LogbookRadarPaintTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    // The theme store is shared by the whole process, so the preference is set back to Light for
    // the tests that follow.
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }

    LogbookRadar radar;
};

} // namespace

TEST_P(LogbookRadarPaintTest, ThePolygonReachesEachSectorsShare)
{
    // 300 × 300: centre (150, 150), radius 105; "Près" straight up, the others clockwise.
    radar.setSectors(radarSectors({100, 100, 100, 0, 0, 100}));
    // Pixel (160, 95) is 10 right of and 55 above the centre, about 56 out, just past the half
    // ring at 52.5. Près and both its neighbours are at 100 %, so the polygon covers it.
    const QImage image = paintRadar(radar, {300, 300});
    // Between the half and three-quarter rings towards Près, clear of the spokes: the fill.
    const QColor fill = image.pixelColor(160, 95);
    // 22 % of 255 is 56. Colours are stored multiplied by that alpha, and dividing it out again
    // moves a channel by up to about 2, hence the tolerance of 3 below. The same orange is
    // expected in each theme.
    EXPECT_NEAR(fill.alpha(), 56, 2) << "the orange at 22 %";
    EXPECT_NEAR(fill.red(), 0xf5, 3);
    EXPECT_NEAR(fill.green(), 0x9e, 3);
    // Towards Largue (0 %, straight down), the same distance out: nothing.
    EXPECT_EQ(qAlpha(image.pixel(155, 210)), 0);
    // The outer ring meets the top spoke.
    EXPECT_GT(qAlpha(image.pixel(150, 45)), 0);
}

TEST_P(LogbookRadarPaintTest, WithoutWindThePolygonCollapsesOnTheCentre)
{
    radar.setSectors(LogbookAnalysis::radar({}));
    EXPECT_FALSE(radar.hasWindData());
    const QImage image = paintRadar(radar, {300, 300});
    // About 41 from the centre and between two spokes, so only a polygon with some extent could
    // colour this pixel.
    EXPECT_EQ(qAlpha(image.pixel(190, 140)), 0) << "no fill between the rings";
    EXPECT_GT(qAlpha(image.pixel(150, 45)), 0) << "the rings still show";
}

TEST_P(LogbookRadarPaintTest, OddSizesPaintWithoutFault)
{
    // The last share is far above 100 %, and the 10000 × 10 item is far wider than high; the paint
    // only has to complete.
    radar.setSectors(radarSectors({100, 80, 60, 40, 20, 1'000'000}));
    (void)paintRadar(radar, {10000, 10});
    radar.setSize({0, 0});
    // A 0 × 0 QImage is null and cannot be painted on, so paintRadar does not serve for an empty
    // item. One pixel is enough to show that nothing is drawn.
    QImage one(1, 1, QImage::Format_ARGB32_Premultiplied);
    one.fill(Qt::transparent);
    QPainter painter(&one);
    radar.paint(&painter);
    painter.end();
    EXPECT_EQ(qAlpha(one.pixel(0, 0)), 0);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookRadarPaintTest, TestQuick::kThemes, TestQuick::themeName);

TEST(LogbookRadarWordsTest, NamesEverySectorWithItsPercentage)
{
    const auto sectors = radarSectors({64, 80, 0, 100, 12, 3});
    // The percent sign follows a no-break space, which keeps it on the same line as its number.
    EXPECT_EQ(LogbookRadar::accessibleValueOf(sectors),
              u"Près 64\u00A0%, Petit largue 80\u00A0%, Travers 0\u00A0%, Largue 100\u00A0%, Grand largue 12\u00A0%, Vent arrière 3\u00A0%"_s);
}

TEST(LogbookRadarWordsTest, RowsWriteTheSpeedWithOneDecimalOrADash)
{
    LogbookAnalysis::Sector sector = LogbookAnalysis::radar({})[0];
    sector.performance = 82;
    sector.speed = 6.4;
    EXPECT_EQ(LogbookRadar::rowValue(sector), u"82\u00A0% · 6,4 kn"_s);
    sector.speed = 6.0;
    EXPECT_EQ(LogbookRadar::rowValue(sector), u"82\u00A0% · 6,0 kn"_s);
    sector.performance = 0;
    sector.speed = std::nullopt;
    EXPECT_EQ(LogbookRadar::rowValue(sector), u"0\u00A0% · — kn"_s);
    // An infinite speed is written like a missing one, while the percentage stays.
    sector.speed = std::numeric_limits<double>::infinity();
    EXPECT_EQ(LogbookRadar::rowValue(sector), u"0\u00A0% · — kn"_s);
}

namespace {

class LogbookRadarCardTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { m_scene.setUp(GetParam().preference); }
    void TearDown() override { m_scene.tearDown(); }

    TestQuick::ThemedScene m_scene;
};

// The card is given no sectors, so it opens in its state without wind.
const char kRadarCardScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Logbook
Rectangle {
    color: Theme.palette.canvas
    LogbookRadarCard {
        objectName: "card"
        x: 10; y: 10; width: 380
    }
}
)";

} // namespace

TEST_P(LogbookRadarCardTest, WithoutWindDataTheRadarFadesUnderItsNotice)
{
    // Fatal checks here and on the radar item, because the lines that follow dereference the item.
    ASSERT_NE(m_scene.open(kRadarCardScene, QSize(400, 640)), nullptr);
    QQuickItem *radar = m_scene.item(u"radar"_s);
    ASSERT_NE(radar, nullptr);
    EXPECT_DOUBLE_EQ(radar->opacity(), 0.2);
    EXPECT_NE(m_scene.item(u"radarNotice"_s), nullptr);
    EXPECT_EQ(m_scene.item(u"radarRows"_s), nullptr) << "no rows without wind";
    // The outer ring at the top: a fifth of the line colour over the card.
    const QImage image = m_scene.grab();
    // The grab is in device pixels while mapToScene gives logical ones, so positions are
    // multiplied by the ratio; at 2, the logical point (200, 100) is pixel (400, 200).
    const qreal scale = image.devicePixelRatio();
    const QPointF top = radar->mapToScene(QPointF(radar->width() / 2, radar->height() / 2 - 105));
    const QColor ring = image.pixelColor(int(top.x() * scale), int(top.y() * scale));
    const QColor panel = Theme::shared().palette().panel;
    const QColor line = Theme::shared().palette().line;
    const int fullDifference = std::abs(line.red() - panel.red()) + std::abs(line.green() - panel.green())
                               + std::abs(line.blue() - panel.blue());
    const int fadedDifference = std::abs(ring.red() - panel.red()) + std::abs(ring.green() - panel.green())
                                + std::abs(ring.blue() - panel.blue());
    // At an opacity of 0.2 the ring moves a fifth of the way from the panel colour to the line
    // colour. If those differ by 100 over the three channels, up to 23 is accepted: 20, plus one
    // for rounding in each channel.
    EXPECT_LE(fadedDifference, fullDifference / 5 + 3);
    m_scene.screenshot(u"logbook"_s, u"radar-card-no-wind"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookRadarCardTest, TestQuick::kThemes, TestQuick::themeName);
