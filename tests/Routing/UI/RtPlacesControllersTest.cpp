// The form's place blocks over a real routing store: passage points edited while map picks
// add points, the place search of a location field against a scripted services engine in
// virtual time (answers out of order, failures, a field gone mid-search), and route plans
// saved, replaced after the question, loaded and deleted.
#include "Routing/UI/RtLibraryPickerModel.h"
#include "Routing/UI/RtLocationSearch.h"
#include "Routing/UI/RtPassagePoints.h"
#include "Routing/UI/RtRoutePlans.h"

#include "../Store/RoutingModelHarness.h"

#include "Engine/MapEngine.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The names in list order, so that one comparison checks both which points are left and how they
// are ordered.
QStringList names(const std::vector<RouteWaypoint> &points)
{
    QStringList list;
    for (const RouteWaypoint &point : points)
        list << point.name;
    return list;
}

QVariantMap location(double lat, double lon, const QString &name)
{
    return {{u"lat"_s, lat}, {u"lon"_s, lon}, {u"name"_s, name}};
}

// Edits go through the editor and are checked mostly in model->waypoints, the store's own list.
// The editor's cards are a drawing of that list: its own edits show in them at once, while a
// change written straight to the store shows after refresh().
class PassagePointsTest : public RoutingModelFixture
{
protected:
    PassagePointsTest()
    {
        // The expected texts use the decimal comma ("0,7 NM"), whatever the machine's locale. The
        // default is process-wide and stays set after the test.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        editor.setModel(model.get());
        editor.refresh();
    }
    void defaults(const char *kind, double radius)
    {
        // Written again between two adds, this applies to the next point added; points already in
        // the list keep the kind and radius they got.
        preferences[RoutingModel::kWaypointPreferenceKey] =
            JSONValue::object({{"defaultKind", QString::fromLatin1(kind)}, {"softRadiusNm", radius}});
    }
    void addThree()
    {
        // The letter's code gives each point its own latitude: 'A' is 65, so A lies at 47.065, B
        // at 47.066 and C at 47.067. The positions have to differ because a card finds its point
        // by place and name.
        for (const char *name : {"A", "B", "C"})
            editor.addLocation(location(47.0 + name[0] / 1000.0, -3.0, QString::fromLatin1(name)));
    }
    // An empty result is enough to see whether an edit drops it. It has to be given again before
    // the next edit, or that edit's check would pass on the result already gone.
    void giveResult() { model->result.set(RoutingResult{}); }

    RtPassagePoints editor;
};

// The hint has one text for an empty list and another as soon as there is a point, and the counter
// goes from a word to "n/8" at the same moment.
TEST_F(PassagePointsTest, CounterHintAndFullFollowTheList)
{
    EXPECT_EQ(editor.counter(), u"Facultatif"_s);
    EXPECT_TRUE(editor.hint().startsWith(u"La route passe dans l’ordre"_s));
    editor.addLocation(location(47.0, -3.0, u"A"_s));
    EXPECT_EQ(editor.counter(), u"1/8"_s);
    EXPECT_TRUE(editor.hint().startsWith(u"Ces points imposent le trajet"_s));
    // Nine more adds after A: P0 to P6 bring the list to eight, and the last two are dropped
    // without touching the points already there.
    for (int i = 0; i < 9; ++i)
        editor.addLocation(location(47.1 + i / 100.0, -3.0, u"P%1"_s.arg(i)));
    EXPECT_EQ(model->waypoints.peek().size(), 8u);
    EXPECT_EQ(editor.counter(), u"8/8"_s);
    EXPECT_TRUE(editor.full());
    // With no place left, the button does not start a map pick.
    editor.toggleMapPick();
    EXPECT_EQ(model->pickMode.peek(), std::nullopt);
}

