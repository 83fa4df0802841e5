// The waypoint text parser: one coordinate in every notation a sailor writes, the canonical
// coordinate texts, and whole texts cut into rows (names, pending lines, tables, limits).

#include "Waypoints/WaypointImportParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using Axis = WaypointImportParser::Axis;

// An empty `expected` means the text has to be refused. The axis is part of the case because it
// changes the answer for the same text: `47°30.5'N` reads as a latitude and is refused as a
// longitude, and `91` is past the latitude limit but a valid longitude.
struct CoordinateCase
{
    std::string name;
    QString text;
    Axis axis;
    std::optional<double> expected;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name in a
    // failure, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const CoordinateCase &c, std::ostream *os) { *os << c.name; }
};
class ParseCoordinateTest : public ::testing::TestWithParam<CoordinateCase> {};
TEST_P(ParseCoordinateTest, ReadsSignedDegrees)
{
    const auto value = WaypointImportParser::parseCoordinate(GetParam().text, GetParam().axis);
    // Comparing presence first makes the dereferences below valid: an ASSERT leaves the test on a
    // mismatch, so once `value` holds a number, `expected` holds one too. The streamed number
    // shows what was read when a refusal was expected.
    ASSERT_EQ(value.has_value(), GetParam().expected.has_value()) << (value ? *value : 0);
    if (value) {
        // The sums of minutes and seconds may round differently in the parser and in the table, so
        // equality is too strict. 1e-9 degree is about a tenth of a millimetre on the ground.
        EXPECT_NEAR(*value, *GetParam().expected, 1e-9);
    }
}
// 30.5 / 60 is 0.508333…, so this is 47.508333… degrees. Both `47°30.5'` and `47 30 30` have to
// give it, since thirty seconds are half a minute.
constexpr double kDM = 47 + 30.5 / 60;
// The rules the rows pin down: a sign and a letter that agree count once (`-47.5 S` is -47.5) and
// a contradiction is refused; a fraction may stand in the last number alone, so `47.5°30'` and
// `47°30.5'15″` fail; minutes and seconds stay below 60; the limits 90 and 180 are themselves
// valid. A double prime straight after the degrees is taken as the minute sign, so `47°30″` is
// 47.5, and `O` counts as west.
INSTANTIATE_TEST_SUITE_P(Parser, ParseCoordinateTest, ::testing::Values(
    CoordinateCase{"DecimalMinutesLetterAfter", u"47°30.5'N"_s, Axis::Latitude, kDM},
    CoordinateCase{"DecimalMinutesLetterBefore", u"N 47°30.5'"_s, Axis::Latitude, kDM},
    CoordinateCase{"NorthIsNoLongitude", u"47°30.5'N"_s, Axis::Longitude, std::nullopt},
    CoordinateCase{"SpacedOnLatitude", u"47 30.5"_s, Axis::Latitude, kDM},
    CoordinateCase{"SpacedSeconds", u"47 30 30N"_s, Axis::Latitude, kDM},
    CoordinateCase{"DashedMinutes", u"47-30.5N"_s, Axis::Latitude, kDM},
    CoordinateCase{"DashedMinutesSouth", u"-47-30.5"_s, Axis::Latitude, -kDM},
    CoordinateCase{"SpacedDegreeAndMinuteSigns", u"47° 30.5' N"_s, Axis::Latitude, kDM},
    CoordinateCase{"DashAfterTheMinutes", u"47-30.5-"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"SpacedOnLongitude", u"47 30.5"_s, Axis::Longitude, kDM},
    CoordinateCase{"MinusSign", u"-47.5"_s, Axis::Latitude, -47.5},
    CoordinateCase{"SouthBefore", u"S 47.5"_s, Axis::Latitude, -47.5},
    CoordinateCase{"MinusAgreesWithSouth", u"-47.5 S"_s, Axis::Latitude, -47.5},
    CoordinateCase{"MinusAgainstNorth", u"-47.5 N"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"PlusAgainstSouth", u"+47.5 S"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"DoublePrimeSeconds", u"47°30'15″N"_s, Axis::Latitude, 47 + 30.0 / 60 + 15.0 / 3600},
    CoordinateCase{"Colons", u"48:30:15 N"_s, Axis::Latitude, 48 + 30.0 / 60 + 15.0 / 3600},
    CoordinateCase{"OuestIsWest", u"3°20'O"_s, Axis::Longitude, -(3 + 20.0 / 60)},
    CoordinateCase{"OuestWholeDegrees", u"47 O"_s, Axis::Longitude, -47},
    CoordinateCase{"LetterInTheMiddle", u"47°S30'"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"WordNordHasTwoLetters", u"47°30' Nord"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"DecimalDegreesBeforeMinutes", u"47.5°30'"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"DecimalMinutesBeforeSeconds", u"47°30.5'15″"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"SixtyMinutes", u"47°60'"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"SixtySeconds", u"47°30'60″"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"Ninety", u"90"_s, Axis::Latitude, 90},
    CoordinateCase{"PlusSign", u"+47.5"_s, Axis::Latitude, 47.5},
    CoordinateCase{"MinusZero", u"-0"_s, Axis::Latitude, 0},
    CoordinateCase{"LeadingZeros", u"003.25"_s, Axis::Longitude, 3.25},
    CoordinateCase{"TrailingPoint", u"47."_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"LeadingPoint", u".5"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"SignOnly", u"-"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"PastNinety", u"90.0001"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"NinetyOneLatitude", u"91"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"NinetyOneLongitude", u"91"_s, Axis::Longitude, 91},
    CoordinateCase{"OneEighty", u"180"_s, Axis::Longitude, 180},
    CoordinateCase{"PastOneEighty", u"-180.5"_s, Axis::Longitude, std::nullopt},
    CoordinateCase{"DecimalComma", u"47,5"_s, Axis::Latitude, 47.5},
    CoordinateCase{"TwoPoints", u"47.5.3"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"TwoCommas", u"47,5,3"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"FourNumbers", u"1 2 3 4"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"Empty", u""_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"Blank", u"  \t "_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"OrdinalIndicatorAsDegree", u"47º30'N"_s, Axis::Latitude, 47.5},
    CoordinateCase{"DoublePrimeAsMinutes", u"47°30″"_s, Axis::Latitude, 47.5},
    CoordinateCase{"ExponentOnLatitude", u"1e-05"_s, Axis::Latitude, std::nullopt},
    CoordinateCase{"ExponentOnLongitude", u"1e-05"_s, Axis::Longitude, std::nullopt},
    CoordinateCase{"LowerCaseLetter", u"4°00,5'w"_s, Axis::Longitude, -(4 + 0.5 / 60)},
    CoordinateCase{"FullWidthDigits", u"４７°３０'N"_s, Axis::Latitude, 47.5},
    CoordinateCase{"TypographicMinus", u"−3.25"_s, Axis::Longitude, -3.25},
    CoordinateCase{"NoBreakSpace", u"47\u00a030.5 N"_s, Axis::Latitude, kDM},
    CoordinateCase{"TwoApostrophesForSeconds", u"47°12'20.7''N"_s, Axis::Latitude, 47 + 12.0 / 60 + 20.7 / 3600},
    CoordinateCase{"HugeDigitsRun", u"1234567890123456789012345"_s, Axis::Longitude, std::nullopt}),
    [](const auto &row) { return row.param.name; });

