// The navigation screen's rules: where each panel shows and what shows it, the map's free
// area, and the screen state that sends the insets, keeps the statistics flags and follows the network.
#include "NavModelScenario.h"

#include "Navigation/NavScreenLayout.h"
#include "Navigation/NavShortcuts.h"
#include "Navigation/NavUIState.h"
#include "Navigation/NavigationScreenState.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>

using namespace Qt::StringLiterals;

namespace {

struct NavPanelRouteCase
{
    std::string name;
    RailPanel panel;
    QString view;
    double width;
    // True means the panel floats in the wide layout and is a sheet in the compact one; false
    // means it does neither and shows the measure card instead.
    bool floatsWhenWide;
    QStringList detents;
    friend void PrintTo(const NavPanelRouteCase &c, std::ostream *os) { *os << c.name; }
};

class NavPanelRouteTest : public ::testing::TestWithParam<NavPanelRouteCase>
{
};

TEST_P(NavPanelRouteTest, ContentFrameAndSheet)
{
    const NavPanelRouteCase &c = GetParam();
    EXPECT_EQ(NavScreenLayout::contentView(c.panel), c.view);
    EXPECT_EQ(NavScreenLayout::panelWidth(c.panel), c.width);
    EXPECT_EQ(NavScreenLayout::floatingPanel(c.panel, false).has_value(), c.floatsWhenWide);
    EXPECT_EQ(NavScreenLayout::sheetPanel(c.panel, true).has_value(), c.floatsWhenWide)
        << "the compact layout shows as a sheet what the wide one floats";
    EXPECT_FALSE(NavScreenLayout::floatingPanel(c.panel, true)) << "nothing floats in the compact layout";
    EXPECT_FALSE(NavScreenLayout::sheetPanel(c.panel, false)) << "no sheet in the wide layout";
    EXPECT_EQ(NavScreenLayout::showsMeasureCard(c.panel), !c.floatsWhenWide);
    EXPECT_EQ(NavScreenLayout::sheetDetents(c.panel), c.detents);
}

const QStringList kSheetDetents{u"320"_s, u"medium"_s, u"large"_s};

// The last argument turns each row's name into the test's name, so names must be unique and hold
// only letters, digits or underscores. Two rows stand apart: measure neither floats nor becomes a
// sheet, and chat is 380 wide without the "320" stop.
INSTANTIATE_TEST_SUITE_P(
    Panels, NavPanelRouteTest,
    ::testing::Values(NavPanelRouteCase{"layers", RailPanel::Layers, u"LayersPanel"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"weather", RailPanel::Weather, u"WeatherPanel"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"waypoints", RailPanel::Waypoints, u"WaypointsPanel"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"zones", RailPanel::Zones, u"ExclusionZonesPanel"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"routes", RailPanel::Routes, u"RoutesPanel"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"offline", RailPanel::Offline, u"OfflineShortcut"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"measure", RailPanel::Measure, u"MeasurementCard"_s, 340, false, kSheetDetents},
                      NavPanelRouteCase{"anchor", RailPanel::Anchor, u"AnchorPanel"_s, 340, true, kSheetDetents},
                      NavPanelRouteCase{"chat", RailPanel::Chat, u"CommunicationDrawer"_s, 380, true,
                                     QStringList{u"medium"_s, u"large"_s}}),
    [](const auto &info) { return info.param.name; });

struct NavInsetsCase
{
    std::string name;
    // Filled by position in the rows below: width, statistics shown, statistics wide, weather
    // shown, open panel. The expected insets follow as top, bottom, left, right.
    NavScreenArea area;
    NavScreenInsets expected;
    friend void PrintTo(const NavInsetsCase &c, std::ostream *os) { *os << c.name; }
};

class NavScreenInsetsTest : public ::testing::TestWithParam<NavInsetsCase>
{
};

TEST_P(NavScreenInsetsTest, FreeAreaOfTheMap)
{
    const NavScreenInsets insets = NavScreenLayout::insets(GetParam().area);
    EXPECT_EQ(insets.top, GetParam().expected.top);
    EXPECT_EQ(insets.bottom, GetParam().expected.bottom);
    EXPECT_EQ(insets.left, GetParam().expected.left);
    EXPECT_EQ(insets.right, GetParam().expected.right);
}

// A width of 700 is still wide and 699 is compact, where the left drops from 60 to 50 and the
// right to 0. In the wide layout a floating panel adds its width and 10 to the left: 60 + 340 + 10
// = 410 for layers, 60 + 380 + 10 = 450 for chat; the measure card adds nothing. The right is 0
// with the statistics hidden, even if their wide flag is set, else 150 or 280. Weather raises the
// bottom from 40 to 110 in both layouts.
INSTANTIATE_TEST_SUITE_P(
    Areas, NavScreenInsetsTest,
    ::testing::Values(
        NavInsetsCase{"wide700", {700, true, false, false, {}}, {40, 40, 60, 150}},
        NavInsetsCase{"compact699", {699, true, false, false, {}}, {40, 40, 50, 0}},
        NavInsetsCase{"statsHidden", {1200, false, true, false, {}}, {40, 40, 60, 0}},
        NavInsetsCase{"statsWide", {1200, true, true, false, {}}, {40, 40, 60, 280}},
        NavInsetsCase{"weatherOn", {1200, true, false, true, {}}, {40, 110, 60, 150}},
        NavInsetsCase{"floatingPanel", {1200, true, false, false, RailPanel::Layers}, {40, 40, 410, 150}},
        NavInsetsCase{"floatingChat", {1200, false, false, false, RailPanel::Chat}, {40, 40, 450, 0}},
        NavInsetsCase{"measureCardOnly", {1200, true, false, false, RailPanel::Measure}, {40, 40, 60, 150}},
        NavInsetsCase{"compactSheet", {500, true, true, true, RailPanel::Layers}, {40, 110, 50, 0}}),
    [](const auto &info) { return info.param.name; });

TEST(NavScreenLayoutTest, RailHeightAndCountCapsule)
{
    // At a height of 1200 the flag alone decides, 720 or 520. At 600 the result is 410, under both
    // limits, so the height governs; at 300 it is 180, more than the 110 that the same margin of
    // 190 would leave.
    EXPECT_EQ(NavScreenLayout::railMaxHeight(false, 1200), 720);
    EXPECT_EQ(NavScreenLayout::railMaxHeight(true, 1200), 520);
    EXPECT_EQ(NavScreenLayout::railMaxHeight(false, 600), 410);
    EXPECT_EQ(NavScreenLayout::railMaxHeight(true, 300), 180);
    // Zero and negative counts give an empty text, and from 99 up the text stays "99" with no plus
    // sign.
    for (const auto &[count, text] : std::initializer_list<std::pair<int, QString>>{
             {-1, {}}, {0, {}}, {1, u"1"_s}, {99, u"99"_s}, {100, u"99"_s}, {12345, u"99"_s}})
        EXPECT_EQ(NavScreenLayout::countText(count), text) << count;
}

/** A page-less engine that keeps the "setPadding" commands it receives. */
struct NavPaddingPage
{
    MapEngine engine{QStringLiteral("navigation")};
    // Kept in the order received; its size tells a resend from silence, which comparing the last
    // value alone cannot.
    std::vector<JSONValue> paddings;

