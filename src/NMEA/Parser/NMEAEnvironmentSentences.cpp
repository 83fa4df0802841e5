/*
 * Turns wind, depth, temperature, weather and log sentences into store values in knots, metres,
 * Celsius and millibars. The handlers check the field count before indexing, read numbers as
 * optionals, convert them, and ask for acceptance last, because a granted acceptance already makes
 * this source the holder of the field. The priority passed along ranks sentences that feed the
 * same field: for water temperature, MTW with 3 outranks MDA with 1.
 */
#include "NMEA/Parser/NMEAEnvironmentSentences.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

#include <cmath>

using namespace NMEA0183Parser;
using NMEASentence::normalized;
using NMEASentence::signedAngle;

namespace {

constexpr double kMetresPerSecondToKnots = 1.943844;
constexpr double kKilometresPerKnot = 1.852;

double fahrenheitToCelsius(double f)
{
    return (f - 32.0) * 5.0 / 9.0;
}

} // namespace

bool NMEAEnvironmentSentences::parseMWV(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 5)
        return false;
    // A void status still returns true: the sentence is handled and counted, but no value reaches
    // the store. A missing angle is treated the same way, while an unknown reference letter
    // further down returns false.
    if (f.size() >= 6 && f[5] == u"V")
        return true;
    const std::optional<double> angle = number(f[1]);
    if (!angle)
        return true;
    const bool apparent = f[2] == u"R";
    if (!apparent && f[2] != u"T")
        return false;
    std::optional<double> speed = number(f[3]);
    // The range check follows the conversion so that it also catches a result that is no longer
    // finite. A speed of 10 with unit "M" becomes 19.43844 kn.
    if (speed)
        speed = magnitude(windSpeedToKnots(*speed, f[4]));
    const bool speedCounts = speed.has_value();
    if (apparent) {
        // The speed is tried only once the angle is accepted, so a source refused for the angle
        // cannot supply the speed alone. An angle without a usable speed is still written.
        if (c.accept(BoatField::AWA, 3)) {
            c.store.setApparentWindAngle(signedAngle(*angle));
            if (speedCounts && c.accept(BoatField::AWS, 3))
                c.store.setApparentWindSpeed(speed);
        }
    } else if (c.accept(BoatField::TWA, 3)) {
        c.store.setTrueWindAngle(signedAngle(*angle));
        if (speedCounts && c.accept(BoatField::TWS, 3))
            c.store.setTrueWindSpeed(speed);
    }
    return true;
}

bool NMEAEnvironmentSentences::parseMWD(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 6)
        return false;
    std::optional<double> direction = number(f[1]);
    // Without a true direction, the magnetic one is corrected by the variation held in the store,
    // where west is negative: 350 magnetic with a variation of -10 gives 340. If either is absent,
    // the direction is left alone and the speed is still tried.
    if (!direction) {
        const std::optional<double> magnetic = number(f[3]);
        const std::optional<double> variation = c.store.magneticVariation();
        if (magnetic && variation)
            direction = *magnetic + *variation;
    }
    if (direction && c.accept(BoatField::TWD, 3))
        c.store.setTrueWindDirectionReported(normalized(*direction));
    std::optional<double> speed = number(f[5]);
    // Metres per second are consulted only when the knots field is unreadable. A negative knots
    // value is not replaced; it is dropped by the magnitude check below.
    if (!speed && f.size() >= 8) {
        if (const std::optional<double> ms = number(f[7]))
            speed = *ms * kMetresPerSecondToKnots;
    }
    speed = magnitude(speed);
    if (speed && c.accept(BoatField::TWS, 2))
        c.store.setTrueWindSpeed(speed);
    return true;
}

bool NMEAEnvironmentSentences::parseVWRT(const NMEAFields &f, const NMEASentenceContext &c, bool isTrue)
{
    if (f.size() < 3)
        return false;
    const std::optional<double> offBow = number(f[1]);
    if (!offBow)
        return true;
    // The side letter alone sets the sign: both "30" and "-30" with "L" give -30. Any letter other
    // than "L" gives a positive angle.
    const double angle = f[2] == u"L" ? -std::abs(*offBow) : std::abs(*offBow);
    std::optional<double> speed;
    if (f.size() > 3) {
        speed = number(f[3]);
        if (!speed && f.size() >= 6) {
            if (const std::optional<double> ms = number(f[5]))
                speed = *ms * kMetresPerSecondToKnots;
        }
        // Last choice after knots and metres per second: 18.52 km/h gives 10 kn.
        if (!speed && f.size() >= 8) {
            if (const std::optional<double> kmh = number(f[7]))
                speed = *kmh / kKilometresPerKnot;
        }
    }
    speed = magnitude(speed);
    const bool speedCounts = speed.has_value();
    if (!isTrue) {
        if (c.accept(BoatField::AWA, 2)) {
            c.store.setApparentWindAngle(signedAngle(angle));
            if (speedCounts && c.accept(BoatField::AWS, 2))
                c.store.setApparentWindSpeed(speed);
        }
    } else if (c.accept(BoatField::TWA, 2)) {
        c.store.setTrueWindAngle(signedAngle(angle));
        // Ranks below the angle's 2, so a fresh MWD speed from priority 2 stays in place even
        // while the angle of this sentence is taken.
        if (speedCounts && c.accept(BoatField::TWS, 1))
            c.store.setTrueWindSpeed(speed);
    }
    return true;
}

