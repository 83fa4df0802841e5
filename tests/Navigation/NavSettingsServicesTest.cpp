// The synced navigation settings, the marine chart's terms and the server's services of the
// navigation model: the rules as tables, the model against the devserver in virtual time.
#include "NavModelScenario.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"
#include "Navigation/NavServices.h"
#include "Navigation/NavUIState.h"
#include "Shared/CacheFile.h"
#include "Shared/SyncDocument.h"

#include "Support/DevServer.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>

#include <cmath>
#include <ostream>

namespace {

/** A page-less "navigation" engine that keeps the commands the model sends. */
struct NavServicesPage
{
    // The page-call handler captures this object's address, so a NavServicesPage must stay where
    // it was built and must outlive the models made on its engine.
    MapEngine engine{QStringLiteral("navigation")};
    std::vector<std::pair<QString, JSONValue>> commands;

    NavServicesPage()
    {
        // Each call is recorded and answered with true, so the model sees every command succeed.
        // The arguments are taken by value because a coroutine keeps its own copies in its frame,
        // where a reference could dangle.
        engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            commands.emplace_back(function, arguments);
            co_return JSONValue(true);
        });
        // No page ever loads here to report itself, so readiness is declared by hand.
        engine.setReady(true);
    }
    // Returns copies in the order of sending. Tests can therefore take back() as the latest
    // command, or compare sizes before and after a step to count what that step sent.
    [[nodiscard]] std::vector<JSONValue> sent(const QString &name) const
    {
        std::vector<JSONValue> found;
        for (const auto &[function, arguments] : commands) {
            if (function == name)
                found.push_back(arguments);
        }
        return found;
    }
};

/** Every key the model reads at creation, cleared. */
void clearNavSettings()
{
    // The settings store is shared by the whole process, so a value left by one test would be read
    // by the next model created. Setting nullopt leaves the key without a text, which is different
    // from storing "0": an absent on-map flag reads as true, a stored "0" as false.
    for (const QString &key : {NavigationModel::kMarineChartKey, NavigationModel::kChartSettingsKey,
                               NavigationModel::kWaypointsOnMapKey, NavigationModel::kMediaOnMapKey,
                               NavigationModel::kLogbookOnMapKey, NavigationModel::kChartTermsKey})
        NavUIState::set(key, std::nullopt);
}

// The chart settings as the synced key holds them.

struct NavChartSettingsCase
{
    const char *name;
    std::optional<const char *> stored; ///< none: the key holds no text
    // The record the text decodes to, or nullopt when the whole text is rejected. No row expects a
    // partly read record.
    std::optional<NavMarineChartSettings> read;

    // GoogleTest finds this by argument lookup and prints the row's name on a failure instead of
    // the bytes of the struct.
    friend void PrintTo(const NavChartSettingsCase &row, std::ostream *out) { *out << row.name; }
};

// Builds an expected record. The given map replaces the default groups altogether, so an empty map
// means no groups at all and not the six defaults.
NavMarineChartSettings navSettings(double draft, double margin, std::map<QString, bool> visible)
{
    NavMarineChartSettings settings;
    settings.draft = draft;
    settings.margin = margin;
    settings.visible = std::move(visible);
    return settings;
}

class NavChartSettingsTest : public ::testing::TestWithParam<NavChartSettingsCase>
{
};

} // namespace

TEST_P(NavChartSettingsTest, DecodesOnlyAWholeRecordOfTheRightTypes)
{
    // The row is checked twice: first the bare decoding of the stored text, then what a model
    // created over that text holds. Only the second step brings in the defaults, so a rejected
    // text gives nullopt in one and the default record in the other.
    const NavChartSettingsCase &row = GetParam();
    NavModelHarness harness;
    NavServicesPage page;
    clearNavSettings();
    NavUIState::set(NavigationModel::kChartSettingsKey,
                    row.stored ? std::optional(QString::fromUtf8(*row.stored)) : std::nullopt);
    EXPECT_EQ(NavUIState::json<NavMarineChartSettings>(NavigationModel::kChartSettingsKey), row.read);
    // The text must be stored before this call, since the model takes its settings while it is
    // being created.
    const std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    EXPECT_EQ(model->chartSettings(), row.read.value_or(NavMarineChartSettings{})) << "a new model falls back to the defaults";
    clearNavSettings();
}

