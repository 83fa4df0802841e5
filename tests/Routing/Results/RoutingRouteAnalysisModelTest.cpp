// The analysis of the selected route: the header texts, the details, the cards and which are
// open, and the action bar's tiles over the store's Windy configuration and selection.
#include "Routing/Results/RoutingRouteAnalysisModel.h"

#include "../Store/RoutingModelHarness.h"

#include <QtTest/QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Holds one current route with a fixed distance, duration and bands. The analysis is built last,
// so its constructor already finds the request and the result in the store.
class RoutingRouteAnalysisModelTest : public RoutingModelFixture
{
protected:
    RoutingRouteAnalysisModelTest()
    {
        setArrival();
        model->currentRequest.set(*model->buildRequest(std::nullopt));
        RtOptimizedRoute route = serviceRoute(u"r1"_s, u"2026-05-01T12:00:00.000Z"_s);
        route.distanceNm = 42.34;
        route.durationH = 5.5;
        // The three lists cover the ways a card can stand: sailing has a row with 1.5 hours, wind
        // has no row, and speed has a row with neither time nor share.
        route.analysis.pointOfSail = {{u"close_reach"_s, u"Bon plein"_s, 1.5, 23}};
        route.analysis.windBands = {};
        route.analysis.sogBands = {{u"sog_4_6"_s, u"4-6"_s, 0, 0}};
        model->result.set(serviceResult({route}));
        analysis = std::make_unique<RoutingRouteAnalysisModel>(*model);
    }
    // Keeps the order of the sections, so comparing the whole list checks the place of a card as
    // well as its presence.
    QStringList sectionIds() const
    {
        QStringList ids;
        for (const RtAnalysisSection &section : analysis->sections())
            ids.push_back(section.id);
        return ids;
    }
    // An unknown id gives a default section instead of a failure, so a test checks sectionIds()
    // first to know that the card exists.
    RtAnalysisSection section(const QString &id) const
    {
        for (const RtAnalysisSection &section : analysis->sections())
            if (section.id == id)
                return section;
        return {};
    }

    std::unique_ptr<RoutingRouteAnalysisModel> analysis;
};

TEST_F(RoutingRouteAnalysisModelTest, OpensWithTheRouteDetailsAndEveryCardClosed)
{
    EXPECT_TRUE(analysis->hasRoute());
    EXPECT_EQ(analysis->name(), u"Full voile"_s);
    // 42.34 is cut to one decimal and written with a comma, and 5.5 hours become 5 h 30.
    EXPECT_EQ(analysis->distanceLine(), u"42,3 NM · 5 h 30"_s);
    // The route arrives at 12:00 UTC and the text says 14h00, so this expectation needs a display
    // zone two hours ahead of UTC.
    EXPECT_EQ(analysis->arrivalText(), u"Arrivée le 01/05/26 - 14h00"_s);
    EXPECT_EQ(analysis->expanded(), QStringList{u"route"_s});
    EXPECT_EQ(analysis->tiles().size(), 8);

    // several cards open at once; a second press closes one again
    analysis->toggle(u"wind"_s);
    analysis->toggle(u"sailing"_s);
    // The open cards are listed in the order they were opened: wind stands before sailing here,
    // although the sections run sailing, wind, speed.
    EXPECT_EQ(analysis->expanded(), (QStringList{u"route"_s, u"wind"_s, u"sailing"_s}));
    analysis->toggle(u"wind"_s);
    analysis->toggle(u"route"_s);
    EXPECT_EQ(analysis->expanded(), QStringList{u"sailing"_s});
}

TEST_F(RoutingRouteAnalysisModelTest, TheSailsCardOnlyWithSailUsageAndEmptyCardsSayWhy)
{
    EXPECT_EQ(sectionIds(), (QStringList{u"sailing"_s, u"wind"_s, u"speed"_s}));
    EXPECT_FALSE(section(u"sailing"_s).empty);
    EXPECT_TRUE(section(u"wind"_s).empty);
    EXPECT_EQ(section(u"wind"_s).emptyText, u"Aucune donnée disponible."_s);
    EXPECT_TRUE(section(u"speed"_s).empty) << "all rows without time";

    model->result.edit([](std::optional<RoutingResult> &r) {
        r->routes[0].analysis.pointOfSail = {{u"beam_reach"_s, u"Travers"_s, 0, 0}};
        // Sail usage is optional, and here it is present but holds no item. That must give no
        // card, just as when it was absent above.
        r->routes[0].analysis.sailUsage = std::vector<RouteDistributionItem>{};
    });
    // The store was edited in place; running the event loop lets the analysis follow before it is
    // read.
    TestAsync::spin();
    EXPECT_EQ(sectionIds(), (QStringList{u"sailing"_s, u"wind"_s, u"speed"_s})) << "empty sail usage: no card";
    // A point of sail without any time gets its own sentence about the engine, not the general
    // text that the wind card shows.
    EXPECT_EQ(section(u"sailing"_s).emptyText, u"Cette route est entièrement au moteur."_s);

    model->result.edit([](std::optional<RoutingResult> &r) {
        r->routes[0].analysis.sailUsage = std::vector<RouteDistributionItem>{{u"sail:Génois"_s, u"Génois"_s, 2, 100}};
    });
    TestAsync::spin();
    EXPECT_EQ(sectionIds(), (QStringList{u"sailing"_s, u"sails"_s, u"wind"_s, u"speed"_s}));
}

