// Route plans saved from the routing form against the navigation data store of a signed-in
// account on the devserver: another computer's store reads the plan after a sync, a plan
// deleted here is gone there too, a plan made there shows in this bar, and the waypoint library
// panel's plan rows there list what was saved here.
#include "Routing/UI/RtRoutePlans.h"

#include "../Store/RoutingModelHarness.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Shared/CacheFile.h"
#include "Shared/NavDataStore.h"
#include "Support/DevServer.h"
#include "Waypoints/WaypointPlansModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two stores of the same account play two computers: `here` is the library behind the model and
// the bar, `there` is reached only through the server.
class RoutePlansServerTest : public RoutingModelFixture
{
protected:
    // The order matters: the base URL is set before the login, and the login gives the owner's id
    // that both stores copy. A constructor cannot use ASSERT, hence EXPECT.
    RoutePlansServerTest()
    {
        EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        owner = TestAsync::await(client->login(server.demoEmail(), server.demoPassword())).id;
        here = navigationStore(u"here"_s);
        there = navigationStore(u"there"_s);
        // Both stores sync once before the test edits anything, so they start from the account's
        // data on the server.
        TestAsync::await(here->sync());
        TestAsync::await(there->sync());
        // Starts from the fixture's services and swaps only the reading, watching and editing of
        // the library for the store `here`; the model is then rebuilt on them.
        RoutingModel::Services own = services();
        own.library = [this] { return here->library(); };
        own.watchLibrary = [this](QObject *receiver, std::function<void()> changed) {
            QObject::connect(here.get(), &NavDataStore::libraryChanged, receiver, std::move(changed));
        };
        own.updateLibrary = [this](const std::function<void(WaypointLibrary &)> &edit) { here->updateLibrary(edit); };
        model = std::make_unique<RoutingModel>(own);
        model->originFollowsBoat.set(false);
        model->origin.set(RouteLocation{47.6447, -3.4462, u"Port-Tudy, Groix"_s});
        model->destination.set(RouteLocation{47.3480, -3.1530, u"Le Palais, Belle-Île"_s});
        model->waypoints.set({RouteWaypoint{47.4583, -3.0417, u"Teignouse"_s, u"soft"_s, 0.5}});
        bar.setModel(model.get());
        bar.refresh();
    }
    // The bar lets go of the model before any member is destroyed.
    ~RoutePlansServerTest() override { bar.setModel(nullptr); }

    // The cache folder is named after the running test and the computer, so the two stores share
    // nothing on disk.
    std::unique_ptr<NavDataStore> navigationStore(const QString &computer)
    {
        const QString id = owner;
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::make_unique<NavDataStore>(NavDataStore::Services{
            *client, Clock::shared(), [id]() -> std::optional<QString> { return id; },
            CacheFile::dataFolder(CacheFile::safeName(QString::fromUtf8(info->name()) + u'-' + computer))});
    }
    static QStringList planNames(const WaypointLibrary &library)
    {
        QStringList names;
        // A library without a list of routes reads as one without plans.
        for (const WaypointRoutePlan &plan : library.routes.value_or(std::vector<WaypointRoutePlan>{}))
            names << plan.name;
        return names;
    }

    // Members are destroyed in reverse order, so the bar and the stores go before the client they
    // are built on, and the client before the server.
    DevServer server;
    std::unique_ptr<APIClient> client = std::make_unique<APIClient>();
    QString owner;
    std::unique_ptr<NavDataStore> here;
    std::unique_ptr<NavDataStore> there;
    RtRoutePlans bar;
};

TEST_F(RoutePlansServerTest, APlanSavedHereIsReadThereAndADeletionFollows)
{
    bar.startSaving();
    EXPECT_EQ(bar.name(), u"Port-Tudy → Le Palais"_s);
    bar.confirm();
    ASSERT_EQ(planNames(here->library()), QStringList{u"Port-Tudy → Le Palais"_s});
    // The saving side syncs first to send the plan up; the other then fetches it.
    TestAsync::await(here->sync());
    TestAsync::await(there->sync());
    ASSERT_EQ(planNames(there->library()), QStringList{u"Port-Tudy → Le Palais"_s});
    // A copy, which also serves below as the pattern for the second plan.
    const WaypointRoutePlan read = there->library().routes->front();
    ASSERT_TRUE(read.origin);
    EXPECT_EQ(read.origin->name, u"Port-Tudy, Groix"_s);
    ASSERT_EQ(read.waypoints.size(), 1u);
    EXPECT_EQ(read.waypoints[0].kind, u"soft"_s);
    EXPECT_EQ(read.waypoints[0].radiusNm, 0.5);
    // the rows of the waypoint library panel's plans there
    WaypointPlansModel panelPlans;
    panelPlans.update(there->library());
    ASSERT_EQ(panelPlans.rowCount(), 1);
    EXPECT_EQ(panelPlans.data(panelPlans.index(0), WaypointPlansModel::NameRole).toString(), u"Port-Tudy → Le Palais"_s);

    // a plan made on the other computer shows here after a sync, newest first
    time.advance(std::chrono::seconds(5));
    there->updateLibrary([&](WaypointLibrary &library) {
        WaypointRoutePlan other = read;
        other.id = u"plan-there"_s;
        other.name = u"Tour de Groix"_s;
        // A plan without an origin is summed up as leaving from the current position.
        other.origin.reset();
        other.updatedAt = Clock::shared().epochMs();
        library.routes->push_back(other);
    });
    TestAsync::await(there->sync());
    TestAsync::await(here->sync());
    bar.refresh();
    ASSERT_EQ(bar.plans().size(), 2);
    EXPECT_EQ(bar.plans()[0].name, u"Tour de Groix"_s);
    EXPECT_EQ(bar.plans()[0].summary, u"Depuis la position → Le Palais · 1 point"_s);

    // The list is newest first, so index 1 is the plan saved here at the start.
    bar.remove(bar.plans()[1].id);
    TestAsync::await(here->sync());
    TestAsync::await(there->sync());
    EXPECT_EQ(planNames(there->library()), QStringList{u"Tour de Groix"_s});
}

} // namespace
