// The type scale: interface weights capped at semibold, the three display faces, named styles.

#include "Design/PLFont.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

// One requested weight and the two results expected of it. The interface cap and the display face
// follow different rules, so each has its own column: Heavy is held to DemiBold by the cap but
// becomes Bold in the display face.
struct WeightCase
{
    std::string name;
    QFont::Weight weight;
    QFont::Weight capped;
    QFont::Weight displayFace;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case by name
    // instead of dumping its bytes.
    friend void PrintTo(const WeightCase &c, std::ostream *os) { *os << c.name; }
};

class PLFontWeightTest : public ::testing::TestWithParam<WeightCase>
{
protected:
    // Runs once before the first weight case. The plain tests below load the fonts themselves so
    // that each can run alone under a filter, which means loadFonts must bear repeated calls in
    // one process.
    static void SetUpTestSuite() { PLFont::loadFonts(); }
};

TEST_P(PLFontWeightTest, CapsInterfaceFontsButNotTheDisplayFace)
{
    const WeightCase &c = GetParam();
    EXPECT_EQ(PLFont::capped(c.weight), c.capped);
    // Compares whole fonts, not only weights: asking for Bold must give the same font as asking
    // for DemiBold.
    EXPECT_EQ(PLFont::ui(15, c.weight), PLFont::ui(15, c.capped));
    EXPECT_EQ(PLFont::ui(15, c.weight).weight(), c.capped);
    EXPECT_EQ(PLFont::mono(12, c.weight).weight(), c.capped);
    // The table expects three weights here: up to Regular gives Normal, Medium stays, and DemiBold
    // already moves up to Bold.
    EXPECT_EQ(PLFont::display(17, c.weight).weight(), c.displayFace);
}

// Unnamed covers a value between Normal (400) and Medium (500). The cap leaves 450 alone, being
// below DemiBold (600), while the display face is expected to answer Bold rather than a neighbour.
INSTANTIATE_TEST_SUITE_P(
    Weights, PLFontWeightTest,
    ::testing::Values(WeightCase{"Thin", QFont::Thin, QFont::Thin, QFont::Normal},
                      WeightCase{"ExtraLight", QFont::ExtraLight, QFont::ExtraLight, QFont::Normal},
                      WeightCase{"Light", QFont::Light, QFont::Light, QFont::Normal},
                      WeightCase{"Regular", QFont::Normal, QFont::Normal, QFont::Normal},
                      WeightCase{"Medium", QFont::Medium, QFont::Medium, QFont::Medium},
                      WeightCase{"Semibold", QFont::DemiBold, QFont::DemiBold, QFont::Bold},
                      WeightCase{"Bold", QFont::Bold, QFont::DemiBold, QFont::Bold},
                      WeightCase{"Heavy", QFont::ExtraBold, QFont::DemiBold, QFont::Bold},
                      WeightCase{"Black", QFont::Black, QFont::DemiBold, QFont::Bold},
                      WeightCase{"Unnamed", QFont::Weight(450), QFont::Weight(450), QFont::Bold}),
    [](const auto &info) { return info.param.name; });

// The faces are the program's own whatever fontconfig answers for "sans-serif" or
// "monospace" on the machine: a font another package brings must not widen the figures.
TEST(PLFontTest, InterfaceAndFiguresUseTheirOwnFacesAndTheDefaultFontToo)
{
    PLFont::loadFonts();
    const QFont ui = PLFont::ui(15, QFont::Normal);
    const QFont mono = PLFont::mono(12, QFont::Black);
    // QFontInfo reports the font actually matched, whereas QFont::family() only repeats the
    // request, so a face that failed to load shows up here.
    EXPECT_EQ(QFontInfo(ui).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(mono).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(QFontInfo(mono).fixedPitch());
    // Black is above the cap, so both requests must end as the same font.
    EXPECT_EQ(mono, PLFont::mono(12, QFont::DemiBold));
    EXPECT_EQ(QFontInfo(PLFont::eyebrow()).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("DejaVu Sans"));
}

// An emoji of a crew's title is drawn from the fall-back face named after each face, not left to
// whatever fontconfig offers (an empty box where it offers nothing).
TEST(PLFontTest, EachFaceNamesTheFaceOfTheGlyphsItLacks)
{
    PLFont::loadFonts();
    const QStringList fallback{QStringLiteral("Symbola")};
    // The order matters: Qt looks in the next family for glyphs the first one lacks. The whole
    // list is compared, so an added or swapped family fails too.
    EXPECT_EQ(PLFont::ui(13, QFont::Normal).families(), QStringList{QStringLiteral("DejaVu Sans")} + fallback);
    EXPECT_EQ(PLFont::mono(13, QFont::Normal).families(), QStringList{QStringLiteral("DejaVu Sans Mono")} + fallback);
    EXPECT_EQ(PLFont::display(17, QFont::DemiBold).families(), QStringList{QStringLiteral("Inter")} + fallback);
    EXPECT_EQ(QGuiApplication::font().families(), QStringList{QStringLiteral("DejaVu Sans")} + fallback);
}

TEST(PLFontTest, DisplayFaceIsInterAndLoaded)
{
    PLFont::loadFonts();
    const QFont title = PLFont::display(17, QFont::Medium);
    EXPECT_EQ(title.family(), QStringLiteral("Inter"));
    EXPECT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Inter")));
    // pixelSize() is -1 for a font sized in points, so this also pins the unit.
    EXPECT_EQ(title.pixelSize(), 17);
}

TEST(PLFontTest, SymbolFontIsLoaded)
{
    PLFont::loadFonts();
    EXPECT_EQ(PLFont::symbolFamily(), QStringLiteral("Material Icons"));
}

TEST(PLFontTest, NamedStylesFollowTheScale)
{
    EXPECT_EQ(PLFont::body(), PLFont::ui(15, QFont::Normal));
    EXPECT_EQ(PLFont::bodyStrong(), PLFont::ui(15, QFont::DemiBold));
    EXPECT_EQ(PLFont::caption(), PLFont::ui(12, QFont::Normal));
    EXPECT_EQ(PLFont::title(), PLFont::display(17, QFont::DemiBold));
    EXPECT_EQ(PLFont::largeTitle(), PLFont::display(22, QFont::DemiBold));
    EXPECT_EQ(PLFont::readout(), PLFont::mono(34, QFont::Medium));
    EXPECT_EQ(PLFont::monoCaption(), PLFont::mono(12, QFont::Medium));
    const QFont eyebrow = PLFont::eyebrow();
    // Checked property by property, so the eyebrow may differ from the plain 10-pixel font in
    // other attributes.
    EXPECT_EQ(eyebrow.pixelSize(), 10);
    EXPECT_EQ(eyebrow.weight(), QFont::DemiBold);
    EXPECT_EQ(eyebrow.family(), PLFont::ui(10, QFont::DemiBold).family());
}

} // namespace
