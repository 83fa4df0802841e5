#pragma once

#include "Core/RtFormNumbers.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

/** RtFormNumbers for the views, in the current locale: `RtNumbers.text(2.5, 0.1)`. */
class RtNumberText : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RtNumbers)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString text(double value, double step) { return RtFormNumbers::text(value, step); }
    /** What a field writes for the typed text: the number clamped to [from, to]; null when it is no number. */
    Q_INVOKABLE static QVariant commit(const QString &typed, double step, double from, double to);
    Q_INVOKABLE static QString percent(double fraction) { return RtFormNumbers::percent(fraction); }
};
