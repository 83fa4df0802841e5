// The logbook page cursor, through a recording of what it draws: page breaks, header bands,
// row heights and measuring mode; and the text and colour helpers it draws with.

#include "Logbook/LogbookCG.h"
#include "Logbook/LogbookPDFLayout.h"
#include "LogbookPDFRecording.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using PDFRecordingCanvas = LogbookPDFRecording;

/** A layout on a recording canvas with its first page begun; footers are recorded too. */
class PDFLayoutTest : public ::testing::Test
{
protected:
    // The canvas is declared before the layout because members are built in declaration order and
    // the layout's initialiser uses it. The footer callback appends to the same `calls` list, so a
    // test can check where a footer falls among the page and end calls.
    PDFRecordingCanvas canvas;
    LogbookPDFLayout layout{canvas, [this](int page) { canvas.calls << u"footer %1"_s.arg(page); }};

    void SetUp() override { layout.beginPage(); }
};

// Sizes are in points. At the default 8, a line takes 3.4 mm, and with 3 mm of padding a one-line
// row comes to 6.4 mm.
LogbookPDFCell layoutCell(QStringList lines, double size = 8)
{
    LogbookPDFCell c;
    c.lines = std::move(lines);
    c.size = size;
    return c;
}

// A row with one short cell adds exactly one text call, which lets the tests below find a row's
// text by its index.
LogbookPDFRow layoutRow(const QString &text)
{
    return LogbookPDFRow{{{layoutCell({text})}}, std::nullopt, std::nullopt};
}

const std::vector<LogbookPDFColumn> kPDFColumns{{u"Heure"_s, 30}, {u"Note"_s, 156}};

struct HeadingCase
{
    std::string name;
    double startY;
    // `std::nullopt` means no subtitle, while a null QString is a subtitle that is present but
    // empty. The latter still takes its room: the cursor advances 15 instead of 10.
    std::optional<QString> subtitle;
    int pages;
    QString title;
    double endY;
    // GoogleTest finds this overload by argument lookup and prints the name when a case fails. The
    // name also becomes the test's suffix, so it must be unique in its list and hold only letters,
    // digits and underscores.
    friend void PrintTo(const HeadingCase &c, std::ostream *os) { *os << c.name; }
};

class LayoutHeadingTest : public PDFLayoutTest, public ::testing::WithParamInterface<HeadingCase>
{
};

// The cursor is set by hand after SetUp has begun page 1. The title's baseline lies 6 below the
// start and a plain heading ends 10 below it: 265 gives 271 and 275. From 265.1 the heading
// restarts at 12 on page 2, giving 18 and 22.
TEST_P(LayoutHeadingTest, BreaksOnlyPastTheBottomLimit)
{
    layout.y = GetParam().startY;
    layout.heading(u"Journal"_s, GetParam().subtitle);
    EXPECT_EQ(layout.pageCount, GetParam().pages);
    EXPECT_EQ(canvas.of(u"text"_s).first(), GetParam().title);
    EXPECT_DOUBLE_EQ(layout.y, GetParam().endY);
}

INSTANTIATE_TEST_SUITE_P(
    Cursor, LayoutHeadingTest,
    ::testing::Values(HeadingCase{"EndsExactlyAtTheLimit", 265, std::nullopt, 1, u"text Journal 12 271 14 bold"_s, 275},
                      HeadingCase{"JustPastTheLimit", 265.1, std::nullopt, 2, u"text Journal 12 18 14 bold"_s, 22},
                      HeadingCase{"WithSubtitle", 40, u"Sous-titre"_s, 1, u"text Journal 12 46 14 bold"_s, 55},
                      HeadingCase{"WithEmptySubtitle", 40, QString(), 1, u"text Journal 12 46 14 bold"_s, 55}),
    [](const auto &info) { return info.param.name; });

