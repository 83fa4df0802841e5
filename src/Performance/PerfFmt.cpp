#include "Performance/PerfFmt.h"

#include "Core/Fmt.h"
#include "Design/Color.h"
#include "Design/Theme.h"
#include "Performance/PerfMath.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

const QString kDash = QStringLiteral("—");
// ±8.64e15 ms is the range of a calendar date; beyond it no instant is written
constexpr double kInstantLimitMs = 8.64e15;

QString perfText(const char *french)
{
    return QCoreApplication::translate("PerfFmt", french);
}

QString instant(double ms, const char *skeleton)
{
    if (!std::isfinite(ms) || std::fabs(ms) > kInstantLimitMs)
        return kDash;
    return Fmt::InstantFormat::current(skeleton)(qint64(std::floor(ms)));
}

} // namespace

QString PerfFmt::n(std::optional<double> value, int decimals)
{
    if (!value || !std::isfinite(*value))
        return kDash;
    // The digits are PerfMath::fixed's (its rounding is the stored double's); Fmt writes them
    // with the program's decimal comma. The text holds exactly `decimals` decimals, so reading
    // it back and writing it to that many gives the same digits.
    const std::string digits = PerfMath::fixed(*value, decimals).toStdString();
    double rounded = 0;
    if (std::from_chars(digits.data(), digits.data() + digits.size(), rounded).ec != std::errc())
        return kDash;
    return Fmt::decimal(rounded, std::max(0, decimals));
}

QString PerfFmt::change(std::optional<double> value, int decimals)
{
    const QString text = n(value, decimals);
    if (text == kDash)
        return text;
    if (text.startsWith(u'-'))
        return QChar(0x2212) + text.mid(1);
    // a change that rounds to nothing reads without a sign
    const bool nothing = std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0' || c == u','; });
    return nothing ? text : u'+' + text;
}

QString PerfFmt::duration(std::optional<double> seconds)
{
    if (!seconds || !std::isfinite(*seconds))
        return kDash;
    // past a few thousand years of seconds the count no longer fits the integer it is written from
    return Fmt::duration(std::min(*seconds, 9.0e15), Fmt::DurationStyle::Compact);
}

QString PerfFmt::clock(double ms)
{
    return instant(ms, "jmm");
}

QString PerfFmt::dateClock(double ms)
{
    return instant(ms, "dMMMjmm");
}

QString PerfFmt::posLabel(PerfPointOfSail pos)
{
    switch (pos) {
    case PerfPointOfSail::upwind: return perfText("Près");
    case PerfPointOfSail::reach: return perfText("Travers");
    case PerfPointOfSail::downwind: return perfText("Portant");
    }
    return {};
}

QString PerfFmt::maneuverLabel(PerfManeuverType type)
{
    return type == PerfManeuverType::tack ? perfText("Virement") : perfText("Empannage");
}

int PerfFmt::pctRow(std::optional<double> pct)
{
    if (!pct)
        return 5;
    const double p = *pct; // a NaN passes no threshold and is red
    return p >= 100 ? 0 : p >= 95 ? 1 : p >= 90 ? 2 : p >= 85 ? 3 : 4;
}

const char *PerfFmt::pctHex(std::optional<double> pct)
{
    return kPctHex[pctRow(pct)];
}

QColor PerfFmt::pctColor(std::optional<double> pct)
{
    return Color::fromHex(QString::fromLatin1(pctHex(pct)));
}

PLTone::Tone PerfFmt::pctTone(std::optional<double> pct)
{
    if (!pct)
        return PLTone::Tone::Neutral;
    if (*pct >= 97)
        return PLTone::Tone::Ok;
    if (*pct >= 92)
        return PLTone::Tone::Warn;
    return PLTone::Tone::Danger;
}

const char *PerfFmt::posHex(std::optional<PerfPointOfSail> pos)
{
    if (pos == PerfPointOfSail::upwind)
        return "#0ea5e9";
    if (pos == PerfPointOfSail::downwind)
        return "#f59e0b";
    return "#94a3b8";
}

QColor PerfFmt::posColor(std::optional<PerfPointOfSail> pos)
{
    return Color::fromHex(QString::fromLatin1(posHex(pos)));
}

QColor PerfFmt::windColor(int index)
{
    const int at = index < 0 ? 0 : index % 10;
    return Color::fromHex(QString::fromLatin1(PerfMath::windColors[at]));
}

QColor PerfFmt::shown(const char *hex)
{
    return Color::fromHex(Theme::shared().ownColor(QString::fromLatin1(hex)));
}