    NavPaddingPage()
    {
        // The lambda captures this, so the object must stay at the address where it was built.
        engine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            if (function == u"setPadding"_s)
                paddings.push_back(arguments);
            co_return JSONValue(true);
        });
        engine.setReady(true);
    }
    // Gives an empty text when nothing was sent, so a comparison with padding() fails instead of
    // reading the back of an empty vector.
    [[nodiscard]] std::string last() const { return paddings.empty() ? std::string() : paddings.back().data().toStdString(); }
};

class NavigationScreenStateTest : public ::testing::Test
{
protected:
    // Clears choices that an earlier test or run may have stored. The harness is a member and so
    // already built: its snapshot of the shared interface state dates from before these resets.
    void SetUp() override
    {
        QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey));
        NavUIState::set(NavKeys::stats(NavUIState::scope()), std::nullopt);
        NavUIState::set(NavKeys::statsWide(NavUIState::scope()), std::nullopt);
    }
    static std::string padding(double top, double bottom, double left, double right)
    {
        return NavScreenInsets{top, bottom, left, right}.json().data().toStdString();
    }

    // Declared before the page, so that virtual time is in force when the page's engine is built
    // and ends only after that engine is gone.
    NavModelHarness harness;
    NavPaddingPage page;
};

TEST_F(NavigationScreenStateTest, InsetsAreResentWheneverTheFreeAreaChanges)
{
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    NavigationScreenState state;
    state.setModel(model.get());
    // Commands leave asynchronously, so the event loop must turn before the page's log is read;
    // without it the check below could pass for nothing.
    TestAsync::spin();
    EXPECT_TRUE(page.paddings.empty()) << "nothing before the screen has a size";

    state.setSize({1200, 800});
    TestAsync::spin();
    ASSERT_EQ(page.paddings.size(), 1u);
    EXPECT_EQ(page.last(), padding(40, 40, 60, 150));

    state.setShowStats(false);
    TestAsync::spin();
    EXPECT_EQ(page.last(), padding(40, 40, 60, 0)) << "hiding the statistics column frees the right";
    state.setShowStats(true);
    state.setStatsWide(true);
    TestAsync::spin();
    EXPECT_EQ(page.last(), padding(40, 40, 60, 280));
    state.setShowWeather(true);
    TestAsync::spin();
    EXPECT_EQ(page.last(), padding(40, 110, 60, 280)) << "the timeline bar covers the bottom";
    model->togglePanel(RailPanel::Layers);
    TestAsync::spin();
    EXPECT_EQ(page.last(), padding(40, 110, 410, 280)) << "the floating panel covers the left";
    // Layers and weather are both 340 wide, so the left stays 410. The count is compared because
    // equal insets sent twice would look the same in last().
    const size_t sent = page.paddings.size();
    model->togglePanel(RailPanel::Weather);
    TestAsync::spin();
    EXPECT_EQ(page.paddings.size(), sent) << "another panel of the same width frees nothing";
    model->togglePanel(RailPanel::Chat);
    TestAsync::spin();
    EXPECT_EQ(page.last(), padding(40, 110, 450, 280));
    // 600 is compact: the left falls from 450 to 50 and the right from 280 to 0, while the bottom
    // keeps its 110. The model's panel is still chat; only the place it shows in changes.
    state.setSize({600, 800});
    TestAsync::spin();
    EXPECT_EQ(page.last(), padding(40, 110, 50, 0)) << "compact: the chat panel is a sheet";
    EXPECT_EQ(state.sheetPanel(), u"chat"_s);
    EXPECT_EQ(state.floatingPanel(), QString());
}