// The rows fix the decoding rules: draft, margin and visible must all be present, numbers may be
// written as integers, and unknown keys are ignored. Nothing is converted, so "2" is not a number
// and 1 is not a boolean. One bad group, such as "seabed":1, rejects the draft and margin beside
// it as well. The row names become test names and so may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    StoredForms, NavChartSettingsTest,
    ::testing::Values(
        NavChartSettingsCase{"Whole", R"({"draft":2.1,"margin":0.4,"visible":{"soundings":false,"debug":true}})",
                             navSettings(2.1, 0.4, {{u"soundings"_qs, false}, {u"debug"_qs, true}})},
        NavChartSettingsCase{"IntegersAreNumbers", R"({"draft":2,"margin":1,"visible":{}})", navSettings(2, 1, {})},
        NavChartSettingsCase{"UnknownKeyIgnored", R"({"draft":2,"margin":1,"visible":{},"x":1})", navSettings(2, 1, {})},
        NavChartSettingsCase{"WithoutVisible", R"({"draft":2,"margin":1})", std::nullopt},
        NavChartSettingsCase{"WithoutDraft", R"({"margin":1,"visible":{}})", std::nullopt},
        NavChartSettingsCase{"DraftAsText", R"({"draft":"2","margin":1,"visible":{}})", std::nullopt},
        NavChartSettingsCase{"NullMargin", R"({"draft":2,"margin":null,"visible":{}})", std::nullopt},
        NavChartSettingsCase{"GroupNotABoolean", R"({"draft":2,"margin":1,"visible":{"seabed":1}})", std::nullopt},
        NavChartSettingsCase{"VisibleAList", R"({"draft":2,"margin":1,"visible":["seabed"]})", std::nullopt},
        NavChartSettingsCase{"NotAnObject", "[1.8,0.7]", std::nullopt},
        NavChartSettingsCase{"NotJSON", "draft=2", std::nullopt},
        NavChartSettingsCase{"NoText", std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct NavSafetyDepthCase
{
    const char *name;
    double draft;
    double margin;
    double depth;

    friend void PrintTo(const NavSafetyDepthCase &row, std::ostream *out) { *out << row.name; }
};

class NavSafetyDepthTest : public ::testing::TestWithParam<NavSafetyDepthCase>
{
};

} // namespace

TEST_P(NavSafetyDepthTest, AddsDraftAndMarginRoundedToATenth)
{
    const NavSafetyDepthCase &row = GetParam();
    // The comparison is exact, so the rounding has to give the very double that the literal in the
    // row stands for. A sum left with a trailing binary error would fail.
    EXPECT_EQ(navSettings(row.draft, row.margin, {}).safetyDepth(), row.depth);
}

// A half is rounded up: 1.75 + 0.5 = 2.25 gives 2.3, and 1.25 + 0 gives 1.3. These inputs are
// exact in binary, so they are true halves. A negative, NaN or infinite part counts as 0 while the
// other part is kept, so a draft of -2 with a margin of 0.5 gives 0.5 and not -1.5.
INSTANTIATE_TEST_SUITE_P(
    Depths, NavSafetyDepthTest,
    ::testing::Values(NavSafetyDepthCase{"Defaults", 1.8, 0.7, 2.5},
                      NavSafetyDepthCase{"HalfRoundsAway", 1.75, 0.5, 2.3},
                      NavSafetyDepthCase{"MarginZero", 1.25, 0, 1.3},
                      NavSafetyDepthCase{"NegativeDraftIsZero", -2, 0.5, 0.5},
                      NavSafetyDepthCase{"NegativeMarginIsZero", 1.8, -1, 1.8},
                      NavSafetyDepthCase{"DraftNotANumberIsZero", NAN, 0.7, 0.7},
                      NavSafetyDepthCase{"MarginNotANumberIsZero", 1.8, NAN, 1.8},
                      NavSafetyDepthCase{"InfiniteDraftIsDropped", INFINITY, 0.7, 0.7}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct NavFlagCase
{
    const char *name;
    QString key;
    // A pointer to the getter lets one loop check all the flags. It is called on a model with the
    // .* operator.
    bool (NavigationModel::*member)() const;
    // What the getter returns when the key holds no text at all.
    bool fallback;
};

// The marine chart has to be switched on by the user, while the three layers on the map are shown
// until switched off. That is why absence and "0" must be told apart.
const NavFlagCase kNavFlags[] = {
    {"MarineChart", NavigationModel::kMarineChartKey, &NavigationModel::marineChart, false},
    {"WaypointsOnMap", NavigationModel::kWaypointsOnMapKey, &NavigationModel::waypointsOnMap, true},
    {"MediaOnMap", NavigationModel::kMediaOnMapKey, &NavigationModel::mediaOnMap, true},
    {"LogbookOnMap", NavigationModel::kLogbookOnMapKey, &NavigationModel::logbookOnMap, true},
};

} // namespace

TEST(NavSyncedSettingsTest, FlagsAtCreationAreTrueOnlyForOneAndAbsentGivesTheDefault)
{
    NavModelHarness harness;
    NavServicesPage page;
    for (const NavFlagCase &flag : kNavFlags) {
        // Only the exact text "1" means on. The word "true" reads as off, even for a flag whose
        // default is on, because the default applies to an absent key and not to an unknown text.
        for (const auto &[stored, expected] : std::initializer_list<std::pair<std::optional<QString>, bool>>{
                 {std::nullopt, flag.fallback}, {u"1"_qs, true}, {u"0"_qs, false}, {u"true"_qs, false}, {u""_qs, false}}) {
            // Clearing in each round keeps the text of the previous flag from reaching the next
            // model.
            clearNavSettings();
            NavUIState::set(flag.key, stored);
            // The flags are read at creation, so every stored form needs a model of its own. This
            // one lives until the end of the statement, long enough for the getter call.
            EXPECT_EQ((*harness.makeModel(page.engine).*flag.member)(), expected)
                << flag.name << " stored as " << stored.value_or(u"(none)"_qs).toStdString();
        }
    }
    clearNavSettings();
    const std::unique_ptr<NavigationModel> fresh = harness.makeModel(page.engine);
    EXPECT_EQ(fresh->chartSettings(), NavMarineChartSettings{});
    EXPECT_EQ(fresh->chartSettings().safetyDepth(), 2.5);
    // The map in the form QML reads. It lists the groups that are off as well, so quality and
    // debug are present with false.
    EXPECT_EQ(fresh->chartSettings().visibleMap(),
              (QVariantMap{{u"soundings"_qs, true}, {u"seabed"_qs, true}, {u"sectors"_qs, true},
                           {u"regulation"_qs, true}, {u"quality"_qs, false}, {u"debug"_qs, false}}));
    // No user has been set on the store, so its values belong to the anonymous scope.
    EXPECT_EQ(NavUIState::scope(), u"anonymous"_qs);
}

TEST(NavSyncedSettingsTest, EveryAssignmentWritesThroughAndTheChartOnesConfigureTheMap)
{
    NavModelHarness harness;
    NavServicesPage page;
    clearNavSettings();
    const std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    // The spy is attached after creation and so counts only the changes made by the assignments
    // below.
    QSignalSpy chartChanges(model.get(), &NavigationModel::marineChartChanged);

    model->setMarineChart(true);
    EXPECT_EQ(NavUIState::string(NavigationModel::kMarineChartKey), u"1"_qs);
    model->setMarineChart(false);
    EXPECT_EQ(NavUIState::string(NavigationModel::kMarineChartKey), u"0"_qs);
    // This repeats the current value on purpose: it must send a third configure command but no
    // third change signal.
    model->setMarineChart(false);
    // Lets pending work on the event loop finish before the commands are counted.
    TestAsync::spin();
    const std::vector<JSONValue> configures = page.sent(u"configure"_qs);
    ASSERT_EQ(configures.size(), 3u) << "an unchanged value still configures the map";
    EXPECT_EQ(*configures[0]["base"], JSONValue("marine"));
    EXPECT_EQ(*configures[1]["base"], JSONValue("standard"));
    EXPECT_EQ(chartChanges.count(), 2) << "observers hear only changes";

    // the store keeps the stamp of an unchanged text: nothing goes to the server
    model->setWaypointsOnMap(false);
    // The flag starts as true, so the assignment above was a real change and has left a stamp to
    // compare with.
    const double stamped = NavUIState::store().stamps().at(NavigationModel::kWaypointsOnMapKey);
    // Virtual time moves on so that a second stamp would differ from the first. Without this step,
    // equal stamps would prove nothing.
    harness.advance(std::chrono::seconds(5));
    QSignalSpy waypointChanges(model.get(), &NavigationModel::waypointsOnMapChanged);
    model->setWaypointsOnMap(false);
    EXPECT_EQ(NavUIState::store().stamps().at(NavigationModel::kWaypointsOnMapKey), stamped);
    EXPECT_EQ(waypointChanges.count(), 0);
    model->setMediaOnMap(false);
    model->setLogbookOnMap(false);
    EXPECT_EQ(NavUIState::string(NavigationModel::kMediaOnMapKey), u"0"_qs);
    EXPECT_EQ(NavUIState::string(NavigationModel::kLogbookOnMapKey), u"0"_qs);

    // one group switched counts as an assignment of the whole record
    QSignalSpy settingsChanges(model.get(), &NavigationModel::chartSettingsChanged);
    // Starting from the defaults, this changes one group but stores the draft, the margin and all
    // six groups. A text with only the changed group would be rejected by the decoder on the next
    // read.
    model->setChartGroupVisible(u"quality"_qs, true);
    TestAsync::spin();
    EXPECT_EQ(settingsChanges.count(), 1);
    const QString written = NavUIState::string(NavigationModel::kChartSettingsKey).value_or(QString());
    // The prefix fixes the order of the outer keys and the shortest form of the numbers, 1.8 and
    // 0.7. The groups are compared below as parsed JSON, so their text form does not matter.
    EXPECT_TRUE(written.startsWith(uR"({"draft":1.8,"margin":0.7,"visible":{)"_qs)) << written.toStdString();
    EXPECT_EQ(JSONValue::from(written.toUtf8()),
              JSONValue::from(QByteArray(R"({"draft":1.8,"margin":0.7,"visible":{"debug":false,"quality":true,)"
                                         R"("regulation":true,"sectors":true,"seabed":true,"soundings":true}})")));
    EXPECT_EQ(*(*page.sent(u"configure"_qs).back()["groups"])["quality"], JSONValue(true));
    NavMarineChartSettings deep = model->chartSettings();
    // 2.25 + 0.7 = 2.95, which rounds to 3.0 at one decimal. The stored draft stays 2.25, as only
    // the depth sent to the map is rounded.
    deep.draft = 2.25;
    model->setChartSettings(deep);
    TestAsync::spin();
    EXPECT_EQ(*page.sent(u"configure"_qs).back()["safetyDepth"], JSONValue(3.0));
    EXPECT_EQ(harness.makeModel(page.engine)->chartSettings(), deep) << "the next model reads it back";
    clearNavSettings();
}

// The marine chart's terms of use.

namespace {

// Runs the model with a real chart store that reads a catalogue from a temporary folder.
// Acceptance is kept in two places, the chart store on this computer and the synced key of the
// account, and the tests check that the two agree.
class NavChartTermsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Three kinds of state outlive a test and are reset here: the synced keys, the static
        // postponement flag and the accepted terms in QSettings.
        clearNavSettings();
        NavigationModel::termsLaterThisSession = false;
        QSettings().remove(QString::fromUtf16(ChartStore::kTermsKey));
        ASSERT_TRUE(QDir().mkpath(folder.filePath(u"charts"_qs)));
        QFile index(folder.filePath(u"charts/index.json"_qs));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // Archives a and c share the terms ending in /b, d has those ending in /a, and n is a base
        // map without terms. As /b comes first in the catalogue, sorting the addresses would give
        // a different order and fail the tests.
        index.write(R"({"archives":[
            {"id":"a","kind":"marine","title":"A","bounds":[],"minzoom":0,"maxzoom":9,"pmtiles":"a.pmtiles","attribution":"","terms_url":"https://cartes.test/b"},
            {"id":"n","kind":"base","title":"N","bounds":[],"minzoom":0,"maxzoom":9,"pmtiles":"n.pmtiles","attribution":""},
            {"id":"c","kind":"marine","title":"C","bounds":[],"minzoom":0,"maxzoom":9,"pmtiles":"c.pmtiles","attribution":"","terms_url":"https://cartes.test/b"},
            {"id":"d","kind":"marine","title":"D","bounds":[],"minzoom":0,"maxzoom":9,"pmtiles":"d.pmtiles","attribution":"","terms_url":"https://cartes.test/a"}]})");
        // Closing flushes the buffered text to disk, which must happen before the chart store
        // reads the file.
        index.close();
        offline = std::make_unique<OfflineStore>(folder.path());
        // The store is handed the client, the offline store and the network of this fixture. They
        // are declared before charts, so they are destroyed after it.
        charts = std::make_unique<ChartStore>(ChartStore::Services{api, *offline, harness.network});
        ASSERT_TRUE(TestAsync::spinUntil([this] { return charts->isSettled(); })); // the saved catalogue is read
        ASSERT_EQ(charts->archives().size(), 4u);
    }
    void TearDown() override
    {
        clearNavSettings();
        // The flag is static, so leaving it set would silence the question in later tests too.
        NavigationModel::termsLaterThisSession = false;
    }

    // Takes the harness's usual services and adds the chart store. The model gets a plain pointer,
    // so it has to be destroyed before the fixture's charts; the tests hold their models in local
    // variables, which ensures this.
    std::unique_ptr<NavigationModel> makeModel()
    {
        NavigationModel::Services services = harness.services(page.engine);
        services.charts = charts.get();
        return std::make_unique<NavigationModel>(services);
    }

    NavModelHarness harness;
    NavServicesPage page;
    APIClient api;
    QTemporaryDir folder;
    std::unique_ptr<OfflineStore> offline;
    std::unique_ptr<ChartStore> charts;
};

} // namespace

