// The course editor's draft: when it makes a course (complete, incomplete, finish on the start,
// reversed, blank mark names), what it draws, the map's taps and drags (to the millionth, unknown
// ids, off the globe), marks added and removed, and coordinates typed in a field.
#include "Regatta/CourseDraft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using Placement = CourseDraft::Placement;

namespace {

// A coordinate that is present but not a number, which a test for a missing value alone would let
// through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The smallest draft that makes a course: both start ends set, and the finish on the start by
// default.
CourseDraft lines()
{
    CourseDraft draft;
    draft.startA = {47.80, -3.94};
    draft.startB = {47.80, -3.93};
    return draft;
}

// Has a finish line of its own. The second mark has no id, a blank name and an unusual rounding,
// so it shows what the draft fills in and what it leaves alone.
RaceCourse glenan()
{
    RaceCourse course;
    course.startLine = {{47.80, -3.94}, {47.80, -3.93}};
    course.finishLine = {{47.78, -3.94}, {47.78, -3.93}};
    course.marks = {{u"m1"_s, u"Bouée au vent"_s, 47.90, -4.0, u"port"_s}, {std::nullopt, u"  "_s, 47.70, -3.95, u"gybe"_s}};
    return course;
}

} // namespace

TEST(CourseDraftTest, ACourseOnceEveryPositionIsComplete)
{
    const struct
    {
        const char *what;
        std::function<void(CourseDraft &)> change;
        bool complete;
    } cases[] = {
        {"both start ends, no mark", [](CourseDraft &) {}, true},
        {"a start end without longitude", [](CourseDraft &d) { d.startB.lng.reset(); }, false},
        {"a start end not finite", [](CourseDraft &d) { d.startA.lat = kNaN; }, false},
        {"a finish of its own, not drawn", [](CourseDraft &d) { d.finishUsesStart = false; }, false},
        {"a finish of its own, drawn",
         [](CourseDraft &d) {
             d.finishUsesStart = false;
             d.finishA = {47.78, -3.94};
             d.finishB = {47.78, -3.93};
         },
         true},
        {"finish ends ignored while the finish is the start", [](CourseDraft &d) { d.finishA = {kNaN, 1}; }, true},
        {"a mark without latitude", [](CourseDraft &d) { d.addMark(47.9, -4.0), d.marks[0].position.lat.reset(); }, false},
    };
    for (const auto &c : cases) {
        // Each case changes a fresh complete draft, so a failure comes from that one change.
        CourseDraft draft = lines();
        c.change(draft);
        EXPECT_EQ(draft.course().has_value(), c.complete) << c.what;
    }
    // the finish on the start, crossed the other way: the start line twice
    CourseDraft reversed = lines();
    reversed.finishReverse = true;
    // These finish ends must be ignored while the finish is the start. Reversing does not swap the
    // line's ends either: the two lines stay equal and only the flag tells the direction.
    reversed.finishA = {1, 1};
    const RaceCourse course = *reversed.course();
    EXPECT_EQ(course.finishLine, course.startLine);
    EXPECT_TRUE(course.finishUsesStart);
    EXPECT_TRUE(course.finishReverse);
    EXPECT_TRUE(course.marks.empty());
}

TEST(CourseDraftTest, AStartingCourseComesBackWithItsMarksNamed)
{
    RaceCourse own = glenan();
    CourseDraft draft = CourseDraft::from(own);
    EXPECT_EQ(draft.finishA, (DraftPoint{47.78, -3.94}));
    ASSERT_EQ(draft.marks.size(), 2u);
    // The draft gives each mark a local id of its own, as a course's own id may be missing, as it
    // is for the second mark here.
    EXPECT_NE(draft.marks[0].localId, draft.marks[1].localId);
    RaceCourse expected = own;
    expected.marks[1].name = u"Bouée 2"_s; // a blank name takes its place in the list
    EXPECT_EQ(draft.course(), expected) << "ids and a rounding the editor does not offer pass through";

    // a finish on the start leaves the finish ends empty; switched off, the course waits for them
    own.finishUsesStart = true;
    // The course still carries its old finish line at 47.78, but the draft drops it, so those ends
    // cannot come back when the option is switched off.
    draft = CourseDraft::from(own);
    EXPECT_EQ(draft.finishA, DraftPoint{});
    EXPECT_EQ(draft.course()->finishLine, own.startLine);
    draft.finishUsesStart = false;
    EXPECT_FALSE(draft.course());
}

