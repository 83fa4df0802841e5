#pragma once

#include "Logbook/LogbookEntry.h"

#include <QtCore/QObject>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

/** What the journal's small views show of a category and of one entry. Main thread (locale). */
namespace LogbookEntrySummary {

/** The texts of the summary of `entry`: heading, time and position, note, details, instruments, status. */
[[nodiscard]] QVariantMap describe(const LogbookEntry &entry);

} // namespace LogbookEntrySummary

/** The catalogue as the badge and the summary read it from QML. */
class LogbookViews : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    /** {label, colorHex, symbol} of a category's raw value; empty for an unknown one. */
    [[nodiscard]] Q_INVOKABLE QVariantMap category(const QString &rawValue) const;
};
