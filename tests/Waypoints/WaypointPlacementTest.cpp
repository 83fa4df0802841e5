// The placement section of the waypoint editor over a real store and map layer: the banner and
// the position card, the map picking, the boat's position and the map's centre, whose late
// answer never opens or moves another draft than the one it was asked for.
#include "Core/Fmt.h"
#include "NavLayerFixture.h"

#include "Waypoints/WaypointEditorModel.h"

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// These tests drive a real WaypointEditorModel on the fixture's layer and store, and read the
// results back from the editor's texts, the open draft and the layer's picking flag. The layer
// owns the draft and the picking state, so a test can act through either object and the other sees
// the change. The map is a MapEngine whose page call is replaced by a canned reply; it answers
// only after setReady(true). Map centre tests therefore ask first, spin the event loop, then make
// the map ready and spin again before they look at the draft.
class WaypointPlacementTest : public NavLayerFixture
{
protected:
    // The layer and the store are dereferenced here, so the base fixture must have created both in
    // its own constructor; creating them in SetUp would be too late.
    WaypointPlacementTest() : editor(*layer, *store) {}

    /** A map whose "getCamera" answers `reply`, or fails without one. */
    void answerCamera(std::optional<JSONValue> reply)
    {
        // The name is recorded before the outcome is decided, so `calls` also fills when the call
        // throws. Tests use it as the sign that the request reached the map, whatever the reply.
        map.setPageCall([this, reply](QString function, JSONValue) -> QCoro::Task<JSONValue> {
            calls.append(function);
            if (!reply)
                throw std::runtime_error("no camera");
            co_return *reply;
        });
        // The editor has no map until this runs; a test that skips answerCamera exercises the
        // editor without one.
        editor.setEngine(&map);
    }

    // Declared before the editor because members are destroyed in reverse order: the engine must
    // outlive the editor that was handed a pointer to it.
    MapEngine map{u"map"_s};
    QStringList calls;
    WaypointEditorModel editor;
};

