#include "Performance/PerfFmt.h"

#include "Design/Color.h"
#include "Design/Theme.h"
#include "Performance/PerfMath.h"

#include <QtCore/QCoreApplication>

namespace {

QString perfText(const char *french)
{
    return QCoreApplication::translate("PerfFmt", french);
}

} // namespace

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
