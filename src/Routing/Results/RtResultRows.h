#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

/** A label and its value on one line: an opened roadbook row's line, a comparison card's row. */
struct RtLabelValue
{
    Q_GADGET
    QML_VALUE_TYPE(rtLabelValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const RtLabelValue &, const RtLabelValue &) = default;
};

/** A figure tile of the route details: its title, symbol, tone (a palette role) and value. */
struct RtAnalysisTile
{
    Q_GADGET
    QML_VALUE_TYPE(rtAnalysisTile)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString tone MEMBER tone)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString title;
    QString symbol;
    QString tone;
    QString value;

    friend bool operator==(const RtAnalysisTile &, const RtAnalysisTile &) = default;
};

/** A row of a distribution card: its colour dot, label, figures and bar. */
struct RtDistributionRow
{
    Q_GADGET
    QML_VALUE_TYPE(rtDistributionRow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(QString hoursText MEMBER hoursText)
    Q_PROPERTY(QString percentText MEMBER percentText)
    /** The bar's width as a fraction, 0…1. */
    Q_PROPERTY(double fill MEMBER fill)
    Q_PROPERTY(bool faded MEMBER faded)

public:
    QString key;
    QString label;
    QString color;
    QString hoursText;
    QString percentText;
    double fill = 0;
    bool faded = false;

    friend bool operator==(const RtDistributionRow &, const RtDistributionRow &) = default;
};

/** A distribution card of the route analysis: "sailing", "sails", "wind" or "speed", and its rows. */
struct RtAnalysisSection
{
    Q_GADGET
    QML_VALUE_TYPE(rtAnalysisSection)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    /** No row has time: the card shows `emptyText` instead. */
    Q_PROPERTY(bool empty MEMBER empty)
    Q_PROPERTY(QString emptyText MEMBER emptyText)
    Q_PROPERTY(QList<RtDistributionRow> rows MEMBER rows)

public:
    QString id;
    QString title;
    QString detail;
    bool empty = true;
    QString emptyText;
    QList<RtDistributionRow> rows;

    friend bool operator==(const RtAnalysisSection &, const RtAnalysisSection &) = default;
};

/** A label and its colour: a lane of the playback's propulsion timeline, a route of the comparison's legend. */
struct RtLegendEntry
{
    Q_GADGET
    QML_VALUE_TYPE(rtLegendEntry)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString color MEMBER color)

public:
    QString label;
    QString color;

    friend bool operator==(const RtLegendEntry &, const RtLegendEntry &) = default;
};

/** A period of one propulsion on the timeline: its lane, and its start and width as fractions of the route. */
struct RtPlaybackPeriod
{
    Q_GADGET
    QML_VALUE_TYPE(rtPlaybackPeriod)
    Q_PROPERTY(int lane MEMBER lane)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(QString color MEMBER color)

public:
    int lane = 0;
    double x = 0;
    double width = 0;
    QString color;

    friend bool operator==(const RtPlaybackPeriod &, const RtPlaybackPeriod &) = default;
};

/** A metric card of the playback at the current point. */
struct RtPlaybackCard
{
    Q_GADGET
    QML_VALUE_TYPE(rtPlaybackCard)
    /** The metric's key, empty for no card. */
    Q_PROPERTY(QString metric MEMBER metric)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(QString detail MEMBER detail)
    /** "flèches de vent" / "flèches de courant" for the two cards with an eye; empty otherwise. */
    Q_PROPERTY(QString toggleLabel MEMBER toggleLabel)
    Q_PROPERTY(bool toggleOn MEMBER toggleOn)
    Q_PROPERTY(QString accessibleLabel MEMBER accessibleLabel)
    /** The metric the chart shows. */
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString metric;
    QString title;
    QString value;
    QString unit;
    QString detail;
    QString toggleLabel;
    bool toggleOn = false;
    QString accessibleLabel;
    bool selected = false;

    friend bool operator==(const RtPlaybackCard &, const RtPlaybackCard &) = default;
};

/** A summary card of the comparison: a route's label, source, series colour, mark and rows. */
struct RtComparisonCard
{
    Q_GADGET
    QML_VALUE_TYPE(rtComparisonCard)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString sourceLabel MEMBER sourceLabel)
    Q_PROPERTY(QString color MEMBER color)
    /** The fastest route of the comparison. */
    Q_PROPERTY(bool fastest MEMBER fastest)
    Q_PROPERTY(QList<RtLabelValue> rows MEMBER rows)

public:
    QString label;
    QString sourceLabel;
    QString color;
    bool fastest = false;
    QList<RtLabelValue> rows;

    friend bool operator==(const RtComparisonCard &, const RtComparisonCard &) = default;
};
