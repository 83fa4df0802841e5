#pragma once

#include "Dashboard/DashboardInstrument.h"

#include "Kpis/KpiSample.h"

#include <QtCore/QString>

#include <optional>
#include <span>

/**
 * The figures and words of the round instruments: wind sides, angle texts, angles relative to
 * the boat, three-digit directions, everything the wind and compass dials show for a sample
 * and the changed instruments their taps hand back. A value that is missing or not finite
 * reads as "—" and places nothing; every angle is brought into its range before it is rounded
 * to a whole number. Pure: no state, any thread.
 */
namespace DialReadings {

/** The side the wind comes from. */
enum class WindSide { none, port, starboard };

/** `value` when it is a finite number, else none. */
[[nodiscard]] std::optional<double> finite(std::optional<double> value);

/**
 * The side of a wind angle brought into [−180, 180): none when missing, not finite or within
 * half a degree of the bow or of the stern; negative angles are to port.
 */
[[nodiscard]] WindSide windSide(std::optional<double> angle);
/** "TRIB", "BÂB", or an empty text for no side. */
[[nodiscard]] QString sideWord(WindSide side);

/**
 * The angle of the wind as the dial writes it: `angleLabel` and " —" when missing or not
 * finite ("TWA —"), else its whole magnitude, "°" and the side word ("42° TRIB", "0°").
 */
[[nodiscard]] QString windAngleText(std::optional<double> angle, const QString &angleLabel);

/** `direction` seen from the boat pointing at `reference`, in [−180, 180); none when either is missing or not finite. */
[[nodiscard]] std::optional<double> relativeAngle(std::optional<double> direction, std::optional<double> reference);

/** A direction as three digits and a degree sign, "000°" to "359°"; "—" when missing or not finite. */
[[nodiscard]] QString three(std::optional<double> degrees);

/** What the wind dial shows for one sample; angles relative to the bow, negative to port. */
struct WindReadings
{
    bool apparent = false;
    bool stw = false;
    /** The ring is split into a port and a starboard half. */
    bool sides = true;
    /** The rose's course: the heading, else the course over ground. */
    std::optional<double> boatHeading;
    /** The main marker's angle. */
    std::optional<double> angle;
    /** The small marker's angle: the wind of the other mode. */
    std::optional<double> otherAngle;
    std::optional<double> waypointAngle;
    WindSide side = WindSide::none;
    QString angleLabel;
    QString angleText;
    /** The centre figure, one decimal. */
    QString speedText;
    QString speedLabel;
    QString boatText;
    QString boatLabel;
    QString otherText;
    QString otherLabel;
    QString gust5Text;
    QString gust60Text;
    QString accessibilityLabel;
    /** How long ago the readings were measured once they are old: the dial greys its figures and writes it. */
    std::optional<QString> age;
    /** What the circular tap area says it does. */
    QString windSwitchLabel;
    /** What the top-left tap area says it does. */
    QString speedSwitchLabel;

    friend bool operator==(const WindReadings &, const WindReadings &) = default;
};

/**
 * The wind dial's readings of `item`'s modes over `current` (none when there is no sample),
 * with the gusts of `history` and the bearing of the active waypoint.
 */
[[nodiscard]] WindReadings wind(const DashboardInstrument &item, const std::optional<KpiSample> &current,
                                std::span<const KpiSample> history, std::optional<double> waypointBearing);
/** A copy of `item` showing the other wind: "true" from apparent, "apparent" otherwise. */
[[nodiscard]] DashboardInstrument withOtherWind(const DashboardInstrument &item);
/** A copy of `item` showing the other boat speed: "sog" from "stw", "stw" otherwise. */
[[nodiscard]] DashboardInstrument withOtherBoatSpeed(const DashboardInstrument &item);

/** What the compass dial shows for one sample. */
struct CompassReadings
{
    bool heading = false;
    /** The course under the bow: the rose turns to it, north up without one. */
    double roseCourse = 0;
    std::optional<double> windMarkerAngle;
    std::optional<double> waypointAngle;
    /** The centre figure, three digits. */
    QString primaryText;
    QString centreLabel;
    QString secondaryText;
    QString secondaryCaption;
    QString twdText;
    /** The bearing of the waypoint; shown only when there is a waypoint. */
    std::optional<QString> bearingText;
    QString accessibilityLabel;
    /** How long ago the readings were measured once they are old: the dial greys its figures and writes it. */
    std::optional<QString> age;

    friend bool operator==(const CompassReadings &, const CompassReadings &) = default;
};

/** The compass dial's readings of `item`'s mode over `current`, with the bearing of the active waypoint. */
[[nodiscard]] CompassReadings compass(const DashboardInstrument &item, const std::optional<KpiSample> &current,
                                      std::optional<double> waypointBearing);
/** A copy of `item` in the other course mode: "cog" from heading, "heading" otherwise. */
[[nodiscard]] DashboardInstrument withOtherCourse(const DashboardInstrument &item);

} // namespace DialReadings
