#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

/** One shown line of the race instructions, as the instructions' text draws it. */
struct RaceNoticeLine
{
    Q_GADGET
    QML_VALUE_TYPE(raceNoticeLine)
    /** Qt rich text in which the user's text is escaped. */
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool centred MEMBER centred)

public:
    QString text;
    bool centred = false;

    friend bool operator==(const RaceNoticeLine &, const RaceNoticeLine &) = default;
};
