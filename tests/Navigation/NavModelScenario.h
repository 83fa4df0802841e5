#pragma once

#include "Core/NetworkMonitor.h"
#include "Engine/MapEngine.h"
#include "Kpis/UiStateSync.h"
#include "Navigation/NavigationModel.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/TelemetryStore.h"

#include "Support/TestAsync.h"

#include <functional>
#include <memory>

/** The stores a navigation model reads, in virtual time, and a model over a given engine. */
struct NavModelHarness
{
    /** In virtual time of its own, unless the test already runs in one. */
    explicit NavModelHarness(bool ownTime = true);
    /** Puts the shared interface state back as it was found (see m_uiState). */
    ~NavModelHarness();
    NavModelHarness(const NavModelHarness &) = delete;
    NavModelHarness &operator=(const NavModelHarness &) = delete;

    std::unique_ptr<TestAsync::VirtualTime> time; // first: the stores start on the virtual clock
    NetworkMonitor network;
    BoatDataStore boatData;
    TelemetryStore telemetry{TelemetryStore::Services{nullptr, &boatData, nullptr, &Clock::shared(), &network}};
    NavigationReplay replay;

    /** What makeModel() hands a model: these stores, no vessel, the server at a closed loopback port. */
    NavigationModel::Services services(MapEngine &engine);
    std::unique_ptr<NavigationModel> makeModel(MapEngine &engine);
    /** A boat at (lat, lon) with course and heading. */
    void placeBoat(double lat, double lon, std::optional<double> cog, std::optional<double> heading);
    void addTarget(int mmsi, double lat, double lon, std::optional<double> cog, std::optional<double> heading,
                   double secondsAgo = 0);
    /** Advances one frame interval and lets the sends through. */
    void step(int frames = 1);
    void advance(Clock::Duration by);

private:
    /**
     * A model keeps its switches (layers, weather fields, chart settings …) in the shared
     * interface state, which holds them in memory while nobody is signed in: a later case's
     * model would start from this one's choices.
     */
    std::optional<QString> m_uiUser = UiStateSync::shared().userId();
    UiStateSync::Values m_uiState = UiStateSync::shared().values();
};

/**
 * Leads the program's offline weather store to rest before and after a case whose views show the
 * offline panel: those views work on that process-wide store, whose loads read its files on the
 * offline store's file thread and then ask the process-wide services page. A load still running
 * when its case ends would wait for that page and go on with the next case's stand-in for it.
 * Keep it as a fixture's first member, so that it comes to rest after the fixture's views are gone.
 */
class OfflineWeatherRest
{
public:
    OfflineWeatherRest() { settle(); }
    ~OfflineWeatherRest() { settle(); }
    OfflineWeatherRest(const OfflineWeatherRest &) = delete;
    OfflineWeatherRest &operator=(const OfflineWeatherRest &) = delete;

private:
    static void settle();
};

/**
 * The frame loop's golden run: a model started on `engine` with no fix, then a boat that
 * appears, moves east, is followed, turns the map heading-up and is left by the user's hand,
 * with two AIS targets. `post` delivers a page event as the page would.
 */
void runNavFrameScenario(NavModelHarness &harness, NavigationModel &model,
                         const std::function<void(JSONValue::Object)> &post);

/** The golden command log kept with the tests. */
[[nodiscard]] JSONValue navFrameGolden();
/** Writes `log` as the golden when PLK_UPDATE_GOLDEN is set; true when it did. */
bool navFrameWriteGolden(const JSONValue &log);
