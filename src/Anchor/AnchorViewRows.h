#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

// The rows the anchor panel takes, typed, so that a view reading a field a row does not have
// fails the views' lint.

/** A figure of the watch: its label, value and unit. */
struct AnchorStatRow
{
    Q_GADGET
    QML_VALUE_TYPE(anchorStatRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)

public:
    QString label;
    QString value;
    QString unit;

    friend bool operator==(const AnchorStatRow &, const AnchorStatRow &) = default;
};

/** An hour of the track's legend: its colour as the theme draws it, and its hour. */
struct AnchorLegendRow
{
    Q_GADGET
    QML_VALUE_TYPE(anchorLegendRow)
    Q_PROPERTY(QString color MEMBER color)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString color;
    QString label;

    friend bool operator==(const AnchorLegendRow &, const AnchorLegendRow &) = default;
};

/** A line of the watch's journal: its time and text. */
struct AnchorJournalRow
{
    Q_GADGET
    QML_VALUE_TYPE(anchorJournalRow)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString time;
    QString text;

    friend bool operator==(const AnchorJournalRow &, const AnchorJournalRow &) = default;
};
