#include "Core/JSONDecode.h"
#include "Routing/RoutingCatalog.h"
#include "RoutingModelHarness.h"

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The id is repeated in the name and in both place names, so a test can tell from a prefilled
// field which record it came from: "sr-old" gives the arrival "Arrivée sr-old". Both dates are the
// same for every record, so they cannot explain an order that a test expects.
RtSavedRoute savedRoute(const QString &id, double toLat, double toLon, double fromLat = 43.1, double fromLon = 5.9)
{
    RtSavedRoute saved;
    saved.id = id;
    saved.name = QStringLiteral("Routage ") + id;
    saved.request.origin = {fromLat, fromLon, QStringLiteral("Départ ") + id};
    saved.request.destination = {toLat, toLon, QStringLiteral("Arrivée ") + id};
    saved.createdAt = 1'700'000'000'000;
    saved.updatedAt = 1'700'000'000'000;
    return saved;
}

std::vector<QString> idsOf(const std::vector<RtSavedRoute> &routes)
{
    std::vector<QString> ids;
    for (const RtSavedRoute &route : routes)
        ids.push_back(route.id);
    return ids;
}

// Decodes the bytes the store wrote and keeps their order, so the tests check the sequence in the
// file as well as its content.
std::vector<QString> idsIn(const QByteArray &file)
{
    return idsOf(JSONDecode::decode<std::vector<RtSavedRoute>>(file));
}

// Builds a cache file with the record's own write(), the format idsIn() reads back. With no routes
// it still yields an empty array, which is a readable cache, unlike the zero-byte row of
// kBadCacheCases.
QByteArray encoded(const std::vector<RtSavedRoute> &routes)
{
    JSONWriter writer;
    writer.beginArray();
    for (const RtSavedRoute &route : routes)
        route.write(writer);
    writer.endArray();
    return writer.take();
}

// Sets just what tells two boats apart; the other fields keep their defaults.
RtBoatPolarMetadata boatNamed(const QString &id)
{
    RtBoatPolarMetadata boat;
    boat.id = id;
    boat.name = id;
    return boat;
}

} // namespace

class RoutingModelStartTest : public RoutingModelFixture
{
protected:
    // Every source answers at once with nothing in it, so a test states just the answer it is
    // about. An empty answer differs from a failed call, which the tests make with value.reset()
    // or std::nullopt.
    RoutingModelStartTest()
    {
        engineBoats.value = std::vector<RtBoatPolarMetadata>{};
        modelUpdates.value = RtWeatherModelUpdates{};
        windy.value = RtWindyConfig{};
        offline.value = std::optional<RtOfflineRoutingStatus>{};
        accountRoutes.value = std::vector<RtSavedRoute>{};
    }

    // Call it before using savedRoutesFile() as a key into files: that name is built from the user
    // id, so a file stored earlier would sit under another name.
    void signIn(const QString &id)
    {
        signedIn = true;
        userId = id;
    }

    /** Runs start() to its end on the virtual clock; false when it is still pending after a day. */
    bool startToEnd()
    {
        const auto outcome = TestAsync::start<std::exception>(model->start());
        // At most 1440 steps of one minute. done is tested before each step, so a start that needs
        // no waiting leaves the clock where it was, and one held up by a 20 s answer ends in the
        // first step.
        for (int step = 0; step < 24 * 60 && !outcome->done; ++step)
            time.advance(1min);
        return outcome->done;
    }
};

TEST_F(RoutingModelStartTest, AFirstStartWithNothingStoredHasTheDefaultsAndWritesNothing)
{
    signIn(QStringLiteral("u1"));
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-a"), 43.0, 6.0)};
    accountRoutes.delay = 2s;
    const auto outcome = TestAsync::start<std::exception>(model->start());
    // Checked before the clock moves: the started flag and the presets must be in place as soon as
    // start() hands back control, while the account list is still 2 s away.
    EXPECT_TRUE(model->started());
    EXPECT_TRUE(model->presetsLoaded());
    EXPECT_EQ(model->settings(), RoutingUserPresets::sanitize(std::nullopt));
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    time.advance(2s);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(preferenceWrites, 0);
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-a")});
}

