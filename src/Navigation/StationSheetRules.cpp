/*
 * Formats the readings of a wind station as labelled rows and converts its history into chart
 * lines. The mean wind and the age of the measurement are given for each station, the other rows
 * only when their value is known.
 */
#include "Navigation/StationSheetRules.h"

#include "Core/Fmt.h"
#include "Navigation/NavMath.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace StationSheetRules {

QString speedText(double metresPerSecond)
{
    // + 0.0: a rounded -0 reads "0"
    return QString::number(std::round(metresPerSecond * kKnotsPerMs) + 0.0, 'f', 0) + u' ' + Fmt::kKnots;
}

QString directionText(double degrees)
{
    return Fmt::angle(degrees) + u' ' + NavMath::compassPoint(degrees, 16);
}

QString pressureText(double hectopascals)
{
    return QString::asprintf("%.0f hPa", hectopascals);
}

std::vector<Row> rows(const NavWindStation &station, const std::vector<NavWindStationCatalog::Provider> &providers)
{
    std::vector<Row> found{{u"Vent moyen"_s, speedText(station.speedMs)}};
    // Presence decides, not the value: a gust of 0 m/s still gets its row.
    if (station.gustMs)
        found.push_back({u"Rafales"_s, speedText(*station.gustMs)});
    if (station.direction)
        found.push_back({u"Direction"_s, directionText(*station.direction)});
    if (station.pressureHpa)
        found.push_back({u"Pression"_s, pressureText(*station.pressureHpa)});
    found.push_back({u"Mesure"_s, Fmt::relative(qint64(station.observedAt))});
    // A station whose provider is not listed gets no network row; the break keeps an id listed
    // twice from adding a second one.
    for (const NavWindStationCatalog::Provider &provider : providers) {
        if (provider.id == station.provider) {
            found.push_back({u"Réseau"_s, provider.name});
            break;
        }
    }
    return found;
}

HistoryLines historyLines(const NavWindStationHistory &history)
{
    HistoryLines lines;
    for (const NavWindStationHistory::Point &point : history.points) {
        // Left unrounded, unlike speedText(): 5 m/s is plotted as 9.72.
        lines.wind.emplace_back(point.at, point.speedMs * kKnotsPerMs);
        // The two lines may differ in length: three points of which one lacks a gust give three
        // wind pairs and two gust pairs, each with its own time.
        if (point.gustMs)
            lines.gusts.emplace_back(point.at, *point.gustMs * kKnotsPerMs);
    }
    return lines;
}

} // namespace StationSheetRules
