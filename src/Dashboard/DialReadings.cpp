/*
 * Turns an instrument's settings and the current sample into the texts, angles and labels that the
 * dials paint. wind() and compass() read each field through sampleReading(), which reduces a
 * missing sample, a missing field and a non-finite number to the same empty optional; the
 * formatting helpers then show a dash and the angle helpers yield no marker. The withOther
 * functions produce the instrument with one setting flipped, and the next reading follows from
 * that setting. Nothing is kept between calls.
 */
#include "Dashboard/DialReadings.h"

#include "Core/Angle.h"
#include "Core/Fmt.h"
#include "Dashboard/DashboardSeries.h"
#include "Kpis/KpiMath.h"

#include <QtCore/QCoreApplication>

#include <cmath>

namespace {

const QString kReadingDash = QStringLiteral("—");

} // namespace

std::optional<double> DialReadings::finite(std::optional<double> value)
{
    // Folds NaN and infinity into the missing value, so that code further on needs to test only
    // whether there is a value.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

DialReadings::WindSide DialReadings::windSide(std::optional<double> angle)
{
    if (!finite(angle))
        return WindSide::none;
    const double a = Angle::difference(0, *angle);
    const double magnitude = std::fabs(a);
    // Within half a degree of dead ahead or dead astern no side applies. A signed difference of
    // −30 gives port and 30 starboard, while 0.3 or 179.8 gives none; exactly 0.5 still has a
    // side.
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
    // The sign is dropped from the figure because the side word carries it. Without a side the
    // word is empty, and the trimming below removes the space left at the end.
    const QString text = Fmt::angle(std::fabs(Angle::difference(0, *angle))) + u' ' + sideWord(windSide(angle));
    return text.trimmed();
}

std::optional<double> DialReadings::relativeAngle(std::optional<double> direction, std::optional<double> reference)
{
    if (!finite(direction) || !finite(reference))
        return std::nullopt;
    // The reference goes first, as 0 does in windSide(), so both results share one sign convention
    // and the order must not be swapped.
    return Angle::difference(*reference, *direction);
}

QString DialReadings::three(std::optional<double> degrees)
{
    if (!finite(degrees))
        return kReadingDash;
    return Fmt::bearing(degrees);
}

namespace {

QString dialText(const char *french)
{
    return QCoreApplication::translate("DialReadings", french);
}

/** A reading of the sample, none without a sample. */
std::optional<double> sampleReading(const std::optional<KpiSample> &sample, std::optional<double> KpiSample::*field)
{
    return sample ? DialReadings::finite((*sample).*field) : std::nullopt;
}

} // namespace

DialReadings::WindReadings DialReadings::wind(const DashboardInstrument &item, const std::optional<KpiSample> &current,
                                              std::span<const KpiSample> history,
                                              std::optional<double> waypointBearing)
{
    WindReadings r;
    // Any value other than "apparent" means true wind, just as any boat speed other than "stw"
    // means SOG. An instrument without a choice for the sectors shows them.
    r.apparent = item.windAngle == u"apparent";
    r.stw = item.boatSpeed == u"stw";
    r.sides = item.sectors.value_or(true);
    const auto heading = sampleReading(current, &KpiSample::heading);
    // Course over ground stands in for a missing heading. The test is for presence, so a heading
    // of 0 is kept and does not fall through to the course.
    r.boatHeading = heading ? heading : sampleReading(current, &KpiSample::cog);
    const auto trueAngle = current ? finite(current->trueWindAngle()) : std::nullopt;
    const auto awa = sampleReading(current, &KpiSample::awa);
    // Brings the apparent angle into the signed form that windSide() and the markers work with,
    // whichever way the sample counts it.
    const auto apparentAngle = awa ? std::optional(Angle::difference(0, *awa)) : std::nullopt;
    const auto tws = sampleReading(current, &KpiSample::tws);
    const auto aws = sampleReading(current, &KpiSample::aws);

    r.angle = r.apparent ? apparentAngle : trueAngle;
    r.otherAngle = r.apparent ? trueAngle : apparentAngle;
    const auto speed = r.apparent ? aws : tws;
    r.angleLabel = r.apparent ? QStringLiteral("AWA") : QStringLiteral("TWA");
    const QString speedName = r.apparent ? QStringLiteral("AWS") : QStringLiteral("TWS");
    const bool forecast = current && current->windSource == u"weather";
    // The forecast suffix appears only when the centre shows TWS; with apparent wind selected, the
    // label stays plain even if the sample's wind comes from the weather source.
    r.speedLabel = !r.apparent && forecast ? speedName + dialText(" · prévi.") : speedName;
    r.otherText = KpiMath::fmt(r.apparent ? tws : aws, 1);
    r.otherLabel = r.apparent ? QStringLiteral("TWS") : QStringLiteral("AWS");
    r.boatText = KpiMath::fmt(sampleReading(current, r.stw ? &KpiSample::stw : &KpiSample::sog), 1);
    r.boatLabel = r.stw ? QStringLiteral("STW") : QStringLiteral("SOG");
    // Gusts are true wind in both modes, and only with a sample to start from.
    r.gust5Text = KpiMath::fmt(current ? DashboardSeries::gust(history, 5, tws) : std::nullopt, 0);
    r.gust60Text = KpiMath::fmt(current ? DashboardSeries::gust(history, 60, tws) : std::nullopt, 0);
    r.side = windSide(r.angle);
    // Depends on the angle and its label set above: without an angle the text becomes the label
    // and a dash, such as "TWA —".
    r.angleText = windAngleText(r.angle, r.angleLabel);
    r.speedText = KpiMath::fmt(speed, 1);
    if (item.waypointMarker.value_or(true))
        r.waypointAngle = relativeAngle(waypointBearing, r.boatHeading);
    r.accessibilityLabel = dialText("Cadran de vent : ") + r.angleLabel + u' ' + r.angleText + u", " + speedName +
                           u' ' + r.speedText + dialText(" nœuds");
    r.windSwitchLabel = r.apparent ? dialText("Basculer vers le vent réel (TWA)")
                                   : dialText("Basculer vers le vent apparent (AWA)");
    r.speedSwitchLabel = r.stw ? dialText("Basculer vers la vitesse fond (SOG)")
                               : dialText("Basculer vers la vitesse surface (STW)");
    return r;
}

DashboardInstrument DialReadings::withOtherWind(const DashboardInstrument &item)
{
    // Works on a copy, so the other settings survive the switch. Any value but "apparent" becomes
    // "apparent", and the next flip writes "true" explicitly.
    DashboardInstrument changed = item;
    changed.windAngle = item.windAngle == u"apparent" ? QStringLiteral("true") : QStringLiteral("apparent");
    return changed;
}

DashboardInstrument DialReadings::withOtherBoatSpeed(const DashboardInstrument &item)
{
    DashboardInstrument changed = item;
    changed.boatSpeed = item.boatSpeed == u"stw" ? QStringLiteral("sog") : QStringLiteral("stw");
    return changed;
}

DialReadings::CompassReadings DialReadings::compass(const DashboardInstrument &item,
                                                    const std::optional<KpiSample> &current,
                                                    std::optional<double> waypointBearing)
{
    CompassReadings r;
    r.heading = item.course == u"heading";
    const auto heading = sampleReading(current, &KpiSample::heading);
    const auto cog = sampleReading(current, &KpiSample::cog);
    const auto twd = sampleReading(current, &KpiSample::twd);
    const auto primary = r.heading ? heading : cog;
    const auto bearing = finite(waypointBearing);
    // With no primary course the rose is still drawn, with north at the top. The wind dial differs
    // here: it leaves its heading empty and shows no rose.
    r.roseCourse = primary.value_or(0);
    // Uses the primary course itself and not the 0 of the rose, so without a course there is no
    // marker rather than one placed as if the boat were heading north.
    r.windMarkerAngle = relativeAngle(twd, primary);
    if (item.waypointMarker.value_or(true))
        r.waypointAngle = relativeAngle(bearing, primary);
    r.primaryText = three(primary);
    r.centreLabel = r.heading ? QStringLiteral("HDG") : QStringLiteral("COG");
    r.secondaryText = three(r.heading ? cog : heading);
    r.secondaryCaption = r.heading ? QStringLiteral("COG") : QStringLiteral("HDG");
    r.twdText = three(twd);
    // Independent of the waypoint marker setting, which hides only the dot: the bearing is still
    // written. Without a bearing the text stays absent instead of becoming a dash, and the painter
    // then leaves out the corner.
    if (bearing)
        r.bearingText = three(bearing);
    r.accessibilityLabel = dialText("Compas : ") + (r.heading ? dialText("cap") : dialText("route fond")) + u' ' +
                           r.primaryText;
    return r;
}

DashboardInstrument DialReadings::withOtherCourse(const DashboardInstrument &item)
{
    DashboardInstrument changed = item;
    changed.course = item.course == u"heading" ? QStringLiteral("cog") : QStringLiteral("heading");
    return changed;
}
