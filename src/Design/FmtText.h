#pragma once

#include "Core/Fmt.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

/**
 * Fmt's durations and angles for the views: `Fmt.duration(600, Fmt.WholeMinutes)`,
 * `Fmt.bearing(45)`. The styles are Fmt::DurationStyle's, under the same names.
 */
class FmtText : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Fmt)
    QML_SINGLETON

public:
    using QObject::QObject;

    enum Style { Short, Compact, Seconds, Minutes, HoursMinutes, Hours, Elapsed, Days, Long, WholeMinutes };
    Q_ENUM(Style)

    /** Seconds as Fmt::duration writes them in `style` (one of Style); "—" for another style. */
    Q_INVOKABLE static QString duration(double seconds, int style = Short);
    /** Fmt::bearing: "045°". */
    Q_INVOKABLE static QString bearing(double degrees) { return Fmt::bearing(degrees); }
    /** Fmt::angle: "45°", "0,25°". */
    Q_INVOKABLE static QString angle(double degrees, int decimals = 0) { return Fmt::angle(degrees, decimals); }
};
