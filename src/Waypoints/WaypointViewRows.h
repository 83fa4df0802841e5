#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

// The rows the waypoint and route views take, typed, so that a view reading a field a row does
// not have fails the views' lint.

/** A label and its value: a reading of a target card, a cell of a route's shadow. */
struct WaypointLabelValue
{
    Q_GADGET
    QML_VALUE_TYPE(waypointLabelValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const WaypointLabelValue &, const WaypointLabelValue &) = default;
};

/** A metric chip of the navigation target bar. */
struct WaypointMetricChip
{
    Q_GADGET
    QML_VALUE_TYPE(waypointMetricChip)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(QString color MEMBER color)

public:
    QString key;
    QString label;
    QString value;
    QString unit;
    QString color;

    friend bool operator==(const WaypointMetricChip &, const WaypointMetricChip &) = default;
};

/** A figure tile of a route's detail or summary: its texts, tone (PLTone), and whether it takes a wide cell. */
struct WaypointFigureTile
{
    Q_GADGET
    QML_VALUE_TYPE(waypointFigureTile)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(int tone MEMBER tone)
    Q_PROPERTY(bool wide MEMBER wide)

public:
    QString label;
    QString value;
    QString unit;
    int tone = 0;
    bool wide = false;

    friend bool operator==(const WaypointFigureTile &, const WaypointFigureTile &) = default;
};

/** A share of a route summary's distribution: its texts, colour and fraction (0…1). */
struct WaypointShareRow
{
    Q_GADGET
    QML_VALUE_TYPE(waypointShareRow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString figures MEMBER figures)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(double fraction MEMBER fraction)

public:
    QString key;
    QString label;
    QString figures;
    QString color;
    double fraction = 0;

    friend bool operator==(const WaypointShareRow &, const WaypointShareRow &) = default;
};

/** A distribution of a route's summary: its title, its text when empty, and its shares. */
struct WaypointDistribution
{
    Q_GADGET
    QML_VALUE_TYPE(waypointDistribution)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString emptyText MEMBER emptyText)
    Q_PROPERTY(QList<WaypointShareRow> shares MEMBER shares)

public:
    QString title;
    QString emptyText;
    QList<WaypointShareRow> shares;

    friend bool operator==(const WaypointDistribution &, const WaypointDistribution &) = default;
};

/** A list offered in a menu: its id and name, and for a zone list the menu's text ("&" doubled). */
struct WaypointListChoice
{
    Q_GADGET
    QML_VALUE_TYPE(waypointListChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString menuText MEMBER menuText)

public:
    QString id;
    QString name;
    QString menuText;

    friend bool operator==(const WaypointListChoice &, const WaypointListChoice &) = default;
};

/** A cell of the roadbook's table: its text, its ink ("", "muted" or a colour) and its second line. */
struct WaypointRoadbookCell
{
    Q_GADGET
    QML_VALUE_TYPE(waypointRoadbookCell)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(QString second MEMBER second)

public:
    QString text;
    QString color;
    QString second;

    friend bool operator==(const WaypointRoadbookCell &, const WaypointRoadbookCell &) = default;
};
