// The symbol table: lookups, the glyphs exist in the Material Icons font, and every symbol that
// a QML file of the program names is in the table.

#include "Design/PLFont.h"
#include "Design/PLSymbols.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QRawFont>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both paths are absolute locations on the test machine. Without the font the glyph test fails,
// while without the codepoint list the comparison test is skipped.
const QString kMaterialFont =
    u"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"_s;
const QString kMaterialCodepoints =
    u"/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"_s;

TEST(PLSymbolsTest, LooksUpKnownNamesAndDrawsAPlaceholderForOthers)
{
    EXPECT_EQ(PLSymbols::codepoint(u"sailboat.fill"), u'\ue502');
    EXPECT_EQ(PLSymbols::materialName(u"trash"), u"delete_outline"_s);
    EXPECT_FALSE(PLSymbols::codepoint(u"no.such.symbol"));
    EXPECT_FALSE(PLSymbols::codepoint(u"Trash")) << "names are case-sensitive";
    EXPECT_EQ(PLSymbols::glyph(u"no.such.symbol"), QString(QChar(PLSymbols::kPlaceholder)));
    // An empty name takes the same path as an unknown one and yields the placeholder.
    EXPECT_EQ(PLSymbols::glyph(u""), QString(QChar(PLSymbols::kPlaceholder)));
}

TEST(PLSymbolsTest, NamesAreSortedAndUnique)
{
    const QStringList names = PLSymbols::names();
    // An empty list would let both loops below pass without checking anything.
    ASSERT_FALSE(names.isEmpty());
    // Strict less-than between neighbours proves order and uniqueness at once, since two equal
    // names side by side would fail it.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1], names[i]);
    for (const QString &name : names)
        EXPECT_TRUE(PLSymbols::codepoint(name)) << qPrintable(name);
}

TEST(PLSymbolsTest, CoversTheSidebarModules)
{
    // These literals are plain char16_t pointers, hence the QStringView for the lookup and
    // fromUtf16 for the failure text.
    for (const auto *name : {u"map", u"gauge.with.dots.needle.67percent", u"chart.xyaxis.line",
                             u"point.topleft.down.to.point.bottomright.curvepath", u"flag.checkered",
                             u"book.closed", u"sailboat", u"wrench.and.screwdriver",
                             u"antenna.radiowaves.left.and.right", u"arrow.down.circle", u"gearshape"})
        EXPECT_TRUE(PLSymbols::codepoint(QStringView(name))) << qPrintable(QString::fromUtf16(name));
}

TEST(PLSymbolsTest, EveryGlyphIsInTheSymbolFont)
{
    const QRawFont font(kMaterialFont, 24);
    // With a font that did not load, each glyph check below would fail and hide the real cause, so
    // the test stops here.
    ASSERT_TRUE(font.isValid());
    EXPECT_TRUE(font.supportsCharacter(QChar(PLSymbols::kPlaceholder)));
    // The lookup result is dereferenced unchecked, which relies on each listed name resolving;
    // NamesAreSortedAndUnique tests that rule.
    for (const QString &name : PLSymbols::names())
        EXPECT_TRUE(font.supportsCharacter(QChar(*PLSymbols::codepoint(name)))) << qPrintable(name);
}

TEST(PLSymbolsTest, MaterialNamesMatchTheFontsCodepoints)
{
    QFile file(kMaterialCodepoints);
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no codepoint list installed";
    QHash<QString, char16_t> codepoints;
    // Matches entries of the form "name": hex digits. An entry "ab": e502 stores the key ab with
    // the value 0xE502, the digits being read in base 16.
    static const QRegularExpression entry(uR"re("([a-z0-9_]+)": ([0-9a-f]+))re"_s);
    for (const auto &match : entry.globalMatch(QString::fromUtf8(file.readAll())))
        codepoints.insert(match.captured(1), char16_t(match.captured(2).toUInt(nullptr, 16)));
    for (const QString &name : PLSymbols::names()) {
        const QString material = PLSymbols::materialName(name);
        // The check must come before the comparison, because value() returns 0 for a missing key
        // and would report a wrong codepoint instead of a missing name.
        ASSERT_TRUE(codepoints.contains(material)) << qPrintable(material);
        EXPECT_EQ(codepoints.value(material), *PLSymbols::codepoint(name)) << qPrintable(name);
    }
}

// Walks every QML file of the program for symbol names written as text, so a name missing
// from the table is caught here rather than drawn as a placeholder.
TEST(PLSymbolsTest, EverySymbolNamedInQmlIsInTheTable)
{
    // Two spellings are read: a name inside a PLSymbol object, with no brace between the opening
    // one and the name, and a systemImage property. The quoted text must follow the colon
    // directly, so a name picked by an expression such as a ternary is not captured.
    static const QRegularExpression named(
        uR"re((?:PLSymbol\s*\{[^{}]*?\bname|\bsystemImage)\s*:\s*"([^"]*)")re"_s);
    int seen = 0;
    // PLK_SOURCE_DIR has to be a string literal macro, since it is joined to "/src" at compile
    // time.
    QDirIterator files(QStringLiteral(PLK_SOURCE_DIR "/src"), {u"*.qml"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
        for (const auto &match : named.globalMatch(QString::fromUtf8(file.readAll()))) {
            ++seen;
            EXPECT_TRUE(PLSymbols::codepoint(match.captured(1)))
                << "unknown symbol \"" << qPrintable(match.captured(1)) << "\" in " << qPrintable(file.fileName());
        }
    }
    // A wrong source directory or a pattern that no longer matches would leave the loop with
    // nothing to check and the test green.
    EXPECT_GT(seen, 0) << "the main window names a symbol, so the walk must find one";
}

} // namespace
