#include "Navigation/NavStatusBanners.h"

#include "Core/Fmt.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace NavStatusBanners {

bool isAISSource(const QString &source)
{
    return source == u"ais"_s || source == u"pelyr"_s || source == u"aisstream"_s || source == u"shipfinder"_s;
}

QString aisAge(const std::optional<qint64> &dateMs, qint64 nowMs)
{
    if (!dateMs)
        return u"aucune position reçue"_s;
    return *Fmt::age((nowMs - *dateMs) / 1000, {.justNowUpTo = -1, .units = Fmt::AgeUnits::Days});
}

namespace {

std::optional<NavBanner> navBannerForPosition(const NavBannerInputs &in)
{
    const bool ais = isAISSource(in.positionSource);
    const auto aisBanner = [&](const std::optional<qint64> &dateMs) {
        return NavBanner{u"position"_s, u"Dernière position AIS : "_s + aisAge(dateMs, in.nowMs),
                         u"exclamationmark.triangle"_s, u"warn"_s};
    };
    const bool missing = !in.replayShown && !in.boat.hasPosition();
    if (missing) {
        if (ais)
            return aisBanner(in.serverPointMs);
        if (in.online && !in.streaming && !in.serverPointMs)
            return NavBanner{u"position"_s, u"Serveur injoignable : le serveur Pelorin ne répond pas."_s,
                             u"exclamationmark.icloud"_s, u"danger"_s};
        if (!in.unitOnline.value_or(false))
            return NavBanner{u"position"_s, u"En attente de position : aucune donnée du bord pour l’instant."_s,
                             u"location.slash"_s, u"brand"_s};
        return NavBanner{u"position"_s, u"Boîtier en ligne, en attente d’un fix GPS."_s, u"location.slash"_s,
                         u"ok"_s};
    }
    if (in.replayShown || !ais || in.boat.positionOrigin != TelemetryOrigin::Server || !in.boat.date)
        return std::nullopt;
    const qint64 dateMs = in.boat.date->toMSecsSinceEpoch();
    if (in.nowMs - dateMs <= kStaleAISSeconds * 1000)
        return std::nullopt;
    return aisBanner(dateMs);
}

} // namespace

std::vector<NavBanner> banners(const NavBannerInputs &in)
{
    std::vector<NavBanner> out;
    if (!in.online)
        out.push_back({u"offline"_s, u"Hors ligne : dernières données affichées."_s, u"wifi.slash"_s, u"warn"_s});
    if ((in.servingOffline || in.storedCoverage) && in.showWeather) {
        // the map draws only what is stored: where that is nothing, the chip says so
        if (in.storedCoverage == u"none"_s)
            out.push_back({u"offlineWeather"_s,
                           in.storedReason.isEmpty() || in.storedReason == u"outside"_s
                               ? u"Météo téléchargée : rien de téléchargé ici, aucune météo affichée."_s
                               : in.storedReason,
                           u"exclamationmark.triangle"_s, u"warn"_s});
        else if (in.storedCoverage == u"partial"_s)
            out.push_back({u"offlineWeather"_s, u"Météo téléchargée (hors ligne) : rien hors de la zone téléchargée."_s,
                           u"arrow.down.circle"_s, u"brand"_s});
        else
            out.push_back({u"offlineWeather"_s, u"Météo téléchargée (hors ligne)"_s, u"arrow.down.circle"_s, u"brand"_s});
    }
    if (std::optional<NavBanner> position = navBannerForPosition(in))
        out.push_back(*position);
    if (in.windyError)
        out.push_back({u"windy"_s, *in.windyError, u"wind"_s, u"danger"_s, NavBanner::Tap::ClearWindyError});
    if (in.anchorNotice)
        out.push_back({u"anchorNotice"_s, *in.anchorNotice, u"exclamationmark.triangle"_s, u"danger"_s,
                       NavBanner::Tap::ToggleAnchorPanel});
    if (in.anchorActive && in.anchorStatus)
        out.push_back({u"anchor"_s, *in.anchorStatus, u"anchor"_s, u"brand"_s, NavBanner::Tap::ToggleAnchorPanel});
    return out;
}

} // namespace NavStatusBanners
