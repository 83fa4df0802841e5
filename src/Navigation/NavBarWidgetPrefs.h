#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QString>

/**
 * The display settings of the bar's dial widgets, read from the synced interface state
 * "pelorin-bar-widgets-v1" (never written here). Every key is required at both levels: a
 * record lacking one, or holding another type, is unreadable and all defaults apply.
 */
struct NavBarWidgetPrefs
{
    struct Wind
    {
        /** "apparent" shows the apparent wind; any other text the true wind. */
        QString windAngle = QStringLiteral("true");
        /** Carried with the record; no widget reads it. */
        QString boatSpeed = QStringLiteral("stw");

        static Wind decode(const JSONDecode::Object &o);
    };
    struct Compass
    {
        /** "heading" shows the heading; any other text the course over ground. */
        QString course = QStringLiteral("cog");

        static Compass decode(const JSONDecode::Object &o);
    };

    static inline const QString kKey = QStringLiteral("pelorin-bar-widgets-v1");

    Wind wind;
    Compass compass;
    /** Minutes of the wind graph. */
    int windChartMinutes = 5;

    static NavBarWidgetPrefs decode(const JSONDecode::Object &o);
};
