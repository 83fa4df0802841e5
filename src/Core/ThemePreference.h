#pragma once

#include <QtCore/QObject>

/**
 * The themes a person can choose, the base of the design system's ThemeStore: rules name them
 * without the design system, and the views read them on the store (ThemeStore.NightRed).
 */
class PLThemeChoice : public QObject
{
    Q_OBJECT

public:
    /** Its raw values are "system", "light", "dark" and "nightRed". */
    enum class Preference { System, Light, Dark, NightRed };
    Q_ENUM(Preference)

protected:
    using QObject::QObject;
};

using PLThemePreference = PLThemeChoice::Preference;
