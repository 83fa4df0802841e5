#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

// The rows the NMEA set-up views take, typed, so that a view reading a field a row does not
// have fails the views' lint.

/**
 * A step of the network scan: its text, whether it is done, and whether it is under way (not
 * done while the scan runs: its spinner turns; otherwise its mark shows).
 */
struct NMEAScanStepRow
{
    Q_GADGET
    QML_VALUE_TYPE(nmeaScanStepRow)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(bool pending MEMBER pending)

public:
    QString text;
    bool done = false;
    bool pending = false;

    friend bool operator==(const NMEAScanStepRow &, const NMEAScanStepRow &) = default;
};

/** A kind of data a source test looks for, and whether the test received it. */
struct NMEAResultKindRow
{
    Q_GADGET
    QML_VALUE_TYPE(nmeaResultKindRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool received MEMBER received)

public:
    QString label;
    bool received = false;

    friend bool operator==(const NMEAResultKindRow &, const NMEAResultKindRow &) = default;
};
