/*
 * Works out what a KPI shows from one sample, its history and the navigation state.
 * `waypointTarget` picks the point to steer for and `navigation` measures it from the boat;
 * `display` takes a target and a navigation as inputs, so they have to be ready before it runs. It
 * fills in label, unit, value and hint, then calls `trend` for the arrow. No state is kept between
 * calls, and a missing reading travels as an empty optional.
 */
#include "Kpis/KpiCompose.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"

#include "Kpis/KpiMath.h"
#include "Kpis/KpiSpecs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimeZone>

#include <cmath>

namespace {

const QString kComposeDash = QStringLiteral("—");

// Ids listed here need a branch in `kpiTrendRead` too; without one the reading is empty and no
// arrow appears.
bool kpiIsAngleTrendId(QStringView id)
{
    return id == u"cog" || id == u"heading" || id == u"twd" || id == u"awa" || id == u"twa";
}

// Serves both the current and the past sample, so a trend compares like with like.
std::optional<double> kpiTrendRead(QStringView id, const KpiSample &s)
{
    if (id == u"sog")
        return s.sog;
    if (id == u"stw")
        return s.stw;
    if (id == u"tws")
        return s.tws;
    if (id == u"aws")
        return s.aws;
    if (id == u"cog")
        return s.cog;
    if (id == u"heading")
        return s.headingMagnetic; // the number the row shows
    if (id == u"twd")
        return s.twd;
    if (id == u"awa")
        return s.awa;
    if (id == u"twa")
        return s.trueWindAngle();
    return std::nullopt;
}

QString kpiDisplayUnit(const KpiSpec &row)
{
    return row.unit == u"deg" ? QString() : row.unit;
}

QString kpiComposeTr(const char *text)
{
    // Qt looks a text up under this context and returns the source text when it finds no
    // translation, so changing "KpiEngine" would lose those filed under it.
    return QCoreApplication::translate("KpiEngine", text);
}

} // namespace

bool KpiCompose::isSpeedTrendId(QStringView id)
{
    return id == u"sog" || id == u"stw" || id == u"tws" || id == u"aws";
}

std::optional<KpiWaypointTarget> KpiCompose::waypointTarget(const std::optional<SavedWaypoint> &active,
                                                            const std::vector<ActiveNavigationRoute> &routes,
                                                            std::optional<double> boatLat,
                                                            std::optional<double> boatLon,
                                                            const std::optional<PlotterWaypoint> &plotter)
{
    // The order is the priority: the active waypoint, then the first route, then the plotter's
    // point. A first route without points falls through to the plotter, even if later routes have
    // some.
    if (active)
        return KpiWaypointTarget{active->name, active->lat, active->lng};
    if (!routes.empty() && !routes.front().waypoints.empty()) {
        const auto &points = routes.front().waypoints;
        size_t chosen = 0;
        if (boatLat && boatLon) {
            std::optional<double> best;
            for (size_t i = 0; i < points.size(); ++i) {
                const auto d = KpiMath::distanceNm(*boatLat, *boatLon, points[i].lat, points[i].lng);
                // Strictly nearer, so the earlier of two equally distant points stays chosen; a
                // point with no distance is passed over.
                if (d && (!best || *d < *best)) {
                    best = d;
                    chosen = i;
                }
            }
            // Within 0.25 NM the nearest point counts as reached and the next becomes the target:
            // at 0.2 NM from index 2 of five points, index 3 is chosen. The last point has no next
            // and stays.
            if (best && *best <= 0.25 && chosen + 1 < points.size())
                ++chosen;
        }
        return KpiWaypointTarget{points[chosen].name, points[chosen].lat, points[chosen].lng};
    }
    if (plotter && plotter->latitude && plotter->longitude)
        return KpiWaypointTarget{plotter->name.value_or(kpiComposeTr("Traceur")), *plotter->latitude,
                                 *plotter->longitude};
    return std::nullopt;
}

