/*
 * Turns the points of a route and a playback index into display texts, chart lines and a
 * propulsion timeline. Index 0 is treated as the departure, where the boat has not sailed a leg
 * yet, so speed, wind angle and heading are withheld there while wind and sea stay. value() and
 * compare() feed both yDomain() and series(), which keeps the vertical scale in step with the two
 * lines drawn. timeline() must run before emphasisedLane(), progress() and instantAtFraction(),
 * which read the lanes and the axis it computed. No state is kept between calls beyond constant
 * strings.
 */
#include "Routing/Results/RtPlayback.h"

#include "Core/Fmt.h"
#include "Routing/Results/RoutingResultTexts.h"
#include "Routing/RoutingFormat.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/RtRouteStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// The tab needs its own test because Unicode classes it as a control character, not a space
// separator. The category test also accepts the no-break space, and leaves line breaks out.
bool horizontalBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

/** The text without the spaces and tabs at its ends; line breaks stay. */
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && horizontalBlank(text.at(from)))
        ++from;
    // Stopping at from keeps a text made only of blanks from running past its start: both ends
    // meet and the result is empty.
    while (to > from && horizontalBlank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// NaN and infinity become absent values, so they neither reach a chart line nor spoil the minimum
// and maximum in yDomain().
std::optional<double> finiteValue(std::optional<double> v)
{
    if (v && std::isfinite(*v))
        return v;
    return std::nullopt;
}

QString num(std::optional<double> v, int digits)
{
    return RoutingFormat::number(v, digits);
}

const QString kDash = QStringLiteral("—");

} // namespace

