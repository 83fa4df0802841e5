#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

// The rows the instruments screen takes, typed, so that a view reading a field a row does not
// have fails the views' lint.

/** A source used before: its transport, address, likely maker (empty when unknown), and whether the link uses it. */
struct InstrumentsSourceRow
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentsSourceRow)
    Q_PROPERTY(QString transport MEMBER transport)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString maker MEMBER maker)
    Q_PROPERTY(bool current MEMBER current)

public:
    QString transport;
    QString address;
    QString maker;
    bool current = false;

    friend bool operator==(const InstrumentsSourceRow &, const InstrumentsSourceRow &) = default;
};

/** A gateway preset: its maker and the address it listens on. */
struct InstrumentsGatewayRow
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentsGatewayRow)
    Q_PROPERTY(QString manufacturer MEMBER manufacturer)
    Q_PROPERTY(QString endpoint MEMBER endpoint)

public:
    QString manufacturer;
    QString endpoint;

    friend bool operator==(const InstrumentsGatewayRow &, const InstrumentsGatewayRow &) = default;
};

/** A kind of data the feed may carry, and whether it came within its window. */
struct InstrumentsDataKindRow
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentsDataKindRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool present MEMBER present)

public:
    QString label;
    bool present = false;

    friend bool operator==(const InstrumentsDataKindRow &, const InstrumentsDataKindRow &) = default;
};

/** An AIS target among the nearest: its MMSI, title, class and figures line. */
struct InstrumentsAISRow
{
    Q_GADGET
    QML_VALUE_TYPE(instrumentsAISRow)
    Q_PROPERTY(QString mmsi MEMBER mmsi)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool classB MEMBER classB)
    Q_PROPERTY(QString figures MEMBER figures)

public:
    QString mmsi;
    QString title;
    bool classB = false;
    QString figures;

    friend bool operator==(const InstrumentsAISRow &, const InstrumentsAISRow &) = default;
};
