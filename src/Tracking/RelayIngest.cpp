/*
 * Builds the JSON upload of relay points and posts it, then turns the reply into a decoded
 * response or a thrown APIError. The body is joined from the bytes RelayPoint::encoded gives, so a
 * point that cannot be encoded stops the whole upload before the request is sent. Control runs
 * straight through: make the request, fill body and headers, wait once for the reply, sort it by
 * status.
 */
#include "Tracking/RelayIngest.h"

#include "Core/APIClient.h"
#include "Core/APIError.h"

#include <cmath>

namespace {

bool ingestStatusIsFinite(const IngestStatus &status)
{
    // An absent value passes; the first star goes through the loop pointer, the second through the
    // optional.
    for (const std::optional<double> *value : {&status.sats, &status.hdop, &status.signalPercent, &status.uptimeSec})
        if (*value && !std::isfinite(**value))
            return false;
    return true;
}

// Turns the empty result of encoded() into an exception, since leaving the point out would make
// the body differ from the batch the caller passed.
QByteArray encodedOrRefused(const RelayPoint &point)
{
    std::optional<QByteArray> bytes = point.encoded();
    if (!bytes)
        throw APIError::transport(QStringLiteral("Requête impossible à encoder."));
    return *std::move(bytes);
}

} // namespace

QByteArray RelayIngest::body(const std::vector<RelayPoint> &points, const std::optional<RelayPoint> &live,
                             const IngestStatus &status, const QString &fw)
{
    if (!ingestStatusIsFinite(status))
        throw APIError::transport(QStringLiteral("Requête impossible à encoder."));
    QByteArray out("{\"points\":[");
    for (size_t i = 0; i < points.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(encodedOrRefused(points[i]));
    }
    out.append(']');
    // Without a live point the member is left out, not written as null: two points A and B give
    // {"points":[A,B],"status":…,"fw":…}.
    if (live)
        out.append(",\"live\":").append(encodedOrRefused(*live));
    out.append(",\"status\":").append(status.toJSON().data());
    out.append(",\"fw\":").append(JSONValue(fw).data());
    out.append('}');
    return out;
}

// Strings, points and status are taken by value so that the coroutine keeps them while suspended;
// `api` is a reference and must outlive the task.
QCoro::Task<IngestResponse> RelayIngest::ingestRelay(APIClient &api, QString vesselId, QString deviceKey,
                                                     std::vector<RelayPoint> points, std::optional<RelayPoint> live,
                                                     IngestStatus status, QString fw, CancelToken cancel)
{
    // Both failures before anything is sent: an unusable address, a body that cannot be written.
    APIClient::Request request = api.makeRequest("POST", QStringLiteral("ingest"), {{QStringLiteral("vessel"), vesselId}},
                                                 false, kIngestTimeout);
    request.body = body(points, live, status, fw);
    // The device key alone authenticates the tracker: no session cookie, no origin.
    request.request.setRawHeader("Origin", QByteArray());
    // A default-constructed QByteArray is null, which makes Qt remove the header instead of
    // sending it blank.
    request.request.setRawHeader("Cookie", QByteArray());
    request.request.setRawHeader("Content-Type", "application/json");
    request.request.setRawHeader("X-Device-Key", deviceKey.toUtf8());

    const APIClient::Reply reply = co_await api.relay(std::move(request), std::move(cancel));
    if (reply.status >= 200 && reply.status <= 299)
        co_return APIClient::decode<IngestResponse>(reply.body);
    // Tested before the general failure so that a refused key keeps its own error; a 503 without a
    // server message falls through to "Envoi refusé par le serveur (503).".
    if (reply.status == 401)
        throw APIError::deviceKeyRejected();
    throw APIError::server(reply.status, APIClient::message(reply.body).value_or(
                                             QStringLiteral("Envoi refusé par le serveur (%1).").arg(reply.status)));
}
