// The journal table of the logbook document: its columns, the rows of entries and periodic
// positions, the course, speed and wind texts, and the footer of every page.

#include "Logbook/LogbookCG.h"
#include "Logbook/LogbookPDFRows.h"
#include "LogbookPDFRecording.h"
#include "LogbookPDFTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Paris is two hours ahead of UTC in June, so this instant is 06:00 UTC. A formatter that ignored
// its time zone would print another hour.
constexpr qint64 kRowsAt = 1748930400000; // 3 June 2025, 08:00 in Paris

// The order matters as much as the sum: a row's cells are matched to columns by index, so position
// 2 has to be the event column that the rows below fill with heading, note and details.
TEST(PDFColumnsTest, FillTheBodyWidth)
{
    const auto columns = LogbookPDF::columns();
    QStringList titles;
    double width = 0;
    for (const auto &[title, w] : columns) {
        titles << title;
        width += w;
    }
    EXPECT_EQ(titles, (QStringList{u"Heure"_s, u"Position"_s, u"Evénement"_s, u"Route / vit."_s, u"Vent"_s}));
    EXPECT_DOUBLE_EQ(width, 186);
}

struct InstrumentCase
{
    std::string name;
    // The course or wind direction, in degrees. `second` is the speed in knots, and either may be
    // missing.
    std::optional<double> first;
    std::optional<double> second;
    QString routeSpeed; // course, speed
    QString wind;       // speed, direction
    friend void PrintTo(const InstrumentCase &c, std::ostream *os) { *os << c.name; }
};

class PDFInstrumentTest : public ::testing::TestWithParam<InstrumentCase>
{
protected:
    // Held as a member so that it lasts for the whole test body. The expected texts use decimal
    // commas, as in "5,7 kn".
    LogbookPDFFrenchLocale locale;
};

