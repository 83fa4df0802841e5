#pragma once

#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"
#include "Routing/Wire/RtBestStart.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

/**
 * The routing services of the hidden services engine (MapEngine::services()): each operation
 * sends its service name and arguments (JSON data, never script text), waits for the answer,
 * reads its envelope and gives back a typed result, or throws the RoutingFailure the answer
 * describes. The two long computations race kTimeLimit on the program's Clock; the other
 * calls keep the engine's own call limit. A cancelled `cancel` ends any call at once with
 * CancelledError, and the engine drops the work's late answer; a native service is told to
 * stop, as it is when the time limit passes. No state, nothing cached or retried. Main thread.
 */
namespace RoutingService {

inline constexpr std::chrono::seconds kTimeLimit{118};
inline const QString kTimeoutText =
    QStringLiteral("Le serveur n’a pas répondu dans le délai prévu. Le calcul peut encore être en cours.");
inline const QString kTimeoutCode = QStringLiteral("ROUTING_CONNECTION_FAILED");
inline const QString kFailedText = QStringLiteral("Opération impossible.");

/** The failure an answer that is not a success describes (members of the wrong type are absent). */
[[nodiscard]] RoutingFailure failureOf(const JSONValue &answer);
/** The "value" of a successful envelope (JSON null when missing); throws failureOf() otherwise. */
[[nodiscard]] JSONValue successValue(const JSONValue &answer);

[[nodiscard]] QCoro::Task<RoutingResult> route(RoutingRequest request, CancelToken cancel = {});
/** The departures of a best start done so far, and how many there are. */
using RtBestStartProgress = std::function<void(int done, int total)>;
/** `progress`, when given, is told on the main thread as each departure is done. */
[[nodiscard]] QCoro::Task<RtBestStartResult> bestStart(RoutingRequest request, RtBestStartQuery query,
                                                       CancelToken cancel = {}, RtBestStartProgress progress = {});
/** `query` is sent as it is, surrounding spaces included. */
[[nodiscard]] QCoro::Task<std::vector<RtGeocodingResult>> geocode(QString query, CancelToken cancel = {});
[[nodiscard]] QCoro::Task<std::vector<RtBoatPolarMetadata>> boats(CancelToken cancel = {});
[[nodiscard]] QCoro::Task<RtWeatherModelUpdates> weatherModelUpdates(CancelToken cancel = {});
/** Never throws but CancelledError: any failure, and a null value, give none. */
[[nodiscard]] QCoro::Task<std::optional<RtOfflineRoutingStatus>> offlineStatus(CancelToken cancel = {});
/** The page's weather catalogue as sent (a missing value is JSON null); none on any failure but cancellation. */
[[nodiscard]] QCoro::Task<std::optional<JSONValue>> weatherCatalog(CancelToken cancel = {});

} // namespace RoutingService
