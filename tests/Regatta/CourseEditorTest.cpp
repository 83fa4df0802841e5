// The course editor over a page-less engine that records what it is sent: the course reported
// after each change (and not for the course it starts with), the placement's state machine,
// taps and drags as the page posts them (malformed, off the globe, past the antimeridian),
// marks added at the map's centre or at the editor's when the page cannot say, typed
// coordinates; and over the real map page (offscreen, no drawing) the overlay it holds after
// taps, a drag and a mark, compared with its golden file.
#include "Regatta/CourseEditor.h"

#include "Core/NetworkMonitor.h"

#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Far from the camera the fake page reports, so a mark's position tells which of the two centres
// was used.
constexpr RacePoint kEditorCentre{46.16, -1.15};

// The finish is a copy of the start line with its option on, so the editor shows no finish ends.
// The first mark's name is blank, to be filled in on opening.
RaceCourse glenanCourse()
{
    RaceCourse course;
    course.startLine = {{47.80, -3.94}, {47.80, -3.93}};
    course.finishLine = course.startLine;
    course.finishUsesStart = true;
    course.marks = {{u"m1"_s, u"  "_s, 47.90, -4.0, u"port"_s}, {u"m2"_s, u"Bravo"_s, 47.70, -3.95, u"gybe"_s}};
    return course;
}

// Adds the type to the fields, since a page event carries it inside its payload as well as beside
// it.
JSONValue event(const char *type, JSONValue::Object fields)
{
    fields[u"type"_s] = QString::fromLatin1(type);
    return JSONValue(std::move(fields));
}

// Commands to the page end up in `sent`, events go in through post(), and each course the editor
// reports is added to `reported`. A test checks all three sides without a map.
class CourseEditorTest : public ::testing::Test
{
protected:
    // The page's answers and its ready state are set before the editor takes the engine, and the
    // change handler before setup(), so nothing sent or reported on opening is missed. The editor
    // owns the engine; `page` only points to it. The last spin lets work started by setup()
    // finish.
    void make(std::optional<RaceCourse> initial = std::nullopt)
    {
        auto engine = std::make_unique<MapEngine>(u"regatta-course"_s);
        page = engine.get();
        // Records each call, then answers getCamera with the current value of `camera` and
        // everything else with true. A test can change `camera` between two calls to alter the
        // next answer.
        page->setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            sent.emplace_back(function, arguments);
            if (function == u"getCamera")
                co_return camera;
            co_return JSONValue(true);
        });
        page->setReady(true);
        editor = std::make_unique<CourseEditor>(kEditorCentre, std::move(initial), std::move(engine));
        editor->setOnChange([this](const std::optional<RaceCourse> &course) { reported.push_back(course); });
        editor->setup();
        TestAsync::spin();
    }

    // Hands the event straight to the editor, so its effect on the draft can be checked without
    // spinning.
    void post(const char *type, JSONValue::Object fields)
    {
        editor->handle({QString::fromLatin1(type), event(type, std::move(fields))});
    }

    /** The features of the last overlay sent. */
    [[nodiscard]] JSONValue::Array lastOverlay() const
    {
        // Searches from the newest call back. An empty result means either that the last overlay
        // had no features or that none was sent.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->first == u"setOverlay")
                return *(*(*it->second["data"])["features"]).asArray();
        }
        return {};
    }
    [[nodiscard]] int overlaysSent() const
    {
        return int(std::count_if(sent.begin(), sent.end(), [](const auto &call) { return call.first == u"setOverlay"; }));
    }

    /** Every number anywhere in `value` is finite. */
    static bool finite(const JSONValue &value)
    {
        // Goes down through arrays and objects. Strings, booleans and null count as finite, as
        // they hold no number.
        if (const auto number = value.asDouble())
            return std::isfinite(*number);
        if (const auto *array = value.asArray())
            return std::all_of(array->begin(), array->end(), finite);
        if (const auto *object = value.asObject())
            return std::all_of(object->begin(), object->end(), [](const auto &entry) { return finite(entry.second); });
        return true;
    }

    // Members are destroyed in reverse order: the editor goes first, while the lists its callbacks
    // write to and the virtual time still exist.
    TestAsync::VirtualTime time;
    MapEngine *page = nullptr;
    // More decimals than the editor keeps, so that rounding shows when a mark is added here.
    JSONValue camera = JSONValue::object({{"lat", 47.123456789}, {"lon", -3.5}});
    std::vector<std::pair<QString, JSONValue>> sent;
    std::vector<std::optional<RaceCourse>> reported;
    std::unique_ptr<CourseEditor> editor;
};

} // namespace