TEST_F(RoutingModelStartTest, PresetsUnderSailAloneLoseTheEngineWithoutBeingWrittenBack)
{
    RoutingUserPresets stored = RoutingUserPresets::defaults();
    stored.propulsionMode = RoutingPropulsionMode::sail;
    stored.allowEngine = true;
    // Sail with the engine allowed is a pair the store corrects while reading. The JSON is kept
    // aside to show that the correction stays in memory and the stored value is left as it was.
    JSONValue json = *stored.json();
    preferences[RoutingUserPresets::kPreferenceKey] = json;
    ASSERT_TRUE(startToEnd());
    EXPECT_FALSE(model->settings().allowEngine);
    EXPECT_EQ(preferenceWrites, 0);
    EXPECT_EQ(preferences[RoutingUserPresets::kPreferenceKey], json);
}

TEST_F(RoutingModelStartTest, ASecondStartRunsOnlyTheLoadsAgain)
{
    signIn(QStringLiteral("u1"));
    files[model->savedRoutesFile()] = encoded({savedRoute(QStringLiteral("sr-cached"), 43.0, 6.0)});
    // A failing account call leaves the cached list alone, so whatever the second start does to
    // the list can come just from the file.
    accountRoutes.value.reset();
    ASSERT_TRUE(startToEnd());
    const int readsAfterFirst = fileReads;

    // Both the preference and the cache file now differ from what the first start read. If the
    // second start read either again, the propulsion would turn to sail or the list would become
    // empty.
    RoutingUserPresets other = RoutingUserPresets::defaults();
    other.propulsionMode = RoutingPropulsionMode::sail;
    preferences[RoutingUserPresets::kPreferenceKey] = *other.json();
    files[model->savedRoutesFile()] = encoded({});
    ASSERT_TRUE(startToEnd());
    EXPECT_EQ(fileReads, readsAfterFirst);
    EXPECT_NE(model->settings().propulsionMode, RoutingPropulsionMode::sail);
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-cached")});
    // One call per start for each load, the failing account list included: a failure does not stop
    // the next start from asking again.
    for (const int calls : {engineBoats.calls, modelUpdates.calls, windy.calls, offline.calls, accountRoutes.calls})
        EXPECT_EQ(calls, 2);
}

// One row of the start point test: three conditions before start() and whether the origin then
// moves to the boat.
struct FollowBoatCase
{
    const char *name;
    bool follows;
    bool restoredResult;
    bool positionKnown;
    bool movesToBoat;
};

class RoutingModelStartFollowTest : public RoutingModelStartTest, public ::testing::WithParamInterface<FollowBoatCase>
{
};

