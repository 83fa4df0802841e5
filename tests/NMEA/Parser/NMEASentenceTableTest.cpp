// Every sentence type of the table, decoded into the store in its units, and the edge cases
// of the handlers.
#include "NMEA/Parser/NMEA0183Parser.h"

#include "NMEA/Store/BoatDataStore.h"
#include "NMEATestSentences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every sentence of a row is parsed at this one instant, so no time passes between them and a
// result can't depend on the age of an earlier sentence. The fixed value also lets updatedAt be
// compared exactly.
const NMEAInstant kTableNow{1'700'000'000'000, 50'000};
using Check = std::function<void(const BoatDataStore &)>;

// One row of the table: its sentences go in order into one store, and the check runs once on the
// final state. A row with several sentences therefore tests what an earlier sentence leaves behind
// for a later one.
struct SentenceCase
{
    // Becomes the last part of the test name, so it must be unique within its suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    std::string name;
    std::vector<QString> sentences;
    Check check;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
    // instead of a dump of the object's bytes.
    friend void PrintTo(const SentenceCase &c, std::ostream *os) { *os << c.name; }
};

class NMEASentenceTableTest : public ::testing::TestWithParam<SentenceCase>
{
};

// Fails on an empty optional, so a value that was never stored can't pass as zero. The assertion
// leaves only this helper: the calling check goes on with its next line.
void near(std::optional<double> actual, double expected)
{
    ASSERT_TRUE(actual.has_value());
    // The absolute tolerance absorbs the rounding of minutes divided by 60 and of unit factors,
    // which an exact comparison would trip over.
    EXPECT_NEAR(*actual, expected, 1e-9);
}

// Shorthand for the common case of a single sentence. Rows that need an earlier sentence to set up
// a state build a SentenceCase directly.
SentenceCase row(std::string name, QString sentence, Check check)
{
    return {std::move(name), {std::move(sentence)}, std::move(check)};
}

} // namespace

// Runs once per row of each suite below, with a new store each time, so rows can't influence one
// another and their order doesn't matter.
TEST_P(NMEASentenceTableTest, DecodesIntoTheStore)
{
    BoatDataStore store;
    // Acceptance is separate from what gets stored: a sentence with status V or mode N must still
    // return true here, and the row's check then shows that its data was not taken.
    for (const QString &sentence : GetParam().sentences)
        EXPECT_TRUE(NMEA0183Parser::parse(sentence, store, kTableNow)) << sentence.toStdString();
    GetParam().check(store);
}

