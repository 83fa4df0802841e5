/*
 * Turns a computed route into a JSON share request, posts it and returns the https page named in
 * the reply. The request builder yields either the JSON or a French refusal text, and publishWindy
 * throws that refusal before anything is sent. Fetching the configuration is a separate call that
 * reports failure as an empty result instead of throwing.
 */
#include "Routing/RoutingWindy.h"

#include "Core/ExternalLink.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RtISO8601.h"
#include "Shared/NavText.h"

#include <QtCore/QCoreApplication>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

RoutingFailure windyFailure(const QString &message)
{
    RoutingFailure failure;
    failure.message = message;
    failure.isLocal = true;
    return failure;
}

// The French text is the lookup key in the RoutingService context, and comes back unchanged when
// no translation is installed.
RoutingFailure windyFailure(const char *french)
{
    return windyFailure(QCoreApplication::translate("RoutingService", french));
}

/** A number of the share, or JSON null when it is not finite. */
JSONValue windyNumberOrNull(double value)
{
    return std::isfinite(value) ? JSONValue(value) : JSONValue();
}

// The time is written anew from the parsed milliseconds, not copied from the route's text.
// Latitude and longitude go in unchecked, so the caller must have validated them.
JSONValue windyPoint(const RtRoutePoint &point, qint64 epochMs)
{
    JSONValue::Object object{
        {u"lat"_s, point.lat},
        {u"lon"_s, point.lon},
        {u"time"_s, RtISO8601::string(epochMs)},
        {u"cogDeg"_s, windyNumberOrNull(point.cogDeg)},
        {u"sogKn"_s, windyNumberOrNull(point.sogKn)},
        {u"engine"_s, point.engine},
    };
    // Wind values that are not finite drop their key altogether, unlike course and speed above,
    // which stay present as null.
    if (std::isfinite(point.twaDeg))
        object.emplace(u"twaDeg"_s, point.twaDeg);
    if (std::isfinite(point.twsKn))
        object.emplace(u"twsKn"_s, point.twsKn);
    if (point.sail && !point.sail->isEmpty())
        object.emplace(u"sail"_s, *point.sail);
    return JSONValue(std::move(object));
}

} // namespace

namespace RoutingService {

WindyShareResponse WindyShareResponse::decode(const JSONDecode::Object &o)
{
    return {o.optional<QString>("url")};
}

QString windyShareName(const QString &name)
{
    const QString kept = NavText::trimmedLeft(name, kWindyNameLength);
    return kept.isEmpty() ? kWindyDefaultName : kept;
}

int windyMarkerInterval(int minutes)
{
    // The match is exact, with no rounding to a neighbour: 15 stays 15, while 20 becomes 60.
    for (const int allowed : {5, 15, 30, 45, 60, 90}) {
        if (minutes == allowed)
            return minutes;
    }
    return kWindyDefaultMarkerMinutes;
}

std::variant<JSONValue, QString> windyShareRequest(const RtOptimizedRoute &route, const QString &name,
                                                   int markerIntervalMinutes, const std::optional<QString> &liveVesselId)
{
    const auto count = qsizetype(route.points.size());
    // Both bounds are accepted: 2 points pass, 1 is refused.
    if (count < kWindyMinPoints || count > kWindyMaxPoints)
        return QCoreApplication::translate("RoutingService", kWindyCountText);
    JSONValue::Array points;
    points.reserve(route.points.size());
    // A first point whose time cannot be read is refused like any other: sent, it would sit in year 1.
    std::optional<qint64> previous;
    for (const RtRoutePoint &point : route.points) {
        const std::optional<qint64> time = RtISO8601::epochMs(point.time);
        // Times must strictly increase, so two points both at 09:00 refuse the whole route. The
        // test for an unread time comes before the comparison that dereferences it.
        if (!NavText::isPosition(point.lat, point.lon) || !time || (previous && *time <= *previous))
            return QCoreApplication::translate("RoutingService", kWindyInvalidText);
        points.push_back(windyPoint(point, *time));
        previous = time;
    }
    JSONValue::Object request{
        {u"version"_s, 1},
        {u"name"_s, windyShareName(name)},
        {u"incomplete"_s, route.incomplete.value_or(false)},
        {u"markerIntervalMinutes"_s, windyMarkerInterval(markerIntervalMinutes)},
        {u"points"_s, JSONValue(std::move(points))},
    };
    // Without a vessel the key is absent rather than null.
    if (liveVesselId)
        request.emplace(u"liveVesselId"_s, *liveVesselId);
    return JSONValue(std::move(request));
}

std::optional<QUrl> windySharePage(const std::optional<QString> &url)
{
    return url ? ExternalLink::httpsPage(*url) : std::nullopt;
}

QCoro::Task<std::optional<RtWindyConfig>> windyConfig(APIClient &api, CancelToken cancel)
{
    try {
        co_return co_await api.get<RtWindyConfig>(u"routing/windy-config"_s, {}, kWindyConfigTimeout, std::move(cancel));
    } catch (...) {
        // the Windy action stays hidden: there is nothing to tell the user
        co_return std::nullopt;
    }
}

// The route, name and vessel are taken by value so the coroutine owns them while suspended; `api`
// is a reference and must outlive the task.
QCoro::Task<QUrl> publishWindy(APIClient &api, RtOptimizedRoute route, QString name, int markerIntervalMinutes,
                               std::optional<QString> liveVesselId, CancelToken cancel)
{
    std::variant<JSONValue, QString> request = windyShareRequest(route, name, markerIntervalMinutes, liveVesselId);
    if (const QString *refusal = std::get_if<QString>(&request))
        throw windyFailure(*refusal);
    WindyShareResponse reply;
    try {
        // The JSON is moved out of the variant, so `request` must not be read after this call.
        reply = co_await api.post<WindyShareResponse>(u"routing/windy-shares"_s, std::get<JSONValue>(std::move(request)),
                                                      QByteArrayLiteral("POST"), {}, kWindyShareTimeout,
                                                      std::move(cancel));
    } catch (const APIError &error) {
        if (const std::optional<QString> description = error.errorDescription())
            throw windyFailure(*description);
        throw windyFailure(kWindyFailedText);
    }
    // A successful post can still fail here, when the reply's URL is absent or not an https page.
    if (const std::optional<QUrl> page = windySharePage(reply.url))
        co_return *page;
    throw windyFailure(kWindyFailedText);
}

} // namespace RoutingService
