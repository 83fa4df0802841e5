#include "Dashboard/DialReadings.h"

#include "Core/Angle.h"

#include <QtCore/QCoreApplication>

#include <cmath>

namespace {

const QString kReadingDash = QStringLiteral("—");

/** The nearest whole number of an angle already in a bounded range, halves away from zero. */
int wholeDegrees(double boundedDegrees)
{
    return int(std::round(boundedDegrees));
}

} // namespace

std::optional<double> DialReadings::finite(std::optional<double> value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
}

DialReadings::WindSide DialReadings::windSide(std::optional<double> angle)
{
    if (!finite(angle))
        return WindSide::none;
    const double a = Angle::difference(0, *angle);
    const double magnitude = std::fabs(a);
    if (magnitude < 0.5 || magnitude > 179.5)
        return WindSide::none;
    return a < 0 ? WindSide::port : WindSide::starboard;
}

QString DialReadings::sideWord(WindSide side)
{
    switch (side) {
    case WindSide::port:
        return QCoreApplication::translate("DialReadings", "BÂB");
    case WindSide::starboard:
        return QCoreApplication::translate("DialReadings", "TRIB");
    case WindSide::none:
        break;
    }
    return {};
}

QString DialReadings::windAngleText(std::optional<double> angle, const QString &angleLabel)
{
    if (!finite(angle))
        return angleLabel + u' ' + kReadingDash;
    const int magnitude = wholeDegrees(std::fabs(Angle::difference(0, *angle)));
    const QString text = QString::number(magnitude) + u"° " + sideWord(windSide(angle));
    return text.trimmed();
}

std::optional<double> DialReadings::relativeAngle(std::optional<double> direction, std::optional<double> reference)
{
    if (!finite(direction) || !finite(reference))
        return std::nullopt;
    return Angle::difference(*reference, *direction);
}

QString DialReadings::three(std::optional<double> degrees)
{
    if (!finite(degrees))
        return kReadingDash;
    const int whole = wholeDegrees(Angle::normalized(*degrees)) % 360;
    return QString::asprintf("%03d°", whole);
}