TEST_F(NavChartTermsTest, AsksForEachTermsOnceInCatalogueOrderWhileTheChartIsOn)
{
    const std::unique_ptr<NavigationModel> model = makeModel();
    EXPECT_EQ(model->pendingTerms(), std::nullopt) << "the chart is off";
    QSignalSpy pending(model.get(), &NavigationModel::pendingTermsChanged);
    model->setMarineChart(true);
    EXPECT_EQ(model->pendingTerms(), u"https://cartes.test/b"_qs);

    const size_t configures = page.sent(u"configure"_qs).size();
    // Accepting /b settles archives a and c together, which leaves d's terms as the next question.
    model->acceptTerms(u"https://cartes.test/b"_qs);
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"configure"_qs).size(), configures + 1);
    EXPECT_EQ(model->pendingTerms(), u"https://cartes.test/a"_qs) << "two archives with the same terms need one acceptance";
    model->acceptTerms(u"https://cartes.test/a"_qs);
    EXPECT_EQ(model->pendingTerms(), std::nullopt);
    // The pending value changes three times: to /b when the chart goes on, to /a after the first
    // acceptance and to none after the second. The check is a lower bound, so an extra signal does
    // not fail it.
    EXPECT_GE(pending.count(), 3);
    EXPECT_EQ(charts->acceptedTerms(), (QStringList{u"https://cartes.test/b"_qs, u"https://cartes.test/a"_qs}))
        << "this computer keeps the order of acceptance";
    EXPECT_EQ(NavUIState::string(NavigationModel::kChartTermsKey), uR"(["https://cartes.test/b","https://cartes.test/a"])"_qs)
        << "the account gets the same list";

    // accepting again changes neither list and still configures the map
    const double stamp = NavUIState::store().stamps().at(NavigationModel::kChartTermsKey);
    // As with the flags, the clock is moved so that an unwanted rewrite of the list would show as
    // a new stamp.
    harness.advance(std::chrono::seconds(3));
    model->acceptTerms(u"https://cartes.test/a"_qs);
    TestAsync::spin();
    EXPECT_EQ(charts->acceptedTerms().size(), 2);
    EXPECT_EQ(NavUIState::store().stamps().at(NavigationModel::kChartTermsKey), stamp);
    // Three acceptances since the count was taken: /b, /a and the repeated /a.
    EXPECT_EQ(page.sent(u"configure"_qs).size(), configures + 3);
}