TEST_F(CourseEditorTest, WithoutACourseTheMapOpensOnTheCentreAndTwoTapsPlaceTheStart)
{
    make();
    ASSERT_FALSE(sent.empty());
    // Finds the first camera command, the one that opens the map.
    const auto opening = std::find_if(sent.begin(), sent.end(), [](const auto &call) { return call.first == u"camera"; });
    ASSERT_NE(opening, sent.end());
    EXPECT_EQ(opening->second, JSONValue::object({{"lat", 46.16}, {"lon", -1.15}, {"zoom", 12}}));
    EXPECT_TRUE(lastOverlay().empty()) << "an empty draft draws an empty overlay";
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(editor->finishUsesStart());
    EXPECT_EQ(editor->instruction(), u"Saisissez les coordonnées GPS, cliquez sur la carte ou glissez les repères"_s);

    post("tap", {{u"lat"_s, 47.8}, {u"lng"_s, -3.94}});
    // Outside a placement, a tap on the map must not move an end already set, or in this case set
    // one.
    EXPECT_FALSE(editor->draft().startA.lat) << "no placement: a tap places nothing";
    editor->placeStart();
    EXPECT_EQ(editor->instruction(), u"Cliquez sur la première extrémité du départ"_s);
    post("tap", {{u"lat"_s, 47.8000004}, {u"lng"_s, -3.9400006}});
    EXPECT_EQ(editor->placement(), CourseEditor::Placement::StartB);
    EXPECT_TRUE(reported.empty()) << "one end is no course yet";
    // The longitude is accepted under either name, lng or lon.
    post("tap", {{u"lat"_s, 47.8}, {u"lon"_s, -3.93}}); // the page's own name of the longitude
    EXPECT_FALSE(editor->placement()) << "the second start end ends the placement, the finish is not next";
    ASSERT_EQ(reported.size(), 1U);
    ASSERT_TRUE(reported.back());
    EXPECT_EQ(reported.back()->startLine.a.lat, 47.8);
    EXPECT_EQ(reported.back()->startLine.a.lng, -3.940001) << "to the millionth";
    EXPECT_EQ(reported.back()->finishLine, reported.back()->startLine);
    EXPECT_TRUE(reported.back()->marks.empty());
    EXPECT_TRUE(editor->startPlaced());
    EXPECT_EQ(lastOverlay().size(), 3U) << "the line and its two handles";

    // a third tap changes nothing
    post("tap", {{u"lat"_s, 40.0}, {u"lng"_s, -3.0}});
    // The placement ended with the second end, so this tap is neither placed nor reported.
    EXPECT_EQ(reported.size(), 1U);
}

