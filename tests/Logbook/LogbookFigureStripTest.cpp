// The card's figure strip: where its texts go at widths that divide into whole tiles and widths
// that do not, and what it paints in each theme.

#include "Logbook/LogbookFigureStrip.h"

#include "Design/Theme.h"

#include "Support/ThemedScene.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void makeCardStrip(LogbookFigureStrip &strip, double width)
{
    strip.setLabels({u"Distance"_s, u"SOG moy."_s, u"SOG max"_s});
    strip.setValues({u"20,3"_s, u"5,5"_s, u"1 234,5"_s});
    strip.setUnits({u"NM"_s, u"kn"_s, u"kn"_s});
    strip.setSize({width, strip.implicitHeight()});
}

bool whole(double value)
{
    return value == std::round(value);
}

class LogbookFigureStripTest : public ::testing::TestWithParam<double>
{
};

TEST_P(LogbookFigureStripTest, EachFigureIsCentredOnWholePixelsInItsThirdWithItsUnitOnItsBaseline)
{
    LogbookFigureStrip strip;
    makeCardStrip(strip, GetParam());
    ASSERT_GT(strip.implicitHeight(), 0);
    double tileLeft = 0;
    for (int i = 0; i < 3; ++i) {
        const LogbookFigureStrip::TilePlaces at = strip.places(i);
        // the tiles end on whole pixels, the last at the strip's edge
        const double tileRight = i == 2 ? strip.width() : std::round((i + 1) * strip.width() / 3);
        SCOPED_TRACE(i);
        EXPECT_TRUE(whole(at.label.x()) && whole(at.value.x()));
        EXPECT_EQ(at.label.y(), LogbookFigureStrip::kInset);
        EXPECT_GE(at.value.y(), at.label.bottom() + LogbookFigureStrip::kGap);
        // centred within a pixel of rounding: the label alone, the value with its unit
        const double labelSlack = (at.label.x() - tileLeft) - (tileRight - (at.label.x() + std::ceil(at.label.width())));
        EXPECT_LE(std::abs(labelSlack), 1.0);
        const double figureRight = at.unit.right();
        const double figureSlack = (at.value.x() - tileLeft) - (tileRight - figureRight);
        EXPECT_LE(std::abs(figureSlack), 1.5);
        EXPECT_DOUBLE_EQ(at.unit.x(), at.value.right() + LogbookFigureStrip::kGap);
        // on one baseline: the unit's box ends as far below it as its face descends
        EXPECT_LT(at.unit.y(), at.value.bottom());
        EXPECT_LE(std::max(at.value.bottom(), at.unit.bottom()), strip.implicitHeight() - LogbookFigureStrip::kInset + 1);
        tileLeft = tileRight;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, LogbookFigureStripTest, ::testing::Values(252.0, 253.0, 268.5),
                         [](const auto &info) { return "w" + std::to_string(int(info.param * 10)); });

class LogbookFigureStripPaintTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override { ThemeStore::shared().setPreference(GetParam().preference); }
    void TearDown() override { ThemeStore::shared().setPreference(ThemeStore::Preference::Light); }
};

TEST_P(LogbookFigureStripPaintTest, LaysItsTilesOnThePanelsSecondColourWithTheValuesInInk)
{
    LogbookFigureStrip strip;
    makeCardStrip(strip, 252);
    QImage image(strip.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    strip.paint(&painter);
    painter.end();
    const PLPalette &palette = Theme::shared().palette();
    // above the texts, between two tiles, well inside the rounded corners
    EXPECT_EQ(image.pixelColor(int(strip.width() / 3), 3), palette.panelAlt);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a rounded corner";
    // the value drawn in ink: some pixel of its box nearer the ink than the strip's colour
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QRect value = strip.places(0).value.toAlignedRect();
    bool inked = false;
    for (int y = value.top(); y <= value.bottom() && !inked; ++y)
        for (int x = value.left(); x <= value.right() && !inked; ++x)
            inked = distance(image.pixelColor(x, y), palette.ink) < distance(image.pixelColor(x, y), palette.panelAlt);
    EXPECT_TRUE(inked);
}

INSTANTIATE_TEST_SUITE_P(Themes, LogbookFigureStripPaintTest, TestQuick::kThemes, TestQuick::themeName);

} // namespace
