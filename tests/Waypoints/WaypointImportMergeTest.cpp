// Duplicate marking against the library and within an import, and the import of the reviewed
// rows into a list (checks, destination, new waypoints).

#include "Waypoints/ImportError.h"
#include "Waypoints/WaypointImportParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

// The id comes from the name, so two rows of one case need different names to have different ids.
WaypointImportRow mergeRow(const QString &name, const QString &lat, const QString &lng, bool selected = true)
{
    WaypointImportRow row;
    row.id = u"row-"_s + name;
    row.name = name;
    row.lat = lat;
    row.lng = lng;
    row.selected = selected;
    return row;
}

// The id is fixed, so a library built with this helper should hold one such waypoint at most.
SavedWaypoint mergeWaypoint(double lat, double lng)
{
    SavedWaypoint waypoint;
    waypoint.id = u"w1"_s;
    waypoint.name = u"Existant"_s;
    waypoint.lat = lat;
    waypoint.lng = lng;
    return waypoint;
}

// `marked` runs parallel to `rows` and is read by the same index, so a case needs one entry per
// row.
struct DuplicateCase
{
    std::string name;
    std::vector<WaypointImportRow> rows;
    std::vector<bool> marked;
    friend void PrintTo(const DuplicateCase &c, std::ostream *os) { *os << c.name; }
};
class MarkDuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};
TEST_P(MarkDuplicatesTest, MarksPositionsAlreadyThere)
{
    // The library side is the same for each case: one waypoint at 47.5, -3.5.
    const auto rows = WaypointImportParser::markDuplicates(GetParam().rows, {mergeWaypoint(47.5, -3.5)});
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // A marked row is unticked and given the warning but stays in the list under its name. An
        // unmarked one must come back equal in each field, so marking may not tick it or rewrite
        // its texts.
        if (GetParam().marked[i]) {
            EXPECT_EQ(rows[i].warning, WaypointImportParser::kDuplicateWarning);
            EXPECT_FALSE(rows[i].selected);
            EXPECT_EQ(rows[i].name, GetParam().rows[i].name);
        } else {
            EXPECT_EQ(rows[i], GetParam().rows[i]);
        }
    }
}
// Positions are compared as read and rounded, not as text: N 47°30' is 47 + 30/60 = 47.5, and
// 47.5000004 still counts as 47.5, while 47.50001 does not. Of two equal rows the first stays
// ticked and the second is marked. A row with an empty latitude has no position, so it is neither
// marked nor makes the later row at 48, -4 a repeat.
INSTANTIATE_TEST_SUITE_P(Merge, MarkDuplicatesTest, ::testing::Values(
    DuplicateCase{"SameDecimal", {mergeRow(u"A"_s, u"47.5"_s, u"-3.5"_s)}, {true}},
    DuplicateCase{"SameInMinutes", {mergeRow(u"A"_s, u"N 47°30'"_s, u"W 3°30'"_s)}, {true}},
    DuplicateCase{"SameAfterRounding", {mergeRow(u"A"_s, u"47.5000004"_s, u"-3.5"_s)}, {true}},
    DuplicateCase{"Apart", {mergeRow(u"A"_s, u"47.50001"_s, u"-3.5"_s)}, {false}},
    DuplicateCase{"TwiceInTheImport", {mergeRow(u"A"_s, u"48"_s, u"-4"_s), mergeRow(u"B"_s, u"48"_s, u"-4"_s)},
                  {false, true}},
    DuplicateCase{"UnreadablePassesAndHidesNothing",
                  {mergeRow(u"A"_s, u"48"_s, u""_s, false), mergeRow(u"B"_s, u"48"_s, u"-4"_s)}, {false, false}}),
    [](const auto &row) { return row.param.name; });

// `i % 90` keeps the latitude between 0 and 89, so the rows stay valid however many are asked for.
// From the 91st row on the positions repeat (row 90 is at 0 again, like row 0).
std::vector<WaypointImportRow> validRows(int count)
{
    std::vector<WaypointImportRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(mergeRow(u"P"_s + QString::number(i), QString::number(i % 90), u"-3"_s));
    return rows;
}

