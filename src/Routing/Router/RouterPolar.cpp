#include "Routing/Router/RouterPolar.h"

#include "Core/Angle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

constexpr double kPolarMaxSpeedKn = 60;

/** The index i of the axis interval [axis[i], axis[i + 1]] holding `value`, and the fraction within it. */
std::pair<size_t, double> polarBracket(const std::vector<double> &axis, double value)
{
    if (axis.size() < 2 || value <= axis.front())
        return {0, 0.0};
    if (value >= axis.back())
        return {axis.size() - 2, 1.0};
    // The last axis value at or below `value`, halving without branches.
    size_t i = 0;
    for (size_t n = axis.size(); n > 1;) {
        const size_t half = n / 2;
        i = axis[i + half] <= value ? i + half : i;
        n -= half;
    }
    return {i, (value - axis[i]) / (axis[i + 1] - axis[i])};
}

/** polarBracket, from the table of the last axis value at or below each whole unit (RouterPolar::twsBelow). */
std::pair<size_t, double> polarBracket(const std::vector<double> &axis, const std::vector<unsigned char> &below, double value)
{
    if (axis.size() < 2 || value <= axis.front())
        return {0, 0.0};
    if (value >= axis.back())
        return {axis.size() - 2, 1.0};
    const size_t whole = size_t(value);
    if (whole >= below.size())
        return polarBracket(axis, value);
    size_t i = below[whole];
    while (i + 2 < axis.size() && axis[i + 1] <= value)
        ++i;
    return {i, (value - axis[i]) / (axis[i + 1] - axis[i])};
}

/** For each whole unit from 0 to the axis's last value, the last axis value at or below it; none for an axis too long or too wide. */
std::vector<unsigned char> polarBelow(const std::vector<double> &axis)
{
    std::vector<unsigned char> below;
    if (axis.size() < 2 || axis.size() > 255 || !(axis.front() >= 0) || !(axis.back() <= 1000))
        return below;
    below.resize(size_t(axis.back()) + 1);
    size_t i = 0;
    for (size_t whole = 0; whole < below.size(); ++whole) {
        while (i + 1 < axis.size() && axis[i + 1] <= double(whole))
            ++i;
        below[whole] = (unsigned char)i;
    }
    return below;
}

/**
 * The default boats' speeds: their speed on a beam reach grows with the wind towards a share of
 * the hull speed; closer to the wind it falls as sin^0.81 of the angle (best VMG at 42°), further
 * off it falls to half on a dead run (best VMG at 150°).
 */
double polarModelSpeed(double beamReachKn, double twsKn, double twaDeg, double minUpwindTwaDeg)
{
    if (twaDeg < minUpwindTwaDeg)
        return 0;
    const double beam = beamReachKn * (1 - std::exp(-twsKn / 8.0));
    const double rad = twaDeg * std::numbers::pi / 180.0;
    const double shape = twaDeg <= 90 ? std::pow(std::sin(rad), 0.81) : 0.5 + 0.5 * std::sin(rad);
    return std::round(beam * shape * 100.0) / 100.0;
}

RtBoatPolarMetadata polarBoat(const char *id, const QString &name, double lengthFt, const char *type,
                              const QString &example, double minUpwindTwaDeg, double motorSpeedKn, double beamReachKn)
{
    static const std::vector<double> tws = {4, 6, 8, 10, 12, 14, 16, 20, 25, 30};
    static const std::vector<double> twa = {30, 36, 42, 44, 45, 46, 50, 55, 60, 70, 80,
                                            90, 100, 110, 120, 130, 140, 150, 160, 170, 180};
    RtBoatPolarMetadata boat;
    boat.id = QString::fromLatin1(id);
    boat.name = name;
    boat.lengthFt = lengthFt;
    boat.type = QString::fromLatin1(type);
    boat.examples = std::vector<QString>{example};
    boat.minUpwindTwaDeg = minUpwindTwaDeg;
    boat.motorSpeedKn = motorSpeedKn;
    boat.twsKn = tws;
    boat.twaDeg = twa;
    std::vector<std::vector<double>> speeds;
    for (double w : tws) {
        std::vector<double> row;
        for (double a : twa)
            row.push_back(polarModelSpeed(beamReachKn, w, a, minUpwindTwaDeg));
        speeds.push_back(std::move(row));
    }
    boat.speeds = std::move(speeds);
    return boat;
}

