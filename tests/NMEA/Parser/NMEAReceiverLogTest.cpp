// Short excerpts of the logs of multi-constellation receivers, fed through one connection as
// the link does, and what the store must hold afterwards: fix validity, satellite counts,
// the fix's time, a talker that changes, and fields that can never be negative.
#include "NMEA/Parser/NMEA0183Parser.h"

#include "NMEA/Store/BoatDataStore.h"
#include "NMEATestSentences.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Wall clock and monotonic clock at the first line of a log. The first is 2002-12-09 07:41:56 UTC,
// the time that most of the sentences below carry themselves.
const NMEAInstant kLogStart{1'039'419'716'000, 80'000};
// Passed with every sentence, whatever its talker, so the parser sees a whole log as a single
// source.
const QString kLogConnection = u"tcp:192.0.2.1:10110"_s;
using LogCheck = std::function<void(const BoatDataStore &)>;

/** One line of a log: milliseconds after the first line, and the sentence without "$" and checksum. */
struct LogLine
{
    int atMs;
    QString body;
};

struct ReceiverLogCase
{
    std::string name;
    std::vector<LogLine> lines;
    // Runs once, after the last line, so a case checks the final state and not the steps on the
    // way.
    LogCheck check;
    // gtest finds this through the argument's type and prints the case's name when a test fails,
    // instead of the bytes of the struct.
    friend void PrintTo(const ReceiverLogCase &c, std::ostream *os) { *os << c.name; }
};

class NMEAReceiverLogTest : public ::testing::TestWithParam<ReceiverLogCase>
{
};

// Every log plays in December 2002, so a check needs to name only the day and the time.
QDateTime logUtc(int day, int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2002, 12, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// One epoch of a u-blox receiver tracking GPS, GLONASS, Galileo and BeiDou (NMEA 4.10: the GSA
// ends with its system, the GSV with its signal).
const std::vector<LogLine> kFourSystemsEpoch = {
    {0, u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s},
    {0, u"GNGGA,074156.00,4717.11437,N,00833.91522,E,1,12,0.71,499.6,M,48.0,M,,"_s},
    {0, u"GNGSA,A,3,02,05,13,15,18,20,23,24,29,30,,,1.19,0.71,0.96,1"_s},
    {0, u"GNGSA,A,3,66,67,76,77,82,83,,,,,,,1.19,0.71,0.96,2"_s},
    {0, u"GNGSA,A,3,03,05,08,13,15,,,,,,,,1.19,0.71,0.96,3"_s},
    {0, u"GNGSA,A,3,11,12,,,,,,,,,,,1.19,0.71,0.96,4"_s},
    {0, u"GPGSV,3,1,11,02,27,058,42,05,50,267,45,13,36,297,44,15,35,080,43,1"_s},
    {0, u"GPGSV,3,2,11,18,61,137,46,20,15,318,38,23,09,025,33,24,52,117,47,1"_s},
    {0, u"GPGSV,3,3,11,29,40,198,45,30,06,209,31,31,02,331,,1"_s},
    {0, u"GLGSV,3,1,09,66,34,265,39,67,73,342,44,68,30,048,,76,38,070,42,1"_s},
    {0, u"GLGSV,3,2,09,77,54,150,46,78,10,183,,82,22,300,36,83,30,351,40,1"_s},
    {0, u"GLGSV,3,3,09,84,02,310,,1"_s},
    {0, u"GAGSV,2,1,08,03,45,290,43,05,12,040,35,08,66,103,46,13,30,207,41,7"_s},
    {0, u"GAGSV,2,2,08,15,48,083,44,21,05,180,,26,09,330,,27,02,022,,7"_s},
    {0, u"GBGSV,3,1,10,11,53,068,45,12,68,198,47,14,12,308,33,21,02,143,,1"_s},
    {0, u"GBGSV,3,2,10,22,30,041,,25,07,207,,33,18,131,,34,40,279,,1"_s},
    {0, u"GBGSV,3,3,10,43,05,096,,44,01,321,,1"_s},
};

// Takes the first part by value and extends that copy, so the shared epoch stays as it is for the
// other cases.
std::vector<LogLine> logJoined(std::vector<LogLine> first, const std::vector<LogLine> &then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

} // namespace

TEST_P(NMEAReceiverLogTest, StoreAgreesWithTheReceiver)
{
    BoatDataStore store;
    for (const LogLine &line : GetParam().lines) {
        // Both clocks move on together. A line at 1000 gets a monotonic time of 81,000 ms and a
        // wall time one second after the start, so rules that depend on age see the log's own
        // pace.
        const NMEAInstant at{kLogStart.epochMs + line.atMs, kLogStart.monotonicMs + line.atMs};
        // The parser must report each line as handled, also the void and simulated ones. What it
        // refused shows only in the store.
        EXPECT_TRUE(NMEA0183Parser::parse(NMEATestSentences::withChecksum(line.body), store, at, kLogConnection))
            << line.body.toStdString();
    }
    GetParam().check(store);
}

// Each sentence here is well formed and carries plausible numbers, but marks them as no live fix:
// status V, mode S, or quality 8 in a GGA. Only that mark tells them from good data, so each
// sentence type has to check its own before it stores anything.
INSTANTIATE_TEST_SUITE_P(
    NoLiveFix, NMEAReceiverLogTest,
    ::testing::Values(
        ReceiverLogCase{"RMCVoid",
                        {{0, u"GNRMC,074156.00,V,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,N,V"_s}},
                        [](const BoatDataStore &s) {
                            EXPECT_FALSE(s.latitude());
                            EXPECT_FALSE(s.gpsFix());
                            EXPECT_FALSE(s.sog());
                        }},
        ReceiverLogCase{"RMCSimulated",
                        {{0, u"GPRMC,074156.00,A,4717.11437,N,00833.91522,E,5.2,77.52,091202,,,S"_s}},
                        [](const BoatDataStore &s) {
                            EXPECT_FALSE(s.latitude());
                            EXPECT_FALSE(s.gpsFix());
                            EXPECT_FALSE(s.sog());
                            // The time goes the same way as the position: a simulated sentence
                            // must not set it either.
                            EXPECT_FALSE(s.gpsTime());
                        }},
        ReceiverLogCase{"GLLVoid",
                        {{0, u"GNGLL,4717.11437,N,00833.91522,E,074156.00,V,N"_s}},
                        [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }},
        ReceiverLogCase{"GLLSimulated",
                        {{0, u"GNGLL,4717.11437,N,00833.91522,E,074156.00,A,S"_s}},
                        [](const BoatDataStore &s) {
                            EXPECT_FALSE(s.latitude());
                            EXPECT_FALSE(s.gpsFix());
                        }},
        ReceiverLogCase{"GGASimulated",
                        {{0, u"GPGGA,074156.00,4717.11437,N,00833.91522,E,8,09,0.9,499.6,M,48.0,M,,"_s}},
                        [](const BoatDataStore &s) {
                            EXPECT_FALSE(s.latitude());
                            EXPECT_FALSE(s.gpsFix());
                            // Altitude comes from the same GGA, so quality 8 must block it along
                            // with the position.
                            EXPECT_FALSE(s.altitude());
                        }},
        ReceiverLogCase{"GNSSimulated",
                        {{0, u"GNGNS,074156.00,4717.11437,N,00833.91522,E,SS,09,0.9,499.6,48.0,,"_s}},
                        [](const BoatDataStore &s) { EXPECT_FALSE(s.latitude()); }},
        ReceiverLogCase{"VTGSimulated",
                        {{0, u"GPVTG,077.5,T,,M,5.2,N,9.6,K,S"_s}},
                        [](const BoatDataStore &s) {
                            EXPECT_FALSE(s.sog());
                            // A VTG has no position or status field. Its last field, the mode, is
                            // all that shows the speed and course to be simulated.
                            EXPECT_FALSE(s.cog());
                        }},
        ReceiverLogCase{"VoidRMCAfterAFixTakesItAway",
                        {{0, u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s},
                         {1000, u"GPRMC,074157.00,V,,,,,,,091202,,,N,V"_s}},
                        [](const BoatDataStore &s) {
                            EXPECT_TRUE(s.latitude()); // kept for display, but no longer a fix
                            // The second RMC has empty position fields, so its V status must clear
                            // the fix without any new coordinates to store.
                            EXPECT_FALSE(s.gpsFix());
                        }}),
    [](const auto &info) { return info.param.name; });

// In view: each GSV states its system's total, which counts once per system, so signals with 4 and
// 2 GPS satellites give 4, and 3 of GLONASS make 7. A system keeps its last total while the next
// epoch comes in, hence 12 + 9 + 8 + 10 after one GPS sentence, and drops out once it has missed a
// whole epoch. Used: the satellite numbers listed in the GSAs are counted, 10 + 6 + 5 + 2 = 23,
// and the 12 in the next GGA must not replace that sum.
INSTANTIATE_TEST_SUITE_P(
    Satellites, NMEAReceiverLogTest,
    ::testing::Values(
        ReceiverLogCase{"InViewSummedOverTheSystems", kFourSystemsEpoch,
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satellitesInView(), 11 + 9 + 8 + 10); }},
        ReceiverLogCase{"UsedCountedFromEveryGSA", kFourSystemsEpoch,
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satelliteCount(), 10 + 6 + 5 + 2); }},
        ReceiverLogCase{"GGAOfTheNextEpochDoesNotCapTheCount",
                        logJoined(kFourSystemsEpoch,
                                  {{1000, u"GNGGA,074157.00,4717.11437,N,00833.91522,E,1,12,0.71,499.6,M,48.0,M,,"_s}}),
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satelliteCount(), 23); }},
        ReceiverLogCase{"NextEpochKeepsTheOtherSystemsUntilTheyReport",
                        logJoined(kFourSystemsEpoch,
                                  {{1000, u"GPGSV,3,1,12,02,27,058,42,05,50,267,45,13,36,297,44,15,35,080,43,1"_s}}),
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satellitesInView(), 12 + 9 + 8 + 10); }},
        ReceiverLogCase{"SystemSilentForAWholeEpochLeavesTheSum",
                        logJoined(kFourSystemsEpoch,
                                  {{1000, u"GPGSV,1,1,04,02,27,058,42,05,50,267,45,13,36,297,44,15,35,080,43,1"_s},
                                   {1000, u"GLGSV,1,1,01,66,34,265,39,1"_s},
                                   {2000, u"GPGSV,1,1,04,02,27,058,42,05,50,267,45,13,36,297,44,15,35,080,43,1"_s},
                                   {2000, u"GLGSV,1,1,01,66,34,265,39,1"_s}}),
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satellitesInView(), 4 + 1); }},
        ReceiverLogCase{"TwoSignalsOfOneSystemSeeTheSameSky",
                        {{0, u"GPGSV,1,1,04,02,27,058,42,05,50,267,45,13,36,297,44,15,35,080,43,1"_s},
                         {0, u"GPGSV,1,1,02,05,50,267,40,13,36,297,38,8"_s},
                         {0, u"GLGSV,1,1,03,66,34,265,39,67,73,342,44,76,38,070,42,1"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satellitesInView(), 4 + 3); }},
        ReceiverLogCase{"OlderReceiverOneTalkerPerSystem",
                        {{0, u"GPGGA,074156.00,4717.11437,N,00833.91522,E,1,12,0.9,499.6,M,48.0,M,,"_s},
                         {0, u"GPGSA,A,3,02,05,13,15,18,20,23,24,29,30,,,1.5,0.9,1.2"_s},
                         {0, u"GLGSA,A,3,66,67,76,77,82,,,,,,,,1.5,0.9,1.2"_s},
                         {0, u"GPGSV,1,1,03,02,27,058,42,05,50,267,45,13,36,297,44"_s},
                         {0, u"GLGSV,1,1,02,66,34,265,39,67,73,342,44"_s}},
                        [](const BoatDataStore &s) {
                            // These GSAs have no system number at the end, so the talkers GP and
                            // GL keep the two lists apart: 10 + 5 used. In view it is 3 + 2.
                            EXPECT_EQ(s.satelliteCount(), 15);
                            EXPECT_EQ(s.satellitesInView(), 5);
                        }},
        ReceiverLogCase{"CombinedTalkerWithoutSystemIds",
                        {{0, u"GNGSA,A,3,02,05,13,15,18,,,,,,,,1.5,0.9,1.2"_s},
                         {0, u"GNGSA,A,3,66,67,76,,,,,,,,,,1.5,0.9,1.2"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.satelliteCount(), 8); }}),
    [](const auto &info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Time, NMEAReceiverLogTest,
    ::testing::Values(
        ReceiverLogCase{"FractionalSecondRoundedToTheMillisecond",
                        {{0, u"GNRMC,074156.799,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.gpsTime(), logUtc(9, 7, 41, 56, 799)); }},
        ReceiverLogCase{"FractionalSecondOfAZDA",
                        {{0, u"GPZDA,074156.299,09,12,2002,00,00"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.gpsTime(), logUtc(9, 7, 41, 56, 299)); }},
        ReceiverLogCase{"GGAGivesTheTimeOfDayOnTheLastDate",
                        {{0, u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s},
                         {1000, u"GNGGA,074157.20,4717.11437,N,00833.91522,E,1,12,0.71,499.6,M,48.0,M,,"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.gpsTime(), logUtc(9, 7, 41, 57, 200)); }},
        ReceiverLogCase{"GLLGivesTheTimeOfDayOnTheLastDate",
                        {{0, u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s},
                         {1000, u"GNGLL,4717.11437,N,00833.91522,E,074157.00,A,A"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.gpsTime(), logUtc(9, 7, 41, 57)); }},
        ReceiverLogCase{"GGAPastMidnightIsTheNextDay",
                        {{0, u"GNRMC,235959.50,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s},
                         {1000, u"GNGGA,000000.50,4717.11437,N,00833.91522,E,1,12,0.71,499.6,M,48.0,M,,"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.gpsTime(), logUtc(10, 0, 0, 0, 500)); }},
        ReceiverLogCase{"GGAWithoutAnyDateGivesNoTime",
                        {{0, u"GNGGA,074156.00,4717.11437,N,00833.91522,E,1,12,0.71,499.6,M,48.0,M,,"_s}},
                        [](const BoatDataStore &s) { EXPECT_FALSE(s.gpsTime()); }},
        ReceiverLogCase{"ZDAAheadOfTheFixNeverWins",
                        {{0, u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V"_s},
                         {100, u"GNZDA,074158.00,09,12,2002,00,00"_s},
                         {1000, u"GNGGA,074157.00,4717.11437,N,00833.91522,E,1,12,0.71,499.6,M,48.0,M,,"_s},
                         {1100, u"GNZDA,074159.00,09,12,2002,00,00"_s}},
                        [](const BoatDataStore &s) {
                            // Stops the check here if there is no time, since the next line
                            // dereferences it.
                            ASSERT_TRUE(s.gpsTime());
                            // The ZDAs run ahead of the fix, at 07:41:58 and 07:41:59. The time
                            // must stay that of the last GGA, 07:41:57, even though a ZDA is the
                            // last line of the log. Only with no fix time to go by, as in the next
                            // case, does a ZDA set it.
                            EXPECT_EQ(s.gpsTime()->toString(Qt::ISODateWithMs), u"2002-12-09T07:41:57.000Z"_s);
                        }},
        ReceiverLogCase{"ZDAAloneStillGivesTheTime",
                        {{0, u"GNZDA,074158.00,09,12,2002,00,00"_s}},
                        [](const BoatDataStore &s) { EXPECT_EQ(s.gpsTime(), logUtc(9, 7, 41, 58)); }}),
    [](const auto &info) { return info.param.name; });

// The talker changes from GN to GP after one second. Taken as another source of equal priority,
// the GP sentence would have to wait three seconds and the position would stand still. With one
// connection name for both, it is stored at once.
INSTANTIATE_TEST_SUITE_P(
    OneConnection, NMEAReceiverLogTest,
    ::testing::Values(
        ReceiverLogCase{"TalkerChangeKeepsPositionSpeedAndTrackMoving",
                        {{0, u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,5.0,77.5,091202,,,A,V"_s},
                         {1000, u"GPRMC,074157.00,A,4717.20000,N,00834.00000,E,5.5,78.0,091202,,,A"_s}},
                        [](const BoatDataStore &s) {
                            // 4717.20000 means 47 degrees and 17.2 minutes, not a decimal
                            // fraction, hence the division by 60.
                            EXPECT_NEAR(*s.latitude(), 47.0 + 17.2 / 60, 1e-9);
                            EXPECT_DOUBLE_EQ(*s.sog(), 5.5);
                            EXPECT_DOUBLE_EQ(*s.cog(), 78.0);
                            EXPECT_EQ(s.gpsTime(), logUtc(9, 7, 41, 57));
                        }}),
    [](const auto &info) { return info.param.name; });

// One sentence with a value that can't be true, and the check that it was left out of the store.
struct NeverNegativeCase
{
    std::string name;
    QString body;
    LogCheck check;
    friend void PrintTo(const NeverNegativeCase &c, std::ostream *os) { *os << c.name; }
};

class NMEANeverNegativeTest : public ::testing::TestWithParam<NeverNegativeCase>
{
};

TEST_P(NMEANeverNegativeTest, SpeedDepthOrDistanceIsRefused)
{
    BoatDataStore store;
    // The sentence still counts as handled: a bad field is dropped by itself and does not make the
    // parser reject the line. The store starts empty, so an unset field proves that the value was
    // refused and not just overwritten.
    EXPECT_TRUE(NMEA0183Parser::parse(NMEATestSentences::withChecksum(GetParam().body), store, kLogStart,
                                      kLogConnection));
    GetParam().check(store);
}

// Besides negative numbers the table has values that are not finite. The text "inf" is one as it
// stands, but 1e308 is a valid double and overflows only when converted: 1e308 fathoms times
// 1.8288 is above the largest double, about 1.798e308, and metres per second to knots is a factor
// of about 1.94. The check must therefore also cover the converted value.
INSTANTIATE_TEST_SUITE_P(
    Fields, NMEANeverNegativeTest,
    ::testing::Values(
        NeverNegativeCase{"MDAWindSpeed", u"IIMDA,,,,,,,,,,,,,,,,,-8,N"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.trueWindSpeed()); }},
        NeverNegativeCase{"MDAWindSpeedInfinite", u"IIMDA,,,,,,,,,,,,,,,,,inf,N"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.trueWindSpeed()); }},
        NeverNegativeCase{"RMCSpeed", u"GNRMC,074156.00,A,4717.11437,N,00833.91522,E,-0.4,77.52,091202,,,A,V"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.sog()); }},
        NeverNegativeCase{"VTGSpeed", u"GNVTG,77.52,T,,M,-0.4,N,-0.8,K,A"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.sog()); }},
        NeverNegativeCase{"VHWSpeed", u"VWVHW,,T,,M,-3.5,N,-6.5,K"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.stw()); }},
        NeverNegativeCase{"MWVSpeed", u"WIMWV,045.0,R,-12.5,N,A"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.apparentWindSpeed()); }},
        NeverNegativeCase{"MWVSpeedInfiniteOnceConverted", u"WIMWV,045.0,T,1e308,M,A"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.trueWindSpeed()); }},
        NeverNegativeCase{"MWDSpeed", u"WIMWD,270,T,,M,-10,N,,"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.trueWindSpeed()); }},
        NeverNegativeCase{"VWRSpeed", u"IIVWR,30,L,-5,N,,M,,K"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.apparentWindSpeed()); }},
        NeverNegativeCase{"DPTDepth", u"SDDPT,-2.0,0.5"_s, [](const BoatDataStore &s) { EXPECT_FALSE(s.depth()); }},
        NeverNegativeCase{"DBTDepthInFathomsInfiniteOnceConverted", u"SDDBT,,f,,M,1e308,F"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.depth()); }},
        NeverNegativeCase{"VLWDistances", u"VWVLW,-10.0,N,-2.0,N"_s,
                          [](const BoatDataStore &s) {
                              // The sentence has two distances, and each must be refused on its
                              // own account.
                              EXPECT_FALSE(s.logTotal());
                              EXPECT_FALSE(s.logTrip());
                          }},
        NeverNegativeCase{"XTEDistance", u"GPXTE,A,A,-0.5,L,N"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.crossTrack()); }},
        NeverNegativeCase{"APBDistance", u"GPAPB,A,A,-0.10,R,N,V,V,011,M,DEST,011,M,011,M"_s,
                          [](const BoatDataStore &s) { EXPECT_FALSE(s.crossTrack()); }},
        NeverNegativeCase{"RMBDistances", u"GPRMB,A,-0.66,L,003,004,4917.24,N,12309.57,W,-001.3,052.5,000.5,V"_s,
                          [](const BoatDataStore &s) {
                              // -0.66 is refused even though the side to steer, L, is a valid
                              // field of its own.
                              EXPECT_FALSE(s.crossTrack());
                              // The bad distance must not cost the rest of the waypoint: it is
                              // still stored, with just its distance unset. The ASSERT also guards
                              // the dereference that follows.
                              ASSERT_TRUE(s.plotterWaypoint());
                              EXPECT_FALSE(s.plotterWaypoint()->distanceNm);
                          }},
        NeverNegativeCase{"BWCDistance", u"GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,-001.3,N,004"_s,
                          [](const BoatDataStore &s) {
                              // As with the RMB, the waypoint survives and -001.3 is left out, so
                              // code that reads a waypoint has to expect one without a distance.
                              ASSERT_TRUE(s.plotterWaypoint());
                              EXPECT_FALSE(s.plotterWaypoint()->distanceNm);
                          }}),
    [](const auto &info) { return info.param.name; });
