#pragma once

#include "Core/CancelToken.h"
#include "Core/IngestModels.h"
#include "Tracking/RelayPoint.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <optional>
#include <vector>

class APIClient;

/** The tracker's upload of queued points to "ingest", authenticated by the vessel's device key. */
namespace RelayIngest {

inline constexpr double kIngestTimeout = 25;

/**
 * The upload body {points, live, status, fw}, compact, members in that order. Throws
 * APIError::transport("Requête impossible à encoder.") when a point or the status holds a
 * number that is not finite.
 */
[[nodiscard]] QByteArray body(const std::vector<RelayPoint> &points, const std::optional<RelayPoint> &live,
                              const IngestStatus &status, const QString &fw);

/**
 * Posts the points under the device key, with no session cookie and no origin, and returns
 * the server's reply. A 401 is APIError::deviceKeyRejected and leaves the session alone;
 * any other failure status is APIError::server with the server's text or
 * "Envoi refusé par le serveur (<status>).". Nothing is retried here.
 */
QCoro::Task<IngestResponse> ingestRelay(APIClient &api, QString vesselId, QString deviceKey,
                                        std::vector<RelayPoint> points, std::optional<RelayPoint> live,
                                        IngestStatus status, QString fw, CancelToken cancel = {});

} // namespace RelayIngest