TEST_F(CourseEditorTest, OpeningACourseReportsItAsTheDraftRebuildsIt)
{
    make(glenanCourse());
    // A starting course is reported once on opening, in the form the draft gives it, so the
    // receiver learns of the filled-in name. Opening without a course reports nothing.
    ASSERT_EQ(reported.size(), 1U);
    ASSERT_TRUE(reported.front());
    EXPECT_EQ(reported.front()->marks[0].name, u"Bouée 1"_s) << "a blank name is named by its place";
    EXPECT_EQ(reported.front()->marks[1].rounding, u"gybe"_s) << "an unknown rounding passes through";
    EXPECT_EQ(reported.front()->marks[0].id, u"m1"_s);
    const auto opening = std::find_if(sent.begin(), sent.end(), [](const auto &call) { return call.first == u"camera"; });
    ASSERT_NE(opening, sent.end());
    // Halfway between -3.94 and -3.93. The tolerance allows for floating-point error in the mean.
    EXPECT_NEAR(*(*opening->second["lon"]).asDouble(), -3.935, 1e-12) << "the start line's midpoint";
    // The start line, its two handles and the two marks. A finish on the start adds nothing.
    EXPECT_EQ(lastOverlay().size(), 5U);
    EXPECT_EQ(editor->ends()[u"finishA"_s].toMap()[u"lat"_s].toString(), QString()) << "the finish is the start";

    // switching the finish off shows two empty ends and takes the course away until both are set
    editor->setFinishUsesStart(false);
    // The report is sent but holds no course, so the receiver must drop the one it had.
    EXPECT_FALSE(reported.back());
    editor->placeFinish();
    post("tap", {{u"lat"_s, 47.78}, {u"lng"_s, -3.94}});
    post("tap", {{u"lat"_s, 47.78}, {u"lng"_s, -3.93}});
    ASSERT_TRUE(reported.back());
    EXPECT_EQ(reported.back()->finishLine.a, (RacePoint{47.78, -3.94}));
    // the reverse option is kept while hidden
    editor->setFinishUsesStart(true);
    // Set while the finish is the start, then carried into the course that has its own finish
    // again. The finish ends placed earlier also come back, which is why a course is reported.
    editor->setFinishReverse(true);
    editor->setFinishUsesStart(false);
    ASSERT_TRUE(reported.back());
    EXPECT_TRUE(reported.back()->finishReverse);
    EXPECT_FALSE(reported.back()->finishUsesStart);
}

TEST_F(CourseEditorTest, TheHeaderButtonOfTheEndBeingPlacedStopsThePlacement)
{
    make();
    // The first press starts the placement and the second, on the same end, stops it. A name that
    // is no end leaves it stopped.
    editor->togglePlacement(u"startB"_s);
    EXPECT_EQ(editor->placement(), CourseEditor::Placement::StartB);
    editor->togglePlacement(u"startB"_s);
    EXPECT_FALSE(editor->placement());
    editor->togglePlacement(u"elsewhere"_s);
    EXPECT_FALSE(editor->placement());
    editor->placeFinish();
    EXPECT_FALSE(editor->placement()) << "no finish of its own: nothing to place";
}

TEST_F(CourseEditorTest, MalformedEventsChangeNothingAndNothingNotFiniteIsSent)
{
    make(glenanCourse());
    // Draft and overlay count are noted before the placement starts. With a placement under way,
    // each of the taps below would set the start if it were accepted.
    const CourseDraft before = editor->draft();
    const int overlays = overlaysSent();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    editor->placeStart();
    // In turn: a latitude sent as text, no longitude, a value that is not a number, a latitude
    // beyond 90, and a longitude that is finite but absurd. The last must not be wrapped round the
    // globe as 180.1 would be.
    post("tap", {{u"lat"_s, "47.8"}, {u"lng"_s, -3.9}});
    post("tap", {{u"lat"_s, 47.8}});
    post("tap", {{u"lat"_s, nan}, {u"lng"_s, -3.9}});
    post("tap", {{u"lat"_s, 91.0}, {u"lng"_s, -3.9}});
    post("tap", {{u"lat"_s, 47.0}, {u"lng"_s, 1e300}});
    // The drags lack a longitude, carry a number as id, name no known handle, or hold an infinite
    // latitude. The long press is a type of event that changes nothing here.
    post("dragEnd", {{u"id"_s, "startA"}, {u"lat"_s, 47.0}});
    post("dragEnd", {{u"id"_s, 7}, {u"lat"_s, 47.0}, {u"lng"_s, -3.0}});
    post("dragEnd", {{u"id"_s, "00000000-0000-0000-0000-000000000000"}, {u"lat"_s, 47.0}, {u"lng"_s, -3.0}});
    post("dragEnd", {{u"id"_s, "startA"}, {u"lat"_s, std::numeric_limits<double>::infinity()}, {u"lng"_s, -3.0}});
    post("longPress", {{u"lat"_s, 47.0}, {u"lng"_s, -3.0}});
    EXPECT_EQ(editor->draft(), before);
    EXPECT_EQ(editor->placement(), CourseEditor::Placement::StartA) << "an unusable tap keeps the placement";
    EXPECT_EQ(overlaysSent(), overlays);
    // The one report is that of the opening course.
    EXPECT_EQ(reported.size(), 1U);
    for (const auto &[name, arguments] : sent)
        EXPECT_TRUE(finite(arguments)) << name.toStdString();
}

