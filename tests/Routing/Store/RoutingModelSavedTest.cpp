/*
 * Checks the life of a saved routing in the model: starring a computed route, renaming, hiding,
 * editing and forgetting it, and the files and account requests this causes. The fixture starts
 * each test with a request and a result of two routes; a star moves a route out of that result
 * into the saved list and records which routing it became. Signed out, the change goes to the
 * device file at once; signed in, a star or a removal waits for the account's answer. Most tests
 * script those answers and advance a test clock, while the last ones use a server with two
 * accounts. A route must be copied before it is starred, since it then leaves the result.
 */
#include "Core/APIError.h"
#include "Core/AppConfig.h"
#include "Core/JSONDecode.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/Wire/RtISO8601.h"
#include "RoutingModelHarness.h"

#include "Support/DevServer.h"
#include "Support/FullDisk.h"

#include "Core/AtomicFile.h"
#include "Routing/Store/RoutingFiles.h"

#include <QtCore/QJsonArray>

using namespace std::chrono_literals;

namespace {

// Keeps the model's order, so the comparisons also check that the newest routing comes first.
std::vector<QString> savedIds(const std::vector<RtSavedRoute> &routes)
{
    std::vector<QString> ids;
    for (const RtSavedRoute &route : routes)
        ids.push_back(route.id);
    return ids;
}

// The record a scripted account answers with. Its id and name differ from anything the model would
// make itself, so a test can tell that the server's record was stored and not a local one. Both
// times are fixed epoch milliseconds, which keeps whole-record comparisons stable.
RtSavedRoute accountRecord(const QString &id, const QString &name)
{
    RtSavedRoute saved;
    saved.id = id;
    saved.name = name;
    saved.request.origin = {43.29, 5.37, QStringLiteral("Marseille")};
    saved.request.destination = {43.0, 6.0, QStringLiteral("Porquerolles")};
    saved.createdAt = 1'700'000'000'000;
    saved.updatedAt = 1'700'000'000'000;
    return saved;
}

} // namespace

class RoutingModelSavedTest : public RoutingModelFixture
{
protected:
    // The base fixture is complete at this point, so its model can be filled. Derived fixtures
    // inherit the same two routes.
    RoutingModelSavedTest() { prepare(); }

    /** A computed result of two routes for the form's request, none of them saved. */
    void prepare()
    {
        // The arrival is set before the request is built, because the optional that buildRequest
        // returns is dereferenced at once.
        setArrival();
        model->currentRequest.set(*model->buildRequest(std::nullopt));
        // The two routes differ on purpose: r-fast names the model gfs and arrives at 12:00,
        // r-sail names none and arrives at 14:00. The tests on stored models and on the earliest
        // route left rely on it.
        RtOptimizedRoute fast = serviceRoute(QStringLiteral("r-fast"), QStringLiteral("2026-05-01T12:00:00.000Z"),
                                             RtRouteProfile::fastest);
        fast.weatherModel = QStringLiteral("gfs");
        model->result.set(serviceResult({fast, serviceRoute(QStringLiteral("r-sail"), QStringLiteral("2026-05-01T14:00:00.000Z"))},
                                        QStringLiteral("2026-05-01T00:00:00Z"), {QStringLiteral("Vent fort")}));
    }

    // Returns a copy, which stays usable after the route has left the result. For an unknown id
    // the test is marked failed but goes on with an empty route, as ADD_FAILURE does not stop it.
    RtOptimizedRoute current(const QString &id) const
    {
        for (const RtOptimizedRoute &route : model->result.peek()->routes)
            if (route.id == id)
                return route;
        ADD_FAILURE() << "no current route " << id.toStdString();
        return {};
    }

    // Starts the toggle without waiting for its end, so a test can look at the state before a
    // delayed answer. The route is looked up in the current result, so a second toggle of a saved
    // route needs a copy taken earlier.
    void star(const QString &id) { TestAsync::start<std::exception>(model->toggleStar(current(id))); }

    // Gives an empty list both without a result and for a result with no routes; a test that needs
    // the difference checks the result itself.
    std::vector<QString> currentIds() const
    {
        std::vector<QString> ids;
        if (model->result.peek())
            for (const RtOptimizedRoute &route : model->result.peek()->routes)
                ids.push_back(route.id);
        return ids;
    }