bool NMEAEnvironmentSentences::parseDPT(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 2)
        return false;
    const std::optional<double> depth = magnitude(f[1]);
    if (!depth)
        return true;
    // A missing or unreadable offset counts as 0. Depth 4.2 with offset -0.5 gives 3.7; depth 0.3
    // with the same offset would be negative and is stored as 0.
    const double offset = f.size() >= 3 ? number(f[2]).value_or(0.0) : 0.0;
    if (c.accept(BoatField::Depth, 3))
        c.store.setDepth(std::max(*depth + offset, 0.0));
    return true;
}

bool NMEAEnvironmentSentences::parseDepthTriplet(const NMEAFields &f, const NMEASentenceContext &c, int priority)
{
    if (f.size() < 2)
        return false;
    // Metres are preferred as they need no conversion; feet come next, then fathoms. With only
    // "10" in the feet field the depth is 3.048 m.
    std::optional<double> metres = f.size() >= 4 ? number(f[3]) : std::nullopt;
    if (!metres) {
        if (const std::optional<double> feet = number(f[1]))
            metres = *feet * 0.3048;
        else if (f.size() >= 6) {
            if (const std::optional<double> fathoms = number(f[5]))
                metres = *fathoms * 1.8288;
        }
    }
    metres = magnitude(metres);
    if (!metres)
        return true; // a negative reading in metres is not retried in feet or fathoms
    if (c.accept(BoatField::Depth, priority))
        c.store.setDepth(metres);
    return true;
}

bool NMEAEnvironmentSentences::parseMTW(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 2)
        return false;
    const std::optional<double> temperature = number(f[1]);
    // Unlike an empty depth, an unreadable temperature makes the whole sentence unhandled, so it
    // is not counted.
    if (!temperature)
        return false;
    const double celsius = f.size() >= 3 && f[2] == u"F" ? fahrenheitToCelsius(*temperature) : *temperature;
    if (c.accept(BoatField::WaterTemp, 3))
        c.store.setWaterTemperature(celsius);
    return true;
}

bool NMEAEnvironmentSentences::parseMDA(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 9)
        return false;
    const std::optional<double> bar = number(f[3]);
    if (bar && *bar > 0 && c.accept(BoatField::Pressure, 2)) {
        c.store.setPressure(*bar * 1000.0);
    } else {
        const std::optional<double> inches = number(f[1]);
        if (inches && *inches > 0 && c.accept(BoatField::Pressure, 2))
            c.store.setPressure(*inches * 33.863886);
    }
    const std::optional<double> air = number(f[5]);
    if (air && c.accept(BoatField::AirTemp, 2))
        c.store.setAirTemperature(air);
    const std::optional<double> water = number(f[7]);
    if (water && c.accept(BoatField::WaterTemp, 1))
        c.store.setWaterTemperature(water);
    // From here on each group checks the field count itself, so a shorter sentence still delivers
    // its leading groups.
    const std::optional<double> humidity = f.size() >= 10 ? number(f[9]) : std::nullopt;
    if (humidity && c.accept(BoatField::Humidity, 2))
        c.store.setHumidity(humidity);
    const std::optional<double> direction = f.size() >= 15 ? number(f[13]) : std::nullopt;
    if (direction && c.accept(BoatField::TWD, 1))
        c.store.setTrueWindDirectionReported(normalized(*direction));
    const std::optional<double> speed = f.size() >= 19 ? magnitude(f[17]) : std::nullopt;
    if (speed && c.accept(BoatField::TWS, 1))
        c.store.setTrueWindSpeed(speed);
    return true;
}

bool NMEAEnvironmentSentences::parseVLW(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 4)
        return false;
    // Total and trip are judged separately: an empty total does not hold back the trip.
    const std::optional<double> total = magnitude(f[1]);
    if (total && c.accept(BoatField::LogTotal, 3))
        c.store.setLogTotal(total);
    const std::optional<double> trip = magnitude(f[3]);
    if (trip && c.accept(BoatField::LogTrip, 3))
        c.store.setLogTrip(trip);
    return true;
}