TEST_F(CourseEditorTest, APlacePastTheAntimeridianIsTheSamePlaceOnTheGlobe)
{
    make();
    editor->placeStart();
    post("tap", {{u"lat"_s, -16.5}, {u"lng"_s, 179.9}});
    // 180.1 less 360 is -179.9. The editor brings the longitude into range first, as the draft
    // itself refuses values past 180.
    post("tap", {{u"lat"_s, -16.5}, {u"lng"_s, 180.1}}); // the copy of the world east of the first
    ASSERT_TRUE(reported.back());
    EXPECT_EQ(reported.back()->startLine.a.lng, 179.9);
    EXPECT_NEAR(reported.back()->startLine.b.lng, -179.9, 1e-9);
    // dragged on the western copy, a handle stays where the hand left it
    post("dragEnd", {{u"id"_s, "startA"}, {u"lat"_s, -16.5}, {u"lng"_s, -180.2}});
    // -180.2 plus 360 is 179.8, the same meridian written within range.
    EXPECT_NEAR(reported.back()->startLine.a.lng, 179.8, 1e-9);
    for (const auto &[name, arguments] : sent)
        EXPECT_TRUE(finite(arguments)) << name.toStdString();
}

TEST_F(CourseEditorTest, MarksGoToTheMapsCentreOrTheEditorsAndKeepTheirNumbers)
{
    make();
    editor->placeStart();
    post("tap", {{u"lat"_s, 47.8}, {u"lng"_s, -3.94}});
    post("tap", {{u"lat"_s, 47.8}, {u"lng"_s, -3.93}});
    // Each mark has to ask the page for its centre, so none is certain to be in the list when
    // addMark() returns. The wait on the count covers all three.
    for (int i = 0; i < 3; ++i)
        editor->addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor->markCount() == 3; }));
    const auto &marks = editor->draft().marks;
    EXPECT_EQ(marks[0].name, u"Bouée 1"_s);
    EXPECT_EQ(marks[2].name, u"Bouée 3"_s);
    // 47.123456789 rounds to 47.123457.
    EXPECT_EQ(marks[0].position, (DraftPoint{47.123457, -3.5})) << "the map's centre, to the millionth";
    EXPECT_EQ(marks[0].rounding, u"port"_s);

    // Removing the first mark leaves those named 2 and 3; the new one is the third again and takes
    // the name 3 as well.
    editor->removeMark(marks[0].localId.toString(QUuid::WithoutBraces).toUpper());
    editor->addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor->markCount() == 3; }));
    EXPECT_EQ(editor->draft().marks[2].name, u"Bouée 3"_s) << "named by the count the list then holds";
    JSONValue::Array drawn = lastOverlay();
    QStringList labels;
    for (const JSONValue &feature : drawn) {
        // Only marks carry a label. The line and the end handles are passed over.
        if (const JSONValue *label = (*feature["properties"])["label"])
            labels.append(*label->asString());
    }
    EXPECT_EQ(labels, (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // a mark without latitude leaves the map, the others keep their numbers, and there is no course
    const QString second = editor->draft().marks[1].localId.toString(QUuid::WithoutBraces).toUpper();
    // The flag true stands for latitude, and blank text clears it. One incomplete mark is enough
    // to take the whole course away.
    editor->setCoordinate(second, true, QString());
    EXPECT_FALSE(reported.back());
    labels.clear();
    for (const JSONValue &feature : lastOverlay()) {
        if (const JSONValue *label = (*feature["properties"])["label"])
            labels.append(*label->asString());
    }
    EXPECT_EQ(labels, (QStringList{u"1"_s, u"3"_s}));

    // reordered, the course follows the list
    editor->setCoordinate(second, true, u"47,5"_s);
    // The last mark goes to the front, so the one named 2 becomes second and the one just given
    // 47.5 becomes third.
    editor->moveMark(2, 0);
    ASSERT_TRUE(reported.back());
    EXPECT_EQ(reported.back()->marks[1].name, u"Bouée 2"_s);
    EXPECT_EQ(reported.back()->marks[2].lat, 47.5);
    // A target past the end and a source before the start may not lose or double a mark.
    editor->moveMark(0, 9);
    editor->moveMark(-1, 0);
    EXPECT_EQ(editor->markCount(), 3);

    // the page cannot say where its centre is: the editor's centre
    camera = JSONValue("elsewhere");
    // The answer is now text instead of an object, so neither coordinate can be read from it.
    editor->addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor->markCount() == 4; }));
    EXPECT_EQ(editor->draft().marks[3].position, (DraftPoint{46.16, -1.15}));
    // With a latitude only, that value is used and just the longitude falls back, to -1.15.
    camera = JSONValue::object({{"lat", 47.0}});
    editor->addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor->markCount() == 5; }));
    EXPECT_EQ(editor->draft().marks[4].position, (DraftPoint{47.0, -1.15})) << "each missing value from the centre";
}

