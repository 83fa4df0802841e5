#pragma once

#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/** The propulsion and point-of-sail texts of a route point. Pure, any thread. */
namespace RtPlaybackText {

/** "Moteur" under engine; else the sail name without the spaces and tabs at its ends; "Voile" when none is left. */
[[nodiscard]] QString propulsion(const RtRoutePoint &point);
/** "Au moteur" under engine, else the point-of-sail label of its true wind angle. */
[[nodiscard]] QString allure(const RtRoutePoint &point);

} // namespace RtPlaybackText

/**
 * What the playback views show of a route at its playback point: the summary row, the six
 * metric cards, the evolution chart's series and domains, the propulsion timeline's lanes and
 * capsules, and the instants a click on the chart or the timeline stands for. A point whose
 * time cannot be read has no instant: it keeps its index, shows "—" for its time, and leaves
 * no mark on a time axis. Pure, any thread.
 */
namespace RtPlayback {

/** The six metrics, in the order of their cards. */
enum class Metric { sog, wind, twa, sea, heading, propulsion };
inline constexpr int kMetricCount = 6;
[[nodiscard]] QString metricKey(Metric metric);
/** The metric of "sog" … "propulsion"; none for any other text. */
[[nodiscard]] std::optional<Metric> metricOfKey(const QString &key);

/** The instant of a point in ms since 1970; none when its time does not read. */
[[nodiscard]] std::optional<qint64> instantMs(const RtRoutePoint &point);
/** Whole minutes from the departure to the point (halves away from zero, never negative); none without both instants. */
[[nodiscard]] std::optional<qint64> elapsedMinutes(const std::vector<RtRoutePoint> &points, int index);

struct Summary
{
    QString dayTime;
    /** "+3 h 05 · Travers"; "— · Travers" when the elapsed time cannot be told. */
    QString elapsedLine;
    /** "—" at the departure. */
    QString speed;
    QString windLine;
};
[[nodiscard]] Summary summary(const std::vector<RtRoutePoint> &points, int index);

struct Card
{
    Metric metric = Metric::sog;
    QString title;
    QString value;
    QString unit;
    QString detail;
    /** "flèches de vent" / "flèches de courant" for the two cards with an eye; empty otherwise. */
    QString toggleLabel;
    /** Title, value, unit, ", ", detail. */
    QString accessibleLabel;
};
[[nodiscard]] std::vector<Card> cards(const RtRoutePoint &point, int index);

/** The charted value and the compare value of a metric at a point; none where nothing is drawn. */
[[nodiscard]] std::optional<double> value(Metric metric, const RtRoutePoint &point, int index);
[[nodiscard]] std::optional<double> compare(Metric metric, const RtRoutePoint &point, int index);
/** "SOG", "TWS", "TWA", "Mer", "Cap", "Propulsion". */
[[nodiscard]] QString chartTitle(Metric metric);

struct Domain
{
    double lo = 0;
    double hi = 1;
    friend bool operator==(const Domain &, const Domain &) = default;
};
/** 0…180 for twa, 0…360 for heading; else the values' span padded by max(8 %, 0.5); −0.5…1.5 without values. */
[[nodiscard]] Domain yDomain(Metric metric, const std::vector<RtRoutePoint> &points);

struct ChartPoint
{
    double ms = 0;
    double v = 0;
};
/** The value and compare lines of a metric: points with an instant and a finite number, in point order. */
struct Series
{
    std::vector<ChartPoint> value;
    std::vector<ChartPoint> compare;
};
[[nodiscard]] Series series(Metric metric, const std::vector<RtRoutePoint> &points);
/** The time span of the chart: the earliest and latest instants, at least 1 s apart; none without any instant. */
[[nodiscard]] std::optional<Domain> timeDomain(const std::vector<RtRoutePoint> &points);

/** The lane key of the engine: no sail name can be it. */
[[nodiscard]] const QString &engineKey();

struct Capsule
{
    int lane = 0;
    /** Left edge and width as fractions of the bar's width; the view draws at least 1 point. */
    double x = 0;
    double width = 0;
};
struct Timeline
{
    /** Lane keys: sails in order of first appearance, the engine last when the route motors. */
    QStringList lanes;
    /** One resolved lane key per point. */
    QStringList filled;
    std::vector<Capsule> capsules;
    /** The axis, in ms since 1970: the first and the last point with an instant. */
    double startMs = 0;
    double durationMs = 1000;
};
/** Built once per route. */
[[nodiscard]] Timeline timeline(const std::vector<RtRoutePoint> &points);
/** "Moteur" for the engine lane, the sail name for the others. */
[[nodiscard]] QString laneLabel(const QString &key);
/** "#94a3b8" for the engine, the sail's own colour for the others. */
[[nodiscard]] QString laneColor(const QString &key);
/** The lane shown bold at a playback index; -1 outside the points. */
[[nodiscard]] int emphasisedLane(const Timeline &timeline, int index);
/** The playback point's place on the axis, 0…1; 0 for a time that does not read. */
[[nodiscard]] double progress(const Timeline &timeline, const RtRoutePoint &point);
/** The instant under a pointer at `x` in a bar `width` wide (x itself as the fraction below 1 point), clamped to the axis. */
[[nodiscard]] double instantAtFraction(const Timeline &timeline, double x, double width);

/** The counter "n / N". */
[[nodiscard]] QString counter(int index, int lastIndex);
/** "Mettre en pause", "Relire le routage" at the last point, else "Lire le routage". */
[[nodiscard]] QString playLabel(bool playing, int index, int lastIndex);
/** The slider's value rounded to the nearest point, halves away from zero. */
[[nodiscard]] int sliderIndex(double value);
/** "05 juil., 09:07, point 3 sur 12". */
[[nodiscard]] QString sliderAccessibleValue(const RtRoutePoint &point, int index, int lastIndex);

} // namespace RtPlayback
