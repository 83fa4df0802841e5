/*
 * Checks the store directly through its setters and raw log, without a parser. The first tests
 * cover stored values: setters signal real changes, and headings, wind direction and extras are
 * derived from what is stored. The later ones follow raw lines into the log, its export and a
 * recording, which has its own buffer and limit. Derived values depend on earlier calls, so the
 * order of the setters within a test matters.
 */
#include "NMEA/Store/BoatDataStore.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The epoch part is 2023-11-14T22:13:20Z, which the expected stamps of the recording test rely on.
const NMEAInstant kStoreT0{1'700'000'000'000, 0};

// Moves both clocks by the same amount, as for a wall clock that is never adjusted.
NMEAInstant instantAt(qint64 ms)
{
    return {kStoreT0.epochMs + ms, kStoreT0.monotonicMs + ms};
}

} // namespace

TEST(BoatDataStoreTest, FreshStoreHoldsNothing)
{
    BoatDataStore store;
    EXPECT_FALSE(store.latitude());
    EXPECT_FALSE(store.gpsFix());
    EXPECT_FALSE(store.heading());
    EXPECT_EQ(store.totalMessages(), 0);
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_TRUE(store.rawLog().empty());
    EXPECT_FALSE(store.isRecording());
    EXPECT_FALSE(store.bestTrueHeading());
    EXPECT_FALSE(store.trueWindDirection());
    EXPECT_EQ(store.extras(), NMEAExtras());
    EXPECT_FALSE(store.meta(BoatField::Position));
    EXPECT_FALSE(store.updatedAt(NMEADataKind::GPS));
}

TEST(BoatDataStoreTest, SettersNotifyOnlyARealChangeOfTheirOwnProperty)
{
    BoatDataStore store;
    QSignalSpy sog(&store, &BoatDataStore::sogChanged);
    QSignalSpy cog(&store, &BoatDataStore::cogChanged);
    store.setSog(6.2);
    store.setSog(6.2);
    EXPECT_EQ(sog.count(), 1);
    EXPECT_EQ(cog.count(), 0);
    store.setSog(6.3);
    EXPECT_EQ(sog.count(), 2);
    // Clearing a value is a change like any other and signals once; clearing it again does not.
    store.setSog(std::nullopt);
    EXPECT_EQ(sog.count(), 3);
    store.setSog(std::nullopt);
    EXPECT_EQ(sog.count(), 3);

    QSignalSpy waypoint(&store, &BoatDataStore::plotterWaypointChanged);
    PlotterWaypoint mark;
    mark.name = u"WP1"_s;
    store.setPlotterWaypoint(mark);
    store.setPlotterWaypoint(mark); // equal by value
    EXPECT_EQ(waypoint.count(), 1);
    // One differing member is enough to make the waypoint a new value.
    mark.arrived = true;
    store.setPlotterWaypoint(mark);
    EXPECT_EQ(waypoint.count(), 2);
}

// Setters store their own value only. The caller must call refreshHeading after changing either
// heading, or heading keeps its old value.
TEST(BoatDataStoreTest, SettingAHeadingDoesNotRefreshHeadingByItself)
{
    BoatDataStore store;
    store.setHeadingMagnetic(100);
    store.setHeadingTrue(102);
    EXPECT_FALSE(store.heading());
    QSignalSpy heading(&store, &BoatDataStore::headingChanged);
    store.refreshHeading();
    EXPECT_EQ(store.heading(), 100); // magnetic first, without variation
    // The result is again 100, so this call must not signal.
    store.refreshHeading();
    EXPECT_EQ(heading.count(), 1);
    store.setHeadingMagnetic(std::nullopt);
    store.refreshHeading();
    EXPECT_EQ(store.heading(), 102);
}

// Inputs and expected result of one derivation; an empty optional means the value is unknown.
struct HeadingCase
{
    std::string name;
    std::optional<double> headingTrue, headingMagnetic, variation;
    std::optional<double> best;
    friend void PrintTo(const HeadingCase &c, std::ostream *os) { *os << c.name; }
};

class BestTrueHeadingTest : public ::testing::TestWithParam<HeadingCase>
{
};

TEST_P(BestTrueHeadingTest, Derives)
{
    BoatDataStore store;
    store.setHeadingTrue(GetParam().headingTrue);
    store.setHeadingMagnetic(GetParam().headingMagnetic);
    store.setMagneticVariation(GetParam().variation);
    EXPECT_EQ(store.bestTrueHeading(), GetParam().best);
}

// The sum wraps into the circle: 350 + 15 = 365 gives 5, and 2 - 5 = -3 gives 357. Without
// variation the magnetic heading is returned uncorrected, and a stored true heading is returned
// unchanged, even 400.
INSTANTIATE_TEST_SUITE_P(Headings, BestTrueHeadingTest,
                         ::testing::Values(HeadingCase{"EastVariationWraps", {}, 350, 15, 5},
                                           HeadingCase{"WestVariationWraps", {}, 2, -5, 357},
                                           HeadingCase{"MagneticWithoutVariation", {}, 120, {}, 120},
                                           HeadingCase{"TrueWinsAsStored", 400, 120, 10, 400},
                                           HeadingCase{"NothingKnown", {}, {}, 10, {}}),
                         [](const auto &info) { return info.param.name; });