TEST_F(CourseEditorTest, TypedCoordinates)
{
    make();
    const struct
    {
        const char *text;
        bool latitude;
        std::optional<double> kept; // from 47.5 / -3.25
    } cases[] = {
        {"47,75", true, 47.75},
        {" -3.125 ", false, -3.125},
        {"", true, std::nullopt},
        {"47°30'N", true, 47.5},
        {"1e999", true, 47.5},
        {"--3", false, -3.25},
        {"91", true, 47.5},
        {"-180", false, -180.0},
        {"180,5", false, -3.25},
        {"nan", true, 47.5},
        {"47.1234567", true, 47.1234567},
    };
    for (const auto &c : cases) {
        // Both coordinates are set back before each case, so a refused text has a known value to
        // keep: 47.5 or -3.25.
        editor->setCoordinate(u"startA"_s, true, u"47.5"_s);
        editor->setCoordinate(u"startA"_s, false, u"-3.25"_s);
        // Blank text clears the value, while unreadable or out-of-range text leaves the former one
        // in place.
        editor->setCoordinate(u"startA"_s, c.latitude, QString::fromUtf8(c.text));
        const DraftPoint &a = editor->draft().startA;
        EXPECT_EQ(c.latitude ? a.lat : a.lng, c.kept) << c.text;
    }
    editor->setCoordinate(u"startA"_s, true, u"47.1234567"_s);
    // The draft holds all seven decimals that were typed and only the display stops at six. The
    // expected text goes through QLocale because the decimal sign depends on the machine.
    EXPECT_EQ(editor->ends()[u"startA"_s].toMap()[u"lat"_s].toString(), QLocale().toString(47.123457, 'f', 6))
        << "a typed value is kept as typed and shown to the millionth";
    editor->setCoordinate(u"startA"_s, true, u"47.5"_s);
    // Trailing zeros are not shown, so 47.5 does not appear as 47.500000.
    EXPECT_EQ(editor->ends()[u"startA"_s].toMap()[u"lat"_s].toString(), QLocale().toString(47.5, 'f', 1));
}