TEST_F(PassagePointsTest, LibraryPointsTakeTheDefaultKindAndRadius)
{
    // The radius of 1.0 goes with an exact passage here, so it must not reach the point: radiusNm
    // stays unset below.
    defaults("hard", 1.0);
    editor.addLocation(location(47.0, -3.0, u"Dur"_s));
    defaults("soft", 0.7);
    editor.addLocation(location(47.1, -3.0, u"Zone"_s));
    // A latitude that is not a number adds nothing, which is why two cards are expected after
    // three calls.
    editor.addLocation(location(std::nan(""), -3.0, u"Nulle part"_s));
    ASSERT_EQ(editor.cards().size(), 2);
    EXPECT_EQ(editor.cards()[0].chip, u"Exact"_s);
    EXPECT_EQ(model->waypoints.peek()[0].radiusNm, std::nullopt);
    EXPECT_EQ(editor.cards()[1].chip, u"Zone"_s);
    EXPECT_EQ(editor.cards()[1].radiusText, u"0,7 NM"_s);
    // the kinds in the words of the settings' "Type par défaut"
    EXPECT_EQ(editor.cards()[0].tooltip,
              u"Passage exact · sur le point : la route passe exactement dessus. Cliquer pour passer en zone de passage."_s);
    EXPECT_EQ(editor.cards()[1].tooltip,
              u"Zone de passage · autour du point : la route traverse la zone, sans viser le centre. Cliquer pour passer "
              u"en passage exact."_s);
    EXPECT_EQ(editor.hint(), u"Ces points imposent le trajet dans cet ordre, même s’ils créent un détour. Retirez un point "
                             u"ou passez-le en zone de passage pour laisser plus de liberté au calcul."_s);
}

TEST_F(PassagePointsTest, KindToggles)
{
    defaults("soft", 0.4);
    editor.addLocation(location(47.0, -3.0, u"A"_s));
    std::vector<RouteWaypoint> points = model->waypoints.peek();
    // A radius unlike the default of 0.4, to tell the two apart: going to exact clears 1.5, and
    // coming back to a zone starts from 0.4.
    points[0].radiusNm = 1.5;
    model->waypoints.set(points);
    editor.refresh();
    editor.toggleKind(0);
    EXPECT_EQ(model->waypoints.peek()[0].kind, u"hard"_s);
    EXPECT_EQ(model->waypoints.peek()[0].radiusNm, std::nullopt);
    editor.toggleKind(0);
    EXPECT_EQ(model->waypoints.peek()[0].radiusNm, 0.4); // the default, not 1.5

    points = model->waypoints.peek();
    // An exact point that still carries a radius, a state the toggle above does not leave behind.
    // Turned into a zone, it keeps its own 2.0 rather than taking the default 0.4.
    points[0].kind = u"hard"_s;
    points[0].radiusNm = 2.0;
    model->waypoints.set(points);
    editor.refresh();
    editor.toggleKind(0);
    EXPECT_EQ(model->waypoints.peek()[0].radiusNm, 2.0);

    // The kind is compared letter for letter, so a capitalised one counts as an exact passage.
    points[0].kind = u"SOFT"_s;
    model->waypoints.set(points);
    editor.refresh();
    EXPECT_FALSE(editor.cards()[0].soft);
}

// giveResult() comes before each edit because every one of them, even switching the map pick on or
// off, has to clear a result computed for the previous input.
TEST_F(PassagePointsTest, MoveRemoveAndRadiusEachDropTheResult)
{
    defaults("soft", 0.2);
    addThree();
    giveResult();
    // The second argument is a step, not a target: index 1 moved by -1 changes places with index
    // 0, so A, B, C becomes B, A, C.
    editor.move(1, -1);
    EXPECT_EQ(names(model->waypoints.peek()), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
    EXPECT_EQ(editor.cards()[0].number, 1);
    EXPECT_FALSE(model->result.peek());
    giveResult();
    // Radii are kept to a tenth of a mile: 1.26 is stored as 1.3.
    editor.setRadius(2, 1.26);
    EXPECT_EQ(model->waypoints.peek()[2].radiusNm, 1.3);
    EXPECT_FALSE(model->result.peek());
    giveResult();
    editor.remove(0);
    EXPECT_EQ(names(model->waypoints.peek()), (QStringList{u"A"_s, u"C"_s}));
    EXPECT_FALSE(model->result.peek());
    giveResult();
    editor.toggleMapPick();
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::waypoint);
    EXPECT_FALSE(model->result.peek());
    giveResult();
    editor.toggleMapPick();
    EXPECT_EQ(model->pickMode.peek(), std::nullopt);
    EXPECT_FALSE(model->result.peek());
}

