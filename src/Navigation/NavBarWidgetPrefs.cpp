/*
 * Decodes the bar widgets' settings from a nested JSON record, where each level requires its keys,
 * so one missing entry fails the whole record.
 */
#include "Navigation/NavBarWidgetPrefs.h"

NavBarWidgetPrefs::Wind NavBarWidgetPrefs::Wind::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("windAngle"), o.required<QString>("boatSpeed")};
}

NavBarWidgetPrefs::Compass NavBarWidgetPrefs::Compass::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("course")};
}

NavBarWidgetPrefs NavBarWidgetPrefs::decode(const JSONDecode::Object &o)
{
    return {o.required<Wind>("wind"), o.required<Compass>("compass"), o.required<int>("windChartMinutes")};
}