INSTANTIATE_TEST_SUITE_P(
    Position, NMEASentenceTableTest,
    ::testing::Values(
        row("RMC", NMEATestSentences::withChecksum(u"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"_s),
            [](const BoatDataStore &s) {
                // Latitude is written as degrees and minutes run together: 4807.038 is 48 degrees
                // and 7.038 minutes, so 48 + 7.038 / 60 = 48.1173.
                near(s.latitude(), 48.1173);
                // Longitude has three degree digits instead of two: 01131.000 is 11 degrees and 31
                // minutes.
                near(s.longitude(), 11.0 + 31.0 / 60);
                EXPECT_TRUE(s.gpsFix());
                near(s.sog(), 22.4);
                near(s.cog(), 84.4);
                // The date is day, month and two-digit year, so 230394 is 23 March 1994 and must
                // not land in 2094. The time is UTC.
                EXPECT_EQ(s.gpsTime(), QDateTime(QDate(1994, 3, 23), QTime(12, 35, 19), Qt::UTC));
                // West variation is stored as a negative number, so that adding it to a magnetic
                // angle gives the true one.
                near(s.magneticVariation(), -3.1);
            }),
        row("GGA", u"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"_s,
            [](const BoatDataStore &s) {
                near(s.latitude(), 48.1173);
                EXPECT_TRUE(s.gpsFix());
                EXPECT_EQ(s.satelliteCount(), 8);
                near(s.hdop(), 0.9);
                // The altitude is the 545.4 field alone; the 46.9 that follows it is not added.
                near(s.altitude(), 545.4);
            }),
        row("GNS", u"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,"_s,
            [](const BoatDataStore &s) {
                // South and west are negative: 43 degrees and 32.69262 minutes S gives about
                // -43.5449.
                near(s.latitude(), -(43.0 + 32.69262 / 60));
                near(s.longitude(), 172.0 + 35.48549 / 60);
                // The mode field RR has one letter per satellite system and counts as a fix,
                // whereas NN in GNSWithoutFix does not.
                EXPECT_EQ(s.satelliteCount(), 13);
                near(s.altitude(), 25.63);
            }),
        row("GLL", u"$GPGLL,4916.45,N,12311.12,W,225444,A"_s,
            [](const BoatDataStore &s) {
                near(s.latitude(), 49.0 + 16.45 / 60);
                near(s.longitude(), -(123.0 + 11.12 / 60));
                EXPECT_TRUE(s.gpsFix());
            }),
        row("GSA", u"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"_s,
            [](const BoatDataStore &s) {
                EXPECT_EQ(s.fixMode(), 3);
                near(s.pdop(), 2.5);
                near(s.hdop(), 1.3);
                // The count comes from the satellite slots that are filled: 04, 05, 09, 12 and 24
                // make five of the twelve, and the empty ones are skipped.
                EXPECT_EQ(s.satelliteCount(), 5);
            }),
        row("GSV", u"$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"_s,
            [](const BoatDataStore &s) {
                // The total is the third field, 11, not the four satellites described in this
                // first of three messages.
                EXPECT_EQ(s.satellitesInView(), 11);
                EXPECT_FALSE(s.meta(BoatField::GPSQuality)); // no arbitration
                // The kind is stamped with the receive time although no source is recorded for
                // GPSQuality, so the two kinds of bookkeeping are independent.
                EXPECT_EQ(s.updatedAt(NMEADataKind::GPS), kTableNow);
            }),
        row("ZDA", u"$GPZDA,201530.00,04,07,2024,00,00"_s,
            [](const BoatDataStore &s) {
                // Day, month and a four-digit year are separate fields here, so the century needs
                // no choice as it does for RMC.
                EXPECT_EQ(s.gpsTime(), QDateTime(QDate(2024, 7, 4), QTime(20, 15, 30), Qt::UTC));
            })),
    [](const auto &info) { return info.param.name; });

// Speeds are stored in knots and compass angles from 0 up to 360. VHWKilometres falls back to km/h
// when the knots field is empty (18.52 / 1.852 = 10), VBW drops the sign of -3.2, and HDM turns
// -10 into 350. RSAPortSensor takes the second rudder value because the first has status V.
INSTANTIATE_TEST_SUITE_P(
    Motion, NMEASentenceTableTest,
    ::testing::Values(
        row("VTG", u"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"_s,
            [](const BoatDataStore &s) {
                // The knots field is used, not the 10.2 km/h after it, and the course is the true
                // 054.7 rather than the magnetic 034.4. VTGOlderLayout has no unit letters, so its
                // speed sits at a different field index.
                near(s.sog(), 5.5);
                near(s.cog(), 54.7);
            }),
        row("VTGOlderLayout", u"$GPVTG,054.7,034.4,005.5,010.2,"_s, [](const BoatDataStore &s) { near(s.sog(), 5.5); }),
        row("VHW", u"$IIVHW,100.0,T,98.0,M,6.5,N,12.0,K"_s,
            [](const BoatDataStore &s) {
                near(s.headingTrue(), 100);
                near(s.headingMagnetic(), 98);
                // With both headings in one sentence, the general heading takes the magnetic 98
                // rather than the true 100.
                near(s.heading(), 98);
                near(s.stw(), 6.5);
            }),
        row("VHWKilometres", u"$IIVHW,,T,,M,,N,18.52,K"_s, [](const BoatDataStore &s) { near(s.stw(), 10); }),
        row("VBW", u"$IIVBW,-3.2,0.1,A,,,V"_s, [](const BoatDataStore &s) { near(s.stw(), 3.2); }),
        row("HDT", u"$HEHDT,274.07,T"_s,
            [](const BoatDataStore &s) {
                near(s.headingTrue(), 274.07);
                // With no magnetic heading known, the general heading falls back to the true one.
                near(s.heading(), 274.07);
            }),
        row("HDM", u"$HCHDM,-10,M"_s, [](const BoatDataStore &s) { near(s.headingMagnetic(), 350); }),
        row("HDG", u"$HCHDG,100,2,W,3,E"_s,
            [](const BoatDataStore &s) {
                // West deviation is subtracted from the sensor reading: 100 - 2 = 98. The
                // variation is stored apart and not added, since the result would then be a true
                // heading.
                near(s.headingMagnetic(), 98);
                near(s.magneticVariation(), 3);
            }),
        row("HDGLowerCaseWest", u"$HCHDG,100,2,w,3,w"_s,
            [](const BoatDataStore &s) {
                near(s.headingMagnetic(), 98);
                // Hemisphere letters count in lower case too; if w were not recognised as west,
                // the sign here and the deviation above would be wrong.
                near(s.magneticVariation(), -3);
            }),
        row("ROT", u"$TIROT,-3.5,A"_s, [](const BoatDataStore &s) { near(s.rateOfTurn(), -3.5); }),
        row("RSA", u"$IIRSA,-5.2,A,,V"_s, [](const BoatDataStore &s) { near(s.rudder(), -5.2); }),
        row("RSAPortSensor", u"$IIRSA,,V,4.0,A"_s, [](const BoatDataStore &s) { near(s.rudder(), 4.0); })),
    [](const auto &info) { return info.param.name; });

