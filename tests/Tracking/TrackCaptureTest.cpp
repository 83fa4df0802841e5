// How positions become track points: the location filter and thinning of this computer's
// fixes, the conversions from an NMEA fix, the dilution and quality figures, and the
// distance rule.

#include "Core/Clock.h"
#include "NMEA/Net/NMEAFix.h"
#include "Tracking/LocationTracker.h"
#include "Tracking/TrackCapture.h"

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Both the virtual clock's start and the base of the timestamps, so an offset of 0 is a fix of age
// zero.
constexpr qint64 kCaptureNow = Clock::kDefaultVirtualEpochMs;

// The default accuracy of 5 m passes the filter, so tests about timing or conversion lose no fix
// to it.
TrackLocation captureLocation(qint64 timestampMs, double accuracy = 5)
{
    TrackLocation location;
    location.timestampMs = timestampMs;
    location.latitude = 47.8;
    location.longitude = -3.9;
    location.horizontalAccuracy = accuracy;
    return location;
}

struct FixFilterCase
{
    const char *name;
    double accuracy;
    // Counted back from the clock: 30 is a fix taken 30 s ago, a negative age one stamped ahead of
    // it.
    double ageSeconds;
    bool used;
};

/** Rows print as their names. */
void PrintTo(const FixFilterCase &row, std::ostream *out)
{
    *out << row.name;
}

class LocationFilterTest : public ::testing::TestWithParam<FixFilterCase>
{
};

// Both limits are inclusive: 100 m and 30 s pass, 100.1 m and 30.5 s do not. NaN needs its own row
// because every ordered comparison with it is false, and a plain "above 100" test would let it
// through.
const FixFilterCase kFixFilterCases[] = {
    {"AccuracyOf100mPasses", 100, 0, true},
    {"AccuracyAbove100mIsDropped", 100.1, 0, false},
    {"UnknownAccuracyIsDropped", -1, 0, false},
    {"AccuracyNotANumberIsDropped", std::numeric_limits<double>::quiet_NaN(), 0, false},
    {"ThirtySecondsOldPasses", 5, 30, true},
    {"ThirtyAndAHalfSecondsOldIsDropped", 5, 30.5, false},
    {"FromTheFuturePasses", 5, -10, true},
};

} // namespace

