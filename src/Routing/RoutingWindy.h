#pragma once

#include "Core/APIClient.h"
#include "Core/CancelToken.h"
#include "Core/JSONValue.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Routing/Wire/RoutingResult.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <variant>

/**
 * A computed route opened in Windy: the server keeps it as a share and gives back the page to
 * open. The route is checked and written here; failures are local RoutingFailures in French.
 * Main thread.
 */
namespace RoutingService {

inline constexpr double kWindyConfigTimeout = 20;
inline constexpr double kWindyShareTimeout = 30;
/** The most characters of a share's name. */
inline constexpr qsizetype kWindyNameLength = 100;
inline constexpr qsizetype kWindyMinPoints = 2;
inline constexpr qsizetype kWindyMaxPoints = 10'000;
/** The marker interval of a share when the one given is not among the allowed ones. */
inline constexpr int kWindyDefaultMarkerMinutes = 60;

inline const QString kWindyDefaultName = QStringLiteral("Routage Pelorin");
// The failures' French texts, which are also their keys for translation (UTF-8).
inline constexpr char kWindyCountText[] = "Le routage doit contenir entre 2 et 10 000 positions.";
inline constexpr char kWindyInvalidText[] = "Le routage contient des positions ou des heures invalides.";
inline constexpr char kWindyFailedText[] = "Envoi du routage vers Windy impossible.";

/** The reply of a share: the page to open; a JSON null counts as absent. */
struct WindyShareResponse
{
    std::optional<QString> url;

    static WindyShareResponse decode(const JSONDecode::Object &o);
};

/** The name a share carries: trimmed at both ends, cut to kWindyNameLength characters, never empty. */
[[nodiscard]] QString windyShareName(const QString &name);
/** The interval itself when it is 5, 15, 30, 45, 60 or 90 minutes; kWindyDefaultMarkerMinutes otherwise. */
[[nodiscard]] int windyMarkerInterval(int minutes);
/**
 * The share request of a route, or the French text of why it cannot be sent: fewer than 2 or
 * more than 10,000 points, or a point off the globe, whose time cannot be read or is not
 * later than the one before it (the first point's included).
 */
[[nodiscard]] std::variant<JSONValue, QString> windyShareRequest(const RtOptimizedRoute &route, const QString &name,
                                                                 int markerIntervalMinutes,
                                                                 const std::optional<QString> &liveVesselId);
/** The page of a share reply, only when it is an https URL with a host; none otherwise. */
[[nodiscard]] std::optional<QUrl> windySharePage(const std::optional<QString> &url);

/** The server's Windy configuration; none on any failure, never throws. */
[[nodiscard]] QCoro::Task<std::optional<RtWindyConfig>> windyConfig(APIClient &api, CancelToken cancel = {});
/**
 * Shares the route and returns the page to open. Throws a local RoutingFailure: the request's
 * refusal, the API error's French description (or kWindyFailedText when it has none), or
 * kWindyFailedText for a reply without an https page.
 */
[[nodiscard]] QCoro::Task<QUrl> publishWindy(APIClient &api, RtOptimizedRoute route, QString name,
                                             int markerIntervalMinutes, std::optional<QString> liveVesselId,
                                             CancelToken cancel = {});

} // namespace RoutingService