// The footer has to come before "end", while its page is still open. The break closes page 1 by
// itself, but the last page is closed only by the explicit endPage() call.
TEST_F(PDFLayoutTest, PageBreakEndsThePageWithItsFooter)
{
    layout.y = 270;
    layout.heading(u"Journal"_s);
    layout.endPage();
    EXPECT_EQ(canvas.calls.filter(QRegularExpression(u"^(page|end|footer)"_s)),
              (QStringList{u"page"_s, u"footer 1"_s, u"end"_s, u"page"_s, u"footer 2"_s, u"end"_s}));
}

struct RowCase
{
    std::string name;
    LogbookPDFRow row;
    double height;
    friend void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }
};

class LayoutRowHeightTest : public ::testing::TestWithParam<RowCase>
{
};

// Padding and line heights are sums of binary fractions, hence a tolerance instead of exact
// equality.
TEST_P(LayoutRowHeightTest, TallestColumnPlusPadding)
{
    EXPECT_NEAR(LogbookPDFLayout::rowHeight(GetParam().row), GetParam().height, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LayoutRowHeightTest,
    ::testing::Values(RowCase{"OneLinePerColumn", {{{layoutCell({u"a"_s})}, {layoutCell({u"b"_s})}}, {}, {}}, 6.4},
                      RowCase{"TwoCellsOfTwoSizes",
                              {{{layoutCell({u"a"_s})}, {layoutCell({u"b"_s, u"c"_s}), layoutCell({u"d"_s}, 7.5)}}, {}, {}},
                              12.9875},
                      RowCase{"NoCells", {{}, {}, {}}, 6.4},
                      RowCase{"EmptyLinesTakeNoRoom", {{{layoutCell({})}}, {}, {}}, 6.4},
                      RowCase{"OneEmptyLineTakesALine", {{{layoutCell({u""_s, u""_s})}}, {}, {}}, 9.8},
                      RowCase{"SmallTextStillOneLine", {{{layoutCell({u"a"_s}, 6)}}, {}, {}}, 6.4}),
    [](const auto &info) { return info.param.name; });

// The band is 6 high and the table leaves 4 below itself, so the cursor goes from 100 to 110 even
// with no rows. Titles are upper-cased when drawn, not in the column definitions.
TEST_F(PDFLayoutTest, TableWithoutRowsIsItsHeaderBand)
{
    layout.y = 100;
    layout.table(kPDFColumns, {});
    EXPECT_DOUBLE_EQ(layout.y, 110);
    EXPECT_EQ(canvas.of(u"fill"_s), QStringList{u"fill 12 100 186 6 #f1f5f9"_s});
    EXPECT_EQ(canvas.of(u"text"_s),
              (QStringList{u"text HEURE 13.5 104 6.5 bold"_s, u"text NOTE 43.5 104 6.5 bold"_s}));
}

// The band alone would end at 273.1, still within the page, so the break keeps room for more than
// the band. A single fill, at 12, shows that no orphan band was left on page 1.
TEST_F(PDFLayoutTest, TableStartedBelowRoomForItsBandBeginsANewPage)
{
    layout.y = 267.1;
    layout.table(kPDFColumns, {layoutRow(u"a"_s)});
    EXPECT_EQ(layout.pageCount, 2);
    EXPECT_EQ(canvas.of(u"fill"_s), QStringList{u"fill 12 12 186 6 #f1f5f9"_s});
}

TEST_F(PDFLayoutTest, RowsGoOnUnderAFreshBandOnTheNextPage)
{
    std::vector<LogbookPDFRow> rows(42, layoutRow(u"x"_s)); // 18 + 41 × 6.4 = 280.4: the 42nd row no longer fits
    layout.table(kPDFColumns, rows);
    EXPECT_EQ(layout.pageCount, 2);
    EXPECT_EQ(canvas.of(u"fill"_s), (QStringList{u"fill 12 12 186 6 #f1f5f9"_s, u"fill 12 12 186 6 #f1f5f9"_s}));
    // Each band contributes two header texts and each row one. Index 2 + 40 is therefore the 41st
    // row, and the second band shifts the 42nd by two more. A baseline lies 3.6 below its row's
    // top: 18 + 40 × 6.4 + 3.6 = 277.6.
    const QStringList texts = canvas.of(u"text"_s);
    EXPECT_EQ(texts[2 + 40], u"text x 13.5 277.6 8"_s);    // the 41st row ends at 280.4
    EXPECT_EQ(texts[2 + 41 + 2], u"text x 13.5 21.6 8"_s); // the 42nd under the new band at 18
    EXPECT_NEAR(layout.y, 18 + 6.4 + 4, 1e-9);
}

TEST_F(PDFLayoutTest, CellsStackAndColumnsAdvance)
{
    LogbookPDFCell struck = layoutCell({u"barré"_s});
    struck.strike = true;
    // The row has one column more than the table. The extra one starts where the declared widths
    // end, 12 + 30 + 156 = 198, and its text is still drawn, at 199.5.
    const LogbookPDFRow row{{{layoutCell({u"a"_s, u"b"_s})}, {struck, layoutCell({u"c"_s}, 7.5)}, {layoutCell({u"beyond"_s})}},
                            QColor(u"#fef3c7"_s), LogbookPDF::amber};
    layout.y = 50;
    layout.table(kPDFColumns, {row});
    // Skipping two entries leaves out the header texts. A cell starts where the lines of the cell
    // above it end, so "c" shares the baseline of "b", 63.
    EXPECT_EQ(canvas.of(u"text"_s).mid(2),
              (QStringList{u"text a 13.5 59.6 8"_s, u"text b 13.5 63 8"_s, u"text barré 43.5 59.6 8"_s,
                           u"text c 43.5 63 7.5"_s, u"text beyond 199.5 59.6 8"_s}));
    // The first column's two lines decide the height: 3 + 6.8 = 9.8, against 9.5875 for the
    // second. The accent comes after the background, which would otherwise cover it.
    EXPECT_EQ(canvas.of(u"fill"_s).mid(1),
              (QStringList{u"fill 12 56 186 9.8 #fef3c7"_s, u"fill 12 56 1 9.8 #b45309"_s}));
    const QStringList lines = canvas.of(u"line"_s);
    ASSERT_EQ(lines.size(), 2);
    // Only the start of the strike line is compared, since its end depends on the measured text
    // width. The second line is the rule under the row, at 56 + 9.8.
    EXPECT_TRUE(lines[0].startsWith(u"line 43.5 58.72 "_s)) << lines[0].toStdString();
    EXPECT_EQ(lines[1], u"line 12 65.8 198 65.8 0.15"_s);
}

TEST_F(PDFLayoutTest, MeasuringDrawsNothingAndEndsWhereDrawingEnds)
{
    // Both layouts run this same content, so a difference can only come from measuring mode. The
    // heading ends at 215 and the band at 221; nine rows fit on page 1, 41 on page 2, and the
    // struck row opens page 3.
    const auto content = [](LogbookPDFLayout &on) {
        on.y = 200;
        on.heading(u"Équipage"_s, u"Membres"_s);
        LogbookPDFCell struck = layoutCell({u"barré"_s});
        struck.strike = true;
        std::vector<LogbookPDFRow> rows(50, layoutRow(u"x"_s));
        rows.push_back(LogbookPDFRow{{{struck}}, LogbookPDF::line, LogbookPDF::red});
        on.table(kPDFColumns, rows);
    };
    // Page 1 was begun before this switch, so `calls` is not empty; the check below therefore
    // filters for drawing calls only.
    layout.dry = true;
    content(layout);
    EXPECT_EQ(canvas.calls.filter(QRegularExpression(u"^(text|fill|line)"_s)), QStringList());
    EXPECT_EQ(layout.pageCount, 3);

    PDFRecordingCanvas drawnCanvas;
    LogbookPDFLayout drawing(drawnCanvas, {});
    drawing.beginPage();
    content(drawing);
    EXPECT_FALSE(drawnCanvas.of(u"text"_s).isEmpty());
    EXPECT_DOUBLE_EQ(drawing.y, layout.y);
    EXPECT_EQ(drawing.pageCount, layout.pageCount);
}

TEST_F(PDFLayoutTest, ARowTallerThanAFreshPageGoesOnUnderRepeatedBands)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i) // 150 × 3.4 mm: more than the 263 mm under a fresh band, twice
        lines << u"ligne%1"_s.arg(i);
    // The short first column is used up in the first part, while the second runs over several
    // pages. This shows whether finished columns are repeated.
    const LogbookPDFRow tall{{{layoutCell({u"08:00"_s})}, {layoutCell(lines)}}, QColor(u"#f8fafc"_s), LogbookPDF::amber};
    layout.y = 100;
    layout.table(kPDFColumns, {layoutRow(u"avant"_s), tall, layoutRow(u"après"_s)});
    layout.endPage();
    // A quarter of the text size, converted from points to millimetres, is added below the
    // baseline to allow for descenders.
    for (const auto &t : canvas.texts)
        EXPECT_LE(t.at.y() + 0.25 * t.size / LogbookPDF::pointsPerMm, LogbookPDF::bottomLimitMm) << t.text.toStdString();
    QStringList drawn;
    for (const auto &t : canvas.texts)
        if (t.text.startsWith(u"ligne"_s))
            drawn << t.text;
    EXPECT_EQ(drawn, lines); // every line once, in order, none cut
    const int pages = canvas.pages();
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(canvas.of(u"fill"_s).filter(u"#f1f5f9"_s).size(), pages);                 // a band on every page
    // The neighbouring rows have no accent, so one match per page means that the tall row already
    // starts on page 1, below "avant", instead of moving whole to a new page.
    EXPECT_EQ(canvas.of(u"fill"_s).filter(QRegularExpression(u" 1 [\\d.]+ #b45309$"_s)).size(), pages); // the accent on each part
    const auto after = std::find_if(canvas.texts.begin(), canvas.texts.end(), [](const auto &t) { return t.text == u"après"_s; });
    ASSERT_NE(after, canvas.texts.end());
    EXPECT_EQ(after->page, 3);
    EXPECT_EQ(std::count_if(canvas.texts.begin(), canvas.texts.end(), [](const auto &t) { return t.text == u"08:00"_s; }), 1);
}