TEST_P(RoutingModelStartFollowTest, TheStartPointGoesToTheBoatOnlyOnAnEmptyFollowingForm)
{
    const FollowBoatCase &row = GetParam();
    // The three conditions are set before start(), which decides about the origin from what the
    // model holds at that moment. A restored result means the form is no longer empty, so its
    // start point must stay with the route shown.
    model->originFollowsBoat.set(row.follows);
    if (row.restoredResult)
        model->result.set(serviceResult({serviceRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00.000Z"))}));
    if (row.positionKnown) {
        boat.lat = 43.1;
        boat.lon = 5.9;
        boat.positionOrigin = TelemetryOrigin::NMEA;
    }
    const RouteLocation before = model->origin.peek();
    ASSERT_TRUE(startToEnd());
    if (row.movesToBoat)
        EXPECT_EQ(model->origin.peek(), (RouteLocation{43.1, 5.9, QStringLiteral("Position du bateau")}));
    else
        EXPECT_EQ(model->origin.peek(), before);
}

// The first row meets all three conditions; each other row breaks exactly one of them, so a
// failing row names the condition that is no longer respected.
const FollowBoatCase kFollowBoatCases[] = {
    {"following_empty_form_with_a_position", true, false, true, true},
    {"following_with_a_restored_result", true, true, true, false},
    {"following_without_a_position", true, false, false, false},
    {"not_following", false, false, true, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelStartFollowTest, ::testing::ValuesIn(kFollowBoatCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelStartTest, TheAccountListReplacesTheCachedAccountRoutingsAndKeepsTheDeviceOnes)
{
    signIn(QStringLiteral("u1"));
    files[model->savedRoutesFile()] =
        encoded({savedRoute(QStringLiteral("sr-old"), 43.0, 6.0), savedRoute(QStringLiteral("local-1"), 42.9, 6.1)});
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-b"), 43.2, 6.4), savedRoute(QStringLiteral("sr-c"), 43.3, 6.5)};
    ASSERT_TRUE(startToEnd());
    // Account routings come first, in the server's order, then the device ones. sr-old was cached
    // but is missing from the answer, so it goes, while local-1 stays although the server does not
    // know it. The account cache gets the whole list and the device file just local-1.
    const std::vector<QString> expected{QStringLiteral("sr-b"), QStringLiteral("sr-c"), QStringLiteral("local-1")};
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), expected);
    EXPECT_EQ(idsIn(files[model->savedRoutesFile()]), expected);
    EXPECT_EQ(idsIn(files[RoutingModel::kLocalSavedRoutesFile]), std::vector<QString>{QStringLiteral("local-1")});
}

TEST_F(RoutingModelStartTest, DeviceRoutingsSavedSignedOutJoinTheAccountAtTheFirstSignedInStart)
{
    files[RoutingModel::kLocalSavedRoutesFile] =
        encoded({savedRoute(QStringLiteral("local-1"), 42.9, 6.1), savedRoute(QStringLiteral("local-2"), 42.8, 6.2)});
    signIn(QStringLiteral("u1"));
    // local-2 is in both files, as after an earlier merge, and must appear once in the result.
    files[model->savedRoutesFile()] = encoded({savedRoute(QStringLiteral("local-2"), 42.8, 6.2)});
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-b"), 43.2, 6.4)};
    ASSERT_TRUE(startToEnd());
    // After the server's sr-b come the device routings already in the account cache, then those
    // found just in the device file. That is why local-2 precedes local-1 here, although the
    // device file listed them the other way round; the file is rewritten in the new order.
    const std::vector<QString> expected{QStringLiteral("sr-b"), QStringLiteral("local-2"), QStringLiteral("local-1")};
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), expected);
    EXPECT_EQ(idsIn(files[RoutingModel::kLocalSavedRoutesFile]),
              (std::vector<QString>{QStringLiteral("local-2"), QStringLiteral("local-1")}));
}

// Who is signed in by the time the list requested for u1 arrives.
struct SwitchCase
{
    const char *name;
    bool signedInAfter;
    std::optional<QString> userAfter;
};

class RoutingModelStartSwitchTest : public RoutingModelStartTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(RoutingModelStartSwitchTest, AListArrivingAfterTheAccountChangedIsDropped)
{
    signIn(QStringLiteral("u1"));
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-of-u1"), 43.0, 6.0)};
    accountRoutes.delay = 3s;
    const auto outcome = TestAsync::start<std::exception>(model->start());
    // The identity changes while the request is under way. An answer belongs to the account it was
    // asked for, so the store has to compare identities after the wait; otherwise u1's routings
    // would show up, and be cached, under u2 or on a signed-out device.
    signedIn = GetParam().signedInAfter;
    userId = GetParam().userAfter;
    time.advance(3s);
    ASSERT_TRUE(outcome->done);
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    EXPECT_TRUE(fileWrites.empty());
}

const SwitchCase kSwitchCases[] = {
    {"signed_out", false, std::nullopt},
    {"another_account", true, QStringLiteral("u2")},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelStartSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelStartTest, AnUnreachableServerLeavesTheCacheAndStillPrefillsAnEmptyForm)
{
    signIn(QStringLiteral("u1"));
    // The cached routing has its own start at 43.05, 5.95, different from the new store's origin,
    // so the prefill can be recognised below.
    const QByteArray cached = encoded({savedRoute(QStringLiteral("sr-old"), 43.0, 6.0, 43.05, 5.95)});
    files[model->savedRoutesFile()] = cached;
    accountRoutes.value.reset();
    accountRoutes.delay = 20s;
    ASSERT_TRUE(startToEnd());
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-old")});
    EXPECT_TRUE(fileWrites.empty());
    EXPECT_EQ(files[model->savedRoutesFile()], cached);
    // The prefill runs after the failed call too and takes both ends from the cached routing. The
    // boat has no position here, so the origin is free to change, and yet it goes on following the
    // boat.
    EXPECT_EQ(model->origin.peek().lat, 43.05);
    ASSERT_TRUE(model->destination.peek());
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Arrivée sr-old"));
    EXPECT_TRUE(model->originFollowsBoat.peek());
}

TEST_F(RoutingModelStartTest, SignedOutTheDeviceCacheIsReadButNothingIsFetchedOrPrefilled)
{
    files[RoutingModel::kLocalSavedRoutesFile] = encoded({savedRoute(QStringLiteral("local-1"), 43.0, 6.0)});
    // A second file under the account cache name shows which one a signed-out start reads: sr-x
    // must not reach the list.
    files[model->savedRoutesFile()] = encoded({savedRoute(QStringLiteral("sr-x"), 43.0, 6.0)});
    ASSERT_TRUE(startToEnd());
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("local-1")});
    // Signed out, the account is not asked and the list does not prefill the form, even with a
    // routing in it. The engine loads do not depend on an account and still run once.
    EXPECT_EQ(accountRoutes.calls, 0);
    EXPECT_FALSE(model->destination.peek());
    EXPECT_EQ(engineBoats.calls, 1);
    EXPECT_EQ(offline.calls, 1);
}