// One row is a way to open and move a draft, with everything the placement section should then
// show. An empty `position` also means that hasPosition() must be false.
struct PlacementCardCase
{
    // GoogleTest builds the test's name from this, so it must be unique in the table and hold only
    // letters and digits.
    std::string name;
    /** Opens the draft and moves it on. */
    std::function<void(NavDataLayer &, WaypointEditorModel &)> act;
    bool boatKnown;
    bool banner;
    QString position;
    QString range;
    QString placeLabel;
    QString pickLabel;
    // Found by GoogleTest through argument-dependent lookup, so a failure prints the row's name
    // instead of the bytes of the struct.
    friend void PrintTo(const PlacementCardCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointPlacementCardTest : public WaypointPlacementTest, public ::testing::WithParamInterface<PlacementCardCase>
{
};

TEST_P(WaypointPlacementCardTest, ShowsTheBannerOrTheCard)
{
    const PlacementCardCase &row = GetParam();
    // The boat is set before the draft opens. It lies at 47.0, -3.25, so a waypoint at 47.5 on the
    // same meridian is half a degree, 30 minutes of latitude, away: 30,0 NM on bearing 000°.
    if (row.boatKnown) {
        BoatState there;
        there.lat = 47.0;
        there.lon = -3.25;
        editor.setBoat(there);
    }
    row.act(*layer, editor);

    EXPECT_EQ(editor.showsPickingBanner(), row.banner);
    // The flag and the text must agree, so the row's text alone decides both expectations.
    EXPECT_EQ(editor.hasPosition(), !row.position.isEmpty());
    EXPECT_EQ(editor.positionText(), row.position);
    EXPECT_EQ(editor.rangeText(), row.range);
    EXPECT_EQ(editor.placeLabel(), row.placeLabel);
    EXPECT_EQ(editor.pickLabel(), row.pickLabel);
    EXPECT_EQ(editor.boatKnown(), row.boatKnown);
}

INSTANTIATE_TEST_SUITE_P(
    Placement, WaypointPlacementCardTest,
    ::testing::Values(
        PlacementCardCase{"OpenedAtAPosition",
                          [](NavDataLayer &l, WaypointEditorModel &) { l.newWaypoint(47.5, -3.25); }, true, false,
                          Fmt::coordinate(47.50000, -3.25000), u"30,0 NM · 000° du bateau"_s, u"Placer"_s,
                          u"Placer sur la carte"_s},
        PlacementCardCase{"NoBoat", [](NavDataLayer &l, WaypointEditorModel &) { l.newWaypoint(47.123456, -3.5); },
                          false, false, Fmt::coordinate(47.123456, -3.5), u"Position du bateau inconnue"_s, u"Placer"_s,
                          u"Placer sur la carte"_s},
        PlacementCardCase{"WaitingForATap",
                          [](NavDataLayer &l, WaypointEditorModel &) { l.newWaypoint(std::nullopt, std::nullopt); },
                          true, true, u""_s, u""_s, u"Sur la carte"_s, u"Sur la carte"_s},
        PlacementCardCase{"PlacedByATap",
                          [](NavDataLayer &l, WaypointEditorModel &) {
                              // Opening without a position starts the picking, which is what lets
                              // the long press place the draft. The tap is off by less than a
                              // millionth of a degree, too little to show in the card's text.
                              l.newWaypoint(std::nullopt, std::nullopt);
                              l.handleLongPress(47.5000004, -3.2500006, nullptr);
                          },
                          true, false, Fmt::coordinate(47.50000, -3.25000), u"30,0 NM · 000° du bateau"_s, u"Placer"_s,
                          u"Placer sur la carte"_s},
        PlacementCardCase{"PickingCancelled",
                          [](NavDataLayer &l, WaypointEditorModel &e) {
                              // Cancelling leaves the draft open but unplaced: the banner goes and
                              // both labels return to their idle wording, while the position and
                              // range stay empty.
                              l.newWaypoint(std::nullopt, std::nullopt);
                              e.cancelPicking();
                          },
                          true, false, u""_s, u""_s, u"Placer"_s, u"Placer sur la carte"_s},
        PlacementCardCase{"TypedTextThatIsNoPosition",
                          [](NavDataLayer &l, WaypointEditorModel &e) {
                              l.newWaypoint(std::nullopt, std::nullopt);
                              // One readable coordinate is not enough: "-3" is a number but the
                              // latitude is not, so there is no position and the banner stays up
                              // while the map still waits.
                              e.setLat(u"47°30' Nord"_s);
                              e.setLng(u"-3"_s);
                          },
                          true, true, u""_s, u""_s, u"Sur la carte"_s, u"Sur la carte"_s},
        PlacementCardCase{"PlacedWaypointPickedAgainShowsNoBanner",
                          [](NavDataLayer &l, WaypointEditorModel &e) {
                              // The banner needs both picking and a missing position. Here picking
                              // is on, as the two labels show, but the card keeps the place the
                              // waypoint already has.
                              l.newWaypoint(47.5, -3.25);
                              e.togglePicking();
                          },
                          true, false, Fmt::coordinate(47.50000, -3.25000), u"30,0 NM · 000° du bateau"_s, u"Sur la carte"_s,
                          u"Sur la carte"_s}),
    [](const auto &info) { return info.param.name; });

TEST_F(WaypointPlacementTest, TheNextTapMovesAWaypointPickedAgain)
{
    addWaypoint(u"a"_s, 47, -3);
    layer->edit(store->library().waypoints[0]);
    editor.togglePicking();
    EXPECT_TRUE(layer->picking());
    // While picking, a long press writes the point into the open draft as text and ends the
    // picking, so one toggle is good for one tap.
    layer->handleLongPress(46.25, -1.5, nullptr);
    EXPECT_EQ(editor.draft().lat, u"46.25"_s);
    EXPECT_EQ(editor.draft().lng, u"-1.5"_s);
    EXPECT_FALSE(layer->picking());
    // The tap has already ended the picking, so the first call turns it on and the second turns it
    // off again.
    editor.togglePicking();
    editor.togglePicking();
    EXPECT_FALSE(layer->picking()) << "the entry toggles";
}

TEST_F(WaypointPlacementTest, BoatPositionIsWrittenAsTypedTextKeepingTheOtherFields)
{
    // Opened without coordinates so that picking is on from the start; the check near the end
    // depends on that.
    layer->newWaypoint(std::nullopt, std::nullopt);
    editor.setName(u"Mouillage"_s);
    editor.placeAtBoat();
    EXPECT_EQ(editor.draft().lat, u""_s) << "no boat, nothing written";

    BoatState there;
    // Seven decimals are rounded to six, giving 47.123457. The tiny longitude survives the
    // rounding and comes out in exponent form, 1e-06, which must still read back as a position.
    there.lat = 47.1234567;
    there.lon = 0.000001;
    editor.setBoat(there);
    editor.placeAtBoat();

    EXPECT_EQ(editor.draft().lat, u"47.123457"_s);
    EXPECT_EQ(editor.draft().lng, u"1e-06"_s);
    EXPECT_EQ(editor.draft().name, u"Mouillage"_s);
    EXPECT_TRUE(layer->picking()) << "the boat does not end the map picking";
    EXPECT_TRUE(editor.hasPosition());
}

// The draft starts at 46.5, -1.5, so a row that expects those values says that the reply was
// refused or never came.
struct CameraReplyCase
{
    std::string name;
    std::optional<JSONValue> reply;
    QString lat;
    QString lng;
    friend void PrintTo(const CameraReplyCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointPlacementCameraTest : public WaypointPlacementTest, public ::testing::WithParamInterface<CameraReplyCase>
{
};

TEST_P(WaypointPlacementCameraTest, MapCentreIsWrittenOnceTheMapAnswers)
{
    layer->newWaypoint(46.5, -1.5);
    answerCamera(GetParam().reply);
    editor.placeAtMapCentre();
    // Gives the request time to run as far as it can, so that the empty call list proves it is
    // held back by the map and not merely unscheduled.
    TestAsync::spin();
    EXPECT_TRUE(calls.isEmpty()) << "waits for the map";

    map.setReady(true);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !calls.isEmpty(); }));
    // `calls` fills before the reply is returned, so one more spin is needed for the editor to
    // receive the answer and write it.
    TestAsync::spin();

    // Comparing the whole list also catches a second request.
    EXPECT_EQ(calls, QStringList{u"getCamera"_s});
    EXPECT_EQ(editor.draft().lat, GetParam().lat);
    EXPECT_EQ(editor.draft().lng, GetParam().lng);
    EXPECT_FALSE(layer->picking());
}

INSTANTIATE_TEST_SUITE_P(
    Placement, WaypointPlacementCameraTest,
    ::testing::Values(
        CameraReplyCase{"RoundedToTheMicroDegree", JSONValue::object({{"lat", 47.1234567}, {"lon", -3.2}, {"zoom", 9}}),
                        u"47.123457"_s, u"-3.2"_s},
        CameraReplyCase{"LatitudeAsText", JSONValue::object({{"lat", u"47"_s}, {"lon", -3.2}}), u"46.5"_s, u"-1.5"_s},
        CameraReplyCase{"NotAnObject", JSONValue::array({47.1, -3.2}), u"46.5"_s, u"-1.5"_s},
        CameraReplyCase{"CallFails", std::nullopt, u"46.5"_s, u"-1.5"_s}),
    [](const auto &info) { return info.param.name; });

TEST_F(WaypointPlacementTest, MapCentreWithoutAMapChangesNothing)
{
    layer->newWaypoint(46.5, -1.5);
    // No engine was set, so the request must end quietly and leave the coordinates as they were.
    editor.placeAtMapCentre();
    TestAsync::spin();
    EXPECT_EQ(editor.draft().lat, u"46.5"_s);
}

// Each row changes the draft between the request and the answer. `expected` is compared with the
// whole draft, so a field the row doesn't mention must keep its initial value.
struct LateCameraCase
{
    std::string name;
    /** What happens while the map is not ready yet. */
    std::function<void(NavDataLayer &, WaypointEditorModel &)> meanwhile;
    /** The draft once the answer came; none when it stays closed. */
    std::optional<WaypointDraft> expected;
    friend void PrintTo(const LateCameraCase &c, std::ostream *os) { *os << c.name; }
};

class WaypointPlacementLateCameraTest : public WaypointPlacementTest,
                                        public ::testing::WithParamInterface<LateCameraCase>
{
};

TEST_P(WaypointPlacementLateCameraTest, AnswerReachesOnlyTheDraftItWasAskedFor)
{
    layer->newWaypoint(std::nullopt, std::nullopt);
    answerCamera(JSONValue::object({{"lat", 47.25}, {"lon", -3.5}}));
    // The request has to be made before `meanwhile` runs, since it is tied to the draft open at
    // this moment.
    editor.placeAtMapCentre();
    TestAsync::spin();
    GetParam().meanwhile(*layer, editor);

    map.setReady(true);
    // The map is called in these rows even when the draft has gone; what is tested is where the
    // answer lands, not whether it is asked for.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !calls.isEmpty(); }));
    TestAsync::spin();

    EXPECT_EQ(layer->waypointDraft(), GetParam().expected);
}

WaypointDraft lateDraft(QString name, QString lat, QString lng, WaypointSymbol symbol)
{
    WaypointDraft draft;
    draft.name = std::move(name);
    draft.lat = std::move(lat);
    draft.lng = std::move(lng);
    draft.symbol = symbol;
    return draft;
}

INSTANTIATE_TEST_SUITE_P(
    Placement, WaypointPlacementLateCameraTest,
    ::testing::Values(
        LateCameraCase{"KeepsNameAndSymbolChangedMeanwhile",
                       [](NavDataLayer &, WaypointEditorModel &e) {
                           // The answer may write only the coordinates: copying back the draft as
                           // it was at the request would lose these two edits.
                           e.setName(u"Basse Jaune"_s);
                           e.chooseSymbol(u"buoy"_s);
                       },
                       lateDraft(u"Basse Jaune"_s, u"47.25"_s, u"-3.5"_s, WaypointSymbol::Buoy)},
        LateCameraCase{"OverwritesATypedPosition",
                       [](NavDataLayer &, WaypointEditorModel &e) {
                           // The same draft is still open, so the map's 47.25, -3.5 replaces the
                           // typed 46, -2.
                           e.setLat(u"46"_s);
                           e.setLng(u"-2"_s);
                       },
                       lateDraft(u""_s, u"47.25"_s, u"-3.5"_s, WaypointSymbol::Pin)},
        LateCameraCase{"DraftClosedStaysClosed", [](NavDataLayer &l, WaypointEditorModel &) { l.cancelEditing(); },
                       std::nullopt},
        LateCameraCase{"DraftSavedStaysClosed",
                       [](NavDataLayer &l, WaypointEditorModel &e) {
                           // Saving closes the draft, and the late answer must not open it again.
                           l.setPicking(false);
                           e.setLat(u"46"_s);
                           e.setLng(u"-2"_s);
                           e.save(false);
                       },
                       std::nullopt},
        LateCameraCase{"DraftReplacedIsNotMoved",
                       [](NavDataLayer &l, WaypointEditorModel &) { l.newWaypoint(45.5, -1.25); },
                       lateDraft(u""_s, u"45.5"_s, u"-1.25"_s, WaypointSymbol::Pin)},
        LateCameraCase{"DraftReplacedByAnEqualOneIsNotMoved",
                       [](NavDataLayer &l, WaypointEditorModel &) {
                           // The new draft has the same empty fields as the first, so comparing
                           // contents could not tell them apart; the answer must be tied to the
                           // draft's identity.
                           l.setPicking(false);
                           l.newWaypoint(std::nullopt, std::nullopt);
                       },
                       lateDraft(u""_s, u""_s, u""_s, WaypointSymbol::Pin)},
        LateCameraCase{"DraftClosedAndOpenedAgainIsNotMoved",
                       [](NavDataLayer &l, WaypointEditorModel &e) {
                           l.cancelEditing();
                           e.setName(u"Autre"_s); // the editor's fallback opens a new draft
                       },
                       lateDraft(u"Autre"_s, u""_s, u""_s, WaypointSymbol::Pin)}),
    [](const auto &info) { return info.param.name; });

} // namespace