TEST_F(CourseEditorTest, TwoHundredMarksAndLongNamesMakeACourse)
{
    make();
    // The start is typed instead of tapped; the course exists once the fourth value is in.
    editor->setCoordinate(u"startA"_s, true, u"47.8"_s);
    editor->setCoordinate(u"startA"_s, false, u"-3.94"_s);
    editor->setCoordinate(u"startB"_s, true, u"47.8"_s);
    editor->setCoordinate(u"startB"_s, false, u"-3.93"_s);
    for (int i = 0; i < 200; ++i)
        editor->addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor->markCount() == 200; }));
    const QString id = editor->draft().marks[150].localId.toString(QUuid::WithoutBraces).toUpper();
    editor->setMarkName(id, QString(10'000, u'x'));
    // Dragging by the upper-case id must reach the right mark among 200, the one just renamed.
    post("dragEnd", {{u"id"_s, id}, {u"lat"_s, 47.6}, {u"lng"_s, -3.7}});
    ASSERT_TRUE(reported.back());
    EXPECT_EQ(reported.back()->marks.size(), 200U);
    EXPECT_EQ(reported.back()->marks[150].name.size(), 10'000);
    EXPECT_EQ(reported.back()->marks[150].lat, 47.6);
    // 200 marks, the start line and its two handles.
    EXPECT_EQ(lastOverlay().size(), 203U);
}

TEST_F(CourseEditorTest, ShownAgainTheHandlerIsReplacedAndTheCourseNotReadAgain)
{
    make(glenanCourse());
    // Differs from the 47.80 the editor was given, so reading the starting course a second time
    // would show.
    editor->setCoordinate(u"startA"_s, true, u"47.9"_s);
    const auto firstListener = editor->listener();
    // Leaving takes the listener off, and setup() puts on a new one. The draft stays in the editor
    // between the two.
    editor->disappear();
    EXPECT_FALSE(editor->listener());
    editor->setup();
    TestAsync::spin();
    EXPECT_TRUE(editor->listener());
    EXPECT_NE(editor->listener(), firstListener);
    EXPECT_EQ(editor->draft().startA.lat, 47.9) << "the starting course is read once";
}

namespace {

// Runs the editor over an engine with a real page, in real time, so waits have long limits. The
// network monitor is declared first and so outlives the engine that points to it.
class CourseEditorPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapEngine::Options options;
        options.network = &network;
        auto made = std::make_unique<MapEngine>(u"regatta-course"_s, MapEngine::Surface::Page, options);
        page = made.get();
        editor = std::make_unique<CourseEditor>(kEditorCentre, std::nullopt, std::move(made));
    }

    JSONValue pageState() { return TestAsync::await(page->call(u"pageState"_s, JSONValue(JSONValue::Object{})), 60s); }
    // Has the page itself post the event, so it takes the full way from page to engine to editor,
    // unlike a direct call to handle().
    void emit(JSONValue::Object fields) { TestAsync::await(page->call(u"emitTestEvent"_s, JSONValue(std::move(fields)))); }
    // The pointer leads into `held`, which the next call replaces, also when made through
    // featureCount(). Use it before asking again.
    const JSONValue *overlay()
    {
        held = pageState();
        return (*held["overlays"])["course-editor"];
    }
    std::size_t featureCount()
    {
        // An overlay not there yet, or without a feature list, gives the largest size instead of
        // 0. A wait for 0 therefore ends only when the empty overlay has really been drawn.
        const JSONValue *drawn = overlay();
        const JSONValue *list = drawn ? (*(*drawn)["data"])["features"] : nullptr;
        return list && list->asArray() ? list->asArray()->size() : std::size_t(-1);
    }

    NetworkMonitor network;
    MapEngine *page = nullptr;
    std::unique_ptr<CourseEditor> editor;
    JSONValue held;
};

} // namespace

