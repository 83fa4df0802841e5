// The best start card against the program's own routing services: a sweep of the weather
// router behind the services engine, counted on the button as it goes, whose recommended
// departure the store then routes.
#include "Routing/UI/RtBestStartPanel.h"

#include "../Store/RoutingDemoWeather.h"
#include "../Store/RoutingModelHarness.h"

#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/UI/RtBestStartTexts.h"

#include <QtCore/QTimeZone>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Adds nothing to the shared fixture; it gives the suite its own name while keeping the fixture's
// clock, model and scripted services.
class BestStartEndToEndTest : public RoutingModelFixture
{
};

TEST_F(BestStartEndToEndTest, ARealSweepCountsItsDeparturesAndItsRecommendedDepartureIsRouted)
{
    // Built on the fixture's clock, which also gives the departure below, so the forecast and the
    // search window share one time base.
    RoutingDemoWeather weather(time.clock());
    // The model receives its services when it is constructed, so it is built again here. The
    // fixture's set is kept except for `route`, which now calls the real routing service.
    model = std::make_unique<RoutingModel>([this] {
        RoutingModel::Services s = services();
        s.route = [](RoutingRequest request, CancelToken cancel) { return RoutingService::route(std::move(request), std::move(cancel)); };
        return s;
    }());
    model->setOrigin({47.60, -3.50, u"Groix"_s}, false);
    model->setDestination({47.30, -3.05, u"Le Palais"_s}, false);
    const qint64 departure = time.clock().epochMs() + RoutingDemoWeather::kHourMs;
    model->departure.set(QDateTime::fromMSecsSinceEpoch(departure, QTimeZone::utc()));
    RoutingUserPresets presets = model->settings();
    presets.boat = RoutingDemoWeather::boat();
    presets.propulsionMode = RoutingPropulsionMode::sail;
    presets.isochroneIntervalMinutes = 15;
    model->setSettings(presets);

    RtBestStartPanel panel;
    panel.setModel(model.get());
    panel.toggle();
    // Both ends of the window count as departures: two hours at the default step of one hour give
    // +0 h, +1 h and +2 h, hence 3.
    panel.setWindowEnd(panel.windowStart() + 2.0 * double(RoutingDemoWeather::kHourMs));
    ASSERT_EQ(panel.candidateCount(), 3);
    // the button counts the departures as each is done, before the answer comes
    QStringList labels;
    // Connected before the search starts in the await below, so the first label is caught too. A
    // signal that leaves the text unchanged is skipped, which makes the list the sequence of
    // distinct labels.
    QObject::connect(&panel, &RtBestStartPanel::searchLabelChanged, &panel, [&] {
        if (labels.isEmpty() || labels.back() != panel.searchLabel())
            labels.append(panel.searchLabel());
    });
    TestAsync::await(panel.searching(), 60s);
    EXPECT_EQ(labels, (QStringList{u"Routage de 3 départs…"_s, u"Routage : 1/3 départs faits…"_s,
                                   u"Routage : 2/3 départs faits…"_s, u"Routage : 3/3 départs faits…"_s,
                                   u"Chercher parmi 3 départs"_s}));
    ASSERT_FALSE(panel.error()) << panel.error()->technicalMessage.value_or(QString()).toStdString();
    ASSERT_TRUE(panel.hasResult());
    const RtBestStartResult &result = *panel.result();
    ASSERT_EQ(int(result.candidates.size()), panel.candidateCount());
    for (const RtBestStartCandidate &c : result.candidates)
        EXPECT_EQ(c.status, u"ok"_s) << c.error.value_or(QString()).toStdString();
    // `best` points into `result` and is read again after the departure is applied, so the panel
    // has to keep its result through `applyBest()`.
    const RtBestStartCandidate *best = RtBestStartTexts::best(result);
    ASSERT_TRUE(best);
    EXPECT_TRUE(panel.bestCard()[u"shown"_s].toBool());

    panel.applyBest();
    EXPECT_EQ(RtISO8601::string(model->departure.get()), best->departure);
    // Not loading is not enough by itself, because it may also hold before the calculation has
    // begun; the wait therefore asks for a result as well.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !model->isLoading() && model->result.peek(); }, 60s));
    ASSERT_FALSE(model->error.peek()) << model->error.peek()->message.toStdString();
    const RtOptimizedRoute &route = model->result.peek()->routes.front();
    EXPECT_EQ(RtISO8601::epochMs(route.departure), RtISO8601::epochMs(best->departure));
    // A missing duration becomes -1 and fails the comparison. The tolerance of 0.01 h is 36
    // seconds.
    EXPECT_NEAR(route.durationH, best->durationH.value_or(-1), 0.01);
}

} // namespace