TEST_F(NavChartTermsTest, PostponingLastsForEveryModelUntilTheProgramQuits)
{
    const std::unique_ptr<NavigationModel> model = makeModel();
    model->setMarineChart(true);
    model->termsLater();
    EXPECT_TRUE(model->chartTermsLater());
    EXPECT_EQ(model->pendingTerms(), std::nullopt);
    model->setMarineChart(false);
    model->setMarineChart(true);
    EXPECT_EQ(model->pendingTerms(), std::nullopt) << "switching the chart off and on keeps the postponement";
    // A second model beside the first. It finds the postponement although nothing was handed to
    // it, because the flag belongs to the class and not to the object.
    const std::unique_ptr<NavigationModel> reopened = makeModel();
    EXPECT_TRUE(reopened->chartTermsLater());
    EXPECT_EQ(reopened->pendingTerms(), std::nullopt);
    NavigationModel::termsLaterThisSession = false; // the next launch
    // The chart is still stored as on and nothing was accepted, so a new model asks again from the
    // first terms.
    EXPECT_EQ(makeModel()->pendingTerms(), u"https://cartes.test/b"_qs);
}

TEST_F(NavChartTermsTest, SyncedTermsAreOnlyEverAddedAndAReorderChangesNothing)
{
    // This computer starts with /b before /a. The account's list below holds the same two in the
    // other order, so only the order can make a difference.
    charts->setAcceptedTerms({u"https://cartes.test/b"_qs, u"https://cartes.test/a"_qs});
    const std::unique_ptr<NavigationModel> model = makeModel();
    model->setMarineChart(true);
    // The commands of the setup must be sent before the count is taken, or they would be mistaken
    // for an effect of the reorder.
    TestAsync::spin();
    const size_t configures = page.sent(u"configure"_qs).size();
    NavUIState::set(NavigationModel::kChartTermsKey, uR"(["https://cartes.test/a","https://cartes.test/b"])"_qs);
    // Writing the key alone only imitates a change that came from the account. This call makes the
    // model take it over.
    model->readSynced();
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"configure"_qs).size(), configures) << "a reorder changes nothing";
    EXPECT_EQ(charts->acceptedTerms().first(), u"https://cartes.test/b"_qs);

    // The account now lists only /c. Merging keeps the local /b and /a, appends /c and writes all
    // three back, so an acceptance is not lost when the account's list is shorter.
    NavUIState::set(NavigationModel::kChartTermsKey, uR"(["https://cartes.test/c"])"_qs);
    model->readSynced();
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"configure"_qs).size(), configures + 1);
    EXPECT_EQ(charts->acceptedTerms(), (QStringList{u"https://cartes.test/b"_qs, u"https://cartes.test/a"_qs,
                                                    u"https://cartes.test/c"_qs}))
        << "this computer's order, then what the account adds; nothing removed";
    EXPECT_EQ(NavUIState::string(NavigationModel::kChartTermsKey),
              uR"(["https://cartes.test/b","https://cartes.test/a","https://cartes.test/c"])"_qs)
        << "the entries the account lacked are sent back";
    NavUIState::set(NavigationModel::kChartTermsKey, uR"({"a":1})"_qs);
    model->readSynced();
    EXPECT_EQ(charts->acceptedTerms().size(), 3) << "an unreadable list removes nothing";
}

