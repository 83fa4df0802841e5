#pragma once

#include "Routing/Wire/RoutingCatalogReplies.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

struct RouterPolar;

/** A polar at one wind speed, worked out once for the many angles a step tries. */
struct RouterPolarAtWind
{
    const RouterPolar *polar = nullptr;
    /** The row below the wind speed, and how far towards the next. */
    size_t row = 0;
    double fraction = 0;
    double scale = 0;
    /** The most angles a table may have for their speeds at this wind to be worked out once. */
    static constexpr size_t kRowAngles = 40;
    /** The speeds at this wind at each of the table's angles (scale and efficiency in), when it has at most kRowAngles. */
    std::array<double, kRowAngles> rowKn{};
    bool rowed = false;

    /** RouterPolar::speedKn at this wind speed, to the last bit. */
    [[nodiscard]] double speedKn(double twaDeg) const;
    /** speedKn() at an angle the polar takes, whose place among the table's angles is `column` and `fraction` on. */
    [[nodiscard]] double speedBetween(size_t column, double fraction) const;
};

/**
 * A boat's speed through the water by true wind speed and angle. `speeds[i][j]` is the speed
 * in knots at `twsKn[i]` and `twaDeg[j]`: one row per wind speed, both axes increasing.
 */
struct RouterPolar
{
    std::vector<double> twsKn;
    std::vector<double> twaDeg;
    std::vector<std::vector<double>> speeds;
    /** No speed closer to the wind than this. */
    double minUpwindTwaDeg = 0;
    /** The factor every speed is multiplied by. */
    double efficiency = 1;
    /**
     * For each whole knot and degree from 0 up to the axes' last, the last wind speed and angle
     * of the table at or below it, so that a speed's place in the table is found at once; empty,
     * it is searched for.
     */
    std::vector<unsigned char> twsBelow;
    std::vector<unsigned char> twaBelow;
    /** For each tenth of a degree from 0 to 180, its place among the table's angles (column, fraction); empty, it is searched for. */
    std::vector<std::pair<size_t, double>> twaTenths;

    /**
     * The speed at a wind speed and angle: bilinear in the table, the angle folded into
     * [0, 180], none below `minUpwindTwaDeg` or the table's first angle, in lighter wind than the
     * first row the first row scaled down to calm, in stronger wind than the last the last row.
     */
    [[nodiscard]] double speedKn(double twsKn, double twaDeg) const;
    /**
     * The polar at one wind speed; its speeds are those of speedKn(). For the many angles of a
     * step it works out the row of the wind's speeds first; for one or two, `manyAngles` false,
     * it reads them from the table.
     */
    [[nodiscard]] RouterPolarAtWind atWind(double twsKn, bool manyAngles = true) const;
};

/** The angles of best progress against and away from the wind, and that progress in knots. */
struct RouterBestVmg
{
    double upwindTwaDeg = 0;
    double upwindVmgKn = 0;
    double downwindTwaDeg = 180;
    double downwindVmgKn = 0;
};

/** The boats the router knows and their polars. Pure: any thread. */
namespace RouterPolars {

/**
 * The six default boats with their full polars: wind speeds 4 to 30 kn, angles 30 to 180°,
 * rows following the wind speeds.
 */
[[nodiscard]] const std::vector<RtBoatPolarMetadata> &routingBoats();

/** The default boat of this id, or none. */
[[nodiscard]] const RtBoatPolarMetadata *boat(const QString &id);

/**
 * The polar to route `boat` with: `customSpeeds` in place of its own speeds when given (the
 * same layout: one row per `twsKn`, one speed per `twaDeg`), every speed × `efficiency`. None
 * for a boat without a full polar, custom speeds of another shape or with a speed that is not
 * a finite number from 0 to 60 kn, or an efficiency outside (0, 2].
 */
[[nodiscard]] std::optional<RouterPolar> polar(const RtBoatPolarMetadata &boat,
                                               const std::optional<std::vector<std::vector<double>>> &customSpeeds,
                                               double efficiency);

/**
 * The best-VMG angles at a wind speed, searched to a tenth of a degree and at every angle of
 * the table, within [minTwaDeg, maxTwaDeg] and never below the polar's `minUpwindTwaDeg`.
 */
[[nodiscard]] RouterBestVmg bestVmg(const RouterPolar &polar, double twsKn, double minTwaDeg = 0,
                                    double maxTwaDeg = 180);

} // namespace RouterPolars