TEST_F(RoutingModelStartTest, APrefillKeepsAStartMovedToTheBoat)
{
    signIn(QStringLiteral("u1"));
    boat.lat = 43.1;
    boat.lon = 5.9;
    boat.positionOrigin = TelemetryOrigin::NMEA;
    // The routing leaves from 42.0, 3.0, far from the boat at 43.1, 5.9. The origin has already
    // moved to the boat when the list arrives, so the prefill fills in the arrival alone.
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-a"), 43.0, 6.0, 42.0, 3.0)};
    ASSERT_TRUE(startToEnd());
    EXPECT_EQ(model->origin.peek().lat, 43.1);
    ASSERT_TRUE(model->destination.peek());
    EXPECT_EQ(model->destination.peek()->lat, 43.0);
}

TEST_F(RoutingModelStartTest, APrefillNeverReplacesAnArrivalSetWhileTheListWasOnItsWay)
{
    signIn(QStringLiteral("u1"));
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-a"), 43.0, 6.0)};
    accountRoutes.delay = 5s;
    const auto outcome = TestAsync::start<std::exception>(model->start());
    time.advance(1s);
    // Set at 1 s, with the list due at 5 s. The prefill must look at the destination after the
    // wait, not before it, or the answer would overwrite what the user has just chosen.
    model->setDestination({42.5, 3.1, QStringLiteral("Collioure")}, false);
    time.advance(4s);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Collioure"));
}

struct BadCacheCase
{
    const char *name;
    QByteArray bytes;
};

class RoutingModelStartBadCacheTest : public RoutingModelStartTest, public ::testing::WithParamInterface<BadCacheCase>
{
};

// The original bytes have to survive under setAside before anything new is written, so that a
// cache which cannot be read is not lost to the next save. The start itself still ends normally
// with an empty list.
TEST_P(RoutingModelStartBadCacheTest, AnUnreadableCacheLeavesTheListEmptyAndIsSetAsideBeforeAnyWrite)
{
    files[RoutingModel::kLocalSavedRoutesFile] = GetParam().bytes;
    ASSERT_TRUE(startToEnd());
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    EXPECT_TRUE(fileWrites.empty());
    EXPECT_EQ(setAside[RoutingModel::kLocalSavedRoutesFile], GetParam().bytes);
}

