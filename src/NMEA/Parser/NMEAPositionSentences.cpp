#include "NMEA/Parser/NMEAPositionSentences.h"

#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"

using namespace NMEA0183Parser;
using NMEASentence::field;

namespace {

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

/** Satellites used (when the field reads) and a positive HDOP. */
void applySatellitesAndHdop(QStringView satellites, QStringView hdop, const NMEASentenceContext &c)
{
    if (const std::optional<int> count = integer(satellites))
        c.store.setSatelliteCount(count);
    const std::optional<double> dilution = number(hdop);
    if (dilution && *dilution > 0)
        c.store.setHdop(dilution);
}

} // namespace

bool NMEAPositionSentences::parseRMC(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 10)
        return false;
    const bool valid = f[2] == u"A" && !(f.size() >= 13 && f[12] == u"N");
    if (!valid) {
        // Only the source that holds the position may take its fix away.
        const std::optional<BoatFieldMeta> &holder = c.store.meta(BoatField::Position);
        if (holder && holder->talker == c.talker)
            c.store.setGpsFix(false);
        return true;
    }
    applyPosition(f, 3, 3, c);
    const std::optional<double> sog = number(f[7]);
    if (sog && *sog >= 0 && c.accept(BoatField::SOG, 3))
        c.store.setSog(sog);
    const std::optional<double> cog = number(f[8]);
    if (cog && c.accept(BoatField::COG, 3))
        c.store.setCog(NMEASentence::normalized(*cog));
    const std::optional<QDateTime> date = utcDate(f[1], f[9]);
    if (date && c.accept(BoatField::GPSTime, 2))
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
    if (quality >= 1)
        applyPosition(f, 2, 3, c);
    if (c.accept(BoatField::GPSQuality, 3)) {
        applySatellitesAndHdop(field(f, 7), field(f, 8), c);
        if (quality == 0) {
            c.store.setGpsFix(false);
            return true;
        }
    }
    if (f.size() >= 10 && quality >= 1) {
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
        fix = fix || mode != u'N';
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
    applyPosition(f, 1, 2, c);
    return true;
}

bool NMEAPositionSentences::parseGSA(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 17)
        return false;
    // Fix mode and PDOP come from GSA alone, so the GGA that holds the other quality fields
    // must not shut them out.
    if (c.accept(BoatField::FixMode, 1)) {
        if (const std::optional<int> mode = integer(f[2]))
            c.store.setFixMode(mode);
        const std::optional<double> pdop = number(f[15]);
        if (pdop && *pdop > 0)
            c.store.setPdop(pdop);
    }
    if (!c.accept(BoatField::GPSQuality, 1))
        return true;
    if (!c.store.hdop()) {
        const std::optional<double> hdop = number(f[16]);
        if (hdop && *hdop > 0)
            c.store.setHdop(hdop);
    }
    int used = 0;
    for (qsizetype i = 3; i <= 14; ++i)
        used += f[i].isEmpty() ? 0 : 1;
    if (!c.store.satelliteCount() && used > 0)
        c.store.setSatelliteCount(used);
    return true;
}

bool NMEAPositionSentences::parseGSV(const NMEAFields &f, const NMEASentenceContext &c)
{
    if (f.size() < 4)
        return false;
    const std::optional<int> inView = integer(f[3]);
    if (!inView)
        return false;
    // Every receiver counts its own sky: the latest count wins, without arbitration.
    c.store.setSatellitesInView(inView);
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
    if (date && c.accept(BoatField::GPSTime, 3))
        c.store.setGpsTime(date);
    return true;
}
