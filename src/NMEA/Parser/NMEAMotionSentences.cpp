/*
 * Turns course, speed, heading, rate of turn and rudder sentences into store values. Each value is
 * read as an optional and put to the arbitration just before it is written, so one sentence may
 * update some fields and lose others. Headings go through two small helpers that keep the store's
 * heading refreshed after each change. Dedicated heading sentences carry higher priorities than
 * the headings inside VHW.
 */
#include "NMEA/Parser/NMEAMotionSentences.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

#include <cmath>

using namespace NMEA0183Parser;
using NMEASentence::normalized;

namespace {

// Call only after the field has been accepted, as nothing is checked here. The refresh must follow
// the setter so that it works from the new value.
void writeHeadingTrue(double degrees, const NMEASentenceContext &c)
{
    c.store.setHeadingTrue(normalized(degrees));
    c.store.refreshHeading();
}

void writeHeadingMagnetic(double degrees, const NMEASentenceContext &c)
{
    c.store.setHeadingMagnetic(normalized(degrees));
    c.store.refreshHeading();
}

} // namespace

bool NMEAMotionSentences::parseVTG(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 6)
        return false;
    if (f.size() >= 10 && (f[9] == u"N" || f[9] == u"S"))
        return true; // no fix, or a simulated one
    // The current layout carries unit letters ("054.7,T,034.4,M,005.5,N,..."); the older one does not.
    const bool current = f.size() >= 9 && (f[2] == u"T" || f[2].isEmpty());
    // Without unit letters the fields close up: in "054.7,034.4,005.5" the speed is field 3, not
    // 5. The course is field 1 in both layouts.
    const std::optional<double> sog = magnitude(f[current ? 5 : 3]);
    if (sog && c.accept(BoatField::SOG, 2))
        c.store.setSog(sog);
    const std::optional<double> cog = number(f[1]);
    if (cog && c.accept(BoatField::COG, 2))
        c.store.setCog(normalized(*cog));
    return true;
}

bool NMEAMotionSentences::parseVHW(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 6)
        return false;
    const std::optional<double> knots = magnitude(f[5]);
    if (knots) {
        if (c.accept(BoatField::STW, 3))
            c.store.setStw(knots);
    } else if (f.size() >= 8) {
        const std::optional<double> kmh = magnitude(f[7]);
        if (kmh && c.accept(BoatField::STW, 3))
            c.store.setStw(*kmh / 1.852);
    }
    const std::optional<double> headingTrue = number(f[1]);
    if (headingTrue && c.accept(BoatField::HeadingTrue, 1))
        writeHeadingTrue(*headingTrue, c);
    const std::optional<double> headingMagnetic = number(f[3]);
    if (headingMagnetic && c.accept(BoatField::HeadingMagnetic, 1))
        writeHeadingMagnetic(*headingMagnetic, c);
    return true;
}

bool NMEAMotionSentences::parseVBW(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 4)
        return false;
    if (f[3] != u"A")
        return true;
    const std::optional<double> speed = number(f[1]);
    // The sign is dropped rather than the value refused: -2.0 is stored as 2.0.
    if (speed && c.accept(BoatField::STW, 1))
        c.store.setStw(std::abs(*speed));
    return true;
}

bool NMEAMotionSentences::parseHDT(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 2)
        return false;
    const std::optional<double> heading = number(f[1]);
    if (!heading)
        return false;
    if (c.accept(BoatField::HeadingTrue, 3))
        writeHeadingTrue(*heading, c);
    return true;
}

bool NMEAMotionSentences::parseHDM(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 2)
        return false;
    const std::optional<double> heading = number(f[1]);
    if (!heading)
        return false;
    if (c.accept(BoatField::HeadingMagnetic, 2))
        writeHeadingMagnetic(*heading, c);
    return true;
}

bool NMEAMotionSentences::parseHDG(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 2)
        return false;
    const std::optional<double> sensor = number(f[1]);
    if (!sensor)
        return false;
    double heading = *sensor;
    if (f.size() >= 4) {
        // Deviation corrects the sensor reading: 100 with 2 "W" gives 98. Variation is not added,
        // since the result is stored as a magnetic heading.
        if (const std::optional<double> deviation = number(f[2]))
            heading += NMEA0183Parser::signedEastWest(*deviation, f[3]);
    }
    if (c.accept(BoatField::HeadingMagnetic, 3))
        writeHeadingMagnetic(heading, c);
    if (f.size() >= 6) {
        const std::optional<double> variation = number(f[4]);
        // Judged apart from the heading, so the variation can be stored even when another source
        // holds the heading.
        if (variation && c.accept(BoatField::Variation, 3))
            c.store.setMagneticVariation(NMEA0183Parser::signedEastWest(*variation, f[5]));
    }
    return true;
}

bool NMEAMotionSentences::parseROT(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 2)
        return false;
    const std::optional<double> rate = number(f[1]);
    if (!rate)
        return false;
    // An absent status field lets the rate through; only an explicit "V" stops it. The rate is
    // read first, so a void sentence without a number returns false.
    if (f.size() >= 3 && f[2] == u"V")
        return true;
    if (c.accept(BoatField::RateOfTurn, 2))
        c.store.setRateOfTurn(rate);
    return true;
}

bool NMEAMotionSentences::parseRSA(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 3)
        return false;
    const std::optional<double> starboard = number(f[1]);
    if (f[2] == u"A" && starboard && c.accept(BoatField::Rudder, 3)) {
        c.store.setRudder(starboard);
        // Leaving here keeps the port reading from overwriting the starboard one, because a second
        // acceptance from the same source at equal priority would succeed.
        return true;
    }
    if (f.size() >= 5) {
        const std::optional<double> port = number(f[3]);
        if (f[4] == u"A" && port && c.accept(BoatField::Rudder, 3))
            c.store.setRudder(port);
    }
    // Reached with true even when neither side gave a valid reading, so such a sentence is still
    // counted.
    return true;
}