TEST(CourseDraftTest, TheOverlayDrawsLinesThenHandlesThenNumberedMarks)
{
    CourseDraft draft = lines();
    draft.finishUsesStart = false;
    draft.finishA = {47.78, -3.94};
    draft.addMark(47.9, -4.0);
    draft.addMark(47.85, -3.99);
    draft.addMark(47.7, -3.95);
    draft.marks[1].position.lng.reset(); // left out; the next keeps its number
    const JSONValue drawn = GeoFeature::collection(draft.features());
    const JSONValue::Array &features = *drawn["features"]->asArray();
    // One start line, its two handles, the one placed finish handle and two marks make six. A
    // finish with a single end draws no line, and the second mark has no longitude.
    ASSERT_EQ(features.size(), 6u);
    EXPECT_EQ(*features[0]["properties"], JSONValue::object({{"color", "#16a34a"}, {"width", 5}}));
    for (const auto &[index, id, color] : std::vector<std::tuple<std::size_t, QString, const char *>>{
             {1, u"startA"_s, "#16a34a"}, {2, u"startB"_s, "#16a34a"}, {3, u"finishA"_s, "#e11d48"}}) {
        EXPECT_EQ(*features[index]["properties"],
                  JSONValue::object({{"id", id}, {"icon", "handle"}, {"color", color}, {"draggable", true}, {"size", 1.2}}))
            << index;
    }
    // A mark's handle carries its local id in upper case without braces, the form that drag()
    // looks for. Feature 5 is the third mark, so its label is 3 although it is the second one
    // drawn.
    const QString markId = draft.marks[2].localId.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(*features[5]["properties"], JSONValue::object({{"id", markId}, {"icon", "handle"}, {"color", "#f59e0b"},
                                                             {"draggable", true}, {"size", 1.2}, {"label", "3"}}));
    EXPECT_EQ(markId.size(), 36);
    EXPECT_TRUE(CourseDraft{}.features().empty());
}

TEST(CourseDraftTest, TapsAndDragsPlaceToTheMillionth)
{
    CourseDraft draft;
    std::optional<Placement> placing = Placement::StartA;
    // A tap returns the next end to place. Here 47.8000004 becomes 47.8 and -3.9400005 becomes
    // -3.940001, the half going away from zero.
    placing = draft.tap(*placing, 47.8000004, -3.9400005);
    EXPECT_EQ(placing, Placement::StartB);
    EXPECT_EQ(draft.startA, (DraftPoint{47.8, -3.940001}));
    // Rounding lifts 179.9999996 to 180, which is still within range and is not turned into -180.
    placing = draft.tap(*placing, 47.80, 179.9999996);
    EXPECT_EQ(placing, std::nullopt) << "the second start end does not go on to the finish";
    EXPECT_EQ(draft.startB, (DraftPoint{47.8, 180.0}));
    // An unusable tap gives back the same placement, so the user can simply tap again.
    EXPECT_EQ(draft.tap(Placement::FinishA, 91, 0), Placement::FinishA) << "off the globe: nothing placed";
    EXPECT_EQ(draft.finishA, DraftPoint{});
    EXPECT_EQ(draft.tap(Placement::FinishA, 0, kNaN), Placement::FinishA);

    draft.addMark(47.9, -4.0);
    const QString markId = draft.marks[0].localId.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_TRUE(draft.drag(markId, 47.91234567, -4.01234567));
    EXPECT_EQ(draft.marks[0].position, (DraftPoint{47.912346, -4.012346}));
    EXPECT_TRUE(draft.drag(u"startB"_s, 47.81, -179.99)) << "a line across the antimeridian keeps its ends as placed";
    EXPECT_EQ(draft.startB, (DraftPoint{47.81, -179.99}));
    // Compared whole after the four refused drags, so a drag that returns false may not have
    // changed even one coordinate.
    const CourseDraft before = draft;
    EXPECT_FALSE(draft.drag(u"inconnu"_s, 47, -3));
    EXPECT_FALSE(draft.drag(markId.toLower(), 47, -3)) << "the id as the handle carries it, exactly";
    EXPECT_FALSE(draft.drag(u"startA"_s, kNaN, -3));
    EXPECT_FALSE(draft.drag(u"startA"_s, 47, 181));
    EXPECT_EQ(draft, before);
}