// With neither `listId` nor `newListName` set, the import has no destination.
struct RefusalCase
{
    std::string name;
    std::vector<WaypointImportRow> rows;
    std::optional<QString> listId;
    std::optional<QString> newListName;
    QString message;
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};
class ImportRefusalTest : public ::testing::TestWithParam<RefusalCase> {};
TEST_P(ImportRefusalTest, ThrowsItsMessage)
{
    try {
        (void)WaypointImportParser::importReviewed(WaypointLibrary{}, GetParam().rows, GetParam().listId,
                                                   GetParam().newListName, WaypointSymbol::Pin);
        // Reached when the call returns normally; an exception of another type is not caught here
        // and fails the test through GoogleTest.
        FAIL() << "no error";
    } catch (const ImportError &error) {
        EXPECT_EQ(error.message(), GetParam().message);
    }
}
// The first case lacks a destination as well, yet expects the selection message: the rows are
// checked before the destination. "3°W" is refused as a latitude because of its hemisphere letter,
// and a new list name made of spaces counts as no name.
INSTANTIATE_TEST_SUITE_P(Merge, ImportRefusalTest, ::testing::Values(
    RefusalCase{"NothingSelected", {mergeRow(u"A"_s, u"1"_s, u"1"_s, false)}, std::nullopt, std::nullopt,
                WaypointImportParser::kSelectionError},
    RefusalCase{"Over500", validRows(501), u"default"_s, std::nullopt, WaypointImportParser::kSelectionError},
    RefusalCase{"BlankName", {mergeRow(u"   "_s, u"1"_s, u"1"_s)}, u"default"_s, std::nullopt,
                WaypointImportParser::kSelectionError},
    RefusalCase{"LongitudeAsLatitude", {mergeRow(u"A"_s, u"3°W"_s, u"1"_s)}, u"default"_s, std::nullopt,
                WaypointImportParser::kSelectionError},
    RefusalCase{"NoDestination", validRows(1), std::nullopt, u"  "_s, WaypointImportParser::kDestinationError},
    RefusalCase{"UnknownList", validRows(1), u"nope"_s, std::nullopt, WaypointImportParser::kDestinationError}),
    [](const auto &row) { return row.param.name; });

// The upper bound is inclusive: 500 selected rows pass, and the 501 of the refusal case above do
// not. The repeated positions among them are no obstacle either.
TEST(ImportReviewed, Takes500)
{
    const WaypointLibrary library =
        WaypointImportParser::importReviewed(WaypointLibrary{}, validRows(500), u"default"_s, std::nullopt, WaypointSymbol::Pin);
    EXPECT_EQ(library.waypoints.size(), 500u);
}

// Both an existing list and a new name are given; the new list is made and the existing one is
// left out of it.
TEST(ImportReviewed, NewListWinsAndReceivesTrimmedWaypoints)
{
    WaypointLibrary before;
    before.waypoints.push_back(mergeWaypoint(1, 1));
    // Read as 47 + 30/60 = 47.5 and, being west, -(3 + 30/60) = -3.5. The unticked second row must
    // leave no waypoint.
    std::vector<WaypointImportRow> rows{mergeRow(u"  Bouée 3 "_s, u"N 47°30'"_s, u"W 3°30'"_s),
                                        mergeRow(u"Skip"_s, u"1"_s, u"1"_s, false)};
    const WaypointLibrary after = WaypointImportParser::importReviewed(before, rows, u"default"_s, u" Régate "_s,
                                                                       WaypointSymbol::Buoy);
    ASSERT_EQ(after.lists.size(), before.lists.size() + 1);
    const WaypointList &list = after.lists.back();
    EXPECT_EQ(list.name, u"Régate");
    EXPECT_TRUE(list.visible);
    // 36 characters is the length of a UUID with its hyphens and without braces.
    EXPECT_EQ(list.id.size(), 36);
    EXPECT_EQ(list.id, list.id.toLower());
    ASSERT_EQ(after.waypoints.size(), 2u);
    // Imported waypoints are appended, so those already there keep their place and content.
    EXPECT_EQ(after.waypoints[0], before.waypoints[0]);
    const SavedWaypoint &added = after.waypoints[1];
    EXPECT_EQ(added.name, u"Bouée 3");
    EXPECT_DOUBLE_EQ(added.lat, 47.5);
    EXPECT_DOUBLE_EQ(added.lng, -3.5);
    EXPECT_FALSE(added.active);
    EXPECT_TRUE(added.visible);
    EXPECT_EQ(added.symbol, WaypointSymbol::Buoy);
    EXPECT_EQ(added.listId, list.id);
    // The result is a whole library to put in place of the old one, so what the import does not
    // touch has to be carried over.
    EXPECT_EQ(after.routes, before.routes);
    EXPECT_EQ(after.zones, before.zones);
    EXPECT_EQ(after.zoneLists, before.zoneLists);
}

// The same rows, ids included, are imported twice, so a waypoint's id cannot be taken from its
// row. The second import also shows that a position already in the library is not refused at this
// step: duplicates are marked earlier, for the user to decide.
TEST(ImportReviewed, TwoImportsMakeDifferentIds)
{
    const auto rows = validRows(1);
    const auto first = WaypointImportParser::importReviewed(WaypointLibrary{}, rows, u"default"_s, std::nullopt, WaypointSymbol::Pin);
    const auto second = WaypointImportParser::importReviewed(first, rows, u"default"_s, std::nullopt, WaypointSymbol::Pin);
    ASSERT_EQ(second.waypoints.size(), 2u);
    EXPECT_NE(second.waypoints[0].id, second.waypoints[1].id);
    EXPECT_EQ(second.waypoints[1].listId, u"default");
}

} // namespace