// The AIS picture, the sleep mode and the share page: rules.

namespace {

struct NavAISBoundsCase
{
    const char *name;
    NavWeatherBounds view;
    // None means that no picture may be asked for with this view.
    std::optional<QString> query; ///< without its period
};

// The view grows by 8 % of its size on each side. In the first row the height of 1 degree adds
// 0.08 and the width of 2 degrees adds 0.16, which gives 46.92 and -3.16. A span of 28 degrees
// grows to 32.48 and is refused, in latitude as in longitude. A west edge of -179.9 with a width
// of 4.9 moves by 0.392 to -180.292, past the antimeridian.
const NavAISBoundsCase kNavAISBounds[] = {
    {"Grown", {47.0, -3.0, 48.0, -1.0}, u"south=46.92000&west=-3.16000&north=48.08000&east=-0.84000"_qs},
    {"TwentyEightDegreesGrowPastThirty", {10, 0, 38, 5}, std::nullopt},
    {"WideLongitudes", {10, 0, 11, 28}, std::nullopt},
    {"WestPastTheAntimeridian", {-10, -179.9, -9, -175}, std::nullopt},
    {"EastPastTheAntimeridian", {-10, 175, -9, 179.9}, std::nullopt},
    {"NotANumber", {NAN, 0, 1, 1}, std::nullopt},
};

struct NavSleepCase
{
    const char *name;
    const char *reply;
    // None means that the reply does not tell, which is not the same as awake.
    std::optional<bool> state;
};

// Asleep starts at a send interval of exactly 3600 s, so 3599 is live. Fractions are accepted, but
// a number written as text is not converted and leaves the state unknown.
const NavSleepCase kNavSleepReplies[] = {
    {"HourIsAsleep", R"({"sendIntervalSec":3600})", true},
    {"JustUnderIsLive", R"({"sendIntervalSec":3599})", false},
    {"Longer", R"({"sendIntervalSec":7200.5,"sampleIntervalSec":1})", true},
    {"Missing", "{}", std::nullopt},
    {"Text", R"({"sendIntervalSec":"3600"})", std::nullopt},
    {"NotAnObject", "[3600]", std::nullopt},
    {"Null", "null", std::nullopt},
};

} // namespace