// The rows fail at different stages: chopping 7 bytes removes the closing bracket, so the JSON
// does not parse; the second parses but its record lacks an id; the third parses to the wrong kind
// of value; the last has no bytes at all.
const BadCacheCase kBadCacheCases[] = {
    {"truncated", encoded({savedRoute(QStringLiteral("local-1"), 43.0, 6.0)}).chopped(7)},
    {"one_record_without_its_id", QByteArray("[{\"name\":\"x\",\"request\":{},\"result\":{},\"createdAt\":1,\"updatedAt\":1}]")},
    {"an_object_not_an_array", QByteArray("{\"routes\":[]}")},
    {"empty", QByteArray()},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelStartBadCacheTest, ::testing::ValuesIn(kBadCacheCases),
                         [](const auto &info) { return std::string(info.param.name); });

// answer holds nothing for a failed call, which is distinct from a successful call that returns an
// empty list.
struct BoatsCase
{
    const char *name;
    std::optional<std::vector<RtBoatPolarMetadata>> answer;
    bool keepsDefaults;
};

class RoutingModelStartBoatsTest : public RoutingModelStartTest, public ::testing::WithParamInterface<BoatsCase>
{
};

TEST_P(RoutingModelStartBoatsTest, OnlyAListWithBoatsReplacesTheBoats)
{
    engineBoats.value = GetParam().answer;
    ASSERT_TRUE(startToEnd());
    if (GetParam().keepsDefaults)
        EXPECT_EQ(model->boats.peek(), RoutingCatalog::defaultBoats());
    else
        EXPECT_EQ(model->boats.peek(), *GetParam().answer);
}