// Depths are stored in metres. DPT adds its offset (5.2 - 0.4 = 4.8). DBS prefers the metres
// field, while DBT and DBK fall back to feet (10 x 0.3048 = 3.048) and fathoms (2 x 1.8288 =
// 3.6576) when it is empty. MTW converts Fahrenheit: (68 - 32) / 1.8 = 20.
INSTANTIATE_TEST_SUITE_P(
    Environment, NMEASentenceTableTest,
    ::testing::Values(
        row("MWVApparent", u"$WIMWV,270,R,10,N,A"_s,
            [](const BoatDataStore &s) {
                // Wind angles are signed around the bow, port negative, so 270 becomes 270 - 360 =
                // -90.
                near(s.apparentWindAngle(), -90);
                near(s.apparentWindSpeed(), 10);
            }),
        row("MWVTrue", u"$WIMWV,45,T,10,M,A"_s,
            [](const BoatDataStore &s) {
                near(s.trueWindAngle(), 45);
                // Unit M is metres per second: 10 x 1.943844 = 19.43844 knots.
                near(s.trueWindSpeed(), 19.43844);
            }),
        row("MWD", u"$WIMWD,200,T,198,M,12.5,N,6.4,M"_s,
            [](const BoatDataStore &s) {
                near(s.trueWindDirectionReported(), 200);
                // The knots field wins over the metres per second that follow it.
                near(s.trueWindSpeed(), 12.5);
            }),
        row("VWR", u"$IIVWR,30,L,12.0,N,6.2,M,22.2,K"_s,
            [](const BoatDataStore &s) {
                // Here the side is a letter instead of an angle above 180: L makes the 30
                // negative, which gives the same signed form as MWV.
                near(s.apparentWindAngle(), -30);
                near(s.apparentWindSpeed(), 12);
            }),
        row("VWT", u"$IIVWT,45,R,,N,5.0,M,,"_s,
            [](const BoatDataStore &s) {
                near(s.trueWindAngle(), 45);
                // The knots field is empty, so the speed comes from metres per second.
                near(s.trueWindSpeed(), 5.0 * 1.943844);
            }),
        row("DPT", u"$SDDPT,5.2,-0.4"_s, [](const BoatDataStore &s) { near(s.depth(), 4.8); }),
        row("DBS", u"$SDDBS,10,f,3.0,M,1.6,F"_s, [](const BoatDataStore &s) { near(s.depth(), 3.0); }),
        row("DBT", u"$SDDBT,10,f,,M,,"_s, [](const BoatDataStore &s) { near(s.depth(), 3.048); }),
        row("DBK", u"$SDDBK,,f,,M,2,F"_s, [](const BoatDataStore &s) { near(s.depth(), 3.6576); }),
        row("MTW", u"$IIMTW,68,F"_s, [](const BoatDataStore &s) { near(s.waterTemperature(), 20); }),
        row("MDA", u"$WIMDA,29.92,I,1.013,B,18.5,C,14.2,C,65.0,,10.0,C,220.0,T,218.0,M,15.0,N,7.7,M"_s,
            [](const BoatDataStore &s) {
                // The bar field comes first, 1.013 x 1000 = 1013 hPa. Inches of mercury would give
                // about 1013.21, so this also shows which field was read; MDAInchesOnly covers the
                // fallback.
                near(s.pressure(), 1013);
                near(s.airTemperature(), 18.5);
                // Two Celsius fields follow each other: air first, then water. Swapping them would
                // still give plausible values, so both are checked.
                near(s.waterTemperature(), 14.2);
                near(s.humidity(), 65);
                near(s.trueWindDirectionReported(), 220);
                near(s.trueWindSpeed(), 15);
            }),
        row("MDAInchesOnly", u"$WIMDA,29.92,I,,B,,C,,C,"_s,
            [](const BoatDataStore &s) { near(s.pressure(), 29.92 * 33.863886); }),
        row("VLW", u"$IIVLW,1234.5,N,12.3,N"_s,
            [](const BoatDataStore &s) {
                near(s.logTotal(), 1234.5);
                near(s.logTrip(), 12.3);
            })),
    [](const auto &info) { return info.param.name; });