TEST_P(PDFInstrumentTest, WritesTheKnownParts)
{
    // The two functions take their arguments in opposite orders, and each writes its own first
    // argument first. One pair of values therefore covers both.
    EXPECT_EQ(LogbookPDF::routeSpeed(GetParam().first, GetParam().second), GetParam().routeSpeed);
    EXPECT_EQ(LogbookPDF::wind(GetParam().second, GetParam().first), GetParam().wind);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Degrees round to whole numbers and speeds to one decimal. 359.6 becomes 360 and is not wrapped
// to 0. The speed 2.25 is exact in binary, so it is a true tie and goes to the even digit, 2,2.
// NaN and both infinities count as missing, and 1e20 is beyond a 64-bit integer, so the course
// cannot pass through one.
INSTANTIATE_TEST_SUITE_P(
    Texts, PDFInstrumentTest,
    ::testing::Values(InstrumentCase{"Both", 123.4, 5.66, u"123° 5,7 kn"_s, u"5,7 kn 123°"_s},
                      InstrumentCase{"SecondOnly", std::nullopt, 5.66, u"5,7 kn"_s, u"5,7 kn"_s},
                      InstrumentCase{"FirstOnly", 275.5, std::nullopt, u"276°"_s, u"276°"_s},
                      InstrumentCase{"Neither", std::nullopt, std::nullopt, u"-"_s, u"-"_s},
                      InstrumentCase{"NotFoldedBackToZero", 359.6, 6.04, u"360° 6,0 kn"_s, u"6,0 kn 360°"_s},
                      InstrumentCase{"NegativeRoundsHalfUp", -0.6, std::nullopt, u"-1°"_s, u"-1°"_s},
                      InstrumentCase{"SpeedHalfToEven", std::nullopt, 2.25, u"2,2 kn"_s, u"2,2 kn"_s},
                      InstrumentCase{"NotANumberIsAbsent", kNaN, kNaN, u"-"_s, u"-"_s},
                      InstrumentCase{"InfinityIsAbsent", kInfinity, -kInfinity, u"-"_s, u"-"_s},
                      InstrumentCase{"HugeCourse", 1e20, std::nullopt, u"100000000000000000000°"_s, u"100000000000000000000°"_s}),
    [](const auto &info) { return info.param.name; });

/** A row's cells flattened to "column: text [size bold italic strike #colour]" lines. */
QStringList rowsCells(const LogbookPDFRow &row)
{
    QStringList out;
    for (size_t i = 0; i < row.cells.size(); ++i)
        for (const LogbookPDFCell &cell : row.cells[i])
            out << u"%1: %2 [%3%4%5%6 %7]"_s.arg(i)
                       .arg(cell.lines.join(u'|'))
                       .arg(cell.size)
                       .arg(cell.bold ? u" bold"_s : QString())
                       .arg(cell.italic ? u" italic"_s : QString())
                       .arg(cell.strike ? u" strike"_s : QString())
                       .arg(cell.color.name());
    return out;
}

// The starting entry that each case changes. It has a position but no note, details or instrument
// values: 47.5 prints as 47°30,000 N and -3.25 as 003°15,000 W.
LogbookEntry rowsEntry()
{
    LogbookEntry entry;
    entry.id = u"e1"_s;
    entry.category = LogbookCategory::sails;
    entry.action = u"reef"_s;
    entry.occurredAt = kRowsAt;
    entry.lat = 47.5;
    entry.lng = -3.25;
    return entry;
}

struct EntryRowCase
{
    std::string name;
    // Applied to a fresh entry before the row is built, so cases cannot affect one another.
    std::function<void(LogbookEntry &)> change;
    QStringList cells;
    friend void PrintTo(const EntryRowCase &c, std::ostream *os) { *os << c.name; }
};

class PDFEntryRowTest : public ::testing::TestWithParam<EntryRowCase>
{
protected:
    LogbookPDFFrenchLocale locale;
    LogbookPDFRecording canvas;
    // The layout gets no footer callback and no page is begun: building a row has to work without
    // drawing anything.
    LogbookPDFLayout layout{canvas, {}};
};

TEST_P(PDFEntryRowTest, BuildsItsCells)
{
    LogbookEntry entry = rowsEntry();
    GetParam().change(entry);
    const LogbookPDFRow row = LogbookPDF::entryRow(layout, entry, LogbookPDFFormatters(QTimeZone("Europe/Paris")));
    EXPECT_EQ(rowsCells(row), GetParam().cells);
    // The accent follows the category in every case, including the deleted entry, whose texts are
    // greyed. Entry rows have no background, unlike periodic ones.
    EXPECT_EQ(row.accent, LogbookCG::color(LogbookCatalog::meta(entry.category).colorHex, 1));
    EXPECT_FALSE(row.fill.has_value());
}

// The position is one cell of two lines, latitude above longitude, at 7.5 points, while the
// heading is bold at 8. Cases that change neither share these two texts.
const QString kRowsPosition = u"1: 47°30,000 N|003°15,000 W [7.5 #10213b]"_s;
const QString kRowsHeading = u"2: Manœuvre de voiles · Prise de ris [8 bold #10213b]"_s;

// Speed, course and wind details go to their own columns and are left out of the details line,
// even when unusable: the text "14" and a NaN leave only dashes. A position needs both
// coordinates. Deletion strikes the time and event texts, only greys the other columns, and adds
// an unstruck notice, here one hour later at 09:00. An unknown action falls back to the category's
// label, which then appears twice.
INSTANTIATE_TEST_SUITE_P(
    Entries, PDFEntryRowTest,
    ::testing::Values(
        EntryRowCase{"Plain", [](LogbookEntry &) {},
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition, kRowsHeading, u"3: - [7.5 #10213b]"_s,
                      u"4: - [7.5 #10213b]"_s}},
        EntryRowCase{"NoteDetailsAndInstruments",
                     [](LogbookEntry &e) {
                         e.note = u"Un ris dans la GV"_s;
                         e.details = {{u"sogKn"_s, JSONValue(6.04)}, {u"cogDeg"_s, JSONValue(359.6)},
                                      {u"twsKn"_s, JSONValue(14.2)}, {u"twdDeg"_s, JSONValue(275.5)},
                                      {u"zone"_s, JSONValue(u"Groix"_s)}};
                     },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition, kRowsHeading,
                      u"2: Un ris dans la GV [8 #10213b]"_s, u"2: zone : Groix [7 #64748b]"_s,
                      u"3: 360° 6,0 kn [7.5 #10213b]"_s, u"4: 14,2 kn 276° [7.5 #10213b]"_s}},
        EntryRowCase{"Deleted",
                     [](LogbookEntry &e) {
                         e.note = u"Erreur"_s;
                         e.details = {{u"zone"_s, JSONValue(u"Groix"_s)}};
                         e.deletedAt = kRowsAt + 3'600'000;
                     },
                     {u"0: 03/06 08:00 [8 strike #64748b]"_s, u"1: 47°30,000 N|003°15,000 W [7.5 #64748b]"_s,
                      u"2: Manœuvre de voiles · Prise de ris [8 bold strike #64748b]"_s,
                      u"2: Erreur [8 strike #64748b]"_s, u"2: zone : Groix [7 strike #64748b]"_s,
                      u"2: Supprimée le 03/06/2025 09:00 [7 bold #b91c1c]"_s, u"3: - [7.5 #64748b]"_s,
                      u"4: - [7.5 #64748b]"_s}},
        EntryRowCase{"RevisedReplay",
                     [](LogbookEntry &e) {
                         e.revision = 3;
                         e.origin = LogbookEntryOrigin::replay;
                     },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition, kRowsHeading,
                      u"2: Modifiée (rév. 3) · Saisie a posteriori [7 bold #b45309]"_s, u"3: - [7.5 #10213b]"_s,
                      u"4: - [7.5 #10213b]"_s}},
        EntryRowCase{"MobButton", [](LogbookEntry &e) { e.origin = LogbookEntryOrigin::mob_button; },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition, kRowsHeading, u"2: Bouton MOB [7 bold #b45309]"_s,
                      u"3: - [7.5 #10213b]"_s, u"4: - [7.5 #10213b]"_s}},
        EntryRowCase{"AisMob", [](LogbookEntry &e) { e.origin = LogbookEntryOrigin::ais_mob; },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition, kRowsHeading,
                      u"2: Balise MOB AIS [7 bold #b45309]"_s, u"3: - [7.5 #10213b]"_s, u"4: - [7.5 #10213b]"_s}},
        EntryRowCase{"LatitudeWithoutLongitude", [](LogbookEntry &e) { e.lng.reset(); },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, u"1: - [7.5 #10213b]"_s, kRowsHeading, u"3: - [7.5 #10213b]"_s,
                      u"4: - [7.5 #10213b]"_s}},
        EntryRowCase{"WindAsTextIsIgnored",
                     [](LogbookEntry &e) {
                         e.details = {{u"twsKn"_s, JSONValue(u"14"_s)}, {u"sogKn"_s, JSONValue(std::nan(""))}};
                     },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition, kRowsHeading, u"3: - [7.5 #10213b]"_s,
                      u"4: - [7.5 #10213b]"_s}},
        EntryRowCase{"ActionMissingFromTheCatalogue", [](LogbookEntry &e) { e.action = u"inconnue"_s; },
                     {u"0: 03/06 08:00 [8 #10213b]"_s, kRowsPosition,
                      u"2: Manœuvre de voiles · Manœuvre de voiles [8 bold #10213b]"_s, u"3: - [7.5 #10213b]"_s,
                      u"4: - [7.5 #10213b]"_s}}),
    [](const auto &info) { return info.param.name; });

