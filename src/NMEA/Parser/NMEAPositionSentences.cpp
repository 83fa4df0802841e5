#include "NMEA/Parser/NMEAPositionSentences.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

using namespace NMEA0183Parser;
using NMEASentence::field;

namespace {

/** GGA's fix quality of a simulator. */
constexpr int kSimulatedQuality = 8;

/** Latitude and longitude from four fields starting at `at`, written only when both read. */
void applyPosition(const NMEAFields &f, qsizetype at, int priority, const NMEASentenceContext &c)
{
    const std::optional<double> latitude = coordinate(field(f, at), field(f, at + 1), Axis::Latitude);
    const std::optional<double> longitude = coordinate(field(f, at + 2), field(f, at + 3), Axis::Longitude);
    if (!latitude || !longitude || !c.accept(BoatField::Position, priority))
        return;
    c.store.setLatitude(latitude);
    c.store.setLongitude(longitude);
    c.store.setGpsFix(true);
}

/** Satellites used (when the field reads and no GSA lists them) and a positive HDOP. */
void applySatellitesAndHdop(QStringView satellites, QStringView hdop, const NMEASentenceContext &c)
{
    // GSA lists every satellite used, constellation by constellation; GGA's count often
    // stops at 12.
    const std::optional<int> count = integer(satellites);
    if (count && !c.store.listsSatellitesUsed(c.now))
        c.store.setSatelliteCount(count);
    const std::optional<double> dilution = number(hdop);
    if (dilution && *dilution > 0)
        c.store.setHdop(dilution);
}

/**
 * The fix's own time of day ("hhmmss.ss") on the date of the last full time held, moved a day
 * when that puts it more than 12 hours away (the day changed in between).
 */
void applyTimeOfDay(QStringView time, const NMEASentenceContext &c)
{
    const std::optional<QDateTime> &last = c.store.gpsTime();
    if (!last)
        return; // no date yet: a time of day alone says nothing of the day
    const QDate day = last->date();
    std::optional<QDateTime> at = utcDate(time, day.day(), day.month(), day.year());
    if (!at)
        return;
    constexpr qint64 kHalfDayMs = 12 * 3'600'000;
    const qint64 shift = at->toMSecsSinceEpoch() - last->toMSecsSinceEpoch();
    if (shift < -kHalfDayMs)
        at = at->addDays(1);
    else if (shift > kHalfDayMs)
        at = at->addDays(-1);
    if (c.accept(BoatField::GPSTime, 3))
        c.store.setGpsTime(at);
}

/** A mode letter that says the receiver has no fix ("N") or only simulates one ("S"). */
bool isDeadMode(QStringView mode)
{
    return mode == u"N" || mode == u"S";
}

/** The constellation a GSA lists: its system id when given, else its talker, else its first PRN's range. */
QString listedConstellation(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() >= 19 && !f[18].isEmpty())
        return QStringLiteral("system ") + f[18].toString();
    if (c.talker != u"GN")
        return c.talker;
    for (qsizetype i = 3; i <= 14; ++i) {
        if (const std::optional<int> prn = integer(f[i])) {
            // Numbering of the combined talker: GPS 1-32, SBAS 33-64, GLONASS 65-96.
            return *prn <= 32 ? QStringLiteral("GP") : *prn <= 64 ? QStringLiteral("SB") : *prn <= 96 ? QStringLiteral("GL") : QStringLiteral("other");
        }
    }
    return c.talker;
}

} // namespace

bool NMEAPositionSentences::parseRMC(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 10)
        return false;
    const bool valid = f[2] == u"A" && !(f.size() >= 13 && isDeadMode(f[12]));
    if (!valid) {
        // Only the source that holds the position may take its fix away.
        const std::optional<BoatFieldMeta> &holder = c.store.meta(BoatField::Position);
        if (holder && holder->source == c.source)
            c.store.setGpsFix(false);
        return true;
    }
    applyPosition(f, 3, 3, c);
    const std::optional<double> sog = magnitude(f[7]);
    if (sog && c.accept(BoatField::SOG, 3))
        c.store.setSog(sog);
    const std::optional<double> cog = number(f[8]);
    if (cog && c.accept(BoatField::COG, 3))
        c.store.setCog(NMEASentence::normalized(*cog));
    const std::optional<QDateTime> date = utcDate(f[1], f[9]);
    if (date && c.accept(BoatField::GPSTime, 3))
        c.store.setGpsTime(date);
    if (f.size() >= 12) {
        const std::optional<double> variation = number(f[10]);
        if (variation && c.accept(BoatField::Variation, 1))
            c.store.setMagneticVariation(NMEA0183Parser::signedEastWest(*variation, f[11]));
    }
    return true;
}