TEST(BoatDataStoreTest, TrueWindDirectionReportedOrComputed)
{
    BoatDataStore store;
    store.setTrueWindAngle(-30);
    EXPECT_FALSE(store.trueWindDirection()); // neither heading nor COG
    store.setCog(200);
    store.setTrueWindAngle(45);
    // Without a heading the course serves as reference: 200 + 45 = 245.
    EXPECT_EQ(store.trueWindDirection(), 245);
    store.setHeadingTrue(10);
    store.setTrueWindAngle(-30);
    // The heading now replaces the course: 10 - 30 = -20 wraps to 340, where the course would have
    // given 170.
    EXPECT_EQ(store.trueWindDirection(), 340);
    // A reported direction wins over the computed 340.
    store.setTrueWindDirectionReported(123);
    EXPECT_EQ(store.trueWindDirection(), 123);
}

TEST(BoatDataStoreTest, ExtrasComeFromStoredValuesAndDropImplausibleOnes)
{
    BoatDataStore store;
    store.setHeadingMagnetic(90);
    store.setDepth(-0.5);
    store.setWaterTemperature(14.5);
    store.setPressure(1013);
    store.setCrossTrack(0.2);
    const NMEAExtras extras = store.extras();
    EXPECT_FALSE(extras.headingTrue); // only a magnetic heading is known
    EXPECT_FALSE(extras.depth);
    EXPECT_EQ(store.depth(), -0.5); // the store keeps the raw value
    EXPECT_EQ(extras.waterTemp, 14.5);
    EXPECT_EQ(extras.pressure, 1013);
    EXPECT_EQ(extras.crossTrack, 0.2);
}

TEST(BoatDataStoreTest, ExportRawLogWritesOneStampedLinePerEntry)
{
    BoatDataStore store;
    EXPECT_EQ(store.exportRawLog(), QString());
    store.appendRaw(u"$IIHDT,274.07,T*14"_s, true, {1'700'000'000'250, 0});
    // The stamp comes from the epoch time with its milliseconds; the monotonic time does not
    // appear.
    EXPECT_EQ(store.exportRawLog(), u"2023-11-14T22:13:20.250Z;$IIHDT,274.07,T*14"_s);
    store.appendRaw(u"$IIHDT,274.07,T*99"_s, false, {1'700'000'001'000, 750});
    // The line appended with false is exported too. Lines are joined by a newline with none at the
    // end.
    EXPECT_EQ(store.exportRawLog(),
              u"2023-11-14T22:13:20.250Z;$IIHDT,274.07,T*14\n2023-11-14T22:13:21.000Z;$IIHDT,274.07,T*99"_s);
}

TEST(BoatDataStoreTest, RecordingRestartsOnStartAndStopsWithItsText)
{
    BoatDataStore store;
    EXPECT_EQ(store.stopRecording(), QString());
    QSignalSpy recording(&store, &BoatDataStore::isRecordingChanged);
    store.startRecording();
    store.appendRaw(u"$A,1*00"_s, true, instantAt(0));
    store.startRecording(); // restarts with an empty buffer
    // The restart drops the first line, but the state stays true, so there is no second signal.
    EXPECT_EQ(recording.count(), 1);
    store.appendRaw(u"$B,2*00"_s, false, instantAt(1));
    store.appendRaw(u"$C,3*00"_s, true, instantAt(2));
    EXPECT_TRUE(store.isRecording());
    EXPECT_EQ(store.stopRecording(), u"2023-11-14T22:13:20.001Z;$B,2*00\n2023-11-14T22:13:20.002Z;$C,3*00"_s);
    EXPECT_FALSE(store.isRecording());
    EXPECT_EQ(store.stopRecording(), QString());
}

TEST(BoatDataStoreTest, RecordingStopsGrowingAtItsLimit)
{
    BoatDataStore store;
    store.startRecording();
    // Runs one step past the limit, so exactly one line must be missing from the recording.
    for (qsizetype i = 0; i <= BoatDataStore::kRecordingLimit; ++i)
        store.appendRaw(u"$IIHDT,274.07,T*14"_s, true, instantAt(i));
    EXPECT_TRUE(store.isRecording());
    EXPECT_EQ(store.rawLog().back().receivedAt, instantAt(BoatDataStore::kRecordingLimit)); // still logged
    const QString text = store.stopRecording();
    // There is no newline after the last line, hence the + 1.
    EXPECT_EQ(text.count(u'\n') + 1, BoatDataStore::kRecordingLimit);
}
