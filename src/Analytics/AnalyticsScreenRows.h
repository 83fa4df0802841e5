#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>

/**
 * A series as its chip above the charts and its legend entry in a panel show it: its key,
 * labels, symbol, colour by the theme, and whether it is selected.
 */
struct AnalyticsChip
{
    Q_GADGET
    QML_VALUE_TYPE(analyticsChip)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString shortLabel MEMBER shortLabel)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString key;
    QString shortLabel;
    QString label;
    QString icon;
    QColor color;
    bool selected = false;

    friend bool operator==(const AnalyticsChip &, const AnalyticsChip &) = default;
};

/** One figure of a statistics card: "Min" and "6.4". */
struct AnalyticsStatCell
{
    Q_GADGET
    QML_VALUE_TYPE(analyticsStatCell)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const AnalyticsStatCell &, const AnalyticsStatCell &) = default;
};

/**
 * The statistics card of one series: its last value ("—" without one) with its unit, and its
 * three figures; `silent` when the window holds no value of it (and then no figures).
 */
struct AnalyticsSeriesCard
{
    Q_GADGET
    QML_VALUE_TYPE(analyticsSeriesCard)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(bool silent MEMBER silent)
    Q_PROPERTY(QList<AnalyticsStatCell> cells MEMBER cells)

public:
    QString key;
    QString label;
    QString icon;
    QColor color;
    QString value;
    QString unit;
    bool silent = true;
    QList<AnalyticsStatCell> cells;

    friend bool operator==(const AnalyticsSeriesCard &, const AnalyticsSeriesCard &) = default;
};

/** A tile of the records card: its title, the speed ("—" without one), its date, and the accent of the all-time one. */
struct AnalyticsRecordTile
{
    Q_GADGET
    QML_VALUE_TYPE(analyticsRecordTile)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(bool accent MEMBER accent)

public:
    QString title;
    QString value;
    QString date;
    bool accent = false;

    friend bool operator==(const AnalyticsRecordTile &, const AnalyticsRecordTile &) = default;
};

/** A day of the records card: its date and its best speed, as shown. */
struct AnalyticsDayRow
{
    Q_GADGET
    QML_VALUE_TYPE(analyticsDayRow)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString speed MEMBER speed)

public:
    QString date;
    QString speed;

    friend bool operator==(const AnalyticsDayRow &, const AnalyticsDayRow &) = default;
};
