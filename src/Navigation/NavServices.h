#pragma once

#include "Core/APIClient.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Navigation/NavigationWeatherModels.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

/** The reply of "ais/status": whether the server offers its AIS picture (absent: no). */
struct NavAISAvailability
{
    std::optional<bool> available;

    static NavAISAvailability decode(const JSONDecode::Object &o) { return {o.optional<bool>("available")}; }
};

/** The reply of "routing/windy-config": whether the server offers the Windy share (absent: no). */
struct NavWindyConfig
{
    std::optional<bool> enabled;

    static NavWindyConfig decode(const JSONDecode::Object &o) { return {o.optional<bool>("enabled")}; }
};

/** The reply of "routing/windy-shares": the page of the new share. */
struct NavWindyShare
{
    QString url;

    static NavWindyShare decode(const JSONDecode::Object &o) { return {o.required<QString>("url")}; }
};

/**
 * The rules of the navigation map's server services: the AIS picture's bounds, query and
 * page command, the tracker's sleep mode, and which share pages may open outside. Pure.
 */
namespace NavServices {

/** The tracker counts as asleep from this send interval on. */
inline constexpr double kSleepIntervalSec = 3600;
/** Each side of the view grows by this share of its span. */
inline constexpr double kAISMargin = 0.08;
/** The picture's widest span, in degrees, either way. */
inline constexpr double kAISMaxSpan = 30;
/** The picture's query changes with each period of this many seconds. */
inline constexpr qint64 kAISPeriodSeconds = 65;
inline constexpr char16_t kAISOverlayId[] = u"ais";
inline constexpr char16_t kAISAttribution[] = u"AIS : AISHub contributors \u00b7 indicatif, pas pour la navigation";
inline constexpr char16_t kNoVesselText[] = u"Connectez votre bateau pour le suivre dans Windy.";

/** The view grown by 8 % of its span on each side; none when it spans over 30° or leaves -180…180. */
[[nodiscard]] std::optional<NavWeatherBounds> aisBounds(const NavWeatherBounds &view);
/** "south=…&west=…&north=…&east=…&t=…": five decimals, and the 65-second period of `epochMs`. */
[[nodiscard]] QString aisQuery(const NavWeatherBounds &bounds, qint64 epochMs);
/** The "imageOverlay" arguments of the picture: the relative URL, the bounds at full precision. */
[[nodiscard]] JSONValue aisOverlay(const NavWeatherBounds &bounds, const QString &query);

/** Asleep when the reply is an object whose "sendIntervalSec" is a number of at least 3600. */
[[nodiscard]] bool isAsleep(const JSONValue &config);
/** The state a reply tells: none when its "sendIntervalSec" is not a number. */
[[nodiscard]] std::optional<bool> sleepState(const JSONValue &config);
/** The body that switches the tracker to sleep (hourly) or live (every second, sent every 5 s). */
[[nodiscard]] JSONValue sleepBody(bool sleep);

/** The page a share reply names, only when it is an https URL with a host; none otherwise. */
[[nodiscard]] std::optional<QUrl> sharePage(const QString &text);

} // namespace NavServices

/** The calls of the navigation map's services; each has a 20 s limit and fails with APIError. */
namespace NavServicesAPI {

inline constexpr double kTimeout = 20;

/** None for a JSON null reply. */
QCoro::Task<std::optional<NavAISAvailability>> aisStatus(APIClient &api);
QCoro::Task<std::optional<NavWindyConfig>> windyConfig(APIClient &api);
/** The tracker configuration of "vessels/<id>/config", as it stands. */
QCoro::Task<JSONValue> trackerConfig(APIClient &api, QString vesselId);
/** Writes the configuration (PUT) and returns the server's reply. */
QCoro::Task<JSONValue> setTrackerConfig(APIClient &api, QString vesselId, JSONValue body);
/** A live-only share of the vessel's position. */
QCoro::Task<NavWindyShare> createWindyShare(APIClient &api, QString vesselId);

} // namespace NavServicesAPI