// A page loaded afresh (the map rested while the screen was hidden) knows no margins: the last
// ones go again with its style, though the free area did not change.
TEST_F(NavigationScreenStateTest, APageLoadedAfreshGetsTheInsetsAgain)
{
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    NavigationScreenState state;
    state.setModel(model.get());
    state.setSize({1200, 800});
    TestAsync::spin();
    model->start(u"light"_s);
    TestAsync::spin();
    // Taken after start(), which may send commands of its own; the style event must then add
    // exactly one.
    const size_t sent = page.paddings.size();
    ASSERT_GE(sent, 1u);

    page.engine.postFromPage(u"{\"type\":\"styleLoaded\"}"_s);
    TestAsync::spin();
    ASSERT_EQ(page.paddings.size(), sent + 1);
    EXPECT_EQ(page.last(), padding(40, 40, 60, 150));
    model->stop();
}

TEST_F(NavigationScreenStateTest, StatisticsFlagsAreTheAccountsAndSheetDismissalClosesOnlyItsPanel)
{
    EXPECT_TRUE(NavigationScreenState::initialStats()) << "shown when nothing is stored";
    for (const auto &[stored, shown] : std::initializer_list<std::pair<QString, bool>>{
             {u"0"_s, false}, {u"true"_s, false}, {u"1"_s, true}}) {
        NavUIState::set(NavKeys::stats(NavUIState::scope()), stored);
        EXPECT_EQ(NavigationScreenState::initialStats(), shown) << stored.toStdString();
    }
    NavUIState::set(NavKeys::stats(NavUIState::scope()), std::nullopt);
    // Written before the state is built, because it takes both flags at construction: shown then
    // comes from the default, wide from the store.
    NavUIState::set(NavKeys::statsWide(NavUIState::scope()), u"1"_s);
    NavigationScreenState state;
    EXPECT_TRUE(state.showStats());
    EXPECT_TRUE(state.statsWide());
    // The setters store "0" rather than removing the key. An absent key reads as shown, so removal
    // would bring the column back.
    state.setShowStats(false);
    EXPECT_EQ(NavUIState::string(u"pelorin-navigation-stats:anonymous"_s), u"0"_s);
    state.setStatsWide(false);
    EXPECT_EQ(NavUIState::string(u"pelorin-navigation-stats:anonymous:wide"_s), u"0"_s);

    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    state.setModel(model.get());
    state.setSize({1000, 700});
    model->togglePanel(RailPanel::Weather);
    state.sheetDismissed();
    EXPECT_EQ(model->panel(), RailPanel::Weather) << "wide: no sheet to dismiss, the panel floats on";
    state.setSize({699, 700});
    // Measure replaces the weather panel and has no sheet even at this compact width, so the
    // dismissal finds nothing to close.
    model->togglePanel(RailPanel::Measure);
    state.sheetDismissed();
    EXPECT_EQ(model->panel(), RailPanel::Measure) << "the measuring panel is never a sheet";
    model->togglePanel(RailPanel::Routes);
    state.sheetDismissed();
    EXPECT_FALSE(model->panel());
}

TEST_F(NavigationScreenStateTest, EachChangeOfTheNetworkConfiguresTheMapOnce)
{
    int configures = 0;
    // Replaces the call that NavPaddingPage installed, so paddings records nothing in this test.
    // The comparison adds 1 for a configure command and 0 for another.
    page.engine.setPageCall([&configures](QString function, JSONValue) -> QCoro::Task<JSONValue> {
        configures += function == u"configure"_s;
        co_return JSONValue(true);
    });
    std::unique_ptr<NavigationModel> model = harness.makeModel(page.engine);
    NavigationScreenState state(harness.network);
    state.setModel(model.get());
    TestAsync::spin();
    // Attaching the model may already configure the map, so changes are counted from here:
    // disconnected gives before + 1, the same state again leaves it there, and online gives before
    // + 2.
    const int before = configures;
    harness.network.apply({QNetworkInformation::Reachability::Disconnected});
    TestAsync::spin();
    EXPECT_EQ(configures, before + 1);
    harness.network.apply({QNetworkInformation::Reachability::Disconnected});
    TestAsync::spin();
    EXPECT_EQ(configures, before + 1) << "no change, no configuration";
    harness.network.apply({QNetworkInformation::Reachability::Online});
    TestAsync::spin();
    EXPECT_EQ(configures, before + 2);
}

} // namespace
