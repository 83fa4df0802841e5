// A routing computed from the store's request with the custom polar the sheet edited: a beam
// reach in 12 kn of wind, on open water, is faster once the cells around 90° and 12 kn are
// raised, and unchanged while the switch is off.
#include "Routing/UI/RoutingPreferences.h"

#include "../Store/RoutingModelHarness.h"

#include "Routing/Router/RouterPolar.h"
#include "Routing/Router/WeatherRouter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class CustomPolarRouteTest : public RoutingModelFixture
{
protected:
    CustomPolarRouteTest()
    {
        model->loadPresets();
        model->boats.set(RouterPolars::routingBoats());
        sheet.setModel(model.get());
        RoutingUserPresets presets = model->settings();
        presets.propulsionMode = RoutingPropulsionMode::sail;
        model->setSettings(presets);
        model->setOrigin(RouteLocation{46, -5, u"Départ"_s}, false);
        // 20 NM due east
        model->setDestination(RouteLocation{46, -5 + 20 / (60 * std::cos(46 * M_PI / 180)), u"Arrivée"_s}, false);
    }

    /** The passage in hours of the store's request, in 12 kn of wind from the north. */
    double passageHours()
    {
        const std::optional<RoutingRequest> request = model->buildRequest(std::nullopt);
        EXPECT_TRUE(request.has_value());
        if (!request)
            return NAN;
        const RouterConstantWeather weather(RouterWeatherSample::wind(12, 0, 14));
        RouterContext context;
        context.weather = &weather;
        const auto outcome = WeatherRouter::route(*request, context);
        const auto *result = std::get_if<RoutingResult>(&outcome);
        EXPECT_TRUE(result && !result->routes.empty());
        return result && !result->routes.empty() ? result->routes.front().durationH : NAN;
    }

    RoutingPreferences sheet;
};

TEST_F(CustomPolarRouteTest, RaisedCellsMakeTheBeamReachFaster)
{
    const double own = passageHours();
    sheet.setCustomPolarEnabled(true);
    const RoutingUserPresets::PolarMatrix &speeds = *RouterPolars::boat(u"cruiser_40ft"_s)->speeds;
    // rows 10, 12 and 14 kn, columns 70° to 110°: 30 % faster
    for (int i = 3; i <= 5; ++i) {
        for (int j = 9; j <= 13; ++j)
            sheet.setPolarCell(i, j, speeds[size_t(i)][size_t(j)] * 1.3);
    }
    ASSERT_EQ(model->settings().customPolarSpeeds.count(u"cruiser_40ft"_s), 1u);
    const double raised = passageHours();
    sheet.setCustomPolarEnabled(false);
    const double off = passageHours();
    std::printf("beam reach 20 NM in 12 kn: own polar %.3f h, raised cells %.3f h, switch off %.3f h\n", own, raised, off);
    EXPECT_LT(raised, own * 0.85);
    EXPECT_DOUBLE_EQ(off, own) << "the switch off routes with the boat's own polar, the matrix kept";
}

} // namespace