// XDR carries groups of four fields: type, value, unit and name. Cross track is in nautical miles,
// positive for L and negative for R, so XTE gives -0.25 and the kilometre row 0.5 / 1.852. A
// negative engine speed is stored as 0.
INSTANTIATE_TEST_SUITE_P(
    TransducerAndRoute, NMEASentenceTableTest,
    ::testing::Values(
        row("XDRAngles", u"$IIXDR,A,5.1,D,Heel_Angle,A,-1.2,D,PITCH"_s,
            [](const BoatDataStore &s) {
                // Two groups of the same type A are told apart by their names: Heel_Angle feeds
                // roll and PITCH feeds pitch.
                near(s.roll(), 5.1);
                near(s.pitch(), -1.2);
            }),
        row("XDRSensors", u"$IIXDR,C,293.15,K,AirTemp,P,101325,P,Baro,H,55,P,Humidity,U,12.6,V,,V,80,P,FUEL_PORT"_s,
            [](const BoatDataStore &s) {
                // Kelvin is converted to Celsius: 293.15 - 273.15 = 20.
                near(s.airTemperature(), 20);
                // Pascals are converted to hectopascals: 101325 / 100 = 1013.25.
                near(s.pressure(), 1013.25);
                near(s.humidity(), 55);
                // The voltage group has an empty name and is still taken as the battery, unlike
                // BATT2 in XDRExcludedNames.
                near(s.batteryVolts(), 12.6);
                near(s.fuelLevel(), 80);
            }),
        row("XDRTachometerAndGeneric", u"$IIXDR,T,1800,R,ENGINE#0,G,3.5,,Trim"_s,
            [](const BoatDataStore &s) {
                near(s.rpm(), 1800);
                // The generic type G says nothing about the quantity, so the name Trim alone leads
                // to pitch.
                near(s.pitch(), 3.5);
            }),
        row("RPM", u"$ERRPM,E,1,2400,10,A"_s, [](const BoatDataStore &s) { near(s.rpm(), 2400); }),
        row("RPMNegative", u"$ERRPM,E,1,-5,10,A"_s, [](const BoatDataStore &s) { near(s.rpm(), 0); }),
        row("XTE", u"$GPXTE,A,A,0.25,R,N"_s, [](const BoatDataStore &s) { near(s.crossTrack(), -0.25); }),
        row("XTEKilometres", u"$GPXTE,A,A,0.5,L,K"_s, [](const BoatDataStore &s) { near(s.crossTrack(), 0.5 / 1.852); }),
        row("RMB", u"$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"_s,
            [](const BoatDataStore &s) {
                near(s.crossTrack(), 0.66);
                // This has to be an assertion: the next line dereferences the optional, which is
                // undefined when it is empty.
                ASSERT_TRUE(s.plotterWaypoint());
                const PlotterWaypoint &w = *s.plotterWaypoint();
                // Two waypoint names stand side by side, 003 and 004; the second one is the
                // destination.
                EXPECT_EQ(w.name, u"004"_s);
                near(w.latitude, 49.0 + 17.24 / 60);
                near(w.longitude, -(123.0 + 9.57 / 60));
                near(w.distanceNm, 1.3);
                near(w.bearingTrue, 52.5);
                near(w.closingSpeed, 0.5);
                // The last field, V, means not yet arrived; RMBKeepsTheNameWhenEmpty has the
                // opposite case with A.
                EXPECT_FALSE(w.arrived);
            }),
        row("APB", u"$GPAPB,A,A,0.10,R,N,A,V,011,M,DEST,011,T,011,M"_s,
            [](const BoatDataStore &s) {
                near(s.crossTrack(), -0.10);
                ASSERT_TRUE(s.plotterWaypoint());
                EXPECT_EQ(s.plotterWaypoint()->name, u"DEST"_s);
                // This is the bearing after the name DEST, marked T, so it is stored without a
                // correction for variation.
                near(s.plotterWaypoint()->bearingTrue, 11);
                // The two arrival flags are A and V, so the first one is enough by itself.
                EXPECT_TRUE(s.plotterWaypoint()->arrived);
            }),
        row("BWC", u"$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004,A"_s,
            [](const BoatDataStore &s) {
                ASSERT_TRUE(s.plotterWaypoint());
                EXPECT_EQ(s.plotterWaypoint()->name, u"004"_s);
                near(s.plotterWaypoint()->latitude, 49.0 + 17.24 / 60);
                // The true bearing is taken, not the magnetic 031.6 two fields later.
                near(s.plotterWaypoint()->bearingTrue, 51.9);
                near(s.plotterWaypoint()->distanceNm, 1.3);
            }),
        row("BWR", u"$GPBWR,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004,A"_s,
            [](const BoatDataStore &s) { near(s.plotterWaypoint()->bearingTrue, 51.9); })),
    [](const auto &info) { return info.param.name; });

