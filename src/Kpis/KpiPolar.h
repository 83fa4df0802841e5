#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * A vessel's polar: boat speeds in knots on a grid of true wind speeds (knots, `tws`) and
 * true wind angles (degrees, `twa`); speeds[i][j] is the speed at tws[i] and twa[j]. Members
 * are the JSON keys; every number must be a JSON number. Equal when every member is.
 */
struct KpdOdaza
{
    std::optional<QString> name;
    std::vector<double> tws;
    std::vector<double> twa;
    std::vector<std::vector<double>> speeds;

    /** Sound, and at least two wind speeds and two angles: enough to interpolate. */
    [[nodiscard]] bool isUsable() const;
    /**
     * One row per wind speed and one speed per angle, both axes finite and strictly
     * increasing, every speed finite and not negative. A polar that is not sound is refused
     * as a whole: interpolating it would give nonsense.
     */
    [[nodiscard]] bool isSound() const;

    static KpdOdaza decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const KpdOdaza &, const KpdOdaza &) = default;
};

/** One sail of a sail chart: its code in the cells, its name and its stored colour. */
struct KpiSail
{
    QString id;
    QString name;
    std::optional<QString> color;

    static KpiSail decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const KpiSail &, const KpiSail &) = default;
};

/** The sails to carry on the polar's grid: cells[i][j] lists the sail ids for tws[i] and twa[j]. */
struct KpiSailChart
{
    std::optional<QString> name;
    std::vector<KpiSail> sails;
    std::vector<std::vector<QStringList>> cells;

    /** One row of cells per wind speed of the polar, one cell per angle. */
    [[nodiscard]] bool fits(const KpdOdaza &polar) const;

    static KpiSailChart decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const KpiSailChart &, const KpiSailChart &) = default;
};

namespace KpiMath {

/**
 * The polar's boat speed at a true wind speed (knots) and an absolute true wind angle
 * (degrees): monotone cubic interpolation along the angles of the two wind-speed rows around
 * the wind, then linear between them. None outside the grid (nothing is clamped), for input
 * that is not finite, or for a grid too small or ragged; a negative result gives 0.
 */
[[nodiscard]] std::optional<double> polarSpeedSmooth(const KpdOdaza &polar, double wind, double angle);

} // namespace KpiMath
