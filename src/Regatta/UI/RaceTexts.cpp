#include "Regatta/UI/RaceTexts.h"

#include "Core/Fmt.h"
#include "Regatta/RaceMath.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** The instant as whole milliseconds a date can hold, or none. */
std::optional<qint64> heldMs(double epochMs)
{
    constexpr double kLimit = 8.64e15;
    if (!std::isfinite(epochMs) || std::fabs(epochMs) > kLimit)
        return std::nullopt;
    return qint64(epochMs);
}

} // namespace

QString RaceTexts::dash()
{
    return u"—"_s;
}

QString RaceTexts::course(std::optional<double> degrees, Turn turn)
{
    if (!degrees || !std::isfinite(*degrees))
        return dash();
    const double whole = std::round(*degrees); // halves away from zero
    // 2^63 itself does not fit: the bound is exclusive
    if (!(whole > -9.2233720368547758e18 && whole < 9.2233720368547758e18))
        return dash();
    qint64 value = qint64(whole);
    if (turn == Turn::withinTurn)
        value %= 360; // the sign of the dividend, as C++ gives it
    return Fmt::angle(double(value));
}

QString RaceTexts::gap(const RegattaBoat &boat)
{
    if (boat.rank == 1)
        return u"Leader"_s;
    if (!boat.gapToLeaderNm || !std::isfinite(*boat.gapToLeaderNm))
        return dash();
    // the plus is a fixed character: a negative gap reads "+-0.30 NM"
    return u"+"_s + Fmt::decimal(*boat.gapToLeaderNm, 2) + u" NM"_s;
}

QString RaceTexts::speed(std::optional<double> knots)
{
    return Fmt::speed(knots);
}

QString RaceTexts::figure(std::optional<double> value)
{
    return Fmt::decimal(value, 1);
}

QString RaceTexts::nextMark(const std::optional<RegattaTarget> &target)
{
    if (!target)
        return {};
    if (!target->distanceNm || !std::isfinite(*target->distanceNm))
        return target->name;
    return target->name + u" · "_s + Fmt::decimal(*target->distanceNm, 2) + u" NM"_s;
}

QString RaceTexts::clock(std::optional<double> epochMs)
{
    if (!epochMs || !heldMs(*epochMs))
        return dash();
    return RaceMath::time(*epochMs);
}

QString RaceTexts::dateAndTime(double epochMs)
{
    const auto whole = heldMs(epochMs);
    return whole ? Fmt::InstantFormat::current("yMdjmmss")(*whole) : dash();
}