TEST(NavServicesRulesTest, AISPictureBoundsQueryAndCommand)
{
    for (const NavAISBoundsCase &row : kNavAISBounds) {
        const std::optional<NavWeatherBounds> bounds = NavServices::aisBounds(row.view);
        // This has to be an ASSERT: the query of the row is dereferenced below and must exist
        // whenever bounds do.
        ASSERT_EQ(bounds.has_value(), row.query.has_value()) << row.name;
        if (bounds) {
            // t is the number of whole periods of 65 s since the epoch: 65 999 ms / 65 000 = 1.01,
            // so 1. Within one period the query stays the same, and so does the picture's address.
            EXPECT_EQ(NavServices::aisQuery(*bounds, 65'999), *row.query + u"&t=1"_qs) << row.name;
        }
    }
    // 1 700 000 000 000 / 65 000 = 26 153 846.15, cut down to 26153846.
    EXPECT_TRUE(NavServices::aisQuery({0, 0, 1, 1}, 1'700'000'000'000).endsWith(u"&t=26153846"_qs));
    const NavWeatherBounds grown = *NavServices::aisBounds({47.0, -3.0, 48.0, -1.0});
    const JSONValue overlay = NavServices::aisOverlay(grown, u"q=1"_qs);
    EXPECT_EQ(*overlay["url"], JSONValue("/api/v1/ais/overlay.svg?q=1"));
    // The query rounds to five decimals, while the map is given the unrounded edges.
    EXPECT_EQ(*overlay["south"], JSONValue(grown.south)) << "the command carries full precision";
    EXPECT_EQ(*overlay["opacity"], JSONValue(0.95));
    EXPECT_EQ(*overlay["attribution"], JSONValue(u"AIS : AISHub contributors \u00b7 indicatif, pas pour la navigation"_qs));
}

TEST(NavServicesRulesTest, SleepStateOfAConfiguration)
{
    for (const NavSleepCase &row : kNavSleepReplies) {
        // A text that does not parse would become a null value, which reads as unknown.
        const JSONValue reply = JSONValue::from(QByteArray(row.reply)).value_or(JSONValue());
        EXPECT_EQ(NavServices::sleepState(reply), row.state) << row.name;
        // isAsleep folds the unknown state into awake; callers that need the difference must use
        // sleepState.
        EXPECT_EQ(NavServices::isAsleep(reply), row.state.value_or(false)) << row.name;
    }
    // The bodies agree with the reading rule: 3600 is sent to sleep and reads back as asleep, 5 is
    // sent to wake and reads back as live.
    EXPECT_EQ(NavServices::sleepBody(true).data(), R"({"sampleIntervalSec":3600,"sendIntervalSec":3600})");
    EXPECT_EQ(NavServices::sleepBody(false).data(), R"({"sampleIntervalSec":1,"sendIntervalSec":5})");
}

TEST(NavServicesRulesTest, OnlyAnHttpsPageWithAHostOpensOutside)
{
    EXPECT_EQ(NavServices::sharePage(u"https://www.windy.com/plugins/x?share=1"_qs),
              QUrl(u"https://www.windy.com/plugins/x?share=1"_qs));
    // Each text fails for its own reason: another scheme, https without a host, or no colon and
    // therefore no scheme at all.
    for (const QString &text : {u"http://www.windy.com/?share=1"_qs, u"javascript:alert(1)"_qs, u"file:///etc/passwd"_qs,
                                u"https://"_qs, u"HTTPS//windy"_qs, u""_qs, u"ftp://windy.com/"_qs})
        EXPECT_EQ(NavServices::sharePage(text), std::nullopt) << text.toStdString();
}

// The model against the devserver.

namespace {

// Runs the model over real HTTP requests to a local devserver while the model's timers follow
// virtual time. That is why the tests advance the clock for periods but spin the event loop for
// replies.
class NavServicesModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearNavSettings();
        // The address must be set before the login below, or the request would not go to the
        // devserver.
        ASSERT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString()));
        const PLUser user = TestAsync::await(api.login(server.demoEmail(), server.demoPassword()));
        ASSERT_FALSE(user.vessels.empty());
        vesselId = user.vessels.front().id;
        userId = user.id;
        harness.network.apply({QNetworkInformation::Reachability::Online});
    }
    void TearDown() override { clearNavSettings(); }

    std::unique_ptr<NavigationModel> makeModel()
    {
        NavigationModel::Services services = harness.services(page.engine);
        services.api = &api;
        // The vessel is looked up at each call and not copied, so a test can take it away from a
        // model that already exists.
        services.selectedVesselId = [this] { return vesselId; };
        // Pages to open are collected here, so no browser starts and the tests can count them.
        services.openURL = [this](const QUrl &url) { opened.push_back(url); };
        return std::make_unique<NavigationModel>(services);
    }

    // Queues a canned answer that replaces the server's own. With the default count it serves one
    // request, after which the real server answers again. Naming a method matters for the
    // configuration path, where the read and the write can fail separately.
    void fault(const QString &path, int status, const QString &body, const QString &method = {}, int count = 1)
    {
        server.addFault(DevServerFault(path).method(method).status(status).body(body).count(count));
    }

    // Faults match the full path with its /api/v1 prefix, whereas the client in serverConfig()
    // takes the path without it.
    QString configPath() const { return u"/api/v1/vessels/"_qs + vesselId.value_or(QString()) + u"/config"_qs; }

    JSONValue serverConfig()
    {
        // Asks the server directly, past the model, to show what a switch really stored. It is a
        // GET on the same path, so a GET fault still queued would be used up here.
        return TestAsync::await(api.get<JSONValue>(u"vessels/"_qs + APIClient::segment(vesselId.value_or(QString())) + u"/config"_qs));
    }

    /** Tells the model the map shows this part of the world. */
    void showView(NavWeatherBounds view)
    {
        // Sends the message a real page would post when the map moves, as JSON text. The AIS tests
        // need it because the picture's bounds are derived from the current view.
        page.engine.postFromPage(QString::fromUtf8(
            JSONValue::object({{"type", "camera"}, {"width", 800}, {"height", 600}, {"south", view.south},
                               {"west", view.west}, {"north", view.north}, {"east", view.east}})
                .data()));
    }

    NavModelHarness harness;
    NavServicesPage page;
    DevServer server;
    APIClient api;
    std::optional<QString> vesselId;
    QString userId;
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(NavServicesModelTest, ProbesAtStartThenRefreshesThePictureAndTheSleepStateEvery70s)
{
    fault(u"/api/v1/routing/windy-config"_qs, 500, u"{\"error\":\"Panne.\"}"_qs);
    const std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    // The sleep state is unset until a configuration has been read, so a value here shows that
    // this first read has come back.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->sleeping().has_value(); }));
    EXPECT_TRUE(model->aisAvailable());
    EXPECT_FALSE(model->windyEnabled()) << "a failed probe leaves the flag as it was";
    // The state is optional: comparing it with false demands that it is known and awake, and unset
    // would fail.
    EXPECT_EQ(model->sleeping(), false);
    EXPECT_FALSE(model->sleepError());

    showView({47.0, -3.0, 48.0, -1.0});
    model->setShowAIS(true);
    TestAsync::spin();
    ASSERT_EQ(page.sent(u"imageOverlay"_qs).size(), 1u);
    const QString first = model->lastAISKey();
    EXPECT_TRUE(first.startsWith(u"south=46.92000&west=-3.16000&north=48.08000&east=-0.84000&t="_qs));
    model->setShowAIS(true);
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"imageOverlay"_qs).size(), 1u) << "the same picture is not sent again";

    // the picture's address changes with the period; a failing read keeps the known state
    fault(configPath(), 503, u"{\"error\":\"Indisponible.\"}"_qs, u"GET"_qs);
    // The advance makes the periodic refresh due. By the test's name it comes every 70 s, longer
    // than the 65 s period in the query, so each refresh gets a new t and sends a new picture.
    harness.advance(NavigationModel::kServicesInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->sleepError(); }));
    EXPECT_EQ(model->sleeping(), false);
    ASSERT_EQ(page.sent(u"imageOverlay"_qs).size(), 2u);
    EXPECT_NE(model->lastAISKey(), first);
    // The queued 503 was used up by the read before, so this one succeeds and clears the error.
    harness.advance(NavigationModel::kServicesInterval);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->sleepError(); }));

    // offline, then a view too wide: the picture is taken away once
    harness.network.apply({QNetworkInformation::Reachability::Disconnected});
    // The first call clears the overlay and empties the key. The second finds no key and sends
    // nothing, so two calls give one command.
    model->refreshAIS(false);
    model->refreshAIS(false);
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"clearImageOverlay"_qs).size(), 1u);
    EXPECT_TRUE(model->lastAISKey().isEmpty());
    harness.network.apply({QNetworkInformation::Reachability::Online});
    showView({10, 0, 38, 5});
    // The key is already empty here, yet passing true with a view that is too wide still sends a
    // clear.
    model->refreshAIS(true);
    TestAsync::spin();
    EXPECT_EQ(page.sent(u"clearImageOverlay"_qs).size(), 2u) << "too wide: cleared whatever was shown";
    model->stop();
}