// With a `value` the result is the formatted number; without one, `raw` has to come back untouched
// so that the user can correct what was typed. The rows that have a value carry `x` as raw text,
// which would show up at once if it leaked into the result.
struct CoordinateStringCase
{
    std::string name;
    std::optional<double> value;
    QString raw;
    std::string expected;
    friend void PrintTo(const CoordinateStringCase &c, std::ostream *os) { *os << c.name; }
};
class CoordinateStringTest : public ::testing::TestWithParam<CoordinateStringCase> {};
TEST_P(CoordinateStringTest, IsCanonical)
{
    // Compared as UTF-8 `std::string`, which GoogleTest prints as readable text when the two
    // differ.
    EXPECT_EQ(WaypointImportParser::coordinateString(GetParam().value, GetParam().raw).toStdString(), GetParam().expected);
}
// Numbers are cut to eight decimals and lose their trailing zeros: 47.508333… becomes
// `47.50833333`, -3.335 stays `-3.335` and 47.0 becomes `47`. A very small value takes the
// exponent form, 0.00005 giving `5e-05`.
INSTANTIATE_TEST_SUITE_P(Parser, CoordinateStringTest, ::testing::Values(
    CoordinateStringCase{"EightDecimals", 47 + 30.5 / 60, u"x"_s, "47.50833333"},
    CoordinateStringCase{"Shortest", -3.335, u"x"_s, "-3.335"},
    CoordinateStringCase{"Whole", 47.0, u"x"_s, "47"},
    CoordinateStringCase{"NegativeWhole", -3.0, u"x"_s, "-3"},
    CoordinateStringCase{"Tiny", 0.00005, u"x"_s, "5e-05"},
    CoordinateStringCase{"Unreadable", std::nullopt, u"N 47°60'"_s, "N 47°60'"}),
    [](const auto &row) { return row.param.name; });

