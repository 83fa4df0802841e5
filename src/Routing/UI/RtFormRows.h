#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

/** A saved waypoint the place field offers as the text is typed: its name and position. */
struct RtPlaceMatch
{
    Q_GADGET
    QML_VALUE_TYPE(rtPlaceMatch)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString position MEMBER position)

public:
    QString name;
    QString position;

    friend bool operator==(const RtPlaceMatch &, const RtPlaceMatch &) = default;
};

/** A place the geocoder found: its name and the region and country under it. */
struct RtPlaceResult
{
    Q_GADGET
    QML_VALUE_TYPE(rtPlaceResult)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString subtitle MEMBER subtitle)

public:
    QString name;
    QString subtitle;

    friend bool operator==(const RtPlaceResult &, const RtPlaceResult &) = default;
};

/** A passage point's card in the form: its number, texts, kind and zone radius. */
struct RtPassageCard
{
    Q_GADGET
    QML_VALUE_TYPE(rtPassageCard)
    /** From 1, in route order. */
    Q_PROPERTY(int number MEMBER number)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString position MEMBER position)
    /** A zone the route crosses rather than a point it passes exactly. */
    Q_PROPERTY(bool soft MEMBER soft)
    Q_PROPERTY(QString chip MEMBER chip)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    /** In nautical miles. */
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(QString radiusText MEMBER radiusText)

public:
    int number = 0;
    QString name;
    QString position;
    bool soft = false;
    QString chip;
    QString tooltip;
    double radius = 0;
    QString radiusText;

    friend bool operator==(const RtPassageCard &, const RtPassageCard &) = default;
};

/** A saved route plan of the plans bar: its id, name and one-line summary. */
struct RtRoutePlanRow
{
    Q_GADGET
    QML_VALUE_TYPE(rtRoutePlanRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString summary MEMBER summary)

public:
    QString id;
    QString name;
    QString summary;

    friend bool operator==(const RtRoutePlanRow &, const RtRoutePlanRow &) = default;
};

/** A choice of a menu: its id, its label, and the label as a menu item draws it ("&" doubled). */
struct RtMenuChoice
{
    Q_GADGET
    QML_VALUE_TYPE(rtMenuChoice)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString menuLabel MEMBER menuLabel)

public:
    QString value;
    QString label;
    QString menuLabel;

    friend bool operator==(const RtMenuChoice &, const RtMenuChoice &) = default;
};

/** A boat polar the form's boat menu offers, and whether it is the boat of the form. */
struct RtBoatChoice
{
    Q_GADGET
    QML_VALUE_TYPE(rtBoatChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool chosen MEMBER chosen)

public:
    QString id;
    QString name;
    bool chosen = false;

    friend bool operator==(const RtBoatChoice &, const RtBoatChoice &) = default;
};

/**
 * A weather model as the form's list and the preferences' cards show it: texts, whether it is
 * selected for the calculation, shown in the form (the cards), and advised.
 */
struct RtWeatherModelRow
{
    Q_GADGET
    QML_VALUE_TYPE(rtWeatherModelRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString region MEMBER region)
    Q_PROPERTY(QString grid MEMBER grid)
    Q_PROPERTY(QString run MEMBER run)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(bool recommended MEMBER recommended)

public:
    QString id;
    QString label;
    QString region;
    QString grid;
    QString run;
    bool selected = false;
    bool shown = false;
    bool recommended = false;

    friend bool operator==(const RtWeatherModelRow &, const RtWeatherModelRow &) = default;
};

/** A wave or current model of the preferences: its texts, whether it is the one chosen, and advised. */
struct RtMarineModelRow
{
    Q_GADGET
    QML_VALUE_TYPE(rtMarineModelRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool chosen MEMBER chosen)
    Q_PROPERTY(bool recommended MEMBER recommended)

public:
    QString id;
    QString label;
    QString detail;
    bool chosen = false;
    bool recommended = false;

    friend bool operator==(const RtMarineModelRow &, const RtMarineModelRow &) = default;
};