TEST(CourseDraftTest, MarksAreNamedByTheCountTheyMake)
{
    CourseDraft draft = lines();
    for (int i = 0; i < 3; ++i)
        draft.addMark(47.9, -4.0);
    // Leaves marks named 2 and 3. The next one makes the count three again, so it is also named 3:
    // names can repeat, and only the local id tells marks apart.
    draft.removeMark(draft.marks[0].localId);
    draft.addMark(47.9, -4.0);
    ASSERT_EQ(draft.marks.size(), 3u);
    EXPECT_EQ(draft.marks[0].name, u"Bouée 2"_s);
    EXPECT_EQ(draft.marks[2].name, u"Bouée 3"_s);
    EXPECT_EQ(draft.marks[2].rounding, u"port"_s);
    // The label comes from the place in the list, not from the name.
    EXPECT_EQ(draft.features().back().properties[u"label"_s], JSONValue("3"));
    // 200 marks and a name of 10,000 characters make a course
    for (int i = 0; i < 200; ++i)
        draft.addMark(47 + i * 1e-3, -3);
    draft.marks[5].name = QString(10'000, u'x');
    // The three marks already there and the 200 added make 203.
    EXPECT_EQ(draft.course()->marks.size(), 203u);
    EXPECT_EQ(draft.course()->marks[5].name.size(), 10'000);
}

TEST(CourseDraftTest, TypedCoordinatesReadAsTheWaypointEditorReadsThem)
{
    // The third argument of typed(), 1.5 here, is the value the field already holds. Blank text
    // clears it, a number in range replaces it, and anything else gives 1.5 back. Comma and point
    // both work as the decimal sign. The flag picks the range: 90,5 is refused as a latitude and
    // read as a longitude.
    const struct
    {
        QString text;
        bool latitude;
        std::optional<double> read;
    } cases[] = {
        {u"47,5"_s, true, 47.5},
        {u" -3.25 "_s, false, -3.25},
        {u"47.123456789"_s, true, 47.123456789}, // as typed, never rounded
        {u""_s, true, std::nullopt},
        {u"   "_s, false, std::nullopt},
        {u"47°30'N"_s, true, 1.5},
        {u"1e999"_s, true, 1.5},
        {u"--3"_s, false, 1.5},
        {u"nan"_s, false, 1.5},
        {u"90,5"_s, true, 1.5},
        {u"90,5"_s, false, 90.5},
        {u"-180"_s, false, -180},
        {u"180,000001"_s, false, 1.5},
        {u"abc"_s, true, 1.5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CourseDraft::typed(c.text, c.latitude, 1.5), c.read) << c.text.toStdString();
}

TEST(CourseDraftTest, TheInstructionFollowsThePlacement)
{
    EXPECT_EQ(CourseDraft::instruction(Placement::StartB), u"Cliquez sur la seconde extrémité du départ"_s);
    EXPECT_EQ(CourseDraft::instruction(Placement::FinishA), u"Cliquez sur la première extrémité de l’arrivée"_s);
    // With no placement under way the text offers all three ways of setting a position.
    EXPECT_EQ(CourseDraft::instruction(std::nullopt), u"Saisissez les coordonnées GPS, cliquez sur la carte ou glissez les repères"_s);
}