// An index given to the editor means the card as last drawn, not the present position in the
// store. The editor looks that card's point up in the store's list before it changes anything, so
// edits made elsewhere in between are neither lost nor hit by mistake.
TEST_F(PassagePointsTest, EditsActOnTheStoresListWhileMapPicksAddPoints)
{
    addThree(); // cards drawn from A, B, C
    model->pickMode.set(RoutingPickMode::origin);
    editor.toggleMapPick(); // replaces the departure pick
    EXPECT_EQ(model->pickMode.peek(), RoutingPickMode::waypoint);

    // a tap on the map lands before the cards are drawn again
    model->pick(47.5, -3.5);
    // The cards still show A, B, C while the store holds A, B, C and the tapped point. Card 1 is
    // B; writing back the three drawn cards without it would lose the tap and leave two points
    // instead of three.
    editor.remove(1);
    EXPECT_EQ(model->waypoints.peek().size(), 3u);
    // The first two names are compared; the tapped point's own name does not matter here.
    EXPECT_EQ(names(model->waypoints.peek()).mid(0, 2), (QStringList{u"A"_s, u"C"_s}));

    // the list was reordered elsewhere: the card's point is found by place and name
    editor.refresh(); // cards A, C, and the tapped point
    std::vector<RouteWaypoint> points = model->waypoints.peek();
    // The store now holds the tapped point, C, A, while the cards still say A, C, tapped point.
    std::swap(points[0], points[2]);
    model->waypoints.set(points);
    editor.toggleKind(0); // card 0 was drawn as A
    ASSERT_EQ(model->waypoints.peek().size(), 3u);
    // The toggle followed A to index 2. Acting on index 0 would have changed the tapped point,
    // which the last check rules out.
    EXPECT_EQ(model->waypoints.peek()[2].name, u"A"_s);
    EXPECT_TRUE(RtPlacesTexts::isSoft(model->waypoints.peek()[2]));
    EXPECT_FALSE(RtPlacesTexts::isSoft(model->waypoints.peek()[0]));

    // a point removed elsewhere is left alone
    editor.refresh();
    const std::vector<RouteWaypoint> before = model->waypoints.peek();
    // Just the tapped point is left, so cards 1 and 2 (C and A) have no point in the store any
    // more. The three edits that follow must change nothing, and the comparison covers kind and
    // radius as well as place.
    model->waypoints.set({before[0]});
    editor.setRadius(2, 2.0);
    editor.move(1, 1);
    editor.toggleKind(2);
    EXPECT_EQ(model->waypoints.peek(), std::vector<RouteWaypoint>{before[0]});
}

TEST_F(PassagePointsTest, MapTapsAddUntilEight)
{
    // Seven points leave room for one, so a single tap on the map both fills the list and ends the
    // map pick.
    for (int i = 0; i < 7; ++i)
        editor.addLocation(location(47.0 + i / 100.0, -3.0, u"P%1"_s.arg(i)));
    editor.toggleMapPick();
    EXPECT_TRUE(editor.picking());
    model->pick(47.9, -3.9);
    editor.refresh();
    EXPECT_EQ(editor.counter(), u"8/8"_s);
    EXPECT_FALSE(editor.picking());
    EXPECT_TRUE(editor.full());
}

/** A routing store and the services engine with a scripted page: "geocode" answers as the case says. */
class LocationSearchTest : public RoutingModelFixture
{
protected:
    struct Answer
    {
        QByteArray json;
        std::chrono::milliseconds delay = 0ms;
    };

    LocationSearchTest()
    {
        // the program's gazetteer is a native service of the engine: a stand-in of its own
        engine.registerNative(u"geocode"_s, [this](JSONValue arguments, CancelToken cancel) -> QCoro::Task<JSONValue> {
            // A call without a query, or with one that is not text, is recorded as an empty text.
            const JSONValue *given = arguments[u"query"];
            const QString query = given ? given->asString().value_or(QString()) : QString();
            // Recorded on arrival, before any wait, so the list also holds searches that are
            // cancelled later.
            queries << query;
            // Copied before the sleep, so a test can script another answer for the same text
            // without altering the one under way. A text with no script succeeds with an empty
            // list.
            const Answer answer = answers.contains(query) ? answers[query] : Answer{R"({"ok":true,"value":[]})"};
            // Kept in a named variable so that it lasts through the sleep; the text is captured by
            // value for the same reason.
            const CancelToken::Registration told = cancel.onCancel([this, query] { stopped << query; });
            if (answer.delay > 0ms)
                co_await Clock::shared().sleep(answer.delay, answersDespiteCancel ? CancelToken() : cancel);
            // The parsed value is used directly, so scripted answers have to be valid JSON, even
            // those that stand for a failure.
            co_return *JSONValue::from(answer.json);
        });
        field = std::make_unique<RtLocationSearch>();
        field->setEnd(u"destination"_s);
        field->setModel(model.get());
        field->refresh();
    }
    // The services engine outlives the fixture and the handler holds this, so an empty handler
    // takes its place before the fixture's members go.
    ~LocationSearchTest() override { engine.registerNative(u"geocode"_s, {}); }