// Magnetic directions become true ones only with a known variation: 198 + 3 = 201 for MWD and 90 -
// 3 = 87 for APB; without it the value stays empty. DPT clamps 5.2 - 6 to 0, while a negative
// metres value in DBT stores nothing and does not fall back to the feet field.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, NMEASentenceTableTest,
    ::testing::Values(
        SentenceCase{"RMCInvalidFromTheHolderDropsTheFix",
                     {u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"_s,
                      u"$GPRMC,123520,V,4900.000,N,01200.000,E,030.0,090.0,230394,,"_s},
                     [](const BoatDataStore &s) {
                         // A status V from the talker that supplied the fix clears the flag. The
                         // same from another talker, GN in the next row, must leave it set, or a
                         // second receiver without reception would cancel a good fix.
                         EXPECT_FALSE(s.gpsFix());
                         // The last good position and speed stay; the 49 degrees and 30.0 knots of
                         // the invalid sentence are not stored.
                         near(s.latitude(), 48.1173);
                         near(s.sog(), 22.4);
                     }},
        SentenceCase{"RMCInvalidFromAnotherTalkerChangesNothing",
                     {u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,"_s,
                      u"$GNRMC,123520,V,,,,,,,230394,,"_s},
                     [](const BoatDataStore &s) { EXPECT_TRUE(s.gpsFix()); }},
        row("RMCModeNIsInvalid", u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,N"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }),
        row("RMCCourseNormalised", u"$GPRMC,123519,A,4807.038,N,01131.000,E,-0.1,-10,230394"_s,
            [](const BoatDataStore &s) {
                // A negative speed is dropped, but a negative course is a valid angle and wraps:
                // -10 + 360 = 350.
                EXPECT_FALSE(s.sog());
                near(s.cog(), 350);
                EXPECT_FALSE(s.magneticVariation()); // 10 fields: no variation
            }),
        row("GGAWithoutQualityDropsTheFixButKeepsSatellites", u"$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M"_s,
            [](const BoatDataStore &s) {
                // An empty quality field counts as no fix, so position and altitude are withheld
                // although their fields are filled. The satellite count is stored all the same.
                EXPECT_FALSE(s.latitude());
                EXPECT_FALSE(s.gpsFix());
                EXPECT_EQ(s.satelliteCount(), 8);
                EXPECT_FALSE(s.altitude());
            }),
        row("GGAOfNoSatelliteIsNoFix", u"$GPGGA,123519,4807.038,N,01131.000,E,1,00,0.9,545.4,M,46.9,M,,"_s,
            [](const BoatDataStore &s) {
                // Quality 1 claims a fix, but a count of 00 overrules it. The count is stored as a
                // real 0, not left empty.
                EXPECT_FALSE(s.latitude());
                EXPECT_FALSE(s.gpsFix());
                EXPECT_EQ(s.satelliteCount(), 0);
                EXPECT_FALSE(s.altitude());
            }),
        row("GGAWithoutSatelliteCountKeepsItsFix", u"$GPGGA,123519,4807.038,N,01131.000,E,1,,0.9,545.4,M,46.9,M,,"_s,
            [](const BoatDataStore &s) {
                // An empty count means unknown, not zero, so it must not trigger the rule of the
                // row above.
                near(s.latitude(), 48.1173);
                EXPECT_TRUE(s.gpsFix());
            }),
        row("GNSWithoutFix", u"$GNGNS,014035.00,4332.69262,S,17235.48549,E,NN,13,0.9,25.63,11.24,,"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }),
        row("GLLStatusV", u"$GPGLL,4916.45,N,12311.12,W,225444,V"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }),
        SentenceCase{"GSAAfterGGAGivesFixModeAndPDOP",
                     {u"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"_s,
                      u"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"_s},
                     [](const BoatDataStore &s) {
                         EXPECT_EQ(s.fixMode(), 3);
                         near(s.pdop(), 2.5);
                         // GGA remains the recorded source of GPSQuality, yet the fix mode and
                         // PDOP of the later GSA are stored, since GGA has no such fields.
                         EXPECT_EQ(s.meta(BoatField::GPSQuality)->sentence, u"GGA"_s);
                     }},
        row("RMCZeroDateIsNoDate", u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,000000"_s,
            [](const BoatDataStore &s) {
                // The sentence is accepted for its position, but a day and month of 00 give no
                // date. Neither a time nor a source for it may be recorded.
                EXPECT_FALSE(s.gpsTime());
                EXPECT_FALSE(s.meta(BoatField::GPSTime));
            }),
        row("RMCZeroMonthIsNoDate", u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230024"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.gpsTime()); }),
        row("GLLLatitudeWithoutHemisphere", u"$GPGLL,9100.00,,12311.12,W,225444,A"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }),
        row("GLLLatitudeWithEast", u"$GPGLL,17959.00,E,12311.12,W,225444,A"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }),
        row("GLLLongitude181WithAValidLatitude", u"$GPGLL,4916.45,N,18100.00,E,225444,A"_s,
            [](const BoatDataStore &s) {
                // A position is stored as a whole or not at all: 181 degrees of longitude is out
                // of range, so the valid latitude goes with it and no fix is set.
                EXPECT_FALSE(s.latitude());
                EXPECT_FALSE(s.longitude());
                EXPECT_FALSE(s.gpsFix());
            }),
        row("GGALowerCaseHemispheres", u"$GPGGA,123519,4332.69262,s,00420.000,w,1,08,0.9,545.4,M,46.9,M,,"_s,
            [](const BoatDataStore &s) {
                near(s.latitude(), -(43.0 + 32.69262 / 60));
                near(s.longitude(), -(4.0 + 20.0 / 60));
            }),
        row("GGAUnknownHemisphereLetter", u"$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }),
        SentenceCase{"GSAListOutranksGGACountButNotItsHDOP",
                     {u"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"_s,
                      u"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"_s,
                      u"$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"_s},
                     [](const BoatDataStore &s) {
                         // The count goes from 8 to 5 with the GSA list, and the second GGA must
                         // not bring it back to 8.
                         EXPECT_EQ(s.satelliteCount(), 5);
                         // HDOP behaves the other way: it ends as the 0.9 of GGA, not the 1.3 that
                         // GSA stores when it comes alone.
                         near(s.hdop(), 0.9);
                     }},
        row("VTGModeN", u"$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,N"_s, [](const BoatDataStore &s) { EXPECT_FALSE(s.sog()); }),
        row("MWVStatusV", u"$WIMWV,270,R,10,N,V"_s, [](const BoatDataStore &s) { EXPECT_FALSE(s.apparentWindAngle()); }),
        row("MWDMagneticWithoutVariation", u"$WIMWD,,T,198,M,12.5,N,,"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.trueWindDirectionReported()); }),
        SentenceCase{"MWDMagneticWithVariation",
                     {u"$HCHDG,100,,,3,E"_s, u"$WIMWD,,T,198,M,12.5,N,,"_s},
                     [](const BoatDataStore &s) { near(s.trueWindDirectionReported(), 201); }},
        row("DPTNegativeOffsetClampsToZero", u"$SDDPT,5.2,-6"_s, [](const BoatDataStore &s) { near(s.depth(), 0); }),
        row("DBTNegativeMetresStopsThere", u"$SDDBT,10,f,-1,M,,"_s, [](const BoatDataStore &s) { EXPECT_FALSE(s.depth()); }),
        row("XDRExcludedNames", u"$IIXDR,C,80,C,Engine_Temp,P,3.5,B,OIL,U,12.1,V,BATT2,V,50,L,FUEL"_s,
            [](const BoatDataStore &s) {
                // A known type does not suffice: Engine_Temp must not pass for air temperature,
                // nor OIL for air pressure. The fuel group gives 50 in unit L, whereas the
                // accepted row has 80 in unit P.
                EXPECT_FALSE(s.airTemperature());
                EXPECT_FALSE(s.pressure());
                EXPECT_FALSE(s.batteryVolts());
                EXPECT_FALSE(s.fuelLevel());
            }),
        row("XDRSkipsAGroupWithoutValue", u"$IIXDR,A,,D,ROLL,A,2.0,D,PITCH"_s,
            [](const BoatDataStore &s) {
                // An empty value skips its own group of four fields only; the next group is still
                // read.
                EXPECT_FALSE(s.roll());
                near(s.pitch(), 2.0);
            }),
        row("XDRWaterTemperature", u"$IIXDR,C,15.5,C,WATERTEMP"_s, [](const BoatDataStore &s) { near(s.waterTemperature(), 15.5); }),
        SentenceCase{"SecondEngineIsRefusedWhileTheFirstHolds",
                     {u"$ERRPM,E,1,2400,10,A"_s, u"$ERRPM,E,2,1800,10,A"_s},
                     [](const BoatDataStore &s) { near(s.rpm(), 2400); }},
        SentenceCase{"RMBKeepsTheNameWhenEmpty",
                     {u"$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"_s,
                      u"$GPRMB,A,0.60,L,003,,4917.24,N,12309.57,W,001.2,052.5,000.5,A"_s},
                     [](const BoatDataStore &s) {
                         // The second RMB has an empty destination, so the earlier name stays
                         // while the other fields, such as the arrival flag, are updated.
                         EXPECT_EQ(s.plotterWaypoint()->name, u"004"_s);
                         EXPECT_TRUE(s.plotterWaypoint()->arrived);
                     }},
        SentenceCase{"APBMagneticBearingWithVariation",
                     {u"$HCHDG,100,,,3,W"_s, u"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,090,M,011,M"_s},
                     [](const BoatDataStore &s) { near(s.plotterWaypoint()->bearingTrue, 87); }},
        row("APBMagneticBearingWithoutVariation", u"$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,090,M,011,M"_s,
            [](const BoatDataStore &s) { EXPECT_FALSE(s.plotterWaypoint()->bearingTrue); })),
    [](const auto &info) { return info.param.name; });