TEST_F(NavServicesModelTest, ThePictureWaitsForTheServerToOfferIt)
{
    fault(u"/api/v1/ais/status"_qs, 200, u"{\"available\":false}"_qs);
    const std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    // By now the start-up reads have answered, so the missing picture below is due to the refusal
    // and not to a status still on its way.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return model->sleeping().has_value(); }));
    showView({47.0, -3.0, 48.0, -1.0});
    model->setShowAIS(true);
    TestAsync::spin();
    EXPECT_TRUE(page.sent(u"imageOverlay"_qs).empty());
    EXPECT_TRUE(page.sent(u"clearImageOverlay"_qs).empty()) << "nothing shown, nothing to clear";
    model->stop();
}

TEST_F(NavServicesModelTest, SleepSwitchFollowsTheServer)
{
    const std::unique_ptr<NavigationModel> model = makeModel();
    // unknown state and a failed first read: the switch goes to sleep
    fault(configPath(), 500, u"{\"error\":\"Panne.\"}"_qs, u"GET"_qs);
    // The model was never started, so its state is unknown and the switch first reads the
    // configuration. That read fails, the target becomes asleep, and the write that follows
    // succeeds, which is why no error remains.
    TestAsync::await(model->toggleSleep());
    EXPECT_EQ(model->sleeping(), true);
    EXPECT_FALSE(model->sleepError());
    EXPECT_FALSE(model->sleepBusy());
    EXPECT_EQ(*serverConfig()["sendIntervalSec"], JSONValue(3600));

    TestAsync::await(model->toggleSleep());
    EXPECT_EQ(model->sleeping(), false);
    EXPECT_EQ(*serverConfig()["sendIntervalSec"], JSONValue(5));

    // a reply without the interval leaves the target; a refused switch keeps the state
    fault(configPath(), 200, u"{}"_qs, u"PUT"_qs);
    TestAsync::await(model->toggleSleep());
    EXPECT_EQ(model->sleeping(), true);
    fault(configPath(), 500, u"{\"error\":\"Panne.\"}"_qs, u"PUT"_qs);
    // The model is asleep, so this switch aims at live. The refusal leaves it asleep and only
    // raises the error.
    TestAsync::await(model->toggleSleep());
    EXPECT_EQ(model->sleeping(), true);
    EXPECT_TRUE(model->sleepError());

    // a second switch while one runs is refused
    // (the first switch's reply says asleep; a second one would reach the server and say live)
    fault(configPath(), 200, u"{\"sendIntervalSec\":3600}"_qs, u"PUT"_qs);
    // A QCoro task starts running when it is called, so the first switch is already under way when
    // the second is made. Both tasks are awaited so that none is left running when the check is
    // made.
    QCoro::Task<> first = model->toggleSleep();
    QCoro::Task<> second = model->toggleSleep();
    TestAsync::await(std::move(first));
    TestAsync::await(std::move(second));
    EXPECT_EQ(model->sleeping(), true) << "one switch, not two";
    EXPECT_FALSE(model->sleepBusy());
    // The last three writes were all answered by faults, so the server still holds the 5 from the
    // one real switch to live.
    EXPECT_EQ(*serverConfig()["sendIntervalSec"], JSONValue(5));
}