struct SplitCase
{
    std::string name;
    LogbookPDFRow row;
    double height;
    std::vector<QStringList> first; // the lines of each column of the first part
    // `std::nullopt` means that nothing is left over. An empty inner list is a column with no
    // lines left, kept so that later columns stay in place.
    std::optional<std::vector<QStringList>> rest;
    friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
};

class LayoutSplitTest : public ::testing::TestWithParam<SplitCase>
{
};

// Cells are merged within their column, so the comparison covers the order of lines and not how
// the parts group them into cells.
std::vector<QStringList> splitLines(const LogbookPDFRow &row)
{
    std::vector<QStringList> columns;
    for (const auto &column : row.cells) {
        QStringList lines;
        for (const LogbookPDFCell &cell : column)
            lines << cell.lines;
        columns.push_back(lines);
    }
    return columns;
}

TEST_P(LayoutSplitTest, CutsBetweenLinesWithinTheHeight)
{
    const auto [first, rest] = LogbookPDFLayout::splitRow(GetParam().row, GetParam().height);
    EXPECT_EQ(splitLines(first), GetParam().first);
    // This must stop the test on a mismatch, because the block below dereferences both optionals
    // once `rest` is set.
    ASSERT_EQ(rest.has_value(), GetParam().rest.has_value());
    if (rest) {
        EXPECT_EQ(splitLines(*rest), *GetParam().rest);
        EXPECT_EQ(rest->fill, GetParam().row.fill);
        EXPECT_EQ(rest->accent, GetParam().row.accent);
    }
    EXPECT_EQ(first.fill, GetParam().row.fill);
    EXPECT_EQ(first.accent, GetParam().row.accent);
}

