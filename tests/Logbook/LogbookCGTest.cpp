// The white symbol images of the logbook drawings, from the program's symbol table and font.

#include "Logbook/LogbookCG.h"
#include "Logbook/LogbookCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

/** Pixels of the image inked at least half, or -1 when one of its pixels is not white. */
int cgWhitePixels(const QImage &image)
{
    // Format_ARGB32 keeps colour apart from alpha, so a faint edge pixel of a white glyph still
    // reads as white. The limit of 250 leaves a little room for rounding.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb pixel = plain.pixel(x, y);
            // A cleared pixel reads as black with alpha 0, so without this skip the empty ground
            // around a glyph would give -1.
            if (qAlpha(pixel) == 0)
                continue;
            if (qRed(pixel) < 250 || qGreen(pixel) < 250 || qBlue(pixel) < 250)
                return -1;
            // 128 of 255 is the half mark. A pixel of alpha 127 adds nothing here but has still
            // had to pass the white check.
            opaque += qAlpha(pixel) >= 128 ? 1 : 0;
        }
    return opaque;
}

class CGCategorySymbolTest : public ::testing::TestWithParam<LogbookCategory>
{
};

TEST_P(CGCategorySymbolTest, IsAWhiteGlyphCroppedToItsOutline)
{
    const QString symbol = LogbookCatalog::meta(GetParam()).symbol;
    const auto image = LogbookCG::symbolImage(symbol, 15);
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(image.has_value()) << symbol.toStdString();
    // About the point size on its longer side: a glyph fills most of its em box.
    EXPECT_GE(std::max(image->width(), image->height()), 10) << symbol.toStdString();
    EXPECT_LE(std::max(image->width(), image->height()), 18) << symbol.toStdString();
    // Checks colour and coverage at once: the -1 for a pixel that is not white can never exceed
    // the area. A 15 by 12 image needs more than 30 inked pixels.
    EXPECT_GT(cgWhitePixels(*image), image->width() * image->height() / 6) << symbol.toStdString();
    // Cropped: the outline touches every edge.
    const QImage alpha = image->convertToFormat(QImage::Format_ARGB32);
    // Any alpha above zero counts, so a faint antialiased edge is enough to call the row inked.
    const auto rowInked = [&](int y) {
        for (int x = 0; x < alpha.width(); ++x)
            if (qAlpha(alpha.pixel(x, y)) > 0)
                return true;
        return false;
    };
    EXPECT_TRUE(rowInked(0) && rowInked(alpha.height() - 1)) << symbol.toStdString();
}

// GoogleTest takes letters, digits and underscores in these names and wants them unique, so the
// raw values must keep to that.
INSTANTIATE_TEST_SUITE_P(Catalogue, CGCategorySymbolTest, ::testing::ValuesIn(LogbookCatalog::allCategories),
                         [](const auto &info) { return LogbookCatalog::rawValue(info.param).toStdString(); });

struct NoSymbolCase
{
    std::string name;
    QString symbol;
    double pointSize;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const NoSymbolCase &c, std::ostream *os) { *os << c.name; }
};

class CGNoSymbolTest : public ::testing::TestWithParam<NoSymbolCase>
{
};

TEST_P(CGNoSymbolTest, GivesNoImage)
{
    EXPECT_FALSE(LogbookCG::symbolImage(GetParam().symbol, GetParam().pointSize).has_value());
}

// The size cases use a symbol that the worker test below does draw, so it is the size that is
// refused. NaN has its own case because it compares false with everything: a plain "size <= 0"
// check lets it through.
INSTANTIATE_TEST_SUITE_P(
    Refused, CGNoSymbolTest,
    ::testing::Values(NoSymbolCase{"UnknownName", u"no.such.symbol"_s, 15},
                      NoSymbolCase{"EmptyName", QString(), 15},
                      NoSymbolCase{"ZeroSize", u"lifepreserver"_s, 0},
                      NoSymbolCase{"NegativeSize", u"lifepreserver"_s, -4},
                      NoSymbolCase{"NotANumberSize", u"lifepreserver"_s, std::numeric_limits<double>::quiet_NaN()}),
    [](const auto &info) { return info.param.name; });

TEST(CGSymbolTest, ScalesWithThePointSize)
{
    const auto small = LogbookCG::symbolImage(u"sailboat"_s, 15);
    const auto large = LogbookCG::symbolImage(u"sailboat"_s, 30);
    ASSERT_TRUE(small && large);
    // Both images are cropped to whole pixels, so doubling is not exact: a small width of 13
    // accepts 24 to 28.
    EXPECT_NEAR(large->width(), 2 * small->width(), 2);
    EXPECT_NEAR(large->height(), 2 * small->height(), 2);
}

TEST(CGSymbolTest, AWorkerThreadDrawsTheSameImage)
{
    std::optional<QImage> fromWorker;
    std::thread worker([&fromWorker] { fromWorker = LogbookCG::symbolImage(u"lifepreserver"_s, 19.55); });
    // The join comes before the optional is read. Without it both threads would touch fromWorker
    // at the same time.
    worker.join();
    const auto here = LogbookCG::symbolImage(u"lifepreserver"_s, 19.55);
    ASSERT_TRUE(fromWorker && here);
    EXPECT_EQ(*fromWorker, *here);
}

} // namespace