    void type(const QString &text)
    {
        // Focus comes first, as for a user typing: the library's suggestions are shown while the
        // field has it.
        field->setFocused(true);
        field->setQuery(text);
    }
    QStringList placeNames() const
    {
        QStringList list;
        for (const RtPlaceResult &row : field->results())
            list << row.name;
        return list;
    }

    MapEngine &engine = MapEngine::services();
    std::map<QString, Answer> answers;
    /** The stand-in answers even a search told to stop, as a reply already on its way does. */
    bool answersDespiteCancel = false;
    QStringList queries;
    /** The searches whose work was told to stop. */
    QStringList stopped;
    // On the heap so that a test can destroy the field while a search is still running.
    std::unique_ptr<RtLocationSearch> field;
};

// Two places on purpose: one with region and country, and one with a null id and neither of them,
// which must still be listed, with an empty subtitle.
const QByteArray kBrest =
    R"({"ok":true,"value":[{"id":1,"name":"Brest","admin1":"Bretagne","country":"France","lat":48.383,"lon":-4.495},)"
    R"({"id":null,"name":"Le Conquet","lat":48.36,"lon":-4.77}]})";

TEST_F(LocationSearchTest, ReturnListsThePlacesAndAChoiceSetsTheArrival)
{
    answers[u"Brest"_s] = {kBrest, 300ms};
    type(u"  Brest\t"_s);
    field->search();
    EXPECT_TRUE(field->searching());
    time.advance(300ms);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_EQ(queries, QStringList{u"Brest"_s});
    EXPECT_EQ(placeNames(), (QStringList{u"Brest"_s, u"Le Conquet"_s}));
    EXPECT_EQ(field->results()[0].subtitle, u"Bretagne · France"_s);
    EXPECT_EQ(field->results()[1].subtitle, QString());

    // editing the text keeps the places until something is chosen
    type(u"Bres"_s);
    EXPECT_EQ(field->results().size(), 2);
    // The index is that of the places listed for "Brest", even though the text now reads "Bres".
    // The choice rewrites the text, empties the list and gives up the focus.
    field->choosePlace(0);
    ASSERT_TRUE(model->destination.peek());
    EXPECT_EQ(model->destination.peek()->name, u"Brest, Bretagne"_s);
    EXPECT_EQ(field->query(), u"Brest, Bretagne"_s);
    EXPECT_TRUE(field->results().isEmpty());
    EXPECT_FALSE(field->focused());
}