TEST(PDFEntryRowWrapTest, LongTextsWrapInsideTheEventColumn)
{
    LogbookPDFRecording canvas;
    LogbookPDFLayout layout(canvas, {});
    LogbookEntry entry = rowsEntry();
    // A run without spaces offers no word boundary, so the wrapping has to cut inside it. The
    // joined lines can then be compared with the note exactly, with no dropped spaces to allow
    // for.
    entry.note = QString(600, u'm');
    const LogbookPDFRow row = LogbookPDF::entryRow(layout, entry, LogbookPDFFormatters(QTimeZone("UTC")));
    // Column 2 is the event column; its cell 0 is the heading and cell 1 the note.
    const LogbookPDFCell &note = row.cells[2][1];
    EXPECT_GT(note.lines.size(), 3);
    EXPECT_EQ(note.lines.join(QString()), entry.note);
    // The 8-point size is divided by the points per millimetre, so text width and the 90 mm limit
    // are in the same unit. The small margin absorbs rounding in the measurement.
    for (const QString &line : note.lines)
        EXPECT_LE(LogbookCG::width(line, 8 / LogbookPDF::pointsPerMm, false), 90 + 1e-6);
}

TEST(PDFPeriodicRowTest, IsMutedItalicOnALightGround)
{
    LogbookPDFFrenchLocale locale;
    LogbookPeriodicPosition position;
    position.slotTs = kRowsAt;
    position.ts = kRowsAt + 90'000; // the slot's time is printed, not the fix's
    position.lat = -12.75;
    position.lng = 150.5;
    // Speed is set without a course, and wind direction without a wind speed, so each instrument
    // column has to print the one part it knows. The log distance is left untouched and prints as
    // 0,0 NM.
    position.sog = 5.66;
    position.twd = 10;
    const LogbookPDFRow row = LogbookPDF::periodicRow(position, LogbookPDFFormatters(QTimeZone("Europe/Paris")));
    EXPECT_EQ(rowsCells(row), (QStringList{u"0: 03/06 08:00 [8 italic #64748b]"_s,
                                           u"1: 12°45,000 S|150°30,000 E [7.5 #64748b]"_s,
                                           u"2: Position périodique · loch 0,0 NM [8 italic #64748b]"_s,
                                           u"3: 5,7 kn [7.5 #64748b]"_s, u"4: 10° [7.5 #64748b]"_s}));
    // Comparing the optional with a plain colour also fails when no background is set.
    EXPECT_EQ(row.fill, QColor(248, 250, 252));
    EXPECT_FALSE(row.accent.has_value());
}