// A sentence that parse must refuse as a whole. This differs from a sentence that is accepted with
// invalid data: too few fields, an unusable number such as NaN or -inf, or an unknown MWV
// reference make it return false.
struct RejectedCase
{
    std::string name;
    QString sentence;
    friend void PrintTo(const RejectedCase &c, std::ostream *os) { *os << c.name; }
};

class NMEARejectedSentenceTest : public ::testing::TestWithParam<RejectedCase>
{
};

// A refused sentence must leave no trace, not even in the counts or the talker list, so any
// bookkeeping done before a handler refuses would show up here.
TEST_P(NMEARejectedSentenceTest, LeavesTheStoreUntouched)
{
    BoatDataStore store;
    EXPECT_FALSE(NMEA0183Parser::parse(GetParam().sentence, store, kTableNow));
    EXPECT_TRUE(store.sentenceCounts().isEmpty());
    EXPECT_TRUE(store.talkers().isEmpty());
    // Goes through the complete list instead of naming fields, so a field added to that list is
    // covered without a change here.
    for (const BoatField field : BoatFields::all())
        EXPECT_FALSE(store.meta(field));
    // Checked apart from the sources, because a sentence such as GSV stamps its kind without
    // recording a source for GPSQuality.
    for (const NMEADataKind kind : NMEADataKinds::all())
        EXPECT_FALSE(store.updatedAt(kind));
}

