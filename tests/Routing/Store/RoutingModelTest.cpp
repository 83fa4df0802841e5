// The routing store's state: a new store, assignments that notify only on change, the presets'
// engine switch and write-back, notices and map-fit requests, and the Qt properties over them.
#include "RoutingModelHarness.h"

#include "Routing/RoutingCatalog.h"
#include "Routing/RoutingDeparture.h"

#include <QtTest/QSignalSpy>

namespace {

using RoutingModelStateTest = RoutingModelFixture;

TEST_F(RoutingModelStateTest, ANewStoreStartsAtTheVieuxPortFollowingTheBoat)
{
    const RoutingModel &m = *model;
    EXPECT_EQ(m.origin.peek(), (RouteLocation{43.2941, 5.3723, QStringLiteral("Vieux-Port, Marseille")}));
    EXPECT_TRUE(m.originFollowsBoat.peek());
    EXPECT_FALSE(m.destination.peek());
    EXPECT_TRUE(m.waypoints.peek().empty());
    // Both sides use the same virtual clock, which stands still here, so the departure can be
    // compared exactly.
    EXPECT_EQ(m.departure.peek(), RoutingDeparture::nextHour(time.clock()));
    EXPECT_EQ(m.sheetTab.peek(), RoutingSheetTab::forecast);
    EXPECT_TRUE(m.routingFormOpen.peek());
    EXPECT_TRUE(m.showWindVectors.peek());
    EXPECT_TRUE(m.showWeather.peek());
    EXPECT_FALSE(m.showCurrentVectors.peek());
    EXPECT_TRUE(m.status.peek().isEmpty());
    EXPECT_EQ(m.statusStamp.peek(), 0);
    EXPECT_EQ(m.settings(), RoutingUserPresets::defaults());
    EXPECT_EQ(m.boats.peek(), RoutingCatalog::defaultBoats());
    EXPECT_EQ(preferenceWrites, 0);
}

TEST_F(RoutingModelStateTest, AnEqualOriginNotifiesNobodyAndANewNameDoes)
{
    // get() ties the observer to origin, so a change runs it again; the peek() used in the checks
    // reads without that tie. start() accounts for the first run.
    RtObserver observer([this] { (void)model->origin.get(); });
    observer.start();
    model->origin.set(RouteLocation{43.2941, 5.3723, QStringLiteral("Vieux-Port, Marseille")});
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 1);
    // The coordinates are the same and just the name differs, which is enough to make the location
    // unequal and bring the count to 2.
    model->origin.set(RouteLocation{43.2941, 5.3723, QStringLiteral("Marseille")});
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 2);
}