// Sends one fix to a new tracker whose clock stands still, so the row's age is exact and no
// earlier sample can hold the fix back.
TEST_P(LocationFilterTest, DropsCoarseAndOldFixes)
{
    TestAsync::VirtualTime time(kCaptureNow);
    LocationTracker tracker(nullptr, time.clock());
    int live = 0, samples = 0;
    tracker.onLive = [&](const TrackLocation &) { ++live; };
    tracker.onSample = [&](const TrackLocation &) { ++samples; };
    const FixFilterCase &row = GetParam();
    tracker.handle({captureLocation(kCaptureNow - qint64(row.ageSeconds * 1000), row.accuracy)});
    // The filter comes before both callbacks: a dropped fix reaches neither the live position nor
    // the samples.
    EXPECT_EQ(live, row.used ? 1 : 0);
    EXPECT_EQ(samples, row.used ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, LocationFilterTest, ::testing::ValuesIn(kFixFilterCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct SampleGapCase
{
    const char *name;
    std::optional<double> interval; ///< none: no provider
    // Offsets from kCaptureNow in the order of delivery, which need not be the order of time.
    std::vector<qint64> fixOffsetsMs;
    std::vector<qint64> sampledOffsetsMs;
};

/** Rows print as their names. */
void PrintTo(const SampleGapCase &row, std::ostream *out)
{
    *out << row.name;
}

class LocationSamplingTest : public ::testing::TestWithParam<SampleGapCase>
{
};

// A sample is due a quarter second before the full interval: after 4.75 s for 5 s, after 0.75 s
// for 1 s. The gap runs from the last sample kept, not from a fixed grid: without a provider, 750
// is kept, 1400 is 650 ms later and dropped, and 1500 is kept. Going back 59.5 s gives no sample,
// but going back 60 s does and becomes the new reference.
const SampleGapCase kSampleGapCases[] = {
    {"FiveSecondsKeepsAGapOf4_75", 5.0, {0, 4800, 5000}, {0, 4800}},
    {"BelowOneSecondCountsAsOne", 0.2, {0, 500, 740, 750}, {0, 750}},
    {"NoProviderCountsAsOneSecond", std::nullopt, {0, 700, 750, 1400, 1500}, {0, 750, 1500}},
    {"EarlierFixIsNoSample", 1.0, {0, 2000, 1000}, {0, 2000}},
    // The wall clock stepped a day ahead and back: the cadence follows it, a minute back is a step.
    {"ClockSetBackRestartsTheCadence", 1.0, {0, 86'400'000, 86'401'000, 1000, 1500, 2000}, {0, 86'400'000, 86'401'000, 1000, 2000}},
    {"LessThanAMinuteBackIsNoSample", 5.0, {60'000, 500, 0}, {60'000, 0}},
    {"NotANumberCountsAsOneSecond", std::numeric_limits<double>::quiet_NaN(), {0, 500, 800}, {0, 800}},
};

} // namespace

TEST_P(LocationSamplingTest, KeepsAtMostOneSamplePerInterval)
{
    TestAsync::VirtualTime time(kCaptureNow);
    LocationTracker tracker(nullptr, time.clock());
    const SampleGapCase &row = GetParam();
    // The row without an interval leaves the callback unset, which must count as one second.
    if (row.interval)
        tracker.sampleInterval = [&row] { return *row.interval; };
    std::vector<qint64> sampled;
    int live = 0;
    tracker.onSample = [&](const TrackLocation &location) { sampled.push_back(location.timestampMs - kCaptureNow); };
    tracker.onLive = [&](const TrackLocation &) { ++live; };
    std::vector<TrackLocation> batch;
    for (const qint64 offset : row.fixOffsetsMs)
        batch.push_back(captureLocation(kCaptureNow + offset));
    // The whole batch goes in at one instant of the virtual clock, so the spacing has to come from
    // the fixes' own timestamps.
    tracker.handle(batch);
    EXPECT_EQ(sampled, row.sampledOffsetsMs);
    // Thinning touches the samples alone; every fix still goes out live. The offsets are zero or
    // ahead of the clock, so the age filter drops none.
    EXPECT_EQ(live, int(row.fixOffsetsMs.size()));
}

INSTANTIATE_TEST_SUITE_P(Rows, LocationSamplingTest, ::testing::ValuesIn(kSampleGapCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(LocationTrackerTest, AfterARestartTheFirstFixIsASampleAndARefusalIsReported)
{
    TestAsync::VirtualTime time(kCaptureNow);
    LocationTracker tracker(nullptr, time.clock());
    std::vector<qint64> sampled;
    std::vector<QString> failures;
    tracker.onSample = [&](const TrackLocation &location) { sampled.push_back(location.timestampMs); };
    tracker.onFailure = [&](const QString &text) { failures.push_back(text); };
    tracker.start();
    EXPECT_TRUE(tracker.isRunning());
    tracker.handle({captureLocation(kCaptureNow)});
    tracker.stop();
    tracker.start();
    // Only 100 ms after the previous sample, far below the 750 ms gap. It is kept because the
    // restart forgets the last sample.
    tracker.handle({captureLocation(kCaptureNow + 100)});
    EXPECT_EQ(sampled, (std::vector<qint64>{kCaptureNow, kCaptureNow + 100}));

    tracker.handleError(QGeoPositionInfoSource::UpdateTimeoutError); // still looking: nothing to say
    EXPECT_TRUE(failures.empty());
    tracker.handleError(QGeoPositionInfoSource::AccessError);
    EXPECT_EQ(failures, (std::vector<QString>{QStringLiteral("Accès à la position refusé.")}));
    // The refusal lasts: asking again gives false, and the stop and start below do not bring the
    // tracker back to running.
    EXPECT_FALSE(tracker.requestAuthorization());
    tracker.stop();
    tracker.start();
    EXPECT_FALSE(tracker.isRunning());
}

namespace {

struct QualityCase
{
    const char *name;
    double accuracy;
    double quality;
    std::optional<double> hdop;
};

/** Rows print as their names. */
void PrintTo(const QualityCase &row, std::ostream *out)
{
    *out << row.name;
}

class FixQualityTest : public ::testing::TestWithParam<QualityCase>
{
};

// Quality falls in a straight line from 1 at 5 m to 0 at 50 m, as (50 - accuracy) / 45: 27.5 m
// gives 22.5 / 45 = 0.5. The dilution is accuracy / 5, so 1000 m would give 200 and is cut to 100.
// Unknown and infinite accuracies give no dilution at all, not the cap.
const QualityCase kQualityCases[] = {
    {"FiveMetresIsBest", 5, 1, 1},
    {"HalfWay", 27.5, 0.5, 5.5},
    {"FiftyMetresIsNothing", 50, 0, 10},
    {"UnknownIsNothing", -1, 0, std::nullopt},
    {"InfiniteIsNothing", std::numeric_limits<double>::infinity(), 0, std::nullopt},
    {"DilutionIsCappedAt100", 1000, 0, 100},
};

} // namespace

TEST_P(FixQualityTest, FromTheHorizontalAccuracy)
{
    const QualityCase &row = GetParam();
    EXPECT_DOUBLE_EQ(TrackCapture::quality(row.accuracy), row.quality);
    // Compares optionals, so a missing dilution has to be missing and not zero.
    EXPECT_EQ(TrackCapture::hdopFor(row.accuracy), row.hdop);
}

INSTANTIATE_TEST_SUITE_P(Rows, FixQualityTest, ::testing::ValuesIn(kQualityCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// The first dilution is what the receiver gave; the last is worked out again from the accuracy,
// and the two need not agree.
struct NMEALocationCase
{
    const char *name;
    bool fix;
    std::optional<double> hdop;
    double accuracy;
    double quality;
    std::optional<double> pointHdop;
};

/** Rows print as their names. */
void PrintTo(const NMEALocationCase &row, std::ostream *out)
{
    *out << row.name;
}

class NMEALocationTest : public ::testing::TestWithParam<NMEALocationCase>
{
};

// The accuracy is held between 2 m and 50 m for a valid fix, so a dilution of 0.3 comes back as 2
// / 5 = 0.4 and one of 30 as 50 / 5 = 10. Without a fix the accuracy is 60 m whatever the dilution
// says, which puts the quality at 0.
const NMEALocationCase kNMEALocationCases[] = {
    {"WithoutDilutionSixMetres", true, std::nullopt, 6, 44.0 / 45.0, 1.2},
    {"NoFixSixtyMetres", false, 1.0, 60, 0, 12},
    {"SmallDilutionTwoMetres", true, 0.3, 2, 1, 0.4},
    {"LargeDilutionFiftyMetres", true, 30, 50, 0, 10},
};

} // namespace

// Follows one fix through both conversions, first to a location and then to a relay point.
TEST_P(NMEALocationTest, AccuracyComesFromTheDilution)
{
    const NMEALocationCase &row = GetParam();
    NMEAFix fix;
    fix.latitude = 47.8;
    fix.longitude = -3.9;
    fix.fix = row.fix;
    fix.hdop = row.hdop;
    fix.sog = 6.5;
    fix.cog = 270;
    // The first number is the wall time in milliseconds, and it must come out unchanged as the
    // point's ts.
    fix.timestamp = {kCaptureNow, 1};
    const TrackLocation location = TrackCapture::makeLocation(fix);
    EXPECT_DOUBLE_EQ(location.horizontalAccuracy, row.accuracy);
    EXPECT_DOUBLE_EQ(TrackCapture::quality(location.horizontalAccuracy), row.quality);
    const RelayPoint point = TrackCapture::makePoint(location);
    EXPECT_EQ(point.ts, kCaptureNow);
    ASSERT_TRUE(point.sog);
    EXPECT_NEAR(*point.sog, 6.5, 1e-9); // knots there and back
    EXPECT_EQ(point.cog, 270);
    EXPECT_FALSE(point.alt); // an NMEA location has no vertical accuracy
    ASSERT_TRUE(point.hdop);
    // Every row gives a point dilution; a row without one would read an empty optional here.
    EXPECT_NEAR(*point.hdop, *row.pointHdop, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rows, NMEALocationTest, ::testing::ValuesIn(kNMEALocationCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct SpeedCase
{
    const char *name;
    double speed;
    double course;
    double verticalAccuracy;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> alt;
};

/** Rows print as their names. */
void PrintTo(const SpeedCase &row, std::ostream *out)
{
    *out << row.name;
}

class LocationPointTest : public ::testing::TestWithParam<SpeedCase>
{
};

// A speed or course of -1 means unknown and is left out, while 0 is a real value and is written.
// The vertical accuracy differs: 0 already counts as unknown and drops the altitude of 12.
const SpeedCase kSpeedCases[] = {
    {"MetresPerSecondToKnots", 2, 90, 3, 2 * TrackCapture::kKnotsPerMetrePerSecond, 90, 12},
    {"UnknownSpeedAndCourseAreLeftOut", -1, -1, 3, std::nullopt, std::nullopt, 12},
    {"StandingStillIsZeroKnots", 0, 0, 0, 0.0, 0.0, std::nullopt},
};

} // namespace

TEST_P(LocationPointTest, SpeedCourseAndAltitude)
{
    const SpeedCase &row = GetParam();
    // The odd 999 ms would expose a timestamp cut or rounded to whole seconds.
    TrackLocation location = captureLocation(kCaptureNow + 999);
    location.speed = row.speed;
    location.course = row.course;
    location.altitude = 12;
    location.verticalAccuracy = row.verticalAccuracy;
    const RelayPoint point = TrackCapture::makePoint(location);
    EXPECT_EQ(point.ts, kCaptureNow + 999);
    EXPECT_EQ(point.sog, row.sog);
    EXPECT_EQ(point.cog, row.cog);
    EXPECT_EQ(point.alt, row.alt);
    EXPECT_FALSE(point.sats);
    // A location's course is not taken for a heading; a point gets its heading from the
    // instruments, through RelayPoint::apply.
    EXPECT_FALSE(point.heading);
}

INSTANTIATE_TEST_SUITE_P(Rows, LocationPointTest, ::testing::ValuesIn(kSpeedCases),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

struct DistanceCase
{
    const char *name;
    std::optional<double> metresNorth; ///< none: no previous point
    double nauticalMiles;
};

/** Rows print as their names. */
void PrintTo(const DistanceCase &row, std::ostream *out)
{
    *out << row.name;
}

class SailedDistanceTest : public ::testing::TestWithParam<DistanceCase>
{
};

// Two miles are 3704 m. A step of 3703 m counts in full, about 1.9995 miles, while one of 3704.5 m
// adds nothing: a jump is dropped whole, not cut to the limit.
const DistanceCase kDistanceCases[] = {
    {"FirstPointAddsNothing", std::nullopt, 0},
    {"OneNauticalMile", 1852, 1},
    {"JustBelowTwoMiles", 3703, 3703.0 / 1852.0},
    {"TwoMilesIsAJump", 3704.5, 0},
    {"FarJumpAddsNothing", 50'000, 0},
};

} // namespace

TEST_P(SailedDistanceTest, StepsBelowTwoMilesCount)
{
    const DistanceCase &row = GetParam();
    const TrackLocation next = captureLocation(kCaptureNow);
    std::optional<TrackLocation> previous;
    if (row.metresNorth) {
        // Copied from the next point so that the longitude matches and the step runs due north,
        // where the distance is simply the arc of latitude: 1852 m is about 0.01666 degrees.
        previous = next;
        // Degrees of latitude for a distance on the sphere the distance uses.
        previous->latitude -= *row.metresNorth / 6'371'008.8 * 180 / M_PI;
    }
    // The tolerance is about 2 mm, room for the rounding from metres to degrees and back, yet far
    // finer than the half metre that separates the jump row from the limit.
    EXPECT_NEAR(TrackCapture::sailedNm(previous, next), row.nauticalMiles, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rows, SailedDistanceTest, ::testing::ValuesIn(kDistanceCases),
                         [](const auto &info) { return std::string(info.param.name); });
