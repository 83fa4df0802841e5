/*
 * Formats a route, its analysis and the state of its buttons into French texts, colours and bar
 * widths. The functions are stateless and share a few helpers: resultNumber for figures,
 * durationText for hours and barFraction for widths. Texts show a percentage as it was received
 * while widths are bounded to their track, so the two may differ on odd data. Optional route
 * fields are settled here, each with its own fallback, so that views receive finished values.
 */
#include "Routing/Results/RoutingResultTexts.h"

#include "Core/Fmt.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteStyle.h"

#include <algorithm>
#include <cmath>

namespace RoutingResultTexts {

namespace {

QString resultNumber(double value, int digits)
{
    return RoutingFormat::number(value, digits);
}

/** A bar's width: the share as it is, but never below nothing or past the bar's end. */
double barFraction(double percent)
{
    // Tested first because std::clamp hands NaN straight back. Otherwise 37.5 gives 0.375, 135
    // gives 1 and -4 gives 0.
    if (!std::isfinite(percent))
        return 0;
    return std::clamp(percent, 0.0, 100.0) / 100.0;
}

// Takes hours and passes seconds on: 26.5 h becomes 95,400 s. The limit of 1e7 hours is about
// 1,140 years.
QString durationText(double hours)
{
    // a duration that cannot be one (NaN from a broken reply) reads as missing
    if (!std::isfinite(hours) || std::abs(hours) > 1e7)
        return QStringLiteral("—");
    return Fmt::duration(hours * 3600, Fmt::DurationStyle::Long);
}

/** "0 virement", "1 virement", "2 virements": French takes the singular below two. */
QString countText(int count, const char *noun)
{
    // The plural is a plain "s", so a noun passed here must form it that way, as "virement" and
    // "empannage" do.
    return QString::number(count) + u' ' + QString::fromUtf8(noun) + (std::abs(count) >= 2 ? QStringLiteral("s") : QString());
}

} // namespace

QString routeColor(const QString &colorId)
{
    return RtRouteStyle::laneHex(RtRouteStyle::traceHue(colorId));
}

QString sailColor(const QString &key)
{
    // This key gets a fixed grey instead of a hue derived from its text, which sets it apart from
    // the real sails.
    if (key == QLatin1String("sail:Hors plage"))
        return QStringLiteral("#878f98");
    return routeColor(key);
}

QString distributionColor(const QString &key)
{
    // A key absent from the table gets this blue, so a row is never left without a colour.
    return RtRouteStyle::distributionColors().value(key, QStringLiteral("#0c78f0"));
}

Subtitle subtitle(const RtOptimizedRoute &route)
{
    Subtitle out;
    out.pivot = route.waypointPassage.has_value();
    out.engine = std::any_of(route.points.begin(), route.points.end(), [](const RtRoutePoint &p) { return p.engine; });
    // A route that does not say whether it is incomplete counts as complete.
    out.partial = route.incomplete.value_or(false);
    const QString when = RoutingFormat::arrival(route.arrival);
    if (out.partial) {
        out.arrivalText = QStringLiteral("Prévisions jusqu’au") + u' ' + when;
        // The remaining distance is added only when it is known; the line ends at the date
        // otherwise.
        if (route.remainingDistanceNm)
            out.arrivalText += QStringLiteral(" · reste ") + RoutingFormat::number(route.remainingDistanceNm, 1) +
                               QStringLiteral(" NM");
    } else {
        out.arrivalText = QStringLiteral("Arrivée le") + u' ' + when;
    }
    return out;
}

QString distanceLine(const RtOptimizedRoute &route)
{
    return resultNumber(route.distanceNm, 1) + QStringLiteral(" NM · ") + durationText(route.durationH);
}

std::optional<QString> partialWarning(const RtOptimizedRoute &route)
{
    if (!route.incomplete.value_or(false))
        return std::nullopt;
    // Unlike subtitle, this sentence keeps its distance part even when the remaining distance is
    // absent, and leaves how that reads to RoutingFormat.
    return QStringLiteral("Tracé partiel : plus de données météo après ce point. Il reste") + u' ' +
           RoutingFormat::number(route.remainingDistanceNm, 1) + u' ' + QStringLiteral("NM jusqu’à l’arrivée.");
}

std::vector<RtWaypointPassage> passages(const RtOptimizedRoute &route)
{
    // The list wins as soon as it is present, even empty; the single passage counts only when
    // there is no list at all.
    if (route.waypointPassages)
        return *route.waypointPassages;
    if (route.waypointPassage)
        return {*route.waypointPassage};
    return {};
}

QString passageKind(const RtWaypointPassage &passage)
{
    // Any kind other than "soft" reads as an exact passage. Both figures go into one arg() call,
    // which fills the two places in a single pass.
    if (passage.kind == QLatin1String("soft"))
        return QStringLiteral("zone %1 NM, à %2 NM du centre")
            .arg(resultNumber(passage.radiusNm, 1), resultNumber(passage.closestApproachNm, 1));
    return QStringLiteral("passage exact");
}

QString passageLine(const RtWaypointPassage &passage)
{
    // The generic name stands in for an absent one only; a name that is present but empty is kept.
    const QString name = passage.name.value_or(QStringLiteral("Point de passage"));
    return name + QStringLiteral(" · ") + passageKind(passage) + QStringLiteral(" · ") + RoutingFormat::date(passage.time);
}

// The sail share takes its width first and the engine gets at most what is left, so the two never
// overrun the track. With 70% sail and 40% engine the widths are 0.7 and 0.3, while the texts
// still read 70% and 40%.
Shares shares(const RtRouteAnalysis &analysis)
{
    Shares out;
    out.sail = barFraction(analysis.sailPercent);
    // the engine segment starts where the sail one ends, in the same track
    out.motor = std::min(barFraction(analysis.motorPercent), 1.0 - out.sail);
    out.sailText = resultNumber(analysis.sailPercent, 0) + QStringLiteral("% voile");
    out.motorText = resultNumber(analysis.motorPercent, 0) + QStringLiteral("% moteur");
    return out;
}

std::vector<Tile> tiles(const RtOptimizedRoute &route)
{
    const RtRouteAnalysis &a = route.analysis;
    // Average and maximum share one unit, written once after the second figure; the unit brings
    // its own leading space.
    const auto pair = [](double average, double max, const QString &unit) -> QString {
        return resultNumber(average, 1) + QStringLiteral(" / ") + resultNumber(max, 1) + unit;
    };
    const QString kn = QStringLiteral(" kn");
    // Entries are filled by position, so the strings must keep the order of Tile's fields. The
    // order of the entries is the order of the tiles returned.
    return {
        {QStringLiteral("SOG moy. / max"), QStringLiteral("location.north.fill"), QStringLiteral("brand"),
         pair(route.averageSogKn, route.maxSogKn(), kn)},
        {QStringLiteral("Vent moy. / max"), QStringLiteral("wind"), QStringLiteral("brand"),
         pair(a.averageTwsKn, route.maxTwsKn, kn)},
        {QStringLiteral("Rafales moy. / max"), QStringLiteral("bolt.fill"), QStringLiteral("warn"),
         pair(a.averageGustKn, route.maxGustKn, kn)},
        {QStringLiteral("Vagues moy. / max"), QStringLiteral("water.waves"), QStringLiteral("cyan"),
         pair(a.averageWaveM, route.maxWaveM, QStringLiteral(" m"))},
        {QStringLiteral("Courant moy."), QStringLiteral("gauge.with.needle"), QStringLiteral("ok"),
         resultNumber(a.averageCurrentKn, 1) + kn},
        {QStringLiteral("Manœuvres"), QStringLiteral("arrow.up.arrow.down"), QStringLiteral("violet"),
         countText(route.tackCount, "virement") + QStringLiteral(" · ") + countText(route.gybeCount, "empannage")},
        {QStringLiteral("Moteur"), QStringLiteral("fuelpump.fill"), QStringLiteral("warn"),
         resultNumber(route.engineH, 1) + QStringLiteral(" h")},
        {QStringLiteral("Confort / risque"), QStringLiteral("heart.fill"), QStringLiteral("ok"),
         resultNumber(route.comfortScore, 0) + QStringLiteral(" / ") + resultNumber(route.riskScore, 0)},
    };
}

bool distributionEmpty(const std::vector<RouteDistributionItem> &items)
{
    // True for an empty list as well as for one where no item has hours above zero.
    return std::none_of(items.begin(), items.end(), [](const RouteDistributionItem &item) { return item.hours > 0; });
}

// Gives one row per item in the order received. Items without hours keep their row and are only
// marked as faded.
std::vector<DistributionRow> distributionRows(const std::vector<RouteDistributionItem> &items, DistributionColors colors)
{
    std::vector<DistributionRow> rows;
    rows.reserve(items.size());
    for (const RouteDistributionItem &item : items) {
        DistributionRow row;
        row.key = item.key;
        row.label = RtRouteStyle::distributionLabel(item);
        row.color = colors == DistributionColors::sails ? sailColor(item.key) : distributionColor(item.key);
        // Ends with the separator because the percentage is meant to follow directly.
        row.hoursText = resultNumber(item.hours, 1) + QStringLiteral(" h · ");
        row.percentText = Fmt::percentScaled(item.percent, 0, Fmt::Rounding::AsRead, Fmt::Missing::DashAndUnit);
        row.fill = barFraction(item.percent);
        // Written as a negation so that NaN hours fade too, in line with the test in
        // distributionEmpty.
        row.faded = !(item.hours > 0);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Outside compare mode the button depends on how many routes exist; in compare mode it depends on
// how many are selected. With one route selected it reads "Comparer (1)" and stays disabled.
CompareButton compareButton(bool compareMode, qsizetype selectedCount, qsizetype totalCount)
{
    const QString minimum = QStringLiteral("Deux routages minimum sont nécessaires");
    const QString ready = QStringLiteral("Comparer les routages sélectionnés");
    if (!compareMode)
        return {QStringLiteral("Comparer"), totalCount >= 2, totalCount < 2 ? minimum : ready};
    const QString label = QStringLiteral("Comparer (") + QString::number(selectedCount) + u')';
    if (selectedCount < 2)
        return {label, false, QStringLiteral("Sélectionnez au moins deux routages")};
    // At least two routes are selected by now, which alone enables the button; the total only
    // picks the help text.
    return {label, true, totalCount < 2 ? minimum : ready};
}

QString refreshHelp(bool recalculating, bool newerWeather)
{
    // A running recalculation takes precedence, so newer weather is not announced while it lasts.
    if (recalculating)
        return QStringLiteral("Recalcul en cours");
    if (newerWeather)
        return QStringLiteral("Actualiser · nouvelle version météo disponible");
    return QStringLiteral("Actualiser");
}

QString refreshLabel(bool recalculating)
{
    return recalculating ? QStringLiteral("Recalcul du routage en cours") : QStringLiteral("Actualiser ce routage");
}

bool newerWeatherAvailable(const std::optional<RtWeatherModelUpdates> &updates, const RtOptimizedRoute &route)
{
    // Reduces the route to its weather model and run instant in ms, so a caller holding only those
    // two can use the other overload.
    return newerWeatherAvailable(updates, route.weatherModel, RtISO8601::epochMs(route.weatherModelRunAt));
}

bool newerWeatherAvailable(const std::optional<RtWeatherModelUpdates> &updates, const std::optional<QString> &weatherModel,
                           std::optional<qint64> routeRunMs)
{
    // Without any update information the answer is no, so nothing newer is announced on a guess.
    return updates && hasNewerRun(*updates, weatherModel, routeRunMs);
}

QString gpxHelp(bool partial)
{
    // Only explains the state of the export; enabling or disabling it is left to the caller.
    return partial ? QStringLiteral("GPX indisponible : routage partiel") : QStringLiteral("GPX pour B&G, Garmin et Raymarine");
}

QString windyHelp(bool liveVessel)
{
    return liveVessel ? QStringLiteral("Windy · routage et position du bateau en direct")
                      : QStringLiteral("Windy · routage (connectez-vous avec un bateau pour y voir sa position)");
}

} // namespace RoutingResultTexts
