/*
 * Turns route sentences into the store's cross-track error and its single plotter waypoint. Each
 * handler checks the field count first, then the status letters where the sentence has them, and
 * asks for acceptance before it writes. The waypoint is copied from the store, changed where
 * fields read, and set back whole. By priority an XTE outranks RMB and APB for the cross-track
 * error, while RMB outranks APB, and APB outranks BWC, for the waypoint.
 */
#include "NMEA/Parser/NMEARouteSentences.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

using namespace NMEA0183Parser;

namespace {

// Returns a copy, or a blank waypoint when none is held; the store changes only when a handler
// sets it back.
PlotterWaypoint currentWaypoint(const NMEASentenceContext &c)
{
    return c.store.plotterWaypoint().value_or(PlotterWaypoint());
}

void keepIfRead(std::optional<double> &member, QStringView text)
{
    if (const std::optional<double> value = number(text))
        member = value;
}

/** Keeps a distance that reads and is not negative. */
void keepDistance(std::optional<double> &member, QStringView text)
{
    if (const std::optional<double> value = magnitude(text))
        member = value;
}

void applyName(PlotterWaypoint &waypoint, QStringView text)
{
    if (!text.isEmpty())
        waypoint.name = text.toString();
}

// Writes both coordinates or neither, so a half-read pair never mixes two places. Reads four
// fields from `at` without a bounds check: the caller must have checked the length.
void applyWaypointPosition(PlotterWaypoint &waypoint, const NMEAFields &f, qsizetype at)
{
    const std::optional<double> latitude = coordinate(f[at], f[at + 1], Axis::Latitude);
    const std::optional<double> longitude = coordinate(f[at + 2], f[at + 3], Axis::Longitude);
    if (latitude && longitude) {
        waypoint.latitude = latitude;
        waypoint.longitude = longitude;
    }
}

} // namespace

bool NMEARouteSentences::parseXTE(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 6)
        return false;
    // A warning status counts as handled, but leaves the last stored error in place.
    if (f[1] != u"A" || f[2] != u"A")
        return true;
    // The error's side is in the letters: a negative distance is no distance.
    const std::optional<double> distance = magnitude(f[3]);
    if (distance && c.accept(BoatField::CrossTrack, 3))
        c.store.setCrossTrack(signedXTE(*distance, f[4], f[5]));
    return true;
}

bool NMEARouteSentences::parseRMB(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 14)
        return false;
    if (f[1] != u"A")
        return true;
    const std::optional<double> xte = magnitude(f[2]);
    // RMB has no unit field for this distance, so the unit is passed as the fixed letter "N".
    if (xte && c.accept(BoatField::CrossTrack, 2))
        c.store.setCrossTrack(signedXTE(*xte, f[3], u"N"));
    if (c.accept(BoatField::Waypoint, 3)) {
        PlotterWaypoint waypoint = currentWaypoint(c);
        applyName(waypoint, f[5]);
        applyWaypointPosition(waypoint, f, 6);
        keepDistance(waypoint.distanceNm, f[10]);
        keepIfRead(waypoint.bearingTrue, f[11]);
        keepIfRead(waypoint.closingSpeed, f[12]);
        // Unlike the other members, this is rewritten each time: an empty field also clears it.
        waypoint.arrived = f[13] == u"A";
        c.store.setPlotterWaypoint(waypoint);
    }
    return true;
}

bool NMEARouteSentences::parseAPB(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 11)
        return false;
    if (f[1] != u"A" || f[2] != u"A")
        return true;
    const std::optional<double> xte = magnitude(f[3]);
    if (xte && c.accept(BoatField::CrossTrack, 2))
        c.store.setCrossTrack(signedXTE(*xte, f[4], f[5]));
    if (!c.accept(BoatField::Waypoint, 2))
        return true;
    PlotterWaypoint waypoint = currentWaypoint(c);
    applyName(waypoint, f[10]);
    waypoint.arrived = f[6] == u"A";
    // The bearing is optional: a shorter APB still updates the name and the arrival flag. A
    // magnetic 350 with a variation of 15 gives 365, stored as 5.
    if (f.size() >= 13) {
        if (std::optional<double> bearing = number(f[11])) {
            const std::optional<double> variation = c.store.magneticVariation();
            if (f[12] == u"M" && variation)
                *bearing += *variation;
            // A magnetic bearing without a known variation cannot be made true: keep the old one.
            if (f[12] == u"T" || variation)
                waypoint.bearingTrue = NMEASentence::normalized(*bearing);
        }
    }
    c.store.setPlotterWaypoint(waypoint);
    return true;
}

bool NMEARouteSentences::parseBWC(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 13)
        return false;
    // Arrival and closing speed stay as an earlier sentence left them.
    if (c.accept(BoatField::Waypoint, 1)) {
        PlotterWaypoint waypoint = currentWaypoint(c);
        applyName(waypoint, f[12]);
        applyWaypointPosition(waypoint, f, 2);
        keepDistance(waypoint.distanceNm, f[10]);
        keepIfRead(waypoint.bearingTrue, f[6]);
        c.store.setPlotterWaypoint(waypoint);
    }
    return true;
}