// An empty list is treated like a failure and the catalogue's boats stay, so the user has a boat
// to choose either way.
const BoatsCase kBoatsCases[] = {
    {"empty_list", std::vector<RtBoatPolarMetadata>{}, true},
    {"failure", std::nullopt, true},
    {"two_boats", std::vector{boatNamed(QStringLiteral("first_40")), boatNamed(QStringLiteral("pogo_12"))}, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelStartBoatsTest, ::testing::ValuesIn(kBoatsCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelStartTest, FailedModelUpdatesGiveEverySelectableModelNoInformation)
{
    modelUpdates.value.reset();
    ASSERT_TRUE(startToEnd());
    ASSERT_TRUE(model->weatherModelUpdates.peek());
    std::vector<QString> ids;
    // A failure still gives a table, with one entry per selectable model and no update in it, so a
    // reader finds every id and can show that nothing is known.
    for (const auto &[id, update] : *model->weatherModelUpdates.peek()) {
        ids.push_back(id);
        EXPECT_FALSE(update) << id.toStdString();
    }
    std::vector<QString> expected = RoutingCatalog::selectableWeatherModels();
    // The ids above are gathered in the table's own order and not sorted, so the catalogue's list
    // is sorted to match it.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(ids.size(), 7u);
}

TEST_F(RoutingModelStartTest, AnsweredModelUpdatesAreTakenAsTheyCome)
{
    RtWeatherModelUpdate gfs;
    gfs.runTime = 1'700'000'000;
    // Just one model is answered. The table must stay that size: filling in the missing models is
    // for failed calls, not for short answers.
    modelUpdates.value = RtWeatherModelUpdates{{QStringLiteral("gfs"), gfs}};
    ASSERT_TRUE(startToEnd());
    EXPECT_EQ(model->weatherModelUpdates.peek(), modelUpdates.value);
}

TEST_F(RoutingModelStartTest, FailedWindyAndOfflineLoadsLeaveNone)
{
    // Both values are filled first. Without that, finding them empty at the end would merely show
    // their initial state, not that a failed load clears an older value.
    model->windyConfig.set(RtWindyConfig{});
    RtOfflineRoutingStatus status;
    model->offlineStatus.set(status);
    windy.value.reset();
    offline.value.reset();
    ASSERT_TRUE(startToEnd());
    EXPECT_FALSE(model->windyConfig.peek());
    EXPECT_FALSE(model->offlineStatus.peek());
}

TEST_F(RoutingModelStartTest, AnEngineThatNeverAnswersEndsStartAtTheLimitWithEverythingElseLoaded)
{
    signIn(QStringLiteral("u1"));
    engineBoats.never = true;
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-a"), 43.0, 6.0)};
    const auto outcome = TestAsync::start<std::exception>(model->start());
    // One millisecond before the limit start() is still waiting for the boats, but the routings
    // and model updates are already in. The loads therefore do not queue behind the silent one,
    // and the last millisecond ends the wait with the default boats kept.
    time.advance(RoutingModel::kEngineCallLimit - 1ms);
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(idsOf(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-a")});
    EXPECT_TRUE(model->weatherModelUpdates.peek());
    time.advance(1ms);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(model->boats.peek(), RoutingCatalog::defaultBoats());
}

TEST_F(RoutingModelStartTest, CancellingTheScreenTaskEndsStartAndCountsAsFailures)
{
    modelUpdates.never = true;
    CancelToken cancel;
    const auto outcome = TestAsync::start<std::exception>(model->start(cancel));
    // Cancelling releases a call that would never answer. start() then returns normally, without
    // an exception, and the updates get the same seven-entry table as after a failed call.
    cancel.cancel();
    time.advance(1ms);
    ASSERT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->error);
    ASSERT_TRUE(model->weatherModelUpdates.peek());
    EXPECT_EQ(model->weatherModelUpdates.peek()->size(), 7u);
}

TEST_F(RoutingModelStartTest, AStoreClosedDuringStartIsNotTouchedByTheLateAnswers)
{
    signIn(QStringLiteral("u1"));
    accountRoutes.value = std::vector{savedRoute(QStringLiteral("sr-a"), 43.0, 6.0)};
    accountRoutes.delay = 5s;
    const auto outcome = TestAsync::start<std::exception>(model->start());
    // The model is destroyed with the account answer still due. The pending start must finish
    // without reaching into it, so whatever runs after a wait has to check first that the store
    // still exists.
    model.reset();
    time.advance(RoutingModel::kEngineCallLimit);
    EXPECT_TRUE(outcome->done);
    EXPECT_TRUE(fileWrites.empty());
}

TEST_F(RoutingModelStartTest, TheAccountCacheNameNeverTakesTheServerIdAsItComes)
{
    // The id becomes part of a file name, so separators and parent-folder dots must not pass into
    // it. An id of plain letters, digits, "_" and "-" is kept unchanged, as the last check shows.
    signIn(QStringLiteral("../../u1"));
    const QString name = model->savedRoutesFile();
    EXPECT_TRUE(name.startsWith(QStringLiteral("saved-routes-")));
    EXPECT_FALSE(name.contains(u'/'));
    EXPECT_FALSE(name.contains(QStringLiteral("..")));
    signIn(QStringLiteral("u_1-A"));
    EXPECT_EQ(model->savedRoutesFile(), QStringLiteral("saved-routes-u_1-A.json"));
}

namespace {

// The same plan serves as library entry and as handed plan. updatedAt is 1 so that a later stamp
// from the test clock is easy to tell from the original.
WaypointRoutePlan libraryPlan()
{
    WaypointRoutePlan plan;
    plan.id = QStringLiteral("plan-1");
    plan.name = QStringLiteral("Tour des îles");
    plan.origin = RoutePlanPoint{43.2, 5.3, QStringLiteral("Frioul"), {}, {}};
    plan.waypoints = {{43.0, 6.2, QStringLiteral("Porquerolles"), QStringLiteral("soft"), 0.5}};
    plan.destination = {43.1, 6.4, QStringLiteral("Port-Cros"), QStringLiteral("hard"), 1.0};
    plan.updatedAt = 1;
    return plan;
}

} // namespace

TEST_F(RoutingModelStartTest, ARelaunchLoadsAPlanFromTheBoatAndLeavesTheLibraryAlone)
{
    boat.lat = 43.1;
    boat.lon = 5.9;
    RoutingRelaunch handed;
    handed.destination = {43.0, 6.0, QStringLiteral("Porquerolles")};
    handed.waypoints = {{43.05, 5.95, QStringLiteral("Cap Sicié"), QStringLiteral("soft"), 0.3}};
    handed.routeName = QStringLiteral("Retour");
    // One minute old, which is recent enough to be taken; the stale relaunch further down is 601 s
    // old and refused.
    handed.at = time.clock().now().addSecs(-60);
    relaunch = handed;
    // A result from an earlier calculation is put in place to show that the relaunch clears it: it
    // would not match the new waypoints and arrival.
    model->result.set(serviceResult({serviceRoute(QStringLiteral("r1"), QStringLiteral("2026-05-01T12:00:00.000Z"))}));
    model->consumeInbox();
    EXPECT_EQ(model->status.peek(), QStringLiteral("« Retour » : départ depuis votre position, lancez le calcul"));
    EXPECT_EQ(model->origin.peek(), (RouteLocation{43.1, 5.9, QStringLiteral("Position du bateau")}));
    EXPECT_TRUE(model->originFollowsBoat.peek());
    EXPECT_EQ(model->waypoints.peek(), handed.waypoints);
    EXPECT_EQ(model->destination.peek(), handed.destination);
    EXPECT_FALSE(model->result.peek());
    EXPECT_EQ(libraryEdits, 0);
    // The relaunch is emptied once taken, so the next look at the inbox does not load it again
    // over the user's edits.
    EXPECT_FALSE(relaunch);
}

TEST_F(RoutingModelStartTest, AHandedPlanIsTakenLoadedLastAndMarkedInTheLibrary)
{
    library.routes = std::vector{libraryPlan()};
    RoutingRelaunch handed;
    handed.destination = {42.0, 3.0, QStringLiteral("Ailleurs")};
    handed.routeName = QStringLiteral("Retour");
    handed.at = time.clock().now();
    relaunch = handed;
    // With a relaunch and a plan both waiting, the plan is loaded last, so its arrival, Port-Cros,
    // is what remains instead of Ailleurs. Its own start point also replaces the boat's, which
    // turns following off.
    pendingPlan = libraryPlan();
    model->consumeInbox();
    EXPECT_FALSE(pendingPlan);
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Port-Cros"));
    EXPECT_EQ(model->origin.peek().name, QStringLiteral("Frioul"));
    EXPECT_FALSE(model->originFollowsBoat.peek());
    EXPECT_EQ(model->status.peek(), QStringLiteral("Parcours « Tour des îles » chargé"));
    // Loading marks the plan as used: the library entry's updatedAt goes from 1 to the clock's
    // current time.
    EXPECT_EQ(library.routes->front().updatedAt, time.clock().epochMs());
}

TEST_F(RoutingModelStartTest, AnEmptyInboxOrAStaleRelaunchChangesNothing)
{
    RoutingRelaunch stale;
    stale.destination = {42.0, 3.0, QStringLiteral("Ailleurs")};
    stale.routeName = QStringLiteral("Vieux");
    stale.at = time.clock().now().addSecs(-601);
    relaunch = stale;
    // Both counters rise even when the same notice or fit is repeated, so unchanged numbers prove
    // that nothing was announced and the map was not asked to move.
    const int stamp = model->statusStamp.peek();
    const int fits = model->fitToken.peek();
    model->consumeInbox();
    model->consumeInbox();
    EXPECT_FALSE(model->destination.peek());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
    EXPECT_EQ(model->fitToken.peek(), fits);
}

TEST_F(RoutingModelStartTest, EveryStartTakesTheInbox)
{
    ASSERT_TRUE(startToEnd());
    // The plan arrives between two starts. The second start skips the files and presets but must
    // still look in the inbox, or a plan handed to an already running store would wait unseen.
    pendingPlan = libraryPlan();
    ASSERT_TRUE(startToEnd());
    EXPECT_EQ(model->destination.peek()->name, QStringLiteral("Port-Cros"));
}