    // Changes the fixture's two account values and nothing in the model, so the same model goes
    // from the device to the account between two calls.
    void signIn()
    {
        signedIn = true;
        userId = QStringLiteral("u1");
    }
};

TEST_F(RoutingModelSavedTest, AStarSignedOutSavesTheRouteOnThisDevice)
{
    // Read before the star, because the time becomes part of the id: "local-", the epoch
    // milliseconds, then the route's id.
    const qint64 now = time.clock().epochMs();
    star(QStringLiteral("r-fast"));
    ASSERT_EQ(model->savedRoutes.peek().size(), 1u);
    const RtSavedRoute &saved = model->savedRoutes.peek().front();
    EXPECT_EQ(saved.id, QStringLiteral("local-%1-r-fast").arg(now));
    EXPECT_EQ(saved.name, QStringLiteral("Voile + moteur"));
    EXPECT_EQ(saved.createdAt, double(now));
    EXPECT_EQ(saved.updatedAt, saved.createdAt);
    // The stored request takes the route's own model, gfs, so that opening the routing again asks
    // for what this route was computed with.
    EXPECT_EQ(saved.request.options.weatherModel, QStringLiteral("gfs"));
    // The saved result holds the starred route alone, but the fronts and warnings of the whole
    // calculation go with it.
    ASSERT_EQ(saved.result.routes.size(), 1u);
    EXPECT_EQ(saved.result.routes[0].id, QStringLiteral("r-fast"));
    EXPECT_EQ(saved.result.isochrones, model->result.peek()->isochrones);
    EXPECT_EQ(saved.result.warnings, std::vector<QString>{QStringLiteral("Vent fort")});
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage enregistré sur cet appareil"));
    EXPECT_TRUE(model->visibleSavedRouteIds.peek().at(saved.id));
    EXPECT_EQ(model->starredRouteIds.peek().at(QStringLiteral("r-fast")), saved.id);
    // The route has moved, not been copied: it leaves the current result, and the selection
    // follows it under its saved id, so the user keeps looking at the same route.
    EXPECT_EQ(currentIds(), std::vector<QString>{QStringLiteral("r-sail")});
    EXPECT_EQ(model->selectedRouteId.peek(), QStringLiteral("saved:") + saved.id + QStringLiteral(":r-fast"));
    EXPECT_EQ(savedIds(JSONDecode::decode<std::vector<RtSavedRoute>>(files[RoutingModel::kLocalSavedRoutesFile])),
              std::vector<QString>{saved.id});
    // A device routing goes to the device file alone; the other saved routings file is not even
    // created.
    EXPECT_FALSE(files.contains(model->savedRoutesFile()));
}

