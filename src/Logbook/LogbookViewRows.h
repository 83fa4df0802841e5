#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

// The rows the logbook views take, typed, so that a view reading a field a row does not have
// fails the views' lint.

/** A label and its value: a sector of the wind radar. */
struct LogbookLabelValue
{
    Q_GADGET
    QML_VALUE_TYPE(logbookLabelValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const LogbookLabelValue &, const LogbookLabelValue &) = default;
};

/** A line of the boat's identity in the export sheet: its label, the value shown, and the text edited. */
struct LogbookProfileRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookProfileRow)
    Q_PROPERTY(QString label MEMBER label)
    /** The text, or what stands for a missing one. */
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString label;
    QString value;
    QString text;

    friend bool operator==(const LogbookProfileRow &, const LogbookProfileRow &) = default;
};

/** A mark after an entry's status: its text and tone ("warn", "danger", or the brand's). */
struct LogbookMarkRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookMarkRow)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString tone MEMBER tone)

public:
    QString text;
    QString tone;

    friend bool operator==(const LogbookMarkRow &, const LogbookMarkRow &) = default;
};