// A height of 9.8 leaves 6.8 after padding, exactly two 8-point lines. In the two-cell case a
// 7-point line takes 2.975, so "a", "b" and "c" fit and "d" is left over. A height of 1 holds
// nothing, yet each column gives up one line; otherwise repeated splitting would never end.
INSTANTIATE_TEST_SUITE_P(
    Rows, LayoutSplitTest,
    ::testing::Values(
        SplitCase{"WholeRowFits", {{{layoutCell({u"a"_s, u"b"_s})}}, {}, {}}, 9.8, {{u"a"_s, u"b"_s}}, std::nullopt},
        SplitCase{"CutAfterTwoLines",
                  {{{layoutCell({u"a"_s, u"b"_s, u"c"_s, u"d"_s})}, {layoutCell({u"x"_s})}}, LogbookPDF::line, LogbookPDF::red},
                  9.8,
                  {{u"a"_s, u"b"_s}, {u"x"_s}},
                  std::vector<QStringList>{{u"c"_s, u"d"_s}, {}}},
        SplitCase{"CutInsideTheSecondCell",
                  {{{layoutCell({u"a"_s}), layoutCell({u"b"_s, u"c"_s, u"d"_s}, 7)}}, {}, {}},
                  3 + 3.4 + 2 * 2.975,
                  {{u"a"_s, u"b"_s, u"c"_s}},
                  std::vector<QStringList>{{u"d"_s}}},
        SplitCase{"AlwaysOneLinePerColumn",
                  {{{layoutCell({u"a"_s, u"b"_s})}, {layoutCell({u"x"_s, u"y"_s})}}, {}, {}},
                  1,
                  {{u"a"_s}, {u"x"_s}},
                  std::vector<QStringList>{{u"b"_s}, {u"y"_s}}}),
    [](const auto &info) { return info.param.name; });

