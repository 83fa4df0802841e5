#pragma once

#include "Core/RegattaModels.h"

#include <QtCore/QString>

#include <optional>

/**
 * The texts of the race screen's figures, in the program's one decimal form (`Fmt::decimal`);
 * an absent, non-finite or unwritable value reads "—". Pure: any thread.
 */
namespace RaceTexts {

/** The em dash that stands for a value not known. */
[[nodiscard]] QString dash();

/** How a course is brought to whole degrees. */
enum class Turn {
    /** As rounded: 359.6 reads "360°". */
    asRounded,
    /** Remainder of 360 with the sign of the course: 359.6 and 360 read "0°", −10 reads "-10°". */
    withinTurn,
};

/**
 * A course in whole degrees, halves away from zero, with the degree sign; "—" when absent,
 * not finite or beyond what a 64-bit integer holds. The leaderboard and chat write theirs
 * asRounded, the boat card withinTurn.
 */
[[nodiscard]] QString course(std::optional<double> degrees, Turn turn);

/** The leaderboard's gap: "Leader" for rank 1, else "+" and the gap to two decimals in NM (`Fmt::decimal`), else "—". */
[[nodiscard]] QString gap(const RegattaBoat &boat);
/** A speed as `Fmt::speed` writes it ("6,2 kn"); "—" when absent. */
[[nodiscard]] QString speed(std::optional<double> knots);
/** A figure to one decimal without a unit (`Fmt::decimal`); "—" when absent. */
[[nodiscard]] QString figure(std::optional<double> value);
/** The next mark's line: its name, then " · " and its distance to two decimals in NM when known; empty without a mark. */
[[nodiscard]] QString nextMark(const std::optional<RegattaTarget> &target);
/** The short clock time of an instant (epoch ms) in the user's locale and zone; "—" without one. */
[[nodiscard]] QString clock(std::optional<double> epochMs);
/** The numeric date and the time with seconds of an instant in the user's locale and zone. */
[[nodiscard]] QString dateAndTime(double epochMs);

} // namespace RaceTexts