bool NMEAPositionSentences::parseGGA(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 7)
        return false;
    const int quality = integer(f[6]).value_or(0);
    // A receiver that names no satellite used has no fix, whatever its quality says; a count
    // left out says nothing.
    const bool live = quality >= 1 && quality != kSimulatedQuality && integer(field(f, 7)) != 0;
    if (live) {
        applyPosition(f, 2, 3, c);
        applyTimeOfDay(f[1], c);
    }
    if (c.accept(BoatField::GPSQuality, 3)) {
        applySatellitesAndHdop(field(f, 7), field(f, 8), c);
        if (!live) {
            c.store.setGpsFix(false);
            return true;
        }
    }
    if (f.size() >= 10 && live) {
        const std::optional<double> altitude = number(f[9]);
        if (altitude && c.accept(BoatField::Altitude, 2))
            c.store.setAltitude(altitude);
    }
    return true;
}

bool NMEAPositionSentences::parseGNS(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 9)
        return false;
    const QStringView modes = f[6];
    bool fix = false;
    for (const QChar mode : modes)
        fix = fix || (mode != u'N' && mode != u'S');
    if (fix)
        applyPosition(f, 2, 3, c);
    if (c.accept(BoatField::GPSQuality, 2))
        applySatellitesAndHdop(f[7], f[8], c);
    if (f.size() >= 10 && fix) {
        const std::optional<double> altitude = number(f[9]);
        if (altitude && c.accept(BoatField::Altitude, 1))
            c.store.setAltitude(altitude);
    }
    return true;
}

bool NMEAPositionSentences::parseGLL(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 5)
        return false;
    if (f.size() >= 7 && f[6] != u"A")
        return true;
    if (f.size() >= 8 && isDeadMode(f[7]))
        return true;
    applyPosition(f, 1, 2, c);
    if (f.size() >= 7) // only a GLL that states its fix valid vouches for its time
        applyTimeOfDay(f[5], c);
    return true;
}

bool NMEAPositionSentences::parseGSA(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 17)
        return false;
    // Fix mode and PDOP come from GSA alone, so the GGA that holds the other quality fields
    // must not shut them out.
    int used = 0;
    for (qsizetype i = 3; i <= 14; ++i)
        used += f[i].isEmpty() ? 0 : 1;
    if (c.accept(BoatField::FixMode, 1)) {
        if (const std::optional<int> mode = integer(f[2]))
            c.store.setFixMode(mode);
        const std::optional<double> pdop = number(f[15]);
        if (pdop && *pdop > 0)
            c.store.setPdop(pdop);
        c.store.tallySatellitesUsed(listedConstellation(f, c), used, c.now);
    }
    if (!c.accept(BoatField::GPSQuality, 1))
        return true;
    if (!c.store.hdop()) {
        const std::optional<double> hdop = number(f[16]);
        if (hdop && *hdop > 0)
            c.store.setHdop(hdop);
    }
    return true;
}

bool NMEAPositionSentences::parseGSV(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 4)
        return false;
    const std::optional<int> inView = integer(f[3]);
    if (!inView)
        return false;
    // Each constellation reports its own sky, without arbitration; a sentence of NMEA 4.10
    // ends with the signal its set is about (a field past the blocks of four).
    const QStringView signal = (f.size() - 4) % 4 == 1 ? f.last() : QStringView();
    const bool opensReport = integer(f[2]).value_or(1) <= 1;
    c.store.tallySatellitesInView(c.talker, signal.toString(), *inView, opensReport);
    c.store.note(NMEADataKind::GPS, c.now);
    return true;
}

bool NMEAPositionSentences::parseZDA(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 5)
        return false;
    const std::optional<int> day = integer(f[2]);
    const std::optional<int> month = integer(f[3]);
    const std::optional<int> year = integer(f[4]);
    if (!day || !month || !year)
        return false;
    const std::optional<QDateTime> date = utcDate(f[1], *day, *month, *year);
    // Below the fix's own time: a ZDA read late or early never moves the clock of a fix.
    if (date && c.accept(BoatField::GPSTime, 2))
        c.store.setGpsTime(date);
    return true;
}