struct ColorCase
{
    std::string name;
    QString hex;
    double alpha;
    QColor color;
    friend void PrintTo(const ColorCase &c, std::ostream *os) { *os << c.name; }
};

class CGColorTest : public ::testing::TestWithParam<ColorCase>
{
};

TEST_P(CGColorTest, ReadsHexTextOrGivesBlack)
{
    const QColor color = LogbookCG::color(GetParam().hex, GetParam().alpha);
    // QColor::rgb() leaves out the real alpha, which is why alpha has its own check. QColor stores
    // channels as integers, so 0.3 comes back only approximately.
    EXPECT_EQ(color.rgb(), GetParam().color.rgb());
    EXPECT_NEAR(color.alphaF(), GetParam().alpha, 1e-3);
}

// The text is read as one number whose low 24 bits are the colour: "FFF" is 0x000FFF, or 0, 15,
// 255, not white. Text that does not parse, is negative or exceeds 32 bits gives black, and the
// "Empty" case shows that the requested alpha still applies.
INSTANTIATE_TEST_SUITE_P(
    Hex, CGColorTest,
    ::testing::Values(ColorCase{"Red", u"#b91c1c"_s, 1, LogbookCG::rgb(185, 28, 28)},
                      ColorCase{"UpperCaseNoHash", u"B45309"_s, 0.5, LogbookCG::rgb(180, 83, 9)},
                      ColorCase{"EveryHashDropped", u"#10#213B#"_s, 1, LogbookCG::rgb(16, 33, 59)},
                      ColorCase{"NoShortForm", u"FFF"_s, 1, LogbookCG::rgb(0, 15, 255)},
                      ColorCase{"TopByteIgnored", u"#80D7DEE6"_s, 1, LogbookCG::rgb(215, 222, 230)},
                      ColorCase{"LeadingPlus", u"+ff0000"_s, 1, LogbookCG::rgb(255, 0, 0)},
                      ColorCase{"Empty", QString(), 0.3, Qt::black},
                      ColorCase{"OnlyHash", u"#"_s, 1, Qt::black},
                      ColorCase{"NotHex", u"#zz1122"_s, 1, Qt::black},
                      ColorCase{"Negative", u"-ff"_s, 1, Qt::black},
                      ColorCase{"Beyond32Bits", u"#1FFFFFFFF"_s, 1, Qt::black}),
    [](const auto &info) { return info.param.name; });