TEST_F(RoutingRouteAnalysisModelTest, TheActionBarFollowsThePartialRouteWindyAndTheSelection)
{
    EXPECT_TRUE(analysis->gpxEnabled());
    EXPECT_EQ(analysis->gpxHelp(), u"GPX pour B&G, Garmin et Raymarine"_s);
    EXPECT_FALSE(analysis->windyShown());
    EXPECT_TRUE(analysis->selectedIsCurrent());

    RtWindyConfig disabled;
    model->windyConfig.set(disabled);
    TestAsync::spin();
    // The tile needs an enabled flag that is set and true; a configuration that leaves the flag
    // out hides it, as having no configuration did above.
    EXPECT_FALSE(analysis->windyShown()) << "enabled absent";
    RtWindyConfig enabled;
    enabled.enabled = true;
    model->windyConfig.set(enabled);
    model->result.edit([](std::optional<RoutingResult> &r) { r->routes[0].incomplete = true; });
    TestAsync::spin();
    EXPECT_TRUE(analysis->windyShown());
    EXPECT_EQ(analysis->windyHelp(), u"Windy · routage (connectez-vous avec un bateau pour y voir sa position)"_s);
    EXPECT_FALSE(analysis->gpxEnabled());
    EXPECT_EQ(analysis->gpxHelp(), u"GPX indisponible : routage partiel"_s);

    QSignalSpy gpx(analysis.get(), &RoutingRouteAnalysisModel::gpxRequested);
    QSignalSpy windy(analysis.get(), &RoutingRouteAnalysisModel::windyRequested);
    QSignalSpy roadbook(analysis.get(), &RoutingRouteAnalysisModel::roadbookRequested);
    // The tile is disabled by now but the method is called all the same: the model itself must
    // hold the signal back, not just the view.
    analysis->gpx();
    analysis->windy();
    analysis->roadbook();
    EXPECT_EQ(gpx.count(), 0) << "no GPX of a partial route";
    EXPECT_EQ(windy.count(), 1);
    EXPECT_EQ(roadbook.count(), 1);

    signedIn = true;
    userId = u"u1"_s;
    vesselId = u"v1"_s;
    // The account values are assigned first and the configuration is stored again after them, so
    // the help text read below is one made with both in place.
    model->windyConfig.set(enabled);
    TestAsync::spin();
    EXPECT_EQ(analysis->windyHelp(), u"Windy · routage et position du bateau en direct"_s);
}

TEST_F(RoutingRouteAnalysisModelTest, SavingFromTheBarStarsTheRouteAndThenShowsTheBadge)
{
    int handed = 0;
    // The lambda counts through a reference, so the counter has to outlive the call. The count is
    // read without running the event loop, which means the task must start inside navigation().
    analysis->sendToNavigation = [&handed]() -> QCoro::Task<> {
        ++handed;
        co_return;
    };
    analysis->navigation();
    EXPECT_EQ(handed, 1);

    analysis->save();
    TestAsync::spin();
    EXPECT_EQ(model->status.peek(), u"Routage enregistré sur cet appareil"_s);
    // Saving moves the selection from the current route to its saved copy; the header name must
    // stay the same across that move.
    EXPECT_FALSE(analysis->selectedIsCurrent()) << "the saved copy is selected";
    EXPECT_EQ(analysis->name(), u"Full voile"_s);
}

TEST_F(RoutingRouteAnalysisModelTest, WithoutARouteEverythingIsEmptyAndNothingRuns)
{
    model->result.set(std::nullopt);
    TestAsync::spin();
    EXPECT_FALSE(analysis->hasRoute());
    QSignalSpy roadbook(analysis.get(), &RoutingRouteAnalysisModel::roadbookRequested);
    analysis->roadbook();
    // save() and navigation() have no expectation of their own: the test only needs them to return
    // when there is no route to work on.
    analysis->save();
    analysis->navigation();
    EXPECT_EQ(roadbook.count(), 0);
}

} // namespace