namespace RtPlaybackText {

// The engine is tested first, so a point under engine reads "Moteur" even when it also carries a
// sail name.
QString propulsion(const RtRoutePoint &point)
{
    if (point.engine)
        return QStringLiteral("Moteur");
    if (point.sail) {
        const QString name = trimBlanks(*point.sail);
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Voile");
}

QString allure(const RtRoutePoint &point)
{
    if (point.engine)
        return QStringLiteral("Au moteur");
    return RtRouteStyle::sailingPointLabel(point);
}

} // namespace RtPlaybackText

namespace RtPlayback {

QString metricKey(Metric metric)
{
    switch (metric) {
    case Metric::sog: return QStringLiteral("sog");
    case Metric::wind: return QStringLiteral("wind");
    case Metric::twa: return QStringLiteral("twa");
    case Metric::sea: return QStringLiteral("sea");
    case Metric::heading: return QStringLiteral("heading");
    case Metric::propulsion: return QStringLiteral("propulsion");
    }
    // The switch has no default, which lets a compiler warn when a new metric is not handled; the
    // empty text covers values outside the enumeration.
    return {};
}

// Searches through metricKey() so that the texts are written in one place. This relies on the
// enumerators running from 0 without gaps and on kMetricCount matching their number.
std::optional<Metric> metricOfKey(const QString &key)
{
    for (int m = 0; m < kMetricCount; ++m)
        if (metricKey(Metric(m)) == key)
            return Metric(m);
    return std::nullopt;
}

std::optional<qint64> instantMs(const RtRoutePoint &point)
{
    return RtISO8601::epochMs(point.time);
}

std::optional<qint64> elapsedMinutes(const std::vector<RtRoutePoint> &points, int index)
{
    // The negative test comes before the cast, since a negative index turned into size_t would
    // become a huge number.
    if (points.empty() || index < 0 || size_t(index) >= points.size())
        return std::nullopt;
    const std::optional<qint64> departure = instantMs(points.front());
    const std::optional<qint64> at = instantMs(points[size_t(index)]);
    if (!departure || !at)
        return std::nullopt;
    // 90 000 ms is 1.5 minutes and gives 2. A point timed before the departure gives a negative
    // number, raised to 0 below.
    const double minutes = std::round(double(*at - *departure) / 60000.0);
    return std::max<qint64>(0, qint64(minutes));
}

// Without points the summary stays empty. An index outside the route shows the nearest end point,
// but its elapsed time is a dash, because elapsedMinutes() receives the index unclamped.
Summary summary(const std::vector<RtRoutePoint> &points, int index)
{
    Summary s;
    if (points.empty())
        return s;
    const RtRoutePoint &point = points[size_t(std::clamp(index, 0, int(points.size()) - 1))];
    s.dayTime = RoutingFormat::dayTime(point.time);
    const std::optional<qint64> e = elapsedMinutes(points, index);
    const QString allure = index == 0 ? QStringLiteral("Départ") : RtPlaybackText::allure(point);
    // The duration is passed in seconds: 185 minutes become 11 100, shown as 3 h 05.
    if (e)
        s.elapsedLine = u'+' + Fmt::duration(double(*e) * 60, Fmt::DurationStyle::Hours) + QStringLiteral(" · ") + allure;
    else
        s.elapsedLine = kDash + QStringLiteral(" · ") + allure;
    s.speed = index == 0 ? kDash : num(point.sogKn, 1);
    s.windLine = QStringLiteral("TWS ") + num(point.twsKn, 0) + QStringLiteral(" kn");
    if (point.gustKn)
        s.windLine += QStringLiteral(" · raf. ") + num(point.gustKn, 0);
    return s;
}

std::vector<Card> cards(const RtRoutePoint &p, int index)
{
    const bool first = index == 0;
    std::vector<Card> out;
    out.reserve(kMetricCount);
    // The accessible label is built from the finished card, because the arguments have been moved
    // into it and no longer hold their text.
    auto add = [&out](Metric m, QString title, QString value, QString unit, QString detail, QString toggle = {}) {
        Card c{m, std::move(title), std::move(value), std::move(unit), std::move(detail), std::move(toggle), {}};
        c.accessibleLabel = c.title + QLatin1Char(' ') + c.value + QLatin1Char(' ') + c.unit + QStringLiteral(", ") + c.detail;
        out.push_back(std::move(c));
    };
    add(Metric::sog, QStringLiteral("Vitesse · SOG"), first ? kDash : num(p.sogKn, 1), QStringLiteral("kn"),
        QStringLiteral("Surface · STW ") + (first ? kDash : num(p.stwKn, 1)) + QStringLiteral(" kn"));
    add(Metric::wind, QStringLiteral("Vent · TWS"), num(p.twsKn, 1), QStringLiteral("kn"),
        QStringLiteral("Rafales ") + num(p.gustKn, 1) + QStringLiteral(" kn"), QStringLiteral("flèches de vent"));
    add(Metric::twa, QStringLiteral("Angle · TWA"), first ? kDash : num(p.twaDeg, 0), QStringLiteral("°"),
        first ? QStringLiteral("Au départ") : RtPlaybackText::allure(p));
    add(Metric::sea, QStringLiteral("État de la mer"), num(p.waveM, 1), QStringLiteral("m"),
        QStringLiteral("Courant ") + num(p.currentKn, 1) + QStringLiteral(" kn"), QStringLiteral("flèches de courant"));
    // Wrapping the course in std::optional gives both branches one type; a value that is already
    // optional is not nested.
    add(Metric::heading, QStringLiteral("Cap prévu"), first ? kDash : num(p.headingDeg, 0), QStringLiteral("°"),
        QStringLiteral("Route fond · COG ")
            + Fmt::angle(first ? std::nullopt : std::optional(p.cogDeg), 0, Fmt::Missing::DashAndUnit));
    // A tack or a gybe takes the detail line; at other points it tells the direction the wind
    // comes from.
    QString manoeuvre;
    if (p.manoeuvre == QLatin1String("tack"))
        manoeuvre = QStringLiteral("Virement");
    else if (p.manoeuvre == QLatin1String("gybe"))
        manoeuvre = QStringLiteral("Empannage");
    else
        manoeuvre = QStringLiteral("Vent du ") + Fmt::angle(p.twdFromDeg);
    add(Metric::propulsion, QStringLiteral("Propulsion"), first ? QStringLiteral("Départ") : RtPlaybackText::propulsion(p),
        QString(), manoeuvre);
    return out;
}

std::optional<double> value(Metric metric, const RtRoutePoint &p, int index)
{
    const bool first = index == 0;
    switch (metric) {
    case Metric::sog: return first ? std::optional<double>() : finiteValue(p.sogKn);
    case Metric::wind: return finiteValue(p.twsKn);
    case Metric::twa: return first ? std::optional<double>() : finiteValue(p.twaDeg);
    case Metric::sea: return finiteValue(p.waveM);
    case Metric::heading: return first ? std::optional<double>() : finiteValue(p.headingDeg);
    case Metric::propulsion: return std::nullopt;
    }
    return std::nullopt;
}

// The second line of a chart: speed through water beside SOG, gusts beside wind, course over
// ground beside heading. The other metrics have none.
std::optional<double> compare(Metric metric, const RtRoutePoint &p, int index)
{
    const bool first = index == 0;
    switch (metric) {
    case Metric::sog: return first ? std::optional<double>() : finiteValue(p.stwKn);
    case Metric::wind: return finiteValue(p.gustKn);
    case Metric::heading: return first ? std::optional<double>() : finiteValue(p.cogDeg);
    default: return std::nullopt;
    }
}

QString chartTitle(Metric metric)
{
    switch (metric) {
    case Metric::sog: return QStringLiteral("SOG");
    case Metric::wind: return QStringLiteral("TWS");
    case Metric::twa: return QStringLiteral("TWA");
    case Metric::sea: return QStringLiteral("Mer");
    case Metric::heading: return QStringLiteral("Cap");
    case Metric::propulsion: return QStringLiteral("Propulsion");
    }
    return {};
}

Domain yDomain(Metric metric, const std::vector<RtRoutePoint> &points)
{
    if (metric == Metric::twa)
        return {0, 180};
    if (metric == Metric::heading)
        return {0, 360};
    bool any = false;
    double lo = 0;
    double hi = 1;
    auto take = [&](std::optional<double> v) {
        if (!v)
            return;
        // The first value replaces both defaults; otherwise the initial 0 and 1 would stretch the
        // span of values such as 10 to 20.
        lo = any ? std::min(lo, *v) : *v;
        hi = any ? std::max(hi, *v) : *v;
        any = true;
    };
    for (size_t k = 0; k < points.size(); ++k) {
        take(value(metric, points[k], int(k)));
        take(compare(metric, points[k], int(k)));
    }
    // Values from 10 to 20 get 0.8 on each side, giving 9.2 to 20.8. A constant 12 gets the
    // minimum of 0.5, giving 11.5 to 12.5, so the span is never zero.
    const double pad = std::max((hi - lo) * 0.08, 0.5);
    return {lo - pad, hi + pad};
}

Series series(Metric metric, const std::vector<RtRoutePoint> &points)
{
    Series s;
    if (metric == Metric::propulsion)
        return s;
    s.value.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const std::optional<qint64> at = instantMs(points[k]);
        if (!at)
            continue;
        // The two lines are filled independently: a point without a gust still has its place on
        // the wind line. Milliseconds since 1970 fit a double exactly.
        if (const std::optional<double> v = value(metric, points[k], int(k)))
            s.value.push_back({double(*at), *v});
        if (const std::optional<double> c = compare(metric, points[k], int(k)))
            s.compare.push_back({double(*at), *c});
    }
    return s;
}

// Takes the minimum and maximum over all points, so the order of their times does not matter,
// unlike the axis of timeline().
std::optional<Domain> timeDomain(const std::vector<RtRoutePoint> &points)
{
    std::optional<Domain> d;
    for (const RtRoutePoint &p : points) {
        const std::optional<qint64> at = instantMs(p);
        if (!at)
            continue;
        if (!d)
            d = Domain{double(*at), double(*at)};
        d->lo = std::min(d->lo, double(*at));
        d->hi = std::max(d->hi, double(*at));
    }
    if (d)
        d->hi = std::max(d->hi, d->lo + 1000);
    return d;
}

// The leading null character keeps the engine apart from a sail that is really named "engine".
const QString &engineKey()
{
    static const QString key = QChar(0) + QStringLiteral("engine");
    return key;
}

// Works in two passes because a point without a sail name takes the last sail named before it, and
// the points ahead of the first name take that first one. For no name, Genoa, engine, no name,
// Spi, filled is Genoa, Genoa, engine, Genoa, Spi, and the lanes are Genoa, Spi, engine.
Timeline timeline(const std::vector<RtRoutePoint> &points)
{
    Timeline t;
    QStringList keys;
    keys.reserve(qsizetype(points.size()));
    QString carried;
    for (const RtRoutePoint &p : points) {
        keys.push_back(p.engine ? engineKey() : trimBlanks(p.sail.value_or(QString())));
        if (carried.isEmpty() && !keys.back().isEmpty() && keys.back() != engineKey())
            carried = keys.back();
    }
    if (carried.isEmpty())
        carried = QStringLiteral("Voile");
    t.filled.reserve(keys.size());
    bool motors = false;
    for (const QString &key : keys) {
        // An engine point leaves carried untouched, so the sail set before motoring resumes
        // afterwards.
        if (key == engineKey()) {
            motors = true;
            t.filled.push_back(key);
            continue;
        }
        if (!key.isEmpty())
            carried = key;
        t.filled.push_back(carried);
        if (!t.lanes.contains(carried))
            t.lanes.push_back(carried);
    }
    if (motors)
        t.lanes.push_back(engineKey());

    // the first and the last point that has an instant bound the axis
    std::vector<std::optional<qint64>> at;
    at.reserve(points.size());
    for (const RtRoutePoint &p : points)
        at.push_back(instantMs(p));
    const auto first = std::find_if(at.begin(), at.end(), [](const auto &v) { return v.has_value(); });
    const auto last = std::find_if(at.rbegin(), at.rend(), [](const auto &v) { return v.has_value(); });
    if (first != at.end()) {
        t.startMs = double(**first);
        // The floor of one second keeps the divisions below valid when there is a single instant,
        // or when the last one is not later than the first.
        t.durationMs = std::max(double(**last) - t.startMs, 1000.0);
    }
    QHash<QString, int> laneOf;
    // Every key in filled has a lane by now, so the lookup for a capsule always finds its own.
    for (int i = 0; i < t.lanes.size(); ++i)
        laneOf.insert(t.lanes.at(i), i);
    t.capsules.reserve(points.size());
    for (size_t i = 1; i < points.size(); ++i) {
        // A leg needs both its instants, so an unreadable point inside the route removes the
        // capsules on either side of it.
        if (!at[i - 1] || !at[i])
            continue;
        const double x0 = (double(*at[i - 1]) - t.startMs) / t.durationMs;
        const double x1 = (double(*at[i]) - t.startMs) / t.durationMs;
        // The capsule takes the lane of the point that ends the leg. On a 4 h axis, a leg from
        // hour 1 to hour 3 has x 0.25 and width 0.5.
        t.capsules.push_back({laneOf.value(t.filled.at(qsizetype(i))), x0, x1 - x0});
    }
    return t;
}

QString laneLabel(const QString &key)
{
    return key == engineKey() ? QStringLiteral("Moteur") : key;
}

QString laneColor(const QString &key)
{
    if (key == engineKey())
        return QStringLiteral("#94a3b8");
    // The colour is requested by sail name, not by lane number, so the order of the lanes plays no
    // part in the request.
    return RoutingResultTexts::routeColor(QStringLiteral("sail:") + key);
}

int emphasisedLane(const Timeline &timeline, int index)
{
    if (index < 0 || index >= timeline.filled.size())
        return -1;
    return int(timeline.lanes.indexOf(timeline.filled.at(index)));
}

double progress(const Timeline &timeline, const RtRoutePoint &point)
{
    const std::optional<qint64> at = instantMs(point);
    if (!at)
        return 0;
    const double f = std::min((double(*at) - timeline.startMs) / timeline.durationMs, 1.0);
    // Times before the axis give 0, and so does NaN, which passes through std::min and could arise
    // from a timeline whose duration is zero.
    return std::isnan(f) || f < 0 ? 0 : f;
}

double instantAtFraction(const Timeline &timeline, double x, double width)
{
    // With x 50 in a width of 200 the fraction is 0.25, one hour into a 4 h axis. A fraction that
    // is not finite falls back to the start.
    double f = width >= 1 ? x / width : x;
    f = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
    return timeline.startMs + f * timeline.durationMs;
}

// Both indices count from 0, so index 2 with last index 11 reads "3 / 12".
QString counter(int index, int lastIndex)
{
    return QString::number(index + 1) + QStringLiteral(" / ") + QString::number(lastIndex + 1);
}

QString playLabel(bool playing, int index, int lastIndex)
{
    if (playing)
        return QStringLiteral("Mettre en pause");
    return index == lastIndex ? QStringLiteral("Relire le routage") : QStringLiteral("Lire le routage");
}

int sliderIndex(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. The bound is not the route's length: callers still have to keep the result within
    // their points.
    return int(std::clamp(std::round(value), -1e9, 1e9));
}

QString sliderAccessibleValue(const RtRoutePoint &point, int index, int lastIndex)
{
    return RoutingFormat::dayTime(point.time) + QStringLiteral(", point ") + QString::number(index + 1)
           + QStringLiteral(" sur ") + QString::number(lastIndex + 1);
}

} // namespace RtPlayback