struct WrapCase
{
    std::string name;
    QString text;
    double width;
    QStringList lines; // empty: only checked to fit
    friend void PrintTo(const WrapCase &c, std::ostream *os) { *os << c.name; }
};

class CGWrapTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(CGWrapTest, BreaksToFitTheWidth)
{
    const double size = 8 / LogbookPDF::pointsPerMm;
    const QStringList lines = LogbookCG::wrap(GetParam().text, GetParam().width, size, false);
    if (!GetParam().lines.isEmpty()) {
        EXPECT_EQ(lines, GetParam().lines);
    }
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_LE(LogbookCG::width(line, size, false), GetParam().width + 1e-6) << line.toStdString();
    // Wrapping may drop spaces at a break, so spaces are removed from both sides. Tabs are removed
    // from the original only, so a tab left in a line fails the test.
    QString joined = lines.join(QString());
    joined.remove(u' ');
    QString original = GetParam().text;
    original.remove(u' ').remove(u'\n').remove(u'\t');
    EXPECT_EQ(joined, original);
}

// Empty text still gives one line. A hyphen is a break point and stays at the end of its line,
// while the 300 letters without one have to be cut inside the word.
INSTANTIATE_TEST_SUITE_P(
    Texts, CGWrapTest,
    ::testing::Values(WrapCase{"Empty", QString(), 50, {QString()}},
                      WrapCase{"BlankParagraph", u"a\n\nb"_s, 50, {u"a"_s, QString(), u"b"_s}},
                      WrapCase{"TrailingLineFeed", u"a\n"_s, 50, {u"a"_s, QString()}},
                      WrapCase{"AtWordBoundaries", u"vent de nord-ouest force cinq"_s, 22,
                               {u"vent de nord-"_s, u"ouest force cinq"_s}},
                      WrapCase{"TabsTrimmed", u"\tgrand largue\t"_s, 50, {u"grand largue"_s}},
                      WrapCase{"LongWordCut", QString(300, u'W'), 40, {}},
                      WrapCase{"Accents", u"Équipage à bord, mouillage forain près de l'île"_s, 30, {}}),
    [](const auto &info) { return info.param.name; });

TEST(CGWidthTest, ScalesWithSizeAndWeight)
{
    const double regular = LogbookCG::width(u"Pelorin"_s, 10, false);
    EXPECT_GT(regular, 0);
    EXPECT_NEAR(LogbookCG::width(u"Pelorin"_s, 20, false), 2 * regular, 1e-6);
    EXPECT_GT(LogbookCG::width(u"Pelorin"_s, 10, true), regular);
    EXPECT_EQ(LogbookCG::width(QString(), 10, false), 0);
}

// At size 1000 a width reads as thousandths of an em. "H" is equally wide in both weights, so the
// narrow "i" adds a second, distinct advance to check.
TEST(CGWidthTest, MeasuresWithTheBundledFont)
{
    // Liberation Sans matches Helvetica's advances: "H" is 0.722 em.
    EXPECT_NEAR(LogbookCG::width(u"H"_s, 1000, false), 722, 1);
    EXPECT_NEAR(LogbookCG::width(u"H"_s, 1000, true), 722, 1);
    EXPECT_NEAR(LogbookCG::width(u"i"_s, 1000, false), 222, 1);
}

} // namespace