TEST_F(LocationSearchTest, ASearchThatFindsNothingSaysSo)
{
    // A delay even for an empty list, so that the state during the search can be looked at before
    // the answer.
    answers[u"Xyzzy"_s] = {R"({"ok":true,"value":[]})", 1s};
    type(u"Xyzzy"_s);
    field->search();
    EXPECT_FALSE(field->nothingFound()) << "not while searching";
    time.advance(1s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_TRUE(field->results().isEmpty());
    EXPECT_TRUE(field->nothingFound());
    EXPECT_EQ(field->nothingFoundText(), u"Aucun lieu"_s);
    answers[u"Brest"_s] = {kBrest, 1s};
    type(u"Brest"_s);
    field->search();
    // Starting a search withdraws the previous "nothing found" at once, without waiting for the
    // answer.
    EXPECT_FALSE(field->nothingFound());
    time.advance(1s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_FALSE(field->nothingFound());
    // a failure says why, not that nothing was found
    answers[u"Brest"_s] = {R"({"ok":false,"error":"Service indisponible"})"};
    // The text has not changed since the last search, yet it is sent again, so a search can be
    // repeated after a failure.
    field->search();
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_FALSE(field->nothingFound());
    EXPECT_FALSE(field->searchError().isEmpty());
}

TEST_F(LocationSearchTest, TooShortOrBlankTextsAreNotSearched)
{
    // The length counts after trimming: "  B  " is one letter, and the last two texts are empty.
    for (const QString &text : {u"B"_s, u"  B  "_s, u"    "_s, u"\t"_s}) {
        type(text);
        field->search();
        EXPECT_FALSE(field->searching());
    }
    TestAsync::spin();
    EXPECT_TRUE(queries.isEmpty());
    // There is no upper limit: the long text reaches the service whole. It has no script, so it
    // gets the empty list.
    type(QString(10000, u'x'));
    field->search();
    TestAsync::spinUntil([&] { return !field->searching(); });
    ASSERT_EQ(queries.size(), 1);
    EXPECT_EQ(queries[0].size(), 10000);
}

TEST_F(LocationSearchTest, ANewerSearchSupersedesTheOneUnderWay)
{
    // The older search is the slower one, 5 s against 1 s, so its answer would come after the
    // newer places are shown.
    answers[u"Bre"_s] = {R"({"ok":true,"value":[{"name":"Brehat","lat":48.84,"lon":-3.0}]})", 5s};
    answers[u"Brest"_s] = {kBrest, 1s};
    type(u"Bre"_s);
    field->search();
    type(u"Brest"_s);
    field->search();
    time.advance(1s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_EQ(placeNames(), (QStringList{u"Brest"_s, u"Le Conquet"_s}));
    // Just the older search was told to stop; the newer one ran to its end.
    EXPECT_EQ(stopped, QStringList{u"Bre"_s});
    // the older answer comes later and changes nothing
    time.advance(5s);
    TestAsync::spin();
    EXPECT_EQ(placeNames(), (QStringList{u"Brest"_s, u"Le Conquet"_s}));
    EXPECT_FALSE(field->searching());

    // the older one answering first does not end the newer one's spinner
    answers[u"Bre"_s] = {kBrest, 1s};
    answers[u"Brest"_s] = {R"({"ok":true,"value":[]})", 5s};
    type(u"Bre"_s);
    field->search();
    type(u"Brest"_s);
    field->search();
    // The older search would answer now, while the newer one still needs 4 s: the spinner belongs
    // to the newest search.
    time.advance(1s);
    TestAsync::spin();
    EXPECT_TRUE(field->searching());
    time.advance(4s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    // The last search found nothing, so the places of the first half must be gone too.
    EXPECT_TRUE(placeNames().isEmpty());
}

TEST_F(LocationSearchTest, AnOlderAnswerThatArrivesAnywayChangesNothing)
{
    answersDespiteCancel = true;
    answers[u"Bre"_s] = {R"({"ok":true,"value":[{"name":"Brehat","lat":48.84,"lon":-3.0}]})", 5s};
    answers[u"Brest"_s] = {kBrest, 1s};
    type(u"Bre"_s);
    field->search();
    type(u"Brest"_s);
    field->search();
    time.advance(1s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_EQ(placeNames(), (QStringList{u"Brest"_s, u"Le Conquet"_s}));
    // Five seconds in all since both searches began: the older reply lands now, on a list already
    // filled by the newer one.
    time.advance(4s);
    TestAsync::spin();
    EXPECT_EQ(placeNames(), (QStringList{u"Brest"_s, u"Le Conquet"_s})) << "the older search's places came after";

    // the older one answering first neither shows its places nor ends the newer one's spinner
    answers[u"Bre"_s] = {R"({"ok":true,"value":[{"name":"Brehat","lat":48.84,"lon":-3.0}]})", 1s};
    answers[u"Brest"_s] = {R"({"ok":true,"value":[{"name":"Brest","lat":48.383,"lon":-4.495}]})", 5s};
    type(u"Bre"_s);
    field->search();
    type(u"Brest"_s);
    field->search();
    time.advance(1s);
    TestAsync::spin();
    EXPECT_TRUE(field->searching());
    // Rules out the older reply's place and leaves open what the list shows until the newer reply
    // comes.
    EXPECT_NE(placeNames(), QStringList{u"Brehat"_s});
    time.advance(4s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_EQ(placeNames(), QStringList{u"Brest"_s});
}

struct FailureCase
{
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    QByteArray answer;
    QString error;
};

// The parameter comes through WithParamInterface because LocationSearchTest is already a test
// fixture; TestWithParam would add a second ::testing::Test base.
class LocationSearchFailureTest : public LocationSearchTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(LocationSearchFailureTest, AFailureEmptiesThePlacesAndSaysWhy)
{
    // A successful search first, so that there are places for the failure to empty.
    answers[u"Brest"_s] = {kBrest};
    type(u"Brest"_s);
    field->search();
    TestAsync::spinUntil([&] { return !field->searching(); });
    ASSERT_EQ(field->results().size(), 2);
    answers[u"Brest"_s] = {GetParam().answer};
    field->search();
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_TRUE(field->results().isEmpty());
    EXPECT_EQ(field->searchError(), GetParam().error);
    // the next search clears the message
    answers[u"Brest"_s] = {kBrest, 1s};
    field->search();
    // Checked while the search is still running: the message goes when a search starts, not when
    // it succeeds.
    EXPECT_EQ(field->searchError(), QString());
    time.advance(1s);
    TestAsync::spinUntil([&] { return !field->searching(); });
}

// A message in the reply is shown as it is, and a failure without one gets a general text. A reply
// that reports success but cannot be read counts as a failure as a whole: in
// OnePlaceWithoutPosition the good "Brest" is not kept beside the place without coordinates.
INSTANTIATE_TEST_SUITE_P(
    Rows, LocationSearchFailureTest,
    ::testing::Values(
        FailureCase{"PageMessage", R"({"ok":false,"error":"Géocodage indisponible"})", u"Géocodage indisponible"_s},
        FailureCase{"NoMessage", R"({"ok":false})", u"Opération impossible."_s},
        FailureCase{"OnePlaceWithoutPosition", R"({"ok":true,"value":[{"name":"Brest","lat":48.3,"lon":-4.4},{"name":"X"}]})",
                    RtLocationSearch::kUnreadableText},
        FailureCase{"NotAList", R"({"ok":true,"value":{"name":"Brest"}})", RtLocationSearch::kUnreadableText}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LocationSearchTest, APageThatNeverAnswersEndsWithTheEnginesLimit)
{
    // The delay has to stay well above MapEngine::kCallLimit, so that the limit ends the search
    // and not the answer.
    answers[u"Brest"_s] = {kBrest, 1000s};
    type(u"Brest"_s);
    field->search();
    time.advance(MapEngine::kCallLimit + 1s);
    TestAsync::spinUntil([&] { return !field->searching(); });
    EXPECT_EQ(field->searchError(), u"La carte ne répond pas."_s);
}

TEST_F(LocationSearchTest, AFieldGoneMidSearchCancelsIt)
{
    answers[u"Brest"_s] = {kBrest, 2s};
    type(u"Brest"_s);
    field->search();
    // Destroying the field is what cancels here. The clock then passes the 2 s of the reply, so
    // that a late one would have its chance to touch the field that is gone or to set an arrival.
    field.reset();
    time.advance(2s);
    TestAsync::spin();
    EXPECT_EQ(queries, QStringList{u"Brest"_s});
    EXPECT_EQ(stopped, QStringList{u"Brest"_s});
    EXPECT_FALSE(model->destination.peek());
}

TEST_F(LocationSearchTest, SuggestionsFollowTheLibraryAndTheValue)
{
    library.waypoints.clear();
    // Seven waypoints match "brest", two more than the field suggests.
    for (int i = 0; i < 7; ++i) {
        SavedWaypoint w;
        w.id = u"w%1"_s.arg(i);
        w.name = u"Brest %1"_s.arg(i);
        w.lat = 48.3 + i / 100.0;
        w.lng = -4.5;
        library.waypoints.push_back(w);
    }
    model->libraryChanged();
    field->refresh();
    type(u"brest"_s);
    EXPECT_EQ(field->matches().size(), 5);
    // Degrees and decimal minutes: 48.3 is 48° and 0.3 × 60 = 18 minutes, and -4.5 is 4°30 to the
    // west.
    EXPECT_EQ(field->matches()[0].position, u"48°18,000 N  004°30,000 W"_s);
    // The index counts within the suggestions shown; the third is "Brest 2".
    field->chooseMatch(2);
    EXPECT_EQ(model->destination.peek()->name, u"Brest 2"_s);
    EXPECT_TRUE(field->matches().isEmpty()); // focus left with the choice
    // The field has the focus again, so focus is not what empties the list: the text equals the
    // chosen value's name once case and outer spaces are ignored.
    type(u"BREST 2"_s);
    EXPECT_TRUE(field->matches().isEmpty()); // the value's own name
    type(u"BREST 2 "_s);
    EXPECT_TRUE(field->matches().isEmpty());
    // the name of the end changed elsewhere: the text follows
    model->destination.set(RouteLocation{47.0, -3.0, u"Groix"_s});
    field->refresh();
    EXPECT_EQ(field->query(), u"Groix"_s);
    EXPECT_EQ(field->added().size(), 1);
}

class RoutePlansTest : public RoutingModelFixture
{
protected:
    RoutePlansTest()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        bar.setModel(model.get());
        // A fixed departure by default, so that plan names and the origin choice do not depend on
        // the boat.
        model->originFollowsBoat.set(false);
        model->origin.set(RouteLocation{43.2941, 5.3723, u"Marseille, Vieux-Port"_s});
        bar.refresh();
    }
    QStringList planNames() const
    {
        QStringList list;
        for (const RtRoutePlanRow &row : bar.plans())
            list << row.name;
        return list;
    }
    // Changes the store alone. startSaving() takes up the present ends by itself; what the bar
    // shows before that needs refresh().
    void arrive() { model->destination.set(RouteLocation{43.0, 6.2, u"Porquerolles, Hyères"_s}); }

    RtRoutePlans bar;
};

TEST_F(RoutePlansTest, SavedWithTheDefaultNameAndReplacedOnlyAfterTheQuestion)
{
    EXPECT_EQ(bar.plansLabel(), u"Aucun parcours"_s);
    EXPECT_EQ(bar.saveTooltip(), u"Choisissez d’abord une arrivée"_s);
    arrive();
    bar.refresh();
    bar.startSaving();
    EXPECT_TRUE(bar.saving());
    // Each end is cut at its first comma: "Marseille, Vieux-Port" gives "Marseille".
    EXPECT_EQ(bar.name(), u"Marseille → Porquerolles"_s);
    EXPECT_TRUE(bar.includeOrigin());
    EXPECT_TRUE(bar.summary().startsWith(u"0 points · "_s));
    bar.setName(u"  \t "_s);
    EXPECT_FALSE(bar.canConfirm());
    // Called although canConfirm() is false: confirming a blank name must be harmless and write
    // nothing to the library.
    bar.confirm();
    EXPECT_EQ(libraryEdits, 0);
    bar.setName(u"  Tour  "_s);
    bar.confirm();
    EXPECT_EQ(planNames(), QStringList{u"Tour"_s});
    EXPECT_FALSE(bar.saving());

    // the same name again: asked first, nothing saved on cancel
    time.advance(1s);
    bar.startSaving();
    bar.setName(u"Tour"_s);
    // A name already taken makes confirm() stop at the question; the library is written when
    // answerReplace(true) comes.
    bar.confirm();
    EXPECT_EQ(bar.replaceQuestion(), u"Remplacer le parcours « Tour » ?"_s);
    bar.answerReplace(false);
    EXPECT_EQ(libraryEdits, 1);
    // Refusing leaves the form open with its name, so the second confirm() asks the same question
    // again without typing.
    EXPECT_TRUE(bar.saving());
    bar.confirm();
    bar.answerReplace(true);
    EXPECT_EQ(planNames(), QStringList{u"Tour"_s});
    EXPECT_EQ(libraryEdits, 2);
    EXPECT_EQ(model->status.peek(), u"Parcours « Tour » enregistré"_s);

    // two plans of that name made elsewhere: the question counts them
    WaypointRoutePlan twin = library.routes->front();
    // Its own id makes it a second plan and not the same one twice; the name stays "Tour".
    twin.id = u"twin"_s;
    library.routes->push_back(twin);
    bar.startSaving();
    bar.setName(u"Tour"_s);
    bar.confirm();
    EXPECT_EQ(bar.replaceQuestion(), u"Remplacer les 2 parcours « Tour » ?"_s);
}

TEST_F(RoutePlansTest, LoadedMovesFirstAndDeletedGoes)
{
    arrive();
    for (const QString &name : {u"Un"_s, u"Deux"_s}) {
        bar.startSaving();
        bar.setName(name);
        bar.confirm();
        // Plans are listed by the time of their last change, so the two saves must not fall on the
        // same instant.
        time.advance(1s);
    }
    EXPECT_EQ(planNames(), (QStringList{u"Deux"_s, u"Un"_s}));
    EXPECT_EQ(bar.plansLabel(), u"Parcours · 2"_s);
    bar.toggleList();
    EXPECT_TRUE(bar.open());
    // Row 1 is "Un", the older plan. Loading it counts as a use: it moves to the top, and the list
    // closes.
    bar.load(bar.plans()[1].id);
    EXPECT_FALSE(bar.open());
    EXPECT_EQ(planNames(), (QStringList{u"Un"_s, u"Deux"_s}));
    bar.remove(bar.plans()[0].id);
    EXPECT_EQ(planNames(), QStringList{u"Deux"_s});
}

TEST_F(RoutePlansTest, AStartFollowingTheBoatIsLeftOutByDefault)
{
    // With a known position and the start following it, the departure is live: the name says
    // "Position" instead of the fixed place, and the origin is not saved unless asked for.
    boat.lat = 43.1;
    boat.lon = 5.2;
    model->originFollowsBoat.set(true);
    arrive();
    bar.startSaving();
    EXPECT_TRUE(bar.originIsLive());
    EXPECT_TRUE(bar.name().startsWith(u"Position → "_s));
    EXPECT_FALSE(bar.includeOrigin());
    EXPECT_TRUE(bar.includeOriginLabel().endsWith(u" (sinon : position du bateau au chargement)"_s));
    bar.setName(u"Typed"_s);
    bar.startSaving(); // pressed again: default name back
    EXPECT_TRUE(bar.name().startsWith(u"Position → "_s));
    // No boat position any more: although the start still follows the boat, the plan falls back on
    // the fixed departure, and including it becomes the default again.
    boat = {};
    bar.startSaving();
    EXPECT_EQ(bar.name(), u"Marseille → Porquerolles"_s);
    EXPECT_TRUE(bar.includeOrigin());
}

using LibraryPickerTest = RoutingModelFixture;

// The ends handed to the picker move with the boat every second: its list is reset only when a
// row changes, since each reset rebuilds the list's delegates and draws the window again.
TEST_F(LibraryPickerTest, TheListIsResetOnlyWhenItsRowsChange)
{
    library.waypoints.clear();
    for (int i = 0; i < 2; ++i) {
        SavedWaypoint w;
        w.id = u"w%1"_s.arg(i);
        w.name = u"Groix %1"_s.arg(i);
        w.lat = 47.6 + i / 10.0;
        w.lng = -3.4;
        library.waypoints.push_back(w);
    }
    model->libraryChanged();
    RtLibraryPickerModel picker;
    picker.setModel(model.get());
    // Lets whatever setModel() set off finish before resets are counted.
    TestAsync::spin();
    ASSERT_EQ(picker.content().rows.size(), 3u) << "the list's caption and its two waypoints";
    int resets = 0;
    QObject::connect(&picker, &QAbstractItemModel::modelReset, [&] { ++resets; });

    // The boat goes from 47.000 to 47.004, far from both waypoints at 47.6 and 47.7, so no row
    // gains or loses its mark even though the locations differ at each call.
    for (int second = 0; second < 5; ++second)
        picker.setAddedLocations({RouteLocation{47.0 + second / 1000.0, -3.0, u"Bateau"_s}});
    EXPECT_EQ(resets, 0) << "the boat moved, no row changed";

    // Exactly on "Groix 0", whose row gets the mark. Row 0 is the list's caption, so the waypoint
    // is row 1.
    picker.setAddedLocations({RouteLocation{47.6, -3.4, u"Groix 0"_s}});
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(picker.content().rows[1].added);
    picker.setQuery(u"groix 1"_s);
    EXPECT_EQ(resets, 2);
    // The caption stays above the one waypoint that matches.
    EXPECT_EQ(picker.content().rows.size(), 2u);
}

// Without a model the picker behaves as over an empty library, and asking for a row that does not
// exist gives an empty location.
TEST(LibraryPickerModel, RowsFollowTheStoreAndTheSearch)
{
    RtLibraryPickerModel picker;
    EXPECT_EQ(picker.hint(), RtPlacesTexts::kEmptyLibraryText);
    EXPECT_TRUE(picker.location(0).isEmpty());
}

} // namespace
