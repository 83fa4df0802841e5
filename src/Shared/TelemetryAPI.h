#pragma once

#include "Core/CancelToken.h"
#include "Shared/TelemetryModels.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <optional>
#include <vector>

class APIClient;

/**
 * The telemetry queries of the account server, through the API client: a vessel's history
 * in a time window, its tracker status and its latest point. Every failure is the client's
 * APIError. Times are Unix epoch milliseconds. Main thread.
 */
namespace TelemetryAPI {

inline constexpr double kHistoryTimeout = 60;
inline constexpr int kRawPageSize = 5000;
/** A raw history stops asking for pages once it holds this many points. */
inline constexpr size_t kRawPointLimit = 200'000;

/**
 * The points of [start, end] at `resolution` from the position source `source`, in the
 * server's order. "raw" (exactly) is fetched page by page, 5000 points each, following the
 * server's cursor until the last page or 200,000 points; any other resolution is one array.
 * A failed page fails the whole call.
 */
QCoro::Task<std::vector<TelemetryPoint>> historyPoints(APIClient &api, QString vesselId, qint64 start, qint64 end,
                                                       QString resolution, QString source, CancelToken cancel = {});
/**
 * Decodes one raw history page (`HistoryPage` JSON), appends its points to `points` and
 * returns its cursor. A page with a cursor makes room for a whole history at once, so the
 * points already decoded never move. Throws JSONDecodeError; `points` is then unspecified.
 */
std::optional<QString> appendPage(const QByteArray &body, std::vector<TelemetryPoint> &points);

/** The vessel's tracker status. */
QCoro::Task<VesselStatusFull> vesselStatus(APIClient &api, QString vesselId, CancelToken cancel = {});
/** The vessel's newest point from `source`; none when the reply is empty, blanks or null. */
QCoro::Task<std::optional<TelemetryPoint>> latestPoint(APIClient &api, QString vesselId, QString source,
                                                       CancelToken cancel = {});

} // namespace TelemetryAPI
