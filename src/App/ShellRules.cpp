/*
 * Maps modules, preferences, ages and link states to what the shell shows, without keeping any
 * changing state. mainModules() relies on switchKey() to find each module's setting, and
 * sourceLabel() searches the table of positionSources(). An unset optional or an empty string
 * means there is nothing to show; ShellController turns an unset tone into -1.
 */
#include "App/ShellRules.h"

using Case = AppModule::Case;
using Preference = PLThemePreference;

QString ShellRules::switchKey(AppModule module)
{
    switch (module.value()) {
    case Case::Dashboard: return QStringLiteral("dashboardModuleEnabled");
    case Case::Analytics: return QStringLiteral("analyticsModuleEnabled");
    case Case::Routing: return QStringLiteral("routingModuleEnabled");
    case Case::Regatta: return QStringLiteral("regattaModuleEnabled");
    case Case::Logbook: return QStringLiteral("logbookModuleEnabled");
    case Case::Performance: return QStringLiteral("performanceModuleEnabled");
    case Case::Maintenance: return QStringLiteral("maintenanceModuleEnabled");
    // A main module added without a case of its own ends here and has no switch to turn it off.
    default: return {};
    }
}

std::vector<AppModule> ShellRules::mainModules(const PreferencesStore::Settings &settings)
{
    std::vector<AppModule> modules;
    for (const AppModule module : AppModule::allCases()) {
        if (module.isUtility())
            continue;
        // Handled before the lookup because it has no switch. ShellController falls back to this
        // module when the one on screen leaves the bar, so it must always be listed.
        if (module == Case::Navigation) {
            modules.push_back(module);
            continue;
        }
        std::optional<bool> enabled;
        if (const auto found = settings.find(switchKey(module)); found != settings.end())
            enabled = found->second.asBool(); // a value of another type reads as missing
        // The comparison supplies the default for a missing switch: true for Logbook, which is
        // shown, and false for Regatta, which stays hidden until its switch reads true.
        if (enabled.value_or(module != Case::Regatta))
            modules.push_back(module);
    }
    return modules;
}

Preference ShellRules::nextTheme(Preference current)
{
    // System only leads into the cycle: from Light the clicks give Dark, NightRed, then Light
    // again, never System.
    switch (current) {
    case Preference::Light: return Preference::Dark;
    case Preference::Dark: return Preference::NightRed;
    case Preference::System:
    case Preference::NightRed: return Preference::Light;
    }
    return Preference::Light;
}

QString ShellRules::themeIcon(Preference current)
{
    switch (current) {
    case Preference::System: return QStringLiteral("circle.lefthalf.filled");
    case Preference::Light: return QStringLiteral("sun.max");
    case Preference::Dark: return QStringLiteral("moon");
    case Preference::NightRed: return QStringLiteral("moon.stars");
    }
    return {};
}

QString ShellRules::themeMode(Preference preference)
{
    switch (preference) {
    case Preference::Dark: return QStringLiteral("dark");
    case Preference::NightRed: return QStringLiteral("night-red");
    // System and Light share one mode, so the stored string cannot tell them apart.
    case Preference::System:
    case Preference::Light: return QStringLiteral("light");
    }
    return {};
}

QString ShellRules::menuShortcut(AppModule module)
{
    // Offline and settings would both take Ctrl+0, and Qt fires neither of two equal
    // shortcuts: offline keeps it.
    if (module == Case::Settings)
        return {};
    // The number comes from the enumerator's value, not from the place in the bar, so hiding a
    // module shifts no shortcut. Value 0 gives Ctrl+1, 8 gives Ctrl+9, and anything above gives
    // Ctrl+0; reordering the enumerators changes the shortcuts.
    const int position = int(module.value());
    return QStringLiteral("Ctrl+%1").arg(position <= 8 ? position + 1 : 0);
}

const std::array<ShellRules::PositionSource, 5> &ShellRules::positionSources()
{
    // Built once, at the first call, so the returned reference stays valid for callers. The count
    // is part of the type: adding a source means changing it in the header too.
    static const std::array<PositionSource, 5> sources{{
        {QStringLiteral("auto"), QStringLiteral("Auto")},
        {QStringLiteral("tracker"), QStringLiteral("Traceur")},
        {QStringLiteral("ais"), QStringLiteral("AIS")},
        {QStringLiteral("pelyr"), QStringLiteral("Pelyr")},
        {QStringLiteral("aisstream"), QStringLiteral("AISStream")},
    }};
    return sources;
}

QString ShellRules::sourceLabel(const QString &id)
{
    for (const PositionSource &source : positionSources()) {
        // The match is exact and case-sensitive: "ais" finds "AIS", while "AIS" finds nothing.
        if (source.id == id)
            return source.label;
    }
    return {};
}

std::optional<PLTone::Tone> ShellRules::freshnessTone(std::optional<double> ageSeconds)
{
    if (!ageSeconds)
        return std::nullopt;
    // Both limits are strict: 59.9 is Ok, 60 is already Warn, and 600 is Danger.
    if (*ageSeconds < 60)
        return PLTone::Tone::Ok;
    if (*ageSeconds < 600)
        return PLTone::Tone::Warn;
    return PLTone::Tone::Danger;
}

std::optional<PLTone::Tone> ShellRules::linkTone(NMEAConnectionState::Kind state)
{
    using Kind = NMEAConnectionState::Kind;
    switch (state) {
    case Kind::Connected: return PLTone::Tone::Ok;
    case Kind::Connecting:
    case Kind::Scanning:
    case Kind::Reconnecting: return PLTone::Tone::Warn;
    case Kind::Error: return PLTone::Tone::Danger;
    case Kind::Disconnected: return std::nullopt;
    }
    return std::nullopt;
}
