// The bar chart's stacked columns: where the geometry puts each part of a column (the first
// series at the bottom, an automatic domain from the tallest column, a column past a fixed
// domain stopping at its top), and the paint sampled by pixels at those places.

#include "Design/PLBarChartItem.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Qt::StringLiterals;

// Stacked columns without value marks, the same choice the paint test makes through the item's
// properties.
const PLBarChartItem::Layout kStacked{true, false};

TEST(PLBarChartItemTest, StackedColumnsStandOnEachOtherUnderTheTallestColumn)
{
    // One row for each series, one entry for each day. The columns add up to 15, 20 and 30: the -1
    // counts as nothing, otherwise the last would be 29.
    const std::vector<std::vector<double>> values{{10, 0, 30}, {5, 20, -1}};
    // The 0 before the layout asks for an automatic domain.
    const auto g = PLBarChartItem::geometry({600, 110}, QFont(), 3, values, 0, kStacked);
    EXPECT_EQ(g.domain, 30) << "the tallest column";
    // Zero and negative values keep their place in the list, so a bar is found at series * days +
    // day: index 4 is series 1 on day 1.
    ASSERT_EQ(g.bars.size(), 6u);
    const double h = g.plot.height();
    const auto &received = g.bars[0].rect; // series 0, day 0
    const auto &sent = g.bars[3].rect;     // series 1, day 0
    EXPECT_NEAR(received.height(), h * 10 / 30, 1e-9);
    EXPECT_NEAR(received.bottom(), g.plot.bottom(), 1e-9);
    EXPECT_NEAR(sent.bottom(), received.top(), 1e-9) << "sent stands on received";
    EXPECT_NEAR(sent.height(), h * 5 / 30, 1e-9);
    EXPECT_EQ(received.left(), sent.left());
    EXPECT_EQ(g.bars[4].rect.height(), h * 20 / 30) << "nothing received: sent starts at the bottom";
    EXPECT_EQ(g.bars[5].rect.height(), 0) << "a negative count is no bar";
    EXPECT_EQ(g.plot.left(), 4) << "no value marks: the plot takes the width";

    // The column is worth 160 on a domain of 100: the first 80 fits whole and the second is cut to
    // the 20 left, a fifth of the plot.
    const auto capped = PLBarChartItem::geometry({600, 110}, QFont(), 1, {{80}, {80}}, 100, kStacked);
    EXPECT_NEAR(capped.bars[1].rect.top(), capped.plot.top(), 1e-9) << "a column past the domain stops at its top";
    EXPECT_NEAR(capped.bars[1].rect.height(), capped.plot.height() * 0.2, 1e-9);

    // A NaN must count as nothing too; carried into the sum, it would spoil the domain and each
    // height divided by it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto empty = PLBarChartItem::geometry({600, 110}, QFont(), 2, {{0, nan}, {0, 0}}, 0, kStacked);
    EXPECT_EQ(empty.domain, 100) << "nothing to show still draws a domain";
    EXPECT_TRUE(PLBarChartItem::geometry({600, 110}, QFont(), 0, {}, 0, kStacked).bars.empty());
}

TEST(PLBarChartItemTest, ThePaintPutsEachSeriesWhereTheGeometrySays)
{
    PLBarChartItem chart;
    chart.setSize({600, 110});
    const QColor blue(0, 90, 220);
    const QColor orange(240, 140, 0);
    QStringList labels;
    QVariantList received;
    QVariantList sent;
    // The same numbers as the properties get, kept as plain vectors so that geometry() can be
    // asked where the painted bars should be.
    std::vector<std::vector<double>> values(2);
    for (int d = 0; d < 14; ++d) {
        labels.append(u"12-%1"_s.arg(d + 10));
        received.append(1000.0 * (d + 1));
        sent.append(500.0 * (14 - d));
        values[0].push_back(1000.0 * (d + 1));
        values[1].push_back(500.0 * (14 - d));
    }
    chart.setProperty("labels", labels);
    chart.setProperty("stacked", true);
    chart.setProperty("valueMarks", false);
    chart.setProperty("yMax", 0);
    chart.setProperty("series", QVariantList{QVariantMap{{u"color"_s, blue}, {u"values"_s, received}},
                                             QVariantMap{{u"color"_s, orange}, {u"values"_s, sent}}});
    QImage image(600, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chart.paint(&painter);
    painter.end();

    // Size, font, values and layout must match the painted chart, or the sampled points would
    // belong to another drawing.
    const auto g = PLBarChartItem::geometry({600, 110}, chart.property("font").value<QFont>(), 14, values, 0, kStacked);
    ASSERT_EQ(g.bars.size(), 28u);
    for (const PLBarChartItem::Bar &bar : g.bars) {
        const QColor expected = bar.series == 0 ? blue : orange;
        // The centre keeps clear of blended edges, which matters for thin bars: the smallest is
        // 500 on a domain of 14500, less than 4 px high.
        EXPECT_EQ(image.pixelColor(bar.rect.center().toPoint()), expected) << bar.series << "/" << bar.label;
    }
    // Index 14 is series 1 on day 0. That column reaches 8000 of 14500, which leaves bare plot
    // above it to sample.
    const QRectF top = g.bars[14].rect; // sent of the first day, on top of its column
    EXPECT_EQ(image.pixelColor(QPointF(top.center().x(), top.top() - 3).toPoint()).alpha(), 0) << "nothing above";
}

} // namespace
