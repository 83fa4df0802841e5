#pragma once

#include "Anchor/AnchorRecords.h"

#include <QtCore/QString>

/** The number text of the anchor watch: whole numbers without decimals, others with one ("12.3"); "—" when not finite. */
[[nodiscard]] QString Fmt0(double value);

/** The French texts of the anchor watch's alarms, warnings, journal, durations and times. Pure. */
namespace AnchorText {

/** The alarm or the warning sounds but nothing plays it (no audio output, or its sound did not load). */
inline constexpr char16_t kSoundUnavailable[] = u"Son indisponible";
/** Added to the alarm's notification while it cannot be heard. */
inline constexpr char16_t kSoundUnavailableNotice[] = u"Son indisponible sur cet ordinateur : surveillez l’écran.";

[[nodiscard]] QString alarm(AnchorAlarmKind kind);
[[nodiscard]] QString warning(AnchorWarningKind kind);
/** A boat position refused as a jump: "Position incohérente ignorée : 119 km de l’ancre". */
[[nodiscard]] QString positionFault(double distanceM);
/** One journal line; unknown kinds read as their kind text. */
[[nodiscard]] QString event(const AnchorEvent &event);
/** "7 min" below an hour, else "1 h 05"; negative counts as 0. */
[[nodiscard]] QString duration(double ms);
/** "42 s" up to 59 s (rounded), else the duration of the rounded seconds. */
[[nodiscard]] QString age(double ms);
/** The local time of day through the program's French formatter, whatever the system's language ("14:05"). */
[[nodiscard]] QString hour(double epochMs);
/** A whole number of the rounded value (halves away from zero), "—" when not finite. */
[[nodiscard]] QString rounded(double value);

} // namespace AnchorText