// The two optional fields mean different things when left out. Without a `source` the row's source
// text is not compared, whereas a missing `warning` is compared and demands that the row carries
// none. The defaults let a plain row be written as name, latitude and longitude.
struct ExpectedRow
{
    std::string name, lat, lng;
    std::optional<std::string> source = std::nullopt;
    std::optional<QString> warning = std::nullopt;
    bool selected = true;
};

// An empty `rows` says that the text must yield nothing. That is the case of `47.6445, -3.4462` on
// its own: two bare decimals need a name, on the same line or the line before, to count as a
// position.
struct ParseCase
{
    std::string name;
    QString text;
    std::vector<ExpectedRow> rows;
    friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }
};

// In the table below, `kUnreadable` goes with rows that have one empty axis, `kOrder` with bare
// decimal pairs taken latitude first, and `kUnmarked` with degrees and minutes parted by spaces or
// dashes instead of their signs.
const QString kUnreadable = WaypointImportParser::kUnreadableWarning;
const QString kOrder = WaypointImportParser::kOrderWarning;
const QString kUnmarked = WaypointImportParser::kUnmarkedWarning;

// Names come from the text around the position. A name on the position's own line wins over one
// remembered from an earlier line, and a row that finds none is called `Waypoint 1`, `Waypoint 2`
// and so on. Heading words such as `Page 1` or `Parcours` are not taken as names, and a `Latitude
// Longitude` heading also drops the name remembered so far. A line of 101 characters is too long
// to be a name.
class ParseTextTest : public ::testing::TestWithParam<ParseCase> {};
TEST_P(ParseTextTest, CutsRows)
{
    const auto rows = WaypointImportParser::parse(GetParam().text);
    // Has to stop the test on a mismatch, because the loop uses the index of the parsed rows to
    // reach into the expected ones.
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ExpectedRow &expected = GetParam().rows[i];
        SCOPED_TRACE(i);
        // Ids count rows and not lines of text: three lines joined into a single position give
        // `row-0` alone.
        EXPECT_EQ(rows[i].id, u"row-" + QString::number(i));
        EXPECT_EQ(rows[i].name.toStdString(), expected.name);
        EXPECT_EQ(rows[i].lat.toStdString(), expected.lat);
        EXPECT_EQ(rows[i].lng.toStdString(), expected.lng);
        if (expected.source) {
            EXPECT_EQ(rows[i].source.toStdString(), *expected.source);
        }
        EXPECT_EQ(rows[i].warning, expected.warning);
        EXPECT_EQ(rows[i].selected, expected.selected);
        EXPECT_FALSE(rows[i].manual);
        // The parser preselects exactly the rows that could be imported as they are, so a row that
        // lacks an axis starts deselected. This holds for freshly parsed rows; a duplicate of a
        // stored position is valid and still deselected, but that happens later, where the library
        // is known.
        EXPECT_EQ(WaypointImportParser::rowValid(rows[i]), rows[i].selected);
    }
}
// A latitude without its longitude stays pending for the next line. `N 47°43,2'` followed by `W
// 004°00,5'` becomes one row whose source joins the lines with ` | `. A line of words in between
// ends the wait: the first half becomes an incomplete row and the words name the second half. A
// second latitude does the same to the first, so `47°30'N`, `47°40'N`, `3°W` gives one incomplete
// row and one at 47.66666667, -3.
INSTANTIATE_TEST_SUITE_P(Parser, ParseTextTest, ::testing::Values(
    ParseCase{"NameAndPosition", u"Pointe du Raz 48°02.3'N 004°44.6'W"_s,
              {{"Pointe du Raz", "48.03833333", "-4.74333333", "Pointe du Raz 48°02.3'N 004°44.6'W"}}},
    ParseCase{"LettersBefore", u"N 47°30.5' W 003°20.1'"_s, {{"Waypoint 1", "47.50833333", "-3.335"}}},
    ParseCase{"LabelsAreNoName", u"Lat: 47°30'N Lon: 3°20'W"_s, {{"Waypoint 1", "47.5", "-3.33333333"}}},
    ParseCase{"ThreeLines", u"Les Glénan\nN 47°43,2'\nW 004°00,5'"_s,
              {{"Les Glénan", "47.72", "-4.00833333", "Les Glénan | N 47°43,2' | W 004°00,5'"}}},
    ParseCase{"TwoLines", u"Phare 47°43'N\n4°00'W"_s, {{"Phare", "47.71666667", "-4", "Phare 47°43'N | 4°00'W"}}},
    ParseCase{"LatitudeOnly", u"Les Glénan\n47°43.2'N"_s, {{"Les Glénan", "47.72", "", std::nullopt, kUnreadable, false}}},
    ParseCase{"NameBetweenHalves", u"47°43'N\nBouée cardinale\n4°00'W"_s,
              {{"Waypoint 1", "47.71666667", "", "47°43'N", kUnreadable, false},
               {"Bouée cardinale", "", "-4", "Bouée cardinale | 4°00'W", kUnreadable, false}}},
    ParseCase{"SecondLatitudeFlushesTheFirst", u"47°30'N\n47°40'N\n3°W"_s,
              {{"Waypoint 1", "47.5", "", "47°30'N", kUnreadable, false},
               {"Waypoint 2", "47.66666667", "-3", "47°40'N | 3°W"}}},
    ParseCase{"SemicolonTable", u"Nom ; Latitude ; Longitude\nPort-Tudy ; 47.6445 ; -3.4462"_s,
              {{"Port-Tudy", "47.6445", "-3.4462", std::nullopt, kOrder}}},
    ParseCase{"LongitudeFirstTable", u"Longitude;Latitude\nA;47.5;-3.5"_s, {{"A", "-3.5", "47.5"}}},
    ParseCase{"DecimalPairWithName", u"Port-Tudy 47.6445, -3.4462"_s,
              {{"Port-Tudy", "47.6445", "-3.4462", std::nullopt, kOrder}}},
    ParseCase{"DecimalPairAlone", u"47.6445, -3.4462"_s, {}},
    ParseCase{"DecimalPairAfterName", u"Port-Tudy\n47.6445, -3.4462"_s,
              {{"Port-Tudy", "47.6445", "-3.4462", "47.6445, -3.4462", kOrder}}},
    ParseCase{"SeveralPositions", u"A 47°30'N 3°W 48°N 4°W"_s,
              {{"A", "47.5", "-3", std::nullopt, WaypointImportParser::kSeveralWarning}}},
    ParseCase{"AmbiguousMinuteSign", u"Bouée 47°30″N 3°20'W"_s,
              {{"Bouée", "47.5", "-3.33333333", "Bouée 47°30\"N 3°20'W", WaypointImportParser::kAmbiguousWarning}}},
    ParseCase{"RememberedName", u"Cap Fréhel\n48°41'N 2°19'W"_s, {{"Cap Fréhel", "48.68333333", "-2.31666667"}}},
    ParseCase{"OwnNameFirst", u"Cap Fréhel\nPointe 48°41'N 2°19'W"_s, {{"Pointe", "48.68333333", "-2.31666667"}}},
    ParseCase{"HeadingWordsNeverName", u"Page 1\nParcours\n48°41'N 2°19'W"_s, {{"Waypoint 1", "48.68333333", "-2.31666667"}}},
    ParseCase{"HeadingClearsName", u"Cap Fréhel\nLatitude Longitude\n48°41'N 2°19'W"_s,
              {{"Waypoint 1", "48.68333333", "-2.31666667"}}},
    ParseCase{"PipeTable", u"A | B | 47.5 | -3.5"_s, {{"A B", "47.5", "-3.5", std::nullopt, kOrder}}},
    ParseCase{"LongLineIsNoName", QString(101, u'x') + u"\n47.1, -3.2"_s, {}},
    ParseCase{"WordsAfterLetters", u"Phare 47°30'Nord 3°20'Ouest"_s, {}},
    ParseCase{"Empty", u""_s, {}},
    ParseCase{"NameEndingInADigitThenLetterFirst", u"WP3 N47°12.345' W002°31.200'"_s, {{"WP3", "47.20575", "-2.52"}}},
    ParseCase{"NameEndingInADigitThenSpacedLetters", u"WP3 N 47°12.345' W 002°31.200'"_s, {{"WP3", "47.20575", "-2.52"}}},
    ParseCase{"NumberInTheNameThenLetterFirst", u"Bouée 3 N 47°12.345' W 002°31.200'"_s, {{"Bouée 3", "47.20575", "-2.52"}}},
    ParseCase{"SecondsWithTwoApostrophes", u"Tourelle 47°12'20.7''N 2°31'12''W"_s,
              {{"Tourelle", "47.20575", "-2.52"}}},
    ParseCase{"LowerCaseLettersFirst", u"wp1 n47°12.345' w002°31.200'"_s, {{"wp1", "47.20575", "-2.52"}}},
    ParseCase{"LowerCaseLettersAfter", u"Phare 47°43'n 4°00'w"_s, {{"Phare", "47.71666667", "-4"}}},
    ParseCase{"LowerCaseOuest", u"Phare 47°43'n 4°00'o"_s, {{"Phare", "47.71666667", "-4"}}},
    // degrees, minutes and seconds without their signs, letters after, apart or first; dashes
    ParseCase{"SpacedSecondsLetterAfter", u"WP3 47 12 20.7N 003 05 40.7W"_s,
              {{"WP3", "47.20575", "-3.09463889", std::nullopt, kUnmarked}}},
    ParseCase{"SpacedSecondsLettersApart", u"Roche 47 12 20 N 3 5 40 W"_s,
              {{"Roche", "47.20555556", "-3.09444444", std::nullopt, kUnmarked}}},
    ParseCase{"SpacedSecondsLettersFirst", u"WP3 N 47 12 20.7 W 003 05 40.7"_s,
              {{"WP3", "47.20575", "-3.09463889", std::nullopt, kUnmarked}}},
    ParseCase{"SpacedMinutesLettersApart", u"Roche 47 12.345 N 3 5.678 W"_s,
              {{"Roche", "47.20575", "-3.09463333", std::nullopt, kUnmarked}}},
    ParseCase{"DashedMinutes", u"WP3 47-12.345N 003-05.678W"_s,
              {{"WP3", "47.20575", "-3.09463333", std::nullopt, kUnmarked}}},
    ParseCase{"MarkedSecondsWithSpaces", u"WP3 47° 12' 20.7\" N 3° 05' 40.7\" W"_s,
              {{"WP3", "47.20575", "-3.09463889"}}},
    // a page reference is neither a coordinate nor part of the name
    ParseCase{"PageInParentheses", u"Port-Tudy (page 27) 47°38.6'N 3°26.9'W"_s,
              {{"Port-Tudy", "47.64333333", "-3.44833333"}}},
    ParseCase{"PageAfterAComma", u"Les Glénan, p. 44 47°43.2'N 4°00.5'W"_s, {{"Les Glénan", "47.72", "-4.00833333"}}},
    ParseCase{"PageBeforeASpacedPosition", u"Les Glénan, p. 44 47 43.2 N 4 00.5 W"_s,
              {{"Les Glénan", "47.72", "-4.00833333", std::nullopt, kUnmarked}}},
    // a word after the position that starts with a hemisphere letter keeps its number
    ParseCase{"KnotsAfterThePosition", u"WP3 47°12.345'N 2°31.2'W 12 nœuds"_s, {{"WP3 12 nœuds", "47.20575", "-2.52"}}},
    ParseCase{"WindowsLineEndsAndTabs", u"Hoëdic\r\n\t47°20,5'N\t002°52,3'W\r\n"_s,
              {{"Hoëdic", "47.34166667", "-2.87166667"}}}),
    [](const auto &row) { return row.param.name; });

