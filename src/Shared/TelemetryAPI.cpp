/*
 * Builds the requests for a vessel's telemetry, sends them through the API client as coroutines
 * and decodes the replies into the telemetry models. Only the raw history is paged: historyPoints
 * asks again with the cursor that appendPage read from the page before, while one vector collects
 * the points. The other queries decode a single body.
 */
#include "Shared/TelemetryAPI.h"

#include "Core/APIClient.h"
#include "Core/JSONParser.h"

namespace {

QString vesselPath(const QString &vesselId, const QString &leaf)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + u'/' + leaf;
}

} // namespace

// The strings are taken by value because the coroutine reads them again after suspending; `api` is
// a reference and must outlive the task.
QCoro::Task<std::vector<TelemetryPoint>> TelemetryAPI::historyPoints(APIClient &api, QString vesselId, qint64 start,
                                                                     qint64 end, QString resolution, QString source,
                                                                     CancelToken cancel)
{
    const QString path = vesselPath(vesselId, QStringLiteral("history"));
    APIClient::Query base{{QStringLiteral("start"), QString::number(start)},
                          {QStringLiteral("end"), QString::number(end)},
                          {QStringLiteral("resolution"), resolution},
                          {QStringLiteral("source"), source}};
    if (resolution != u"raw") {
        const QByteArray body = co_await api.data(path, base, kHistoryTimeout, cancel);
        co_return APIClient::decode<std::vector<TelemetryPoint>>(body);
    }
    base.append({QStringLiteral("pageSize"), QString::number(kRawPageSize)});
    std::vector<TelemetryPoint> result;
    std::optional<QString> cursor;
    for (;;) {
        APIClient::Query query = base;
        if (cursor)
            query.append({QStringLiteral("after"), *cursor});
        const QByteArray body = co_await api.data(path, query, kHistoryTimeout, cancel);
        try {
            // The new cursor replaces the old one, so a last page without one clears it and ends
            // the loop below.
            cursor = appendPage(body, result);
        } catch (const JSONDecodeError &error) {
            // appendPage throws the decoder's own error; it is turned into an APIError here
            // because callers are promised that type alone.
            throw APIError::decoding(QString::fromUtf8(error.what()));
        }
        // Tested after a whole page: 40 full pages of 5000 stop at exactly 200,000, but 199,999
        // points still ask for another page, so the result can pass the limit.
        if (!cursor || result.size() >= kRawPointLimit)
            co_return result;
    }
}

std::optional<QString> TelemetryAPI::appendPage(const QByteArray &body, std::vector<TelemetryPoint> &points)
{
    JSONParser parser;
    const JSONDecode::Object page = JSONDecode::Element(JSONDecode::parse(parser, body), 1, nullptr).toObject();
    std::optional<QString> next = page.optional<QString>("nextCursor");
    // Room for the limit plus one page, 205,000 points, covers that overshoot. A history that fits
    // in one page has no cursor and skips this large allocation.
    if (next && points.capacity() < kRawPointLimit + kRawPageSize)
        points.reserve(kRawPointLimit + kRawPageSize);
    bool found = false;
    page.forEach([&](std::string_view key, const JSONDecode::Element &value) {
        if (key != "points" || found)
            return;
        // Set before reading the array, so an empty "points" counts as present and a repeated
        // member is ignored.
        found = true;
        value.toArray().forEach([&](const JSONDecode::Element &item) {
            points.push_back(JSONDecode::Reader<TelemetryPoint>::read(item));
        });
    });
    if (!found)
        (void)page.required<JSONValue>("points"); // names the missing member
    return next;
}

QCoro::Task<VesselStatusFull> TelemetryAPI::vesselStatus(APIClient &api, QString vesselId, CancelToken cancel)
{
    co_return co_await api.get<VesselStatusFull>(vesselPath(vesselId, QStringLiteral("status")), {},
                                                 APIClient::kDefaultTimeout, std::move(cancel));
}

QCoro::Task<std::optional<TelemetryPoint>> TelemetryAPI::latestPoint(APIClient &api, QString vesselId, QString source,
                                                                     CancelToken cancel)
{
    APIClient::Query query;
    query.append({QStringLiteral("source"), source});
    const QByteArray body = co_await api.data(vesselPath(vesselId, QStringLiteral("latest")), std::move(query),
                                              APIClient::kDefaultTimeout, std::move(cancel));
    // Tested before decoding, since a reply without content means no point and not a malformed
    // one.
    if (!APIClient::hasContent(body))
        co_return std::nullopt;
    co_return APIClient::decode<TelemetryPoint>(body);
}