// Each type below its minimum field count, and the handlers that refuse a whole sentence.
INSTANTIATE_TEST_SUITE_P(
    Sentences, NMEARejectedSentenceTest,
    ::testing::Values(RejectedCase{"RMCShort", u"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4"_s},
                      RejectedCase{"GGAShort", u"$GPGGA,123519,4807.038,N,01131.000,E"_s},
                      RejectedCase{"GNSShort", u"$GNGNS,1,2,3,4,5,6,7"_s},
                      RejectedCase{"GLLShort", u"$GPGLL,4916.45,N,12311.12"_s},
                      RejectedCase{"GSAShort", u"$GPGSA,A,3,04,05"_s},
                      RejectedCase{"GSVEmptyCount", u"$GPGSV,3,1,,03"_s},
                      RejectedCase{"ZDAEmptyYear", u"$GPZDA,201530.00,04,07,,00,00"_s},
                      RejectedCase{"VTGShort", u"$GPVTG,054.7,T,034.4,M"_s},
                      RejectedCase{"VHWShort", u"$IIVHW,1,T,2,M"_s},
                      RejectedCase{"VBWShort", u"$IIVBW,1,2"_s},
                      RejectedCase{"HDTEmpty", u"$HEHDT,,T"_s},
                      RejectedCase{"HDMHex", u"$HCHDM,zz,M"_s},
                      RejectedCase{"HDGNaN", u"$HCHDG,NaN,,,,"_s},
                      RejectedCase{"ROTEmpty", u"$TIROT,,A"_s},
                      RejectedCase{"RSAShort", u"$IIRSA,1"_s},
                      RejectedCase{"MWVBadReference", u"$WIMWV,270,X,10,N,A"_s},
                      RejectedCase{"MWDShort", u"$WIMWD,200,T,198,M"_s},
                      RejectedCase{"VWRShort", u"$IIVWR,30"_s},
                      RejectedCase{"VWTShort", u"$IIVWT"_s},
                      RejectedCase{"DPTShort", u"$SDDPT"_s},
                      RejectedCase{"DBTShort", u"$SDDBT"_s},
                      RejectedCase{"MTWInfinite", u"$IIMTW,-inf,C"_s},
                      RejectedCase{"MDAShort", u"$WIMDA,29.92,I,1.013,B"_s},
                      RejectedCase{"XDRShort", u"$IIXDR,A,5,D"_s},
                      RejectedCase{"RPMShort", u"$ERRPM,E,1"_s},
                      RejectedCase{"VLWShort", u"$IIVLW,1,N"_s},
                      RejectedCase{"XTEShort", u"$GPXTE,A,A,0.25,R"_s},
                      RejectedCase{"RMBShort", u"$GPRMB,A,0.66,L,003,004"_s},
                      RejectedCase{"APBShort", u"$GPAPB,A,A,0.10,R,N"_s},
                      RejectedCase{"BWCShort", u"$GPBWC,225444,4917.24,N"_s},
                      RejectedCase{"BWRShort", u"$GPBWR"_s},
                      RejectedCase{"DBSShort", u"$SDDBS"_s},
                      RejectedCase{"DBKShort", u"$SDDBK"_s}),
    [](const auto &info) { return info.param.name; });
