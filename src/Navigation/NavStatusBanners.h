#pragma once

#include "Shared/BoatState.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>
#include <vector>

/** What the status banners judge: the network, the live boat and its feeds, the model, the anchor watch. */
struct NavBannerInputs
{
    bool online = true;
    bool servingOffline = false;
    /** How much of the view the map drew from the stored weather ("all", "partial", "none"); none while it draws the live weather. */
    std::optional<QString> storedCoverage;
    /** Why nothing was drawn from the stored weather: the page's French sentence, or "outside" the stored zones. */
    QString storedReason;
    bool showWeather = false;
    bool replayShown = false;
    std::optional<QString> windyError;
    bool anchorActive = false;
    std::optional<QString> anchorStatus;
    /** A start or end of the anchor watch refused or set aside, not yet read; armed or not. */
    std::optional<QString> anchorNotice;
    /** The server-side position source ("auto" when unset). */
    QString positionSource;
    /** The live boat, never a replayed or scrubbed point. */
    BoatState boat;
    /** Epoch milliseconds of the server's last point; none before one arrived. */
    std::optional<qint64> serverPointMs;
    /** Whether the boat's unit is online; none before the first status. */
    std::optional<bool> unitOnline;
    bool streaming = false;
    qint64 nowMs = 0;
};

/** One banner: a pill with a tone ("neutral", "brand", "ok", "warn", "danger") and what a tap does. */
struct NavBanner
{
    enum class Tap { None, ClearWindyError, ToggleAnchorPanel };

    QString id;
    QString text;
    QString systemImage;
    QString tone;
    Tap tap = Tap::None;

    friend bool operator==(const NavBanner &, const NavBanner &) = default;
};

/** The column of status pills over the top of the navigation map. Pure: no state. */
namespace NavStatusBanners {

/** The older a server-side AIS position than this, in seconds, the more it is flagged. */
inline constexpr qint64 kStaleAISSeconds = 900;

/** "ais", "pelyr", "aisstream" or "shipfinder", exactly. */
[[nodiscard]] bool isAISSource(const QString &source);
/** "aucune position reçue", or "il y a N s|min|h|j", truncated; a date ahead of now is 0 s old. */
[[nodiscard]] QString aisAge(const std::optional<qint64> &dateMs, qint64 nowMs);
/** The pills in their fixed order: offline, downloaded weather, position, Windy error, anchor notice, anchor. */
[[nodiscard]] std::vector<NavBanner> banners(const NavBannerInputs &inputs);

} // namespace NavStatusBanners
