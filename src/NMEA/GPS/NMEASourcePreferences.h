#pragma once

#include "NMEA/Model/NMEASourceCandidate.h"

#include <optional>
#include <vector>

class QSettings;

/**
 * The NMEA source the user connected to last ("pl.nmea.savedSource") and the six most
 * recent ones, newest first ("pl.nmea.recentSources"), kept as JSON in the device's
 * settings. Only transport, host and port are remembered. Unreadable data reads as
 * nothing and is replaced by the next change. Main thread; no state in memory.
 */
namespace NMEASourcePreferences {
inline constexpr char kSavedKey[] = "pl.nmea.savedSource";
inline constexpr char kRecentKey[] = "pl.nmea.recentSources";
inline constexpr size_t kRecentLimit = 6;

/** The remembered source; none when missing or unreadable. */
[[nodiscard]] std::optional<NMEASourceCandidate::Saved> saved(QSettings &settings);
/** Remembers `source`, or removes the key for none. */
void setSaved(QSettings &settings, const std::optional<NMEASourceCandidate::Saved> &source);
/** The recent sources, newest first; empty when missing or unreadable. */
[[nodiscard]] std::vector<NMEASourceCandidate::Saved> recent(QSettings &settings);
/** Makes the candidate's address the saved source and the head of the recent list, once. */
void remember(QSettings &settings, const NMEASourceCandidate &candidate);
/** Removes `source` from the recent list; the saved source stays, even when it is this one. */
void forget(QSettings &settings, const NMEASourceCandidate::Saved &source);

/** The same over the user's own settings. */
[[nodiscard]] std::optional<NMEASourceCandidate::Saved> saved();
void setSaved(const std::optional<NMEASourceCandidate::Saved> &source);
[[nodiscard]] std::vector<NMEASourceCandidate::Saved> recent();
void remember(const NMEASourceCandidate &candidate);
void forget(const NMEASourceCandidate::Saved &source);
} // namespace NMEASourcePreferences
