#pragma once

#include "Routing/Results/RtResultRows.h"
#include "Routing/RtRouteSampling.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <vector>

/** A text and its colour: a table cell, or a part of a list row's first line. */
struct RtRoadbookCell
{
    Q_GADGET
    QML_VALUE_TYPE(rtRoadbookCell)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString color MEMBER color)

public:
    QString text;
    QString color;
    friend bool operator==(const RtRoadbookCell &, const RtRoadbookCell &) = default;
};

/** One figure of a list row: its caption over its value. */
struct RtRoadbookFigure
{
    Q_GADGET
    QML_VALUE_TYPE(rtRoadbookFigure)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString color MEMBER color)

public:
    QString caption;
    QString value;
    QString color;
    friend bool operator==(const RtRoadbookFigure &, const RtRoadbookFigure &) = default;
};

/**
 * The roadbook sheet of a computed route: one row per isochrone step after the departure, as a
 * table of sixteen columns or a list of expandable rows. Every text and colour of a row comes
 * from here. A colour is "#rrggbb", or the palette role "ink" or "brand" that the view reads from
 * its theme. Numbers follow the current locale, positions never do. Pure, any thread.
 */
namespace RtRoadbook {

inline constexpr int kColumnCount = 16;
/** The colour of the engine and of a step under engine. */
inline const QString kEngineHex = QStringLiteral("#8b5cf6");
/** The colour of the steps no sail of the sail chart fits. */
inline const QString kOutOfRangeHex = QStringLiteral("#878f98");
/** The point-of-sail colour when the angle has no band. */
inline const QString kNoBandHex = QStringLiteral("#0c78f0");
inline const QString kInk = QStringLiteral("ink");
inline const QString kBrand = QStringLiteral("brand");

/** The rows: the route at each multiple of the interval after its departure. */
[[nodiscard]] std::vector<RtRouteTimeMarker> markers(const std::vector<RtRoutePoint> &points, int intervalMinutes);

/** "+30 min", "+2 h", "+2 h 15 min". */
[[nodiscard]] QString elapsed(const RtRouteTimeMarker &marker);
/** "-12.3456°, -45.6789°": four decimals and a full stop whatever the locale; "—" for a coordinate that is not a number. */
[[nodiscard]] QString position(const RtRoutePoint &point);
/** The value to the nearest whole degree, halves away from zero, then "°" (360° stays 360°); "—" when not a number. */
[[nodiscard]] QString wholeDegrees(double degrees);
/** "Moteur" under engine, else "Près" … "Vent arrière" of the true wind angle; "—" for an angle that is not a number. */
[[nodiscard]] QString pointOfSail(const RtRoutePoint &point);
/** "Moteur" under engine, else the sail name as the route gives it (not trimmed), else "Voile". */
[[nodiscard]] QString propulsion(const RtRoutePoint &point);
/** "Virement" for "tack", "Empannage" for "gybe", "—" for any other manoeuvre or none. */
[[nodiscard]] QString manoeuvre(const RtRoutePoint &point);

[[nodiscard]] QString pointOfSailColor(const RtRoutePoint &point);
/** The engine's colour, "#878f98" for "Hors plage", else the hue of "sail:" and the propulsion text. */
[[nodiscard]] QString propulsionColor(const RtRoutePoint &point);
/** The colour of a wind speed's band; "ink" when it is not a number. */
[[nodiscard]] QString windColor(double knots);
/** The colour of a speed over ground's band; "ink" when it is not a number. */
[[nodiscard]] QString speedColor(double knots);

using Cell = RtRoadbookCell;

/** "Isochrone", "Date / heure", "Position", … "Manœuvre". */
[[nodiscard]] const QStringList &headers();
/** The table row of a marker, in column order. */
[[nodiscard]] std::array<Cell, kColumnCount> cells(const RtRouteTimeMarker &marker);

using Figure = RtRoadbookFigure;
/** One label and value line of an opened list row. */
using Detail = RtLabelValue;
/** A list row: the bar, the time block, the first line, four figures, and the opened lines. */
struct ListRow
{
    QString barColor;
    QString elapsed;
    QString date;
    /** The point of sail; the sail when not under engine; the manoeuvre when the point has one. */
    std::vector<Cell> line;
    std::array<Figure, 4> figures;
    std::array<Detail, 8> details;
};
[[nodiscard]] ListRow listRow(const RtRouteTimeMarker &marker);

/** The most characters each column's texts take over these rows, the header apart. */
[[nodiscard]] QList<int> columnChars(const std::vector<RtRouteTimeMarker> &markers);

/** "Une ligne par isochrone · pas de 30 min · 12 points". */
[[nodiscard]] QString subtitle(int intervalMinutes, qsizetype rows);

} // namespace RtRoadbook