TEST(ParseText, StopsAt500Rows)
{
    QString text;
    // `i % 60` keeps the minutes valid, since `60'` would be refused and the count would then fall
    // short for another reason than the limit.
    for (int i = 0; i < 505; ++i)
        text += u"P" + QString::number(i) + u" 47°" + QString::number(i % 60) + u"'N 3°W\n";
    const auto rows = WaypointImportParser::parse(text);
    // Five of the 505 readable lines are dropped without a failure. The ids run from `row-0` to
    // `row-499`, so the limit counts finished rows.
    ASSERT_EQ(rows.size(), 500u);
    EXPECT_EQ(rows.front().id, u"row-0");
    EXPECT_EQ(rows.back().id, u"row-499");
}

TEST(ParseText, HugeTextStaysBounded)
{
    // A 20 MB-like worst case in small: one very long line of digits and separators.
    QString line;
    // Twelve characters repeated 20000 times make a single line of 240000. The test measures no
    // time itself; a scan whose cost grew with the square of the length would show as a run that
    // hardly ends.
    for (int i = 0; i < 20000; ++i)
        line += u"47°30'N 3°W ";
    const auto rows = WaypointImportParser::parse(line);
    // One line gives one row however many positions it holds: the first is kept and the warning
    // tells of the others, as in `A 47°30'N 3°W 48°N 4°W`, which gives 47.5, -3.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].warning, WaypointImportParser::kSeveralWarning);
}

TEST(RowValid, NeedsANameAndBothAxes)
{
    WaypointImportRow row;
    // A name made of spaces counts as no name, though both axes are readable here.
    row.name = u"  "_s;
    row.lat = u"47.5"_s;
    row.lng = u"-3"_s;
    EXPECT_FALSE(WaypointImportParser::rowValid(row));
    row.name = u"A"_s;
    EXPECT_TRUE(WaypointImportParser::rowValid(row));
    // Readable as a coordinate but not as a latitude, because of its `W`. Validity therefore
    // depends on the axis a text stands in, not just on its being a number.
    row.lat = u"3°W"_s;
    EXPECT_FALSE(WaypointImportParser::rowValid(row));
}

} // namespace