// The routings of this device live in their file alone: a save the disk refuses (a real full
// disk, written as the program writes) is said in French instead of the success, and the file
// keeps the routings saved before, whole.
TEST_F(RoutingModelSavedTest, ASaveOnAFullDiskIsSaidAndTheRoutingsSavedBeforeStay)
{
    QTemporaryDir home;
    FullDisk disk(home.filePath(QStringLiteral("Routing")));
    // Mounting a small disk depends on the machine, so the test is skipped where it cannot be done
    // instead of failing.
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    RoutingModel::Services onDisk = services();
    // Only the write of the saved routings is swapped for the real one; the other services stay
    // those of the harness. The folder is captured by value, so the function does not depend on
    // the disk object to know its path.
    onDisk.writeSavedRoutesFiles = [folder = disk.folder()](std::vector<std::pair<QString, std::vector<RtSavedRoute>>> given) {
        return RoutingFiles::writeSavedRoutes(folder, std::move(given));
    };
    // The services are moved into a new model, which starts without request or result, so
    // prepare() must run again before a route can be starred.
    model = std::make_unique<RoutingModel>(std::move(onDisk));
    prepare();
    const QString path = disk.folder() + u'/' + RoutingModel::kLocalSavedRoutesFile;

    star(QStringLiteral("r-fast"));
    // The write ends outside the event loop's turn: waitForWrites lets it finish, and the spin
    // then lets the model hear of its outcome. Reading the file or the status earlier could see
    // the old state.
    RoutingFiles::waitForWrites();
    TestAsync::spin();
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage enregistré sur cet appareil"));
    // Kept as raw bytes, so the later comparison notices a truncated file or a partial write and
    // not just a different number of routings.
    const std::optional<QByteArray> before = AtomicFile::read(path);
    ASSERT_TRUE(before);
    ASSERT_EQ(JSONDecode::decode<std::vector<RtSavedRoute>>(*before).size(), 1u);

    // Filled after the first save has succeeded, so there is a good file for the refused write to
    // spare.
    ASSERT_TRUE(disk.fill());
    star(QStringLiteral("r-sail"));
    RoutingFiles::waitForWrites();
    // The success text may be shown first, since the refusal arrives later; the test spins until
    // the disk's message has taken its place.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->status.peek() == AtomicFile::kDiskFullText; }))
        << model->status.peek().toStdString();
    EXPECT_EQ(AtomicFile::read(path), before) << "the routings saved before are whole";

    // Space again: the next change writes the list as it stands, both routings.
    disk.free();
    // The rename is just a reason to write. The routing whose write was refused stayed in the
    // model's list, and as the whole list is written each time, the file now holds 2 routings.
    TestAsync::start<std::exception>(model->renameSaved(model->savedRoutes.peek().front(), QStringLiteral("Vers Porquerolles")));
    RoutingFiles::waitForWrites();
    TestAsync::spin();
    const std::optional<QByteArray> after = AtomicFile::read(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(JSONDecode::decode<std::vector<RtSavedRoute>>(*after).size(), 2u);
}

TEST_F(RoutingModelSavedTest, ARouteWithoutModelOrNameIsSavedAsBestMatchUnderItsProfile)
{
    // A name given by the user wins over the profile's label; r-sail has none and becomes "Full
    // voile".
    model->routeNames.edit([](std::map<QString, QString> &names) { names[QStringLiteral("r-fast")] = QStringLiteral("Ma route"); });
    // r-sail is starred first and ends at index 1: a new routing goes to the front of the list.
    star(QStringLiteral("r-sail"));
    star(QStringLiteral("r-fast"));
    ASSERT_EQ(model->savedRoutes.peek().size(), 2u);
    EXPECT_EQ(model->savedRoutes.peek()[0].name, QStringLiteral("Ma route"));
    EXPECT_EQ(model->savedRoutes.peek()[1].name, QStringLiteral("Full voile"));
    // The route names no model, so the stored request says best_match and is not left without one.
    EXPECT_EQ(model->savedRoutes.peek()[1].request.options.weatherModel, QStringLiteral("best_match"));
    ASSERT_TRUE(model->result.peek()) << "the result stays, with no route left";
    EXPECT_TRUE(model->result.peek()->routes.empty());
    EXPECT_TRUE(model->currentRequest.peek());
}

TEST_F(RoutingModelSavedTest, UnstarringADeviceRoutingDeletesItAtOnceAndTheRouteDoesNotComeBack)
{
    // Held as a copy because the first toggle takes the route out of the result, where current()
    // could not find it for the second.
    RtOptimizedRoute route = current(QStringLiteral("r-sail"));
    TestAsync::start<std::exception>(model->toggleStar(route));
    const QString id = model->savedRoutes.peek().front().id;
    TestAsync::start<std::exception>(model->toggleStar(route));
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    EXPECT_FALSE(model->starredRouteIds.peek().contains(QStringLiteral("r-sail")));
    EXPECT_FALSE(model->visibleSavedRouteIds.peek().contains(id));
    EXPECT_EQ(currentIds(), std::vector<QString>{QStringLiteral("r-fast")});
    // Deleting the last routing writes an empty list instead of removing the file.
    EXPECT_EQ(files[RoutingModel::kLocalSavedRoutesFile], QByteArray("[]"));
}

TEST_F(RoutingModelSavedTest, WithoutARequestOrAResultAStarDoesNothingNotEvenRemoving)
{
    RtOptimizedRoute route = current(QStringLiteral("r-sail"));
    TestAsync::start<std::exception>(model->toggleStar(route));
    // Clears the result while the star stays recorded. The next toggle would otherwise be an
    // unstar, yet it leaves both the routing and its star in place.
    model->startNewRouting();
    TestAsync::start<std::exception>(model->toggleStar(route));
    EXPECT_EQ(model->savedRoutes.peek().size(), 1u);
    EXPECT_TRUE(model->starredRouteIds.peek().contains(QStringLiteral("r-sail")));
}

TEST_F(RoutingModelSavedTest, SignedInTheStarWaitsForTheServerAndOneSaveOnlyPerRoute)
{
    signIn();
    // The answer comes after 2 seconds of test time, which leaves a window to toggle again while
    // the save is pending.
    createAnswer.value = accountRecord(QStringLiteral("sr-1"), QStringLiteral("Sur le compte"));
    createAnswer.delay = 2s;
    star(QStringLiteral("r-fast"));
    EXPECT_EQ(model->status.peek(), QStringLiteral("Enregistrement…"));
    // The route is still in the result at this point, so the pending save alone keeps this second
    // star from sending another request.
    star(QStringLiteral("r-fast"));
    RtOptimizedRoute drawn = current(QStringLiteral("r-sail"));
    // A route already drawn from a saved routing carries a saved id. Starring it must not save it
    // once more, so the count of requests below stays at 1.
    drawn.id = RoutingModel::savedDisplayId(QStringLiteral("sr-0"), QStringLiteral("r-sail"));
    TestAsync::start<std::exception>(model->toggleStar(drawn));
    EXPECT_EQ(model->savedRoutes.peek().size(), 0u);
    time.advance(2s);
    EXPECT_EQ(created.size(), 1u);
    EXPECT_EQ(savedIds(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-1")});
    EXPECT_EQ(model->status.peek(), QStringLiteral("Routage ajouté aux favoris"));
    // The account's record is kept in the account's own file, and the device file is written as an
    // empty list because no routing belongs to the device.
    EXPECT_EQ(savedIds(JSONDecode::decode<std::vector<RtSavedRoute>>(files[model->savedRoutesFile()])),
              std::vector<QString>{QStringLiteral("sr-1")});
    EXPECT_EQ(files[RoutingModel::kLocalSavedRoutesFile], QByteArray("[]"));
}

TEST_F(RoutingModelSavedTest, ASaveAnsweredAfterAnAccountSwitchLeavesTheOtherAccountAlone)
{
    signIn();
    createAnswer.value = accountRecord(QStringLiteral("sr-1"), QStringLiteral("A"));
    createAnswer.delay = 2s;
    star(QStringLiteral("r-fast"));
    // The account changes while the save for u1 is under way. Its answer must reach neither the
    // list nor a file, or u1's routing would appear under u2.
    userId = QStringLiteral("u2");
    time.advance(2s);
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    EXPECT_TRUE(fileWrites.empty());
    // The late answer also has to end the pending state of the route, otherwise this star would be
    // taken for a repeat and created would stay at 1.
    star(QStringLiteral("r-fast"));
    EXPECT_EQ(created.size(), 2u) << "the route can be starred again";
}

TEST_F(RoutingModelSavedTest, EditingASavedRoutingWhoseDepartureHasPassedProposesTheNextHour)
{
    // The star also selects the saved route, which is what editSelectedRouting opens afterwards.
    star(QStringLiteral("r-fast"));
    model->savedRoutes.edit([](std::vector<RtSavedRoute> &routes) {
        routes.front().request.departure = QStringLiteral("2020-01-01T08:00:00.000Z");
    });
    // Closed first, so that finding it open later proves that the edit opened it.
    model->routingFormOpen.set(false);
    model->editSelectedRouting();
    EXPECT_EQ(model->departure.peek(), RoutingDeparture::nextHour(time.clock()));
    EXPECT_TRUE(model->routingFormOpen.peek());
    // A departure one day ahead is still valid, so it comes back to the millisecond and is not
    // rounded to the next hour.
    const QDateTime ahead = time.clock().now().addDays(1);
    model->savedRoutes.edit([&ahead](std::vector<RtSavedRoute> &routes) {
        routes.front().request.departure = RtISO8601::string(ahead.toMSecsSinceEpoch());
    });
    model->editSelectedRouting();
    EXPECT_EQ(model->departure.peek().toMSecsSinceEpoch(), ahead.toMSecsSinceEpoch());
}

struct RefusedSaveCase
{
    const char *name;
    // The error the account describes, or nothing when the save fails without a reason; the
    // general text is expected in that second case.
    std::optional<APIError> refusal;
    QString status;
};

// Inherits the prepared routes and adds the row, so each refusal starts from the same two unsaved
// routes.
class RoutingModelRefusedSaveTest : public RoutingModelSavedTest, public ::testing::WithParamInterface<RefusedSaveCase>
{
};

TEST_P(RoutingModelRefusedSaveTest, ARefusedSaveShowsWhyAndChangesNothing)
{
    signIn();
    // With a described refusal the answer does hold a record, so the refusal alone must stop the
    // save. Without one, the absent record is itself the failure.
    createAnswer.value = GetParam().refusal ? std::optional(accountRecord(QStringLiteral("sr-1"), QString())) : std::nullopt;
    createRefusal = GetParam().refusal;
    star(QStringLiteral("r-fast"));
    EXPECT_EQ(model->status.peek(), GetParam().status);
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    // The route must stay in the result and carry no star, so that the user can try again.
    EXPECT_TRUE(model->starredRouteIds.peek().empty());
    EXPECT_EQ(currentIds().size(), 2u);
    EXPECT_TRUE(fileWrites.empty());
}

const RefusedSaveCase kRefusedSaveCases[] = {
    {"described", APIError::transport(QStringLiteral("Serveur injoignable.")), QStringLiteral("Serveur injoignable.")},
    {"undescribed", std::nullopt, QStringLiteral("Enregistrement impossible")},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelRefusedSaveTest, ::testing::ValuesIn(kRefusedSaveCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelSavedTest, AnAccountRoutingGoesOnlyOnceTheServerAgreed)
{
    signIn();
    createAnswer.value = accountRecord(QStringLiteral("sr-1"), QStringLiteral("A"));
    const RtOptimizedRoute route = current(QStringLiteral("r-fast"));
    TestAsync::start<std::exception>(model->toggleStar(route));
    // An empty answer is a refused removal. The routing stays in the list, since dropping it would
    // hide something the account still holds.
    removeAnswer.value.reset();
    TestAsync::start<std::exception>(model->toggleStar(route));
    EXPECT_EQ(savedIds(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-1")});
    removeAnswer.value = true;
    removeAnswer.delay = 1s;
    TestAsync::start<std::exception>(model->toggleStar(route));
    // Still listed while the second request waits; it goes when the agreement arrives one second
    // later.
    EXPECT_EQ(model->savedRoutes.peek().size(), 1u);
    time.advance(1s);
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    // One request for each attempt, the refused one and the accepted one, both under the server's
    // id and not the route's.
    EXPECT_EQ(removed, (std::vector<QString>{QStringLiteral("sr-1"), QStringLiteral("sr-1")}));
    EXPECT_EQ(currentIds(), std::vector<QString>{QStringLiteral("r-sail")});
}

TEST_F(RoutingModelSavedTest, HidingTheRoutingOfTheSelectedRouteClearsTheSelection)
{
    star(QStringLiteral("r-fast"));
    star(QStringLiteral("r-sail"));
    // The newest star is at the front, so index 0 is r-sail, whose route is also the selected one.
    const RtSavedRoute sail = model->savedRoutes.peek()[0];
    const RtSavedRoute fast = model->savedRoutes.peek()[1];
    model->toggleSavedVisibility(fast);
    EXPECT_TRUE(model->selectedRouteId.peek()) << "another routing's route stays selected";
    model->toggleSavedVisibility(sail);
    EXPECT_FALSE(model->selectedRouteId.peek());
    // With no entry at all, a toggle gives true: an absent entry counts as hidden, as it does for
    // the drawing.
    model->visibleSavedRouteIds.set({});
    model->toggleSavedVisibility(sail);
    EXPECT_TRUE(model->visibleSavedRouteIds.peek().at(sail.id)) << "a routing never shown is shown";
}

TEST_F(RoutingModelSavedTest, DiscardingARouteSelectsTheEarliestOneLeft)
{
    model->selectedRouteId.set(QStringLiteral("r-fast"));
    model->discardCurrentRoute(QStringLiteral("r-fast"));
    EXPECT_EQ(model->selectedRouteId.peek(), QStringLiteral("r-sail"));
    // The stamp counts the status messages, so a repeated text can still be noticed. Here an
    // unknown id removes nothing but is announced like any other discard while a result exists.
    const int stamp = model->statusStamp.peek();
    model->discardCurrentRoute(QStringLiteral("nowhere"));
    EXPECT_EQ(model->statusStamp.peek(), stamp + 1);
    EXPECT_EQ(model->status.peek(), QStringLiteral("Résultat retiré de la carte"));
    // Discarding the last route drops the whole result, whereas starring the last one leaves an
    // empty result behind.
    model->discardCurrentRoute(QStringLiteral("r-sail"));
    EXPECT_FALSE(model->result.peek());
    EXPECT_FALSE(model->selectedRouteId.peek());
    const int last = model->statusStamp.peek();
    model->discardCurrentRoute(QStringLiteral("r-sail"));
    EXPECT_EQ(model->statusStamp.peek(), last) << "nothing at all without a result";
}

TEST_F(RoutingModelSavedTest, ForgettingARoutingDropsEveryStarOnItAndKeepsTheNames)
{
    star(QStringLiteral("r-fast"));
    const QString id = model->savedRoutes.peek().front().id;
    // A second route pointing at the same routing, set by hand. Forgetting must clear stars by the
    // routing they point at, not just the first one found.
    model->starredRouteIds.edit([&id](std::map<QString, QString> &stars) { stars[QStringLiteral("r-other")] = id; });
    model->routeNames.edit([](std::map<QString, QString> &names) { names[QStringLiteral("r-fast")] = QStringLiteral("Nom"); });
    TestAsync::start<std::exception>(model->forgetSavedRoute(id));
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    EXPECT_TRUE(model->starredRouteIds.peek().empty());
    // The name belongs to the route and not to the routing, so it outlives the deletion.
    EXPECT_EQ(model->routeNames.peek().at(QStringLiteral("r-fast")), QStringLiteral("Nom"));
}

struct RenameCase
{
    const char *name;
    // The text as typed, which routeNames keeps unchanged, and below it the cleaned text the saved
    // routing takes.
    QString given;
    QString stored;
};

class RoutingModelRenameTest : public RoutingModelSavedTest, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P(RoutingModelRenameTest, ADeviceRoutingTakesTheCleanNameAndANewUpdateTime)
{
    star(QStringLiteral("r-fast"));
    // Copied and not referenced, because the rename changes the record in place and the old times
    // are needed for comparison.
    const RtSavedRoute before = model->savedRoutes.peek().front();
    time.advance(5s);
    // The call names the computed route, but its star links it to the saved routing, so both names
    // change. The 5 seconds passed before it make updatedAt grow by 5000 ms while createdAt stays.
    TestAsync::start<std::exception>(model->renameCurrent(QStringLiteral("r-fast"), GetParam().given));
    EXPECT_EQ(model->routeNames.peek().at(QStringLiteral("r-fast")), GetParam().given) << "kept as typed";
    const RtSavedRoute &after = model->savedRoutes.peek().front();
    EXPECT_EQ(after.name, GetParam().stored);
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_EQ(after.updatedAt, before.updatedAt + 5000);
}

// Trimming the blank text leaves nothing, so the default title is stored. In the other row the
// outer spaces and the line break go, and the space inside "Vers Hyères" stays.
const RenameCase kRenameCases[] = {
    {"blank", QStringLiteral("  \n "), QStringLiteral("Routage sans titre")},
    {"surrounded_by_spaces", QStringLiteral("  Vers Hyères \n"), QStringLiteral("Vers Hyères")},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelRenameTest, ::testing::ValuesIn(kRenameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelSavedTest, ARefusedRenamePutsTheRoutingBackAndAGoneOneIsNotAsked)
{
    signIn();
    const RtSavedRoute held = accountRecord(QStringLiteral("sr-1"), QStringLiteral("Ancien"));
    model->savedRoutes.set({held});
    renameAnswer.delay = 1s;
    TestAsync::start<std::exception>(model->renameSaved(held, QStringLiteral("Nouveau")));
    // The new name shows before the account answers. After the refusal the whole record equals the
    // old one again, its update time included, and no file was written in between.
    EXPECT_EQ(model->savedRoutes.peek().front().name, QStringLiteral("Nouveau"));
    time.advance(1s);
    EXPECT_EQ(model->savedRoutes.peek().front(), held);
    EXPECT_TRUE(fileWrites.empty());
    // This id is not in the list, so no request leaves: renamed still holds the single earlier
    // one.
    TestAsync::start<std::exception>(model->renameSaved(accountRecord(QStringLiteral("sr-gone"), QString()), QStringLiteral("X")));
    EXPECT_EQ(renamed.size(), 1u);
}

struct NewRoutingCase
{
    const char *name;
    // Whether the boat has a position, then whether the origin is expected to follow it, and the
    // latitude expected for the origin.
    bool positionKnown;
    bool follows;
    double lat;
};

class RoutingModelNewRoutingTest : public RoutingModelSavedTest, public ::testing::WithParamInterface<NewRoutingCase>
{
};

TEST_P(RoutingModelNewRoutingTest, ANewRoutingStartsAtTheBoatOrTheVieuxPort)
{
    if (GetParam().positionKnown) {
        boat.lat = 43.1;
        boat.lon = 5.9;
    }
    star(QStringLiteral("r-fast"));
    // Gives the status a text to be cleared. The stamp is read after it, since a new routing
    // empties the text without counting as a new message.
    model->setStatus(QStringLiteral("x"));
    const int stamp = model->statusStamp.peek();
    model->startNewRouting();
    EXPECT_EQ(model->originFollowsBoat.peek(), GetParam().follows);
    EXPECT_EQ(model->origin.peek().lat, GetParam().lat);
    EXPECT_FALSE(model->destination.peek());
    EXPECT_FALSE(model->result.peek());
    EXPECT_TRUE(model->status.peek().isEmpty());
    EXPECT_EQ(model->statusStamp.peek(), stamp);
    // The new routing clears the form and the result but not the saved routings: the one starred
    // above is still drawn.
    EXPECT_EQ(model->visibleSavedRoutes().size(), 1u);
}

// Without a position the origin is a fixed place at latitude 43.2941 and does not follow the boat;
// with one it takes the boat's 43.1.
const NewRoutingCase kNewRoutingCases[] = {
    {"without_a_position", false, false, 43.2941},
    {"with_a_position", true, true, 43.1},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelNewRoutingTest, ::testing::ValuesIn(kNewRoutingCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelSavedTest, ARefusedDeleteOrRenameKeepsTheRoutingAsTheAccountHoldsItAndSaysWhy)
{
    // The record has an account id and not a "local-" one, so deleting it needs the account's
    // consent even though this test never signs in.
    model->savedRoutes.set({accountRecord(QStringLiteral("sr-1"), QStringLiteral("Cap au sud"))});
    const int stamp = model->statusStamp.peek();
    removeAnswer.value.reset();
    TestAsync::await(model->forgetSavedRoute(QStringLiteral("sr-1")));
    EXPECT_EQ(savedIds(model->savedRoutes.peek()), std::vector<QString>{QStringLiteral("sr-1")});
    EXPECT_EQ(model->status.peek(), QStringLiteral("Suppression du routage impossible"));
    EXPECT_EQ(model->statusStamp.peek(), stamp + 1);

    // The rename is refused as well: the old name is back and the message is that of the rename,
    // not the earlier one of the deletion.
    TestAsync::await(model->renameSaved(model->savedRoutes.peek().front(), QStringLiteral("Cap au nord")));
    EXPECT_EQ(model->savedRoutes.peek().front().name, QStringLiteral("Cap au sud"));
    EXPECT_EQ(model->status.peek(), QStringLiteral("Renommage du routage impossible"));
}

/** Two accounts on the stand-in server, each with its own store and its own client. */
class RoutingModelSavedServerTest : public RoutingModelSavedTest
{
protected:
    RoutingModelSavedServerTest()
    {
        // The address is set before the first login, so both clients sign in on the test's own
        // server.
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        (void)TestAsync::await(owner->login(server.demoEmail(), server.demoPassword()));
        (void)server.callTestHook(QStringLiteral("users"), {{QStringLiteral("email"), QStringLiteral("voisin@example.test")},
                                                           {QStringLiteral("password"), QStringLiteral("Brise-de-mer-1")},
                                                           {QStringLiteral("vessels"), QJsonArray{QStringLiteral("Ar Men")}}});
        (void)TestAsync::await(other->login(QStringLiteral("voisin@example.test"), QStringLiteral("Brise-de-mer-1")));
        // A plain pointer to a client the fixture owns. Pointing it at the other client changes
        // whose rights the requests carry, without building a new model.
        accountClient = owner.get();
        signIn();
    }

    // Declared before the clients, so it is destroyed after them and outlives any connection they
    // still hold.
    DevServer server;
    std::unique_ptr<APIClient> owner = std::make_unique<APIClient>();
    std::unique_ptr<APIClient> other = std::make_unique<APIClient>();
};

TEST_F(RoutingModelSavedServerTest, AStarRenameAndForgetReachOnlyTheOwnersList)
{
    // Awaited, not just started, because a real server answers later and no test clock can bring
    // that forward.
    TestAsync::await(model->toggleStar(current(QStringLiteral("r-fast"))));
    ASSERT_EQ(model->savedRoutes.peek().size(), 1u) << model->status.peek().toStdString();
    const RtSavedRoute saved = model->savedRoutes.peek().front();
    EXPECT_TRUE(saved.id.startsWith(QStringLiteral("sr-")));
    // The whole record is compared, so the model must hold exactly what the server stored and not
    // its own draft.
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(*owner)), std::vector<RtSavedRoute>{saved});
    EXPECT_TRUE(TestAsync::await(RoutingService::savedRoutes(*other)).empty());

    TestAsync::await(model->renameSaved(saved, QStringLiteral("  Cap sur Porquerolles ")));
    EXPECT_EQ(model->savedRoutes.peek().front().name, QStringLiteral("Cap sur Porquerolles"));
    // The server has the trimmed name too, so the cleaning happens before the request and not just
    // on screen.
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(*owner)).front().name, QStringLiteral("Cap sur Porquerolles"));

    // the neighbour's store, pointed at the owner's record, cannot touch it
    accountClient = other.get();
    const RtSavedRoute renamedOnServer = model->savedRoutes.peek().front();
    TestAsync::await(model->renameSaved(renamedOnServer, QStringLiteral("Volé")));
    EXPECT_EQ(model->savedRoutes.peek().front(), renamedOnServer);
    // The refused removal leaves both sides as they were: the record is still in the model and
    // still in the owner's list.
    TestAsync::await(model->forgetSavedRoute(saved.id));
    EXPECT_EQ(model->savedRoutes.peek().size(), 1u);
    EXPECT_EQ(TestAsync::await(RoutingService::savedRoutes(*owner)).size(), 1u);

    accountClient = owner.get();
    TestAsync::await(model->forgetSavedRoute(saved.id));
    EXPECT_TRUE(model->savedRoutes.peek().empty());
    EXPECT_TRUE(TestAsync::await(RoutingService::savedRoutes(*owner)).empty());
}

TEST_F(RoutingModelSavedServerTest, EachAccountStartsOnItsOwnCacheAndSigningOutKeepsOnlyTheDeviceRoutings)
{
    // signed out first: a device routing
    signedIn = false;
    userId.reset();
    // Saved while signed out, so it belongs to the computer and is expected in each of the three
    // sessions below.
    TestAsync::await(model->toggleStar(current(QStringLiteral("r-sail"))));
    const QString device = model->savedRoutes.peek().front().id;

    // the owner signs in and stars the other route on the account
    signIn();
    TestAsync::await(model->toggleStar(current(QStringLiteral("r-fast"))));
    const QString account = model->savedRoutes.peek().front().id;
    // The file's name depends on the user, so it is noted while the owner is signed in, to be
    // checked after the switch.
    const QString ownerFile = model->savedRoutesFile();

    // a restart as the owner: the cache, then the server's list and the device routing
    model = std::make_unique<RoutingModel>(services());
    TestAsync::await(model->start());
    EXPECT_EQ(savedIds(model->savedRoutes.peek()), (std::vector<QString>{account, device}));
    // The bytes are kept to prove that neither the neighbour's session nor the signed-out one
    // rewrites the owner's cache.
    const QByteArray ownersCache = files[ownerFile];

    // the neighbour on this computer sees none of the owner's routings
    accountClient = other.get();
    // Both the client and the user id change: the first decides what the server returns, the
    // second which cache file is read.
    userId = QStringLiteral("u2");
    model = std::make_unique<RoutingModel>(services());
    TestAsync::await(model->start());
    EXPECT_EQ(savedIds(model->savedRoutes.peek()), std::vector<QString>{device});
    EXPECT_EQ(files[ownerFile], ownersCache);
    EXPECT_NE(model->savedRoutesFile(), ownerFile);

    // signed out: the device file alone, nothing fetched
    signedIn = false;
    userId.reset();
    model = std::make_unique<RoutingModel>(services());
    TestAsync::await(model->start());
    EXPECT_EQ(savedIds(model->savedRoutes.peek()), std::vector<QString>{device});
    EXPECT_EQ(files[ownerFile], ownersCache);
}