TEST_F(CourseEditorPageTest, ThePageHoldsTheDrawnCourseAsItsGoldenFileSays)
{
    editor->setup();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return featureCount() == 0; }, 60s)) << "the empty draft drawn";
    editor->placeStart();
    emit({{u"type"_s, "tap"}, {u"lat"_s, 46.155}, {u"lng"_s, -1.16}, {u"lon"_s, -1.16}});
    emit({{u"type"_s, "tap"}, {u"lat"_s, 46.155}, {u"lng"_s, -1.14}, {u"lon"_s, -1.14}});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return featureCount() == 3; }, 30s));
    editor->addMark(); // at the page's centre, where the editor opened it
    // Waiting until the page holds each mark before adding the next keeps the order of its
    // commands the same at each run, as the golden file requires.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return featureCount() == 4; }, 30s));
    editor->addMark();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return featureCount() == 5; }, 30s));
    const QString second = editor->draft().marks[1].localId.toString(QUuid::WithoutBraces).toUpper();
    emit({{u"type"_s, "dragEnd"}, {u"id"_s, second}, {u"lat"_s, 46.2}, {u"lng"_s, -1.2}, {u"lon"_s, -1.2}});
    emit({{u"type"_s, "dragEnd"}, {u"id"_s, "startB"}, {u"lat"_s, 46.1551234567}, {u"lng"_s, -1.13}, {u"lon"_s, -1.13}});
    // This shows that the drag has reached the draft. The page holds the redrawn overlay only
    // later, which is what the next wait is for.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return editor->draft().startB.lng == -1.13; }, 30s));
    ASSERT_TRUE(TestAsync::spinUntil(
        [&] {
            const JSONValue *drawn = overlay();
            // Feature 2 is the second start handle, after the line and the first handle. Its
            // coordinates are longitude then latitude, and 46.1551234567 has become 46.155123.
            return drawn && (*(*(*(*drawn)["data"])["features"]).asArray())[2]["geometry"]->asObject()
                   && *(*(*(*(*drawn)["data"])["features"]).asArray())[2]["geometry"]
                       == JSONValue::object({{"type", "Point"}, {"coordinates", JSONValue::array({-1.13, 46.155123})}});
        },
        30s));

    // the marks' ids are new at each run: the golden file names them by their place
    QByteArray text = overlay()->data();
    // Replaced in the serialised text, so an id is found wherever it stands in the overlay. The
    // first mark becomes mark-1.
    for (std::size_t i = 0; i < editor->draft().marks.size(); ++i)
        text.replace(editor->draft().marks[i].localId.toString(QUuid::WithoutBraces).toUpper().toUtf8(),
                     QByteArray(QByteArray("mark-") + QByteArray::number(qulonglong(i + 1))));
    // Hides the fixture's member of the same name. From here on it is the object to compare, so
    // pageState() is kept in a variable of its own.
    JSONValue::Object held;
    held[u"overlay"_s] = JSONValue::from(text).value_or(JSONValue());
    const JSONValue state = pageState();
    JSONValue::Array commands;
    // Keeps the order of the three commands compared and leaves out the others the page received,
    // which the golden file does not list.
    for (const JSONValue &name : *state["received"]->asArray()) {
        if (name == JSONValue("setOverlay") || name == JSONValue("camera") || name == JSONValue("getCamera"))
            commands.push_back(name);
    }
    held[u"commands"_s] = JSONValue(std::move(commands));
    held[u"camera"_s] = *state["camera"];
    const JSONValue actual(std::move(held));
    QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/Regatta/fixtures/course-editor.json"));
    // A golden file that is absent or unreadable becomes a default value, so the test reports a
    // difference instead of stopping here.
    const JSONValue golden = file.open(QIODevice::ReadOnly) ? JSONValue::from(file.readAll()).value_or(JSONValue()) : JSONValue();
    // On a difference the state as held is written to the temporary folder, to be compared by hand
    // with the golden file. The test fails whether or not that file could be written.
    if (actual != golden) {
        QFile out(QDir::temp().filePath(u"course-editor.json"_s));
        if (out.open(QIODevice::WriteOnly))
            out.write(actual.data());
        ADD_FAILURE() << "the page's course differs from tests/Regatta/fixtures/course-editor.json; as held: "
                      << out.fileName().toStdString();
    }
}