bool polarAxisValid(const std::vector<double> &axis)
{
    if (axis.size() < 2)
        return false;
    for (size_t i = 0; i < axis.size(); ++i)
        if (!std::isfinite(axis[i]) || axis[i] < 0 || (i > 0 && axis[i] <= axis[i - 1]))
            return false;
    return true;
}

} // namespace

double RouterPolar::speedKn(double tws, double twa) const { return atWind(tws, false).speedKn(twa); }

RouterPolarAtWind RouterPolar::atWind(double tws, bool manyAngles) const
{
    RouterPolarAtWind at;
    if (!std::isfinite(tws) || tws <= 0 || speeds.empty())
        return at;
    at.polar = this;
    at.scale = tws < twsKn.front() ? tws / twsKn.front() : 1.0;
    std::tie(at.row, at.fraction) = polarBracket(twsKn, twsBelow, tws);
    if (manyAngles && twaDeg.size() >= 2 && twaDeg.size() <= RouterPolarAtWind::kRowAngles && at.row + 1 < speeds.size()
        && speeds[at.row].size() >= twaDeg.size() && speeds[at.row + 1].size() >= twaDeg.size()) {
        for (size_t j = 0; j < twaDeg.size(); ++j) {
            const double a = speeds[at.row][j];
            const double b = speeds[at.row + 1][j];
            at.rowKn[j] = (a + (b - a) * at.fraction) * at.scale * efficiency;
        }
        at.rowed = true;
    }
    return at;
}

double RouterPolarAtWind::speedKn(double twa) const
{
    if (!polar || !std::isfinite(twa))
        return 0;
    twa = std::abs(twa);
    if (twa > 180)
        twa = std::abs(Angle::signedDegrees(twa));
    if (twa < polar->minUpwindTwaDeg || twa < polar->twaDeg.front())
        return 0;
    size_t j = 0;
    double fj = 0;
    std::tie(j, fj) = polarBracket(polar->twaDeg, polar->twaBelow, twa);
    return speedBetween(j, fj);
}

double RouterPolarAtWind::speedBetween(size_t j, double fj) const
{
    // Between the rows first, as the row worked out for many angles holds it, then between the angles.
    const auto column = [&](size_t k) {
        if (rowed)
            return rowKn[k];
        const double a = polar->speeds[row][k];
        const double b = polar->speeds[row + 1][k];
        return (a + (b - a) * fraction) * scale * polar->efficiency;
    };
    const double a = column(j);
    const double b = column(j + 1);
    return a + (b - a) * fj;
}

const std::vector<RtBoatPolarMetadata> &RouterPolars::routingBoats()
{
    static const std::vector<RtBoatPolarMetadata> boats = {
        polarBoat("cruiser_20ft", u"Croiseur 20 pieds"_s, 20, "monohull", u"First 210"_s, 46, 4.5, 5.4),
        polarBoat("cruiser_30ft", u"Croiseur 30 pieds"_s, 30, "monohull", u"Sun Odyssey 32"_s, 45, 5.5, 6.6),
        polarBoat("cruiser_40ft", u"Croiseur 40 pieds"_s, 40, "monohull", u"Sun Odyssey 410"_s, 44, 6.5, 7.6),
        polarBoat("cruiser_50ft", u"Croiseur 50 pieds"_s, 50, "monohull", u"Sun Odyssey 519"_s, 44, 7.0, 8.5),
        polarBoat("catamaran_40ft", u"Catamaran 40 pieds"_s, 40, "catamaran", u"Lagoon 40"_s, 50, 7.0, 8.8),
        polarBoat("racer_cruiser", u"Croiseur-régate 40 pieds"_s, 40, "monohull", u"J/122"_s, 42, 6.5, 8.4),
    };
    return boats;
}

const RtBoatPolarMetadata *RouterPolars::boat(const QString &id)
{
    for (const RtBoatPolarMetadata &boat : routingBoats())
        if (boat.id == id)
            return &boat;
    return nullptr;
}