struct FooterCase
{
    std::string name;
    int page;
    // Without a total, the current page number stands in for it, so page 3 prints "3 / 3".
    std::optional<int> total;
    QString pages;
    friend void PrintTo(const FooterCase &c, std::ostream *os) { *os << c.name; }
};

class PDFFooterTest : public ::testing::TestWithParam<FooterCase>
{
};

TEST_P(PDFFooterTest, RuleThenThreeTextsOnOneBaseline)
{
    LogbookPDFRecording canvas;
    // A SHA-256 digest is 64 hexadecimal digits, so this has the length of a real one, which
    // matters for the centred text measured below.
    const QString fingerprint(64, u'a');
    LogbookPDF::footer(canvas, GetParam().page, GetParam().total, {u"Noroît"_s, u"16/12/2026 14:05"_s, fingerprint});
    EXPECT_EQ(canvas.of(u"line"_s), QStringList{u"line 12 285 198 285 0.15"_s});
    // Stops the test unless there are exactly three texts, since the lines below index them
    // without further checks.
    ASSERT_EQ(canvas.texts.size(), 3u);
    const auto &left = canvas.texts[0];
    EXPECT_EQ(left.text, u"Livre de bord · Noroît · généré le 16/12/2026 14:05"_s);
    EXPECT_EQ(left.at, QPointF(12, 289));
    EXPECT_EQ(left.size, 6.5);
    const auto &centre = canvas.texts[1];
    EXPECT_EQ(centre.text, u"SHA-256 "_s + fingerprint);
    EXPECT_EQ(centre.size, 5.5);
    // Half the measured width is added to the left edge to find the text's middle. It is expected
    // at 117, to the right of the body's own middle at 105.
    EXPECT_NEAR(centre.at.x() + LogbookCG::width(centre.text, 5.5 / LogbookPDF::pointsPerMm, false) / 2, 117, 1e-9);
    const auto &right = canvas.texts[2];
    EXPECT_EQ(right.text, GetParam().pages);
    // The last text is right-aligned: its start plus its measured width has to meet the end of the
    // rule, 198, whatever the number of digits.
    EXPECT_NEAR(right.at.x() + LogbookCG::width(right.text, 6.5 / LogbookPDF::pointsPerMm, false), 198, 1e-9);
    for (const auto &t : canvas.texts) {
        EXPECT_EQ(t.at.y(), 289);
        EXPECT_EQ(t.color, LogbookPDF::muted);
        EXPECT_FALSE(t.bold);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, PDFFooterTest,
                         ::testing::Values(FooterCase{"PageOfTheTotal", 3, 12, u"3 / 12"_s},
                                           FooterCase{"CountingPass", 3, std::nullopt, u"3 / 3"_s}),
                         [](const auto &info) { return info.param.name; });

} // namespace