std::optional<KpiWaypointNavigation> KpiCompose::navigation(const std::optional<KpiWaypointTarget> &target,
                                                            const std::optional<KpiSample> &point)
{
    if (!target || !point || !point->lat || !point->lon)
        return std::nullopt;
    const auto distance = KpiMath::distanceNm(*point->lat, *point->lon, target->lat, target->lon);
    const auto bearing = KpiMath::bearing(*point->lat, *point->lon, target->lat, target->lon);
    if (!distance || !bearing)
        return std::nullopt;
    KpiWaypointNavigation n{target->name, *distance, *bearing, std::nullopt, std::nullopt, std::nullopt};
    n.vmg = KpiMath::projection(point->sog, point->cog, *bearing);
    // The minimum keeps a stopped or receding boat from getting an endless or negative duration. 6
    // NM at 4 kn gives 90 minutes, added to the sample's own time rather than the clock's.
    if (n.vmg && *n.vmg > 0.05) {
        n.durationMinutes = *distance / *n.vmg * 60;
        n.eta = point->date().addMSecs(qint64(std::llround(*n.durationMinutes * 60'000)));
    }
    return n;
}

std::optional<KpiTrend> KpiCompose::trend(QStringView id, const KpiSample &point,
                                          const std::vector<KpiSample> *history, double minutes)
{
    const bool speed = isSpeedTrendId(id);
    if ((!speed && !kpiIsAngleTrendId(id)) || !history)
        return std::nullopt;
    const auto now = kpiTrendRead(id, point);
    if (!now || !std::isfinite(minutes))
        return std::nullopt;
    // The window is at least 15 s. With minutes = 1, w is 60,000 ms, the target lies 60 s before
    // the sample, and past samples 45 to 75 s old qualify.
    const double w = std::max(minutes * 60, 15.0) * 1000;
    const double target = double(point.t) - w;
    std::optional<double> past;
    double bestDistance = 0;
    // The history is in time order: only the stretch within w/4 of the target can qualify.
    const auto first = std::partition_point(history->begin(), history->end(), [&](const KpiSample &s) {
        return double(s.t) < target - w / 4;
    });
    for (auto it = first; it != history->end() && double(it->t) <= target + w / 4; ++it) {
        if (it->t >= point.t)
            break;
        const double distance = std::fabs(double(it->t) - target);
        if (distance > w / 4)
            continue;
        const auto value = kpiTrendRead(id, *it);
        // Samples lacking this reading are skipped, so the nearest one that has it wins; on a tie
        // the older is kept.
        if (value && (!past || distance < bestDistance)) {
            past = value;
            bestDistance = distance;
        }
    }
    if (!past)
        return std::nullopt;
    if (speed) {
        const double delta = *now - *past;
        // Written negated so that a NaN difference also ends without a trend.
        if (!(std::fabs(delta) >= 0.1))
            return std::nullopt;
        return delta > 0 ? KpiTrend::up : KpiTrend::down;
    }
    // A plain subtraction would read a turn from 350° to 10° as -340. With `past` first, a
    // positive result is a turn to the right.
    const double delta = Angle::difference(*past, *now);
    if (!(std::fabs(delta) >= 2))
        return std::nullopt;
    return delta > 0 ? KpiTrend::right : KpiTrend::left;
}

KpiDisplay KpiCompose::display(QStringView id, const std::optional<KpiSample> &point, const KpiDisplayInputs &in)
{
    const QString key = id.toString();
    KpiDisplay d;
    d.speedTrend = isSpeedTrendId(id);
    d.colorHex = in.settings ? in.settings->colorHex(key) : KpiSettings::defaults().colorHex(key);
    // Set before the early returns, so an unknown id, a missing target or a missing sample shows
    // the dash.
    d.value = kComposeDash;
    const auto rowIt = KpiSpecs::byId().constFind(key);
    if (rowIt == KpiSpecs::byId().cend()) {
        d.label = key.toUpper();
        return d;
    }
    const KpiSpec &row = *rowIt;
    d.label = row.label;
    // Handled before the check on `point`, as these KPIs read only the target and the navigation.
    if (row.navigationOnly) {
        if (!in.target) {
            d.unit = kpiDisplayUnit(row);
            d.hint = kpiComposeTr("Activez un GOTO ou une route");
            return d;
        }
        const auto &n = in.navigation;
        if (id == u"distance_waypoint") {
            d.value = KpiMath::fmt(n ? std::optional(n->distanceNm) : std::nullopt, 2);
            d.unit = QStringLiteral("NM");
            d.number = n ? std::optional(n->distanceNm) : std::nullopt;
        } else if (id == u"btw_waypoint") {
            d.value = KpiMath::fmt(n ? std::optional(n->bearing) : std::nullopt, 0);
            d.unit = QStringLiteral("°");
            d.number = n ? std::optional(n->bearing) : std::nullopt;
        } else if (id == u"time_waypoint") {
            // Minutes become seconds for the text, 90 giving 5400, while `number` stays in
            // minutes.
            d.value = Fmt::duration(n && n->durationMinutes ? std::optional(*n->durationMinutes * 60) : std::nullopt,
                                    Fmt::DurationStyle::Minutes);
            d.unit = n && n->eta ? QStringLiteral("ETA ") + KpiMath::clock(*n->eta, QTimeZone::systemTimeZone())
                                 : QStringLiteral("ETA —");
            d.number = n ? n->durationMinutes : std::nullopt;
        } else {
            d.value = KpiMath::fmt(n ? n->vmg : std::nullopt, 1);
            d.unit = Fmt::kKnots;
            d.number = n ? n->vmg : std::nullopt;
        }
        return d;
    }
    d.unit = kpiDisplayUnit(row);
    d.suffix = row.suffix;
    if (!point)
        return d;
    const KpiSample &p = *point;
    if (row.textual) {
        d.value = KpiValues::text(id, p, in.values).value_or(kComposeDash);
    } else if (id == u"twa" || id == u"awa") {
        const std::optional<double> a = id == u"twa" ? p.trueWindAngle()
                                        : p.awa      ? std::optional(Angle::difference(0, *p.awa))
                                                     : std::nullopt;
        if (a) {
            // The text drops the sign and `side` carries it: -40 reads "40" to port, while
            // `number` stays -40.
            d.value = KpiMath::fmt(std::fabs(*a), 0);
            d.number = a;
            // Nearly dead ahead or astern no side is given: 0.3 and 179.8 both leave it untouched.
            if (std::fabs(*a) >= 0.5 && std::fabs(*a) <= 179.5)
                d.side = *a >= 0 ? KpiDisplay::Side::starboard : KpiDisplay::Side::port;
        }
    } else {
        const auto v = KpiValues::value(id, p, in.history, in.values);
        d.value = KpiMath::fmt(v, row.decimals);
        d.number = v && std::isfinite(*v) ? v : std::nullopt;
    }
    if (id == u"polar_pct" && !p.stw) {
        d.hint = kpiComposeTr("SOG GPS · courant non corrigé");
    } else if (id == u"target_sail") {
        if (in.values.sailchart)
            for (const KpiSail &sail : in.values.sailchart->sails)
                if (sail.id == d.value) {
                    // The value holds the sail's id until here. The break matters: `value` is now
                    // a name, which could match another sail's id.
                    d.value = sail.name;
                    d.hint = sail.name;
                    break;
                }
    } else if (p.windSource == u"weather" && (id == u"tws" || id == u"twd" || id == u"twa")) {
        d.hint = kpiComposeTr("Prévision ") + (p.windModelName ? *p.windModelName : kpiComposeTr("météo"));
    }
    // Runs for every id that got this far; `trend` itself turns away those that have no arrow.
    d.trend = trend(id, p, in.history, in.settings ? in.settings->trendWindowMinutes : 1);
    return d;
}