std::optional<RouterPolar> RouterPolars::polar(const RtBoatPolarMetadata &boat,
                                               const std::optional<std::vector<std::vector<double>>> &customSpeeds,
                                               double efficiency)
{
    if (!boat.twsKn || !boat.twaDeg || !boat.speeds || !polarAxisValid(*boat.twsKn) || !polarAxisValid(*boat.twaDeg))
        return std::nullopt;
    if (!std::isfinite(efficiency) || efficiency <= 0 || efficiency > 2)
        return std::nullopt;
    const std::vector<std::vector<double>> &speeds = customSpeeds ? *customSpeeds : *boat.speeds;
    if (speeds.size() != boat.twsKn->size())
        return std::nullopt;
    for (const std::vector<double> &row : speeds) {
        if (row.size() != boat.twaDeg->size())
            return std::nullopt;
        for (double speed : row)
            if (!std::isfinite(speed) || speed < 0 || speed > kPolarMaxSpeedKn)
                return std::nullopt;
    }
    RouterPolar polar;
    polar.twsKn = *boat.twsKn;
    polar.twaDeg = *boat.twaDeg;
    polar.speeds = speeds;
    polar.minUpwindTwaDeg = boat.minUpwindTwaDeg.value_or(0);
    polar.efficiency = efficiency;
    polar.twsBelow = polarBelow(polar.twsKn);
    polar.twaBelow = polarBelow(polar.twaDeg);
    for (int tenth = 0; tenth <= 1800; ++tenth)
        polar.twaTenths.push_back(polarBracket(polar.twaDeg, polar.twaBelow, tenth / 10.0));
    return polar;
}

RouterBestVmg RouterPolars::bestVmg(const RouterPolar &polar, double twsKn, double minTwaDeg, double maxTwaDeg)
{
    RouterBestVmg best;
    const double low = std::max({minTwaDeg, polar.minUpwindTwaDeg, polar.twaDeg.empty() ? 0.0 : polar.twaDeg.front()});
    const double high = std::min(maxTwaDeg, 180.0);
    const RouterPolarAtWind atWind = polar.atWind(twsKn);
    // The cosines of whole degrees, the angles tried most.
    static const std::array<double, 181> cosines = [] {
        std::array<double, 181> table{};
        for (int degree = 0; degree <= 180; ++degree)
            table[size_t(degree)] = std::cos(double(degree) * std::numbers::pi / 180.0);
        return table;
    }();
    const auto update = [&](double a, double vmg) {
        if (a <= 90 && vmg > best.upwindVmgKn) {
            best.upwindVmgKn = vmg;
            best.upwindTwaDeg = a;
        }
        if (a >= 90 && -vmg > best.downwindVmgKn) {
            best.downwindVmgKn = -vmg;
            best.downwindTwaDeg = a;
        }
    };
    const auto consider = [&](double a) {
        if (a < low || a > high)
            return;
        const bool whole = a >= 0 && a <= 180 && a == std::floor(a);
        update(a, atWind.speedKn(a) * (whole ? cosines[size_t(a)] : std::cos(a * std::numbers::pi / 180.0)));
    };
    // The cosines of the tenths of a degree, the angles tried around the best, as consider() works them out.
    static const std::array<double, 1801> tenthCosines = [] {
        std::array<double, 1801> table{};
        for (int tenth = 0; tenth <= 1800; ++tenth)
            table[size_t(tenth)] = std::cos(tenth / 10.0 * std::numbers::pi / 180.0);
        return table;
    }();
    // A whole degree or a tenth within [low, high] is an angle the polar takes (at or past its
    // first angle and its closest to the wind): its place in the table is known.
    const bool placed = atWind.polar && polar.twaTenths.size() == 1801;
    // Whole degrees and the table's angles, where a polar interpolated linearly has its corners,
    // then tenths around the best two.
    consider(low);
    for (int degree = int(std::ceil(low)); degree <= int(std::floor(high)); ++degree) {
        if (placed && degree >= 0 && degree <= 180) {
            const auto &[column, fraction] = polar.twaTenths[size_t(degree) * 10];
            update(degree, atWind.speedBetween(column, fraction) * cosines[size_t(degree)]);
        } else {
            consider(degree);
        }
    }
    for (double a : polar.twaDeg)
        consider(a);
    consider(high);
    const double up = best.upwindTwaDeg;
    const double down = best.downwindTwaDeg;
    const auto considerTenth = [&](double tenths) {
        const double a = tenths / 10;
        if (!placed || a < low || a > high) {
            consider(a);
            return;
        }
        const auto &[column, fraction] = polar.twaTenths[size_t(tenths)];
        update(a, atWind.speedBetween(column, fraction) * tenthCosines[size_t(tenths)]);
    };
    for (int tenth = -10; tenth <= 10; ++tenth) {
        considerTenth(std::round((up + tenth / 10.0) * 10));
        considerTenth(std::round((down + tenth / 10.0) * 10));
    }
    return best;
}
