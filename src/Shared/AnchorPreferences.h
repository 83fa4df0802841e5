#pragma once

/**
 * The anchor watch's entries of the account preferences, in minutes: the delay without a
 * position before the alarm and the step of the watch log. The watch takes the defaults when
 * an entry is missing, and the settings show them then, so both read them here.
 */
namespace AnchorPreferences {

inline constexpr char16_t kGpsLostKey[] = u"anchorGpsLostMin";
inline constexpr char16_t kLogStepKey[] = u"anchorLogStepMin";
inline constexpr double kGpsLostDefaultMin = 10;
inline constexpr double kLogStepDefaultMin = 30;

} // namespace AnchorPreferences
