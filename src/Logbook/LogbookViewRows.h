#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>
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

/** An outing's card in the logbook list: its texts, and whether it is the record or a navigation. */
struct LogbookOutingRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookOutingRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(bool record MEMBER record)
    Q_PROPERTY(bool navigation MEMBER navigation)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString span MEMBER span)
    Q_PROPERTY(QString duration MEMBER duration)
    Q_PROPERTY(bool wind MEMBER wind)
    Q_PROPERTY(QString windAverage MEMBER windAverage)
    Q_PROPERTY(QString windMaximum MEMBER windMaximum)
    Q_PROPERTY(QString windDirection MEMBER windDirection)
    Q_PROPERTY(double windRotation MEMBER windRotation)
    Q_PROPERTY(QString distance MEMBER distance)
    Q_PROPERTY(QString averageSog MEMBER averageSog)
    Q_PROPERTY(QString maximumSog MEMBER maximumSog)
    Q_PROPERTY(QString positions MEMBER positions)
    Q_PROPERTY(bool today MEMBER today)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
    Q_PROPERTY(QString deleteName MEMBER deleteName)

public:
    QString id;
    bool record = false;
    bool navigation = false;
    QString title;
    QString span;
    QString duration;
    bool wind = false;
    QString windAverage;
    QString windMaximum;
    QString windDirection;
    double windRotation = 0;
    QString distance;
    QString averageSog;
    QString maximumSog;
    QString positions;
    bool today = false;
    QString accessibleName;
    QString deleteName;

    friend bool operator==(const LogbookOutingRow &, const LogbookOutingRow &) = default;
};

/** A month of the logbook list: its label, its totals, and its outings' cards. */
struct LogbookMonthRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookMonthRow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString totals MEMBER totals)
    Q_PROPERTY(QList<LogbookOutingRow> outings MEMBER outings)

public:
    QString key;
    QString label;
    QString totals;
    QList<LogbookOutingRow> outings;

    friend bool operator==(const LogbookMonthRow &, const LogbookMonthRow &) = default;
};

/** A figure of an outing's statistics card; `tone` is "brand", "neutral", "ok" or "warn". */
struct LogbookTileRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookTileRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString unit MEMBER unit)
    Q_PROPERTY(QString tone MEMBER tone)

public:
    QString label;
    QString value;
    QString unit;
    QString tone;

    friend bool operator==(const LogbookTileRow &, const LogbookTileRow &) = default;
};

/** A field of the entry form: its key, its label with the unit, its kind ("text", "number", "select",
    "textarea"), its placeholder, and for a select its choices after "—". */
struct LogbookFieldRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookFieldRow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString placeholder MEMBER placeholder)
    Q_PROPERTY(QStringList choices MEMBER choices)

public:
    QString key;
    QString label;
    QString kind;
    QString placeholder;
    QStringList choices;

    friend bool operator==(const LogbookFieldRow &, const LogbookFieldRow &) = default;
};

/** A former version of an entry: its heading ("Rév. 1 · remplacée le …") and its line. */
struct LogbookRevisionRow
{
    Q_GADGET
    QML_VALUE_TYPE(logbookRevisionRow)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString line MEMBER line)

public:
    QString heading;
    QString line;

    friend bool operator==(const LogbookRevisionRow &, const LogbookRevisionRow &) = default;
};