// stated is what the caller asks for, stored what the model keeps.
struct EngineSwitchCase
{
    const char *name;
    RoutingPropulsionMode mode;
    bool stated;
    bool stored;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// message instead of the struct's raw bytes, so it has to stay in the struct's namespace.
void PrintTo(const EngineSwitchCase &row, std::ostream *out)
{
    *out << row.name;
}


class RoutingModelEngineSwitchTest : public RoutingModelFixture, public ::testing::WithParamInterface<EngineSwitchCase>
{
};

TEST_P(RoutingModelEngineSwitchTest, FollowsThePropulsion)
{
    RoutingUserPresets presets = RoutingUserPresets::defaults();
    presets.propulsionMode = GetParam().mode;
    presets.allowEngine = GetParam().stated;
    model->setSettings(presets);
    EXPECT_EQ(model->settings().allowEngine, GetParam().stored);
}

// Each row states the opposite of what the mode implies. The propulsion therefore decides alone:
// sail turns the engine off and the two other modes turn it on.
const EngineSwitchCase kEngineSwitchCases[] = {
    {"sail_with_engine", RoutingPropulsionMode::sail, true, false},
    {"engine_sail_without_engine", RoutingPropulsionMode::engineSail, false, true},
    {"both_without_engine", RoutingPropulsionMode::both, false, true},
};
INSTANTIATE_TEST_SUITE_P(Rows, RoutingModelEngineSwitchTest, ::testing::ValuesIn(kEngineSwitchCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RoutingModelStateTest, PresetsAreWrittenBackOnlyOnceReadAndOnlyWhenChanged)
{
    RoutingUserPresets presets = model->settings();
    // Before loadPresets() a change stays in memory. Writing it would replace stored presets that
    // the store has not seen yet.
    presets.maxWind = 20;
    model->setSettings(presets);
    EXPECT_EQ(preferenceWrites, 0) << "not before the presets were read";

    // The JSON is edited by hand because setSettings() would correct this pair, sail with the
    // engine allowed, before it could be stored.
    JSONValue::Object stored = *RoutingUserPresets::defaults().json()->asObject();
    stored[QStringLiteral("propulsionMode")] = JSONValue(QStringLiteral("sail"));
    stored[QStringLiteral("allowEngine")] = JSONValue(true);
    preferences[RoutingUserPresets::kPreferenceKey] = JSONValue(stored);
    model->loadPresets();
    EXPECT_FALSE(model->settings().allowEngine);
    EXPECT_EQ(preferenceWrites, 0) << "the correction made while reading is not written back";

    model->setSettings(model->settings());
    EXPECT_EQ(preferenceWrites, 0);
    // The 20 set before the load was replaced by the stored presets, so setting it again is a real
    // change and causes the single write.
    presets = model->settings();
    presets.maxWind = 20;
    model->setSettings(presets);
    ASSERT_EQ(preferenceWrites, 1);
    EXPECT_EQ(RoutingUserPresets::sanitize(preferences[RoutingUserPresets::kPreferenceKey]).maxWind, 20);

    model->loadPresets(); // once per store
    EXPECT_EQ(model->settings().maxWind, 20);
}

TEST_F(RoutingModelStateTest, AWriteKeepsAChangeMadeOnAnotherDeviceSinceTheRead)
{
    model->loadPresets(); // nothing stored: the defaults
    // Stands for another device: the stored presets change after this store has read them, and the
    // store still holds the old boat.
    RoutingUserPresets elsewhere = RoutingUserPresets::defaults();
    elsewhere.boat = QStringLiteral("first-36");
    preferences[RoutingUserPresets::kPreferenceKey] = *elsewhere.json();

    RoutingUserPresets presets = model->settings();
    presets.maxGust = 30;
    model->setSettings(presets);
    // The write starts from what is stored now and applies just the field changed here, so maxGust
    // 30 and the other device's first-36 both survive. Writing the whole in-memory copy would
    // bring back the old boat.
    const RoutingUserPresets written = RoutingUserPresets::sanitize(preferences[RoutingUserPresets::kPreferenceKey]);
    EXPECT_EQ(written.maxGust, 30);
    EXPECT_EQ(written.boat, QStringLiteral("first-36"));
    EXPECT_EQ(model->settings(), written) << "the store shows what it wrote";
}

TEST_F(RoutingModelStateTest, ARepeatedNoticeIsShownAgain)
{
    QSignalSpy statusSpy(model.get(), &RoutingModel::statusChanged);
    QSignalSpy stampSpy(model.get(), &RoutingModel::statusStampChanged);
    model->setStatus(QStringLiteral("Routage enregistré"));
    model->setStatus(QStringLiteral("Routage enregistré"));
    EXPECT_EQ(model->statusText(), QStringLiteral("Routage enregistré"));
    EXPECT_EQ(model->statusStampValue(), 2);
    // The text is equal the second time, so its signal fires once. The stamp rises on every call,
    // 1 and then 2, and is what a view must watch to show the same notice again.
    EXPECT_EQ(statusSpy.count(), 1);
    EXPECT_EQ(stampSpy.count(), 2);
}

TEST_F(RoutingModelStateTest, FittingTheSameRouteTwiceFitsTwice)
{
    model->requestRouteFit(QStringLiteral("r1"));
    model->requestRouteFit(QStringLiteral("r1"));
    EXPECT_EQ(model->fitRouteId.peek(), QStringLiteral("r1"));
    // The token works like the status stamp: the route id alone would not change on the second
    // request. A fit of the whole map clears the id and still raises the token, to 3.
    EXPECT_EQ(model->fitToken.peek(), 2);
    model->requestMapFit();
    EXPECT_FALSE(model->fitRouteId.peek());
    EXPECT_EQ(model->fitToken.peek(), 3);
}

// These types cannot be compared, so the store cannot tell that nothing changed. The runs add up
// to 4: one from start(), one for the empty config set over an empty one, and two for the same
// target set twice.
TEST_F(RoutingModelStateTest, ValuesWithoutEqualityNotifyOnEveryAssignment)
{
    RtObserver observer([this] { (void)model->refreshTarget.get(), (void)model->windyConfig.get(); });
    observer.start();
    model->windyConfig.set(std::nullopt);
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 2);
    RtRefreshTarget target;
    target.indicatorId = QStringLiteral("row-1");
    model->refreshTarget.set(target);
    // Spinning between the two assignments gives each its own run to count.
    TestAsync::spin();
    model->refreshTarget.set(target);
    TestAsync::spin();
    EXPECT_EQ(observer.runs(), 4);
}

TEST_F(RoutingModelStateTest, QtPropertiesReadAndTellTheSameValues)
{
    QSignalSpy formSpy(model.get(), &RoutingModel::routingFormOpenChanged);
    EXPECT_TRUE(model->property("routingFormOpen").toBool());
    model->setProperty("routingFormOpen", false);
    EXPECT_FALSE(model->routingFormOpen.peek());
    // The property has already made the value false, so this assignment is equal and adds no
    // signal; the count stays at 1.
    model->routingFormOpen.set(false);
    EXPECT_EQ(formSpy.count(), 1);
    model->setProperty("selectedRouteId", QStringLiteral("r2"));
    EXPECT_EQ(model->selectedRouteId.peek(), QStringLiteral("r2"));
    EXPECT_EQ(model->property("selectedRouteId").toString(), QStringLiteral("r2"));
}

} // namespace

namespace {

TEST_F(RoutingModelStateTest, TheLiveVesselNeedsSomeoneSignedIn)
{
    EXPECT_FALSE(model->canSaveToAccount());
    // A vessel may remain selected after signing out, so the selection by itself must not give a
    // live vessel. The last lines check the reverse: signed in without a vessel gives none either.
    vesselId = QStringLiteral("v1");
    EXPECT_FALSE(model->liveVesselId()) << "signed out, whatever vessel was selected";
    userId = QStringLiteral("u1");
    signedIn = true;
    EXPECT_EQ(model->liveVesselId(), QStringLiteral("v1"));
    EXPECT_TRUE(model->canSaveToAccount());
    vesselId.reset();
    EXPECT_FALSE(model->liveVesselId());
}

} // namespace
