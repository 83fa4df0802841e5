#pragma once

#include "Core/StatusTone.h"
#include "Core/ThemePreference.h"
#include "NMEA/Model/NMEAConnectionState.h"
#include "Shared/AppModule.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QString>

#include <array>
#include <optional>
#include <vector>

/** The signed-in shell's rules: which modules the bar shows, the theme cycle, the menu
 *  shortcuts and the position sources. Pure. */
namespace ShellRules {

/** A position source the server understands, with its label. */
struct PositionSource
{
    QString id;
    QString label;
};

/**
 * The main modules of the bar, in menu order: navigation always; the others unless their
 * switch is the JSON boolean false; regatta only when its switch is true. Never the utilities.
 */
[[nodiscard]] std::vector<AppModule> mainModules(const PreferencesStore::Settings &settings);
/** The key of a module's switch in the preferences; empty for navigation and the utilities. */
[[nodiscard]] QString switchKey(AppModule module);

/** The theme after a click: system and night red give light, light dark, dark night red. */
[[nodiscard]] PLThemePreference nextTheme(PLThemePreference current);
/** The symbol of the theme button for the current preference. */
[[nodiscard]] QString themeIcon(PLThemePreference current);
/** The account preferences' theme mode of a preference: "light", "dark" or "night-red". */
[[nodiscard]] QString themeMode(PLThemePreference preference);

/** "Ctrl+1" … "Ctrl+9" for the first nine modules, "Ctrl+0" for offline, none for settings. */
[[nodiscard]] QString menuShortcut(AppModule module);

[[nodiscard]] const std::array<PositionSource, 5> &positionSources();
/** The label of the source `id`; empty when no source has that id. */
[[nodiscard]] QString sourceLabel(const QString &id);
/** The freshness tone of the boat's position: ok under 60 s, warn under 600 s, else danger; none without data. */
[[nodiscard]] std::optional<PLTone::Tone> freshnessTone(std::optional<double> ageSeconds);

/** The instrument link's dot: ok when connected, warn while connecting, searching or reconnecting, danger on error, none when disconnected. */
[[nodiscard]] std::optional<PLTone::Tone> linkTone(NMEAConnectionState::Kind state);

} // namespace ShellRules
