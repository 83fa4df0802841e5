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

/** A day summary's card of the journal: its day (the wire's "yyyy-MM-dd"), date, distance and peaks lines. */
struct LogbookDayCard
{
    Q_GADGET
    QML_VALUE_TYPE(logbookDayCard)
    Q_PROPERTY(QString day MEMBER day)
    Q_PROPERTY(QString date MEMBER date)
    Q_PROPERTY(QString distance MEMBER distance)
    Q_PROPERTY(QString peaks MEMBER peaks)

public:
    QString day;
    QString date;
    QString distance;
    QString peaks;

    friend bool operator==(const LogbookDayCard &, const LogbookDayCard &) = default;
};

/** A cadence of the periodic entries the journal offers: its hours and label. */
struct LogbookCadenceRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookCadenceRow)
    Q_PROPERTY(int hours MEMBER hours)
    Q_PROPERTY(QString label MEMBER label)

public:
    int hours = 0;
    QString label;

    friend bool operator==(const LogbookCadenceRow &, const LogbookCadenceRow &) = default;
};

/** A category an entry is composed in: its wire word and label. */
struct LogbookCategoryRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookCategoryRow)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString category;
    QString label;

    friend bool operator==(const LogbookCategoryRow &, const LogbookCategoryRow &) = default;
};

/** A crew member of the export sheet: the name and role typed, and the labels of their fields and button. */
struct LogbookCrewRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookCrewRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString role MEMBER role)
    Q_PROPERTY(QString nameLabel MEMBER nameLabel)
    Q_PROPERTY(QString roleLabel MEMBER roleLabel)
    Q_PROPERTY(QString removeLabel MEMBER removeLabel)

public:
    QString name;
    QString role;
    QString nameLabel;
    QString roleLabel;
    QString removeLabel;

    friend bool operator==(const LogbookCrewRow &, const LogbookCrewRow &) = default;
};
