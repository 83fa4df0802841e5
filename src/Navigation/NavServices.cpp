#include "Navigation/NavServices.h"

#include "Core/ExternalLink.h"

#include <cmath>

namespace NavServices {

std::optional<NavWeatherBounds> aisBounds(const NavWeatherBounds &view)
{
    const double h = view.north - view.south;
    const double w = view.east - view.west;
    const NavWeatherBounds grown{view.south - kAISMargin * h, view.west - kAISMargin * w, view.north + kAISMargin * h,
                                 view.east + kAISMargin * w};
    // written so that a NaN anywhere fails every comparison and so the whole test
    const bool fits = grown.north - grown.south <= kAISMaxSpan && grown.west >= -180
                   && grown.east - grown.west <= kAISMaxSpan && grown.east <= 180;
    if (!fits)
        return std::nullopt;
    return grown;
}

QString aisQuery(const NavWeatherBounds &bounds, qint64 epochMs)
{
    const qint64 period = epochMs / 1000 / kAISPeriodSeconds;
    return QString::asprintf("south=%.5f&west=%.5f&north=%.5f&east=%.5f&t=%lld", bounds.south, bounds.west,
                             bounds.north, bounds.east, static_cast<long long>(period));
}

JSONValue aisOverlay(const NavWeatherBounds &bounds, const QString &query)
{
    return JSONValue::object({{"id", QString::fromUtf16(kAISOverlayId)},
                              {"url", QStringLiteral("/api/v1/ais/overlay.svg?") + query},
                              {"south", bounds.south},
                              {"west", bounds.west},
                              {"north", bounds.north},
                              {"east", bounds.east},
                              {"opacity", 0.95},
                              {"attribution", QString::fromUtf16(kAISAttribution)}});
}

std::optional<bool> sleepState(const JSONValue &config)
{
    const JSONValue *interval = config.asObject() ? config["sendIntervalSec"] : nullptr;
    const std::optional<double> seconds = interval ? interval->asDouble() : std::nullopt;
    if (!seconds)
        return std::nullopt;
    return *seconds >= kSleepIntervalSec;
}

bool isAsleep(const JSONValue &config)
{
    return sleepState(config).value_or(false);
}

JSONValue sleepBody(bool sleep)
{
    return sleep ? JSONValue::object({{"sampleIntervalSec", 3600}, {"sendIntervalSec", 3600}})
                 : JSONValue::object({{"sampleIntervalSec", 1}, {"sendIntervalSec", 5}});
}

std::optional<QUrl> sharePage(const QString &text)
{
    return ExternalLink::httpsPage(text);
}

} // namespace NavServices

namespace NavServicesAPI {

namespace {

QString navTrackerConfigPath(const QString &vesselId)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/config");
}

} // namespace

QCoro::Task<std::optional<NavAISAvailability>> aisStatus(APIClient &api)
{
    co_return co_await api.get<std::optional<NavAISAvailability>>(QStringLiteral("ais/status"), {}, kTimeout);
}

QCoro::Task<std::optional<NavWindyConfig>> windyConfig(APIClient &api)
{
    co_return co_await api.get<std::optional<NavWindyConfig>>(QStringLiteral("routing/windy-config"), {}, kTimeout);
}

QCoro::Task<JSONValue> trackerConfig(APIClient &api, QString vesselId)
{
    co_return co_await api.get<JSONValue>(navTrackerConfigPath(vesselId), {}, kTimeout);
}

QCoro::Task<JSONValue> setTrackerConfig(APIClient &api, QString vesselId, JSONValue body)
{
    co_return co_await api.post<JSONValue>(navTrackerConfigPath(vesselId), std::move(body), "PUT", {}, kTimeout);
}

QCoro::Task<NavWindyShare> createWindyShare(APIClient &api, QString vesselId)
{
    const JSONValue body = JSONValue::object({{"liveOnly", true}, {"liveVesselId", vesselId}});
    co_return co_await api.post<NavWindyShare>(QStringLiteral("routing/windy-shares"), body, "POST", {}, kTimeout);
}

} // namespace NavServicesAPI