TEST_F(NavServicesModelTest, WindyShareOpensOnlyAnHttpsPageAndOnlyOnce)
{
    const std::unique_ptr<NavigationModel> model = makeModel();
    TestAsync::await(model->openWindy());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().scheme(), u"https"_qs);
    EXPECT_EQ(model->windyError(), std::nullopt);

    // a share already running refuses the second press: one share, one page
    QCoro::Task<> first = model->openWindy();
    QCoro::Task<> second = model->openWindy();
    TestAsync::await(std::move(first));
    TestAsync::await(std::move(second));
    // One page from the first share and one from the pair of presses.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_FALSE(model->windyBusy());

    // The share itself succeeds with 201, but its address is not one that may be opened. The model
    // then opens nothing and reports no error either.
    for (const QString &url : {u"http://www.windy.com/?share=1"_qs, u"javascript:alert(1)"_qs, u"file:///etc/passwd"_qs}) {
        fault(u"/api/v1/routing/windy-shares"_qs, 201, u"{\"url\":\""_qs + url + u"\"}"_qs);
        TestAsync::await(model->openWindy());
        EXPECT_EQ(opened.size(), 2u) << url.toStdString();
        EXPECT_EQ(model->windyError(), std::nullopt);
    }

    fault(u"/api/v1/routing/windy-shares"_qs, 500, u"{\"error\":\"Partage impossible.\"}"_qs);
    TestAsync::await(model->openWindy());
    EXPECT_EQ(model->windyError(), u"Partage impossible."_qs);
    EXPECT_FALSE(model->windyBusy());

    // Without a vessel the message is the model's own; no fault is queued for this call.
    vesselId.reset();
    TestAsync::await(model->openWindy());
    EXPECT_EQ(model->windyError(), u"Connectez votre bateau pour le suivre dans Windy."_qs);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(NavServicesModelTest, AnotherDevicesChangeReachesTheModelAfterAPull)
{
    // the synced state is the program's own store, on the program's client
    TestAsync::await(APIClient::shared().login(server.demoEmail(), server.demoPassword()));
    UiStateSync &store = NavUIState::store();
    // Moves the store from the anonymous scope to the account, the one whose document the other
    // device writes.
    store.setUser(userId);
    const std::unique_ptr<NavigationModel> model = makeModel();
    model->start(u"light"_qs);
    TestAsync::spin();
    EXPECT_FALSE(model->marineChart());
    const size_t configures = page.sent(u"configure"_qs).size();
    QSignalSpy chartSettings(model.get(), &NavigationModel::chartSettingsChanged);

    // the other device writes the account's document with newer stamps
    APIClient other;
    TestAsync::await(other.login(server.demoEmail(), server.demoPassword()));
    // The second device needs a cache folder of its own, or both would work on the same saved copy
    // of the document.
    SyncDocument document(UiStateSync::kKind, other, CacheFile::dataFolder(u"navservices-other"_qs));
    TestAsync::await(document.pull());
    // One minute past the start of virtual time, so these stamps are newer than any this program
    // has made, and the newer stamp wins.
    const double later = double(Clock::kDefaultVirtualEpochMs) + 60'000;
    document.save(UiStateSync::documentForm(
        {{NavigationModel::kMarineChartKey, u"1"_qs},
         {NavigationModel::kChartSettingsKey, uR"({"draft":2.4,"margin":0.6,"visible":{"seabed":false}})"_qs},
         {NavigationModel::kWaypointsOnMapKey, u"0"_qs}},
        {{NavigationModel::kMarineChartKey, later}, {NavigationModel::kChartSettingsKey, later},
         {NavigationModel::kWaypointsOnMapKey, later}}));
    // Saving only starts the upload. A pull before it ends would still find the old document.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !document.isSyncing(); }));

    TestAsync::await(NavUIState::pull());
    TestAsync::spin();
    EXPECT_TRUE(model->marineChart());
    // The record from the account replaces the local one as a whole: only seabed is left, and the
    // default groups are not merged in.
    EXPECT_EQ(model->chartSettings(), navSettings(2.4, 0.6, {{u"seabed"_qs, false}}));
    EXPECT_EQ(chartSettings.count(), 1);
    EXPECT_TRUE(model->waypointsOnMap()) << "the on-map flags are read only at creation";
    const std::vector<JSONValue> sent = page.sent(u"configure"_qs);
    ASSERT_GT(sent.size(), configures);
    EXPECT_EQ(*sent.back()["base"], JSONValue("marine"));
    // 2.4 + 0.6 = 3.0, so the map was configured from the pulled settings and not from the
    // defaults, which would give 2.5.
    EXPECT_EQ(*sent.back()["safetyDepth"], JSONValue(3.0));
    model->stop();
    store.reset();
}

TEST(NavSyncedSettingsTest, QmlReadsTheSettingsAndWritesAGroupBack)
{
    NavModelHarness harness;
    NavServicesPage page;
    clearNavSettings();
    const std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    // Declared after the model, so the engine and its bindings are destroyed before the object
    // they read.
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(u"nav"_qs, model.get());
    QQmlComponent component(&engine);
    // Comparing with === true makes a group missing from the map read as false, since an absent
    // key is undefined in QML. The unset sleep state also arrives as undefined. The write in
    // onCompleted tests the other direction, from QML to the model.
    component.setData("import QtQml\n"
                      "QtObject {\n"
                      "  property real draft: nav.chartSettings.draft\n"
                      "  property bool quality: nav.chartSettings.visible.quality === true\n"
                      "  property bool asleepKnown: nav.sleeping !== undefined\n"
                      "  Component.onCompleted: nav.setChartGroupVisible('quality', true)\n"
                      "}\n",
                      QUrl());
    // create() completes the object before it returns, so onCompleted has already switched the
    // group on when the properties are read.
    const std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("draft").toDouble(), 1.8);
    EXPECT_TRUE(object->property("quality").toBool()) << "the binding follows the change";
    EXPECT_FALSE(object->property("asleepKnown").toBool());
    EXPECT_TRUE(model->chartSettings().visible.at(u"quality"_qs));
    clearNavSettings();
}
