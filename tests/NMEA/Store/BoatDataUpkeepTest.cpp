/*
 * Checks how the boat data store looks after what it holds: it trims the raw log, counts lines,
 * merges AIS reports, clears stale fields and builds the instruments snapshot. The tests pass in
 * their own instants, so an age is exact and nobody waits. Setting a value and adopting a source
 * for its field are separate calls, and pruning goes by the adopted source's time. A test that
 * wants a value to expire therefore has to do both, while a value without an adopted source
 * outlives pruning.
 */
#include "NMEA/Store/BoatDataStore.h"

#include "Core/Clock.h"
#include "Support/TestAsync.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using TestAsync::VirtualTime;

namespace {

// This epoch time is 2023-11-14T22:13:20Z, which the reset test expects to read back in its
// recording. Monotonic time starts at 0.
const NMEAInstant kT0{1'700'000'000'000, 0};

// Moves the wall clock and the monotonic clock by the same amount, so the age between two instants
// is the same whichever clock a rule compares: from `at(1000)` to `at(360'000)` it is 359 s.
NMEAInstant at(qint64 ms)
{
    return {kT0.epochMs + ms, kT0.monotonicMs + ms};
}

BoatFieldMeta source(NMEAInstant when, const QString &talker = u"GP"_s)
{
    return {when, 1, talker, u"RMC"_s};
}

// A target with nothing but its MMSI and the time it was seen. Merged into a known target it
// brings no values, so what is already held has to survive it.
AISTargetInfo target(int mmsi, NMEAInstant seen)
{
    return AISTargetInfo(mmsi, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, seen);
}

} // namespace

TEST(BoatDataUpkeepTest, RawLogIsCutBackToTheNewest500InBatches)
{
    BoatDataStore store;
    // 550 lines are still left alone; the cut needs one more. Cutting in batches spares the store
    // from dropping a line on each append once the log is full.
    for (int i = 0; i < 550; ++i)
        store.appendRaw(QString::number(i), true, at(i));
    EXPECT_EQ(store.rawLog().size(), 550u);
    // The spy is made after the fill, so both signals counted below belong to the single append
    // that triggers the cut.
    QSignalSpy changed(&store, &BoatDataStore::rawLogChanged);
    store.appendRaw(u"550"_s, true, at(550));
    EXPECT_EQ(store.rawLog().size(), 500u);
    EXPECT_EQ(store.rawLog().front().text, u"51"_s); // the first 51 lines are gone
    EXPECT_EQ(store.rawLog().back().text, u"550"_s);
    EXPECT_EQ(changed.count(), 2); // appended, then cut
    for (int i = 551; i <= 600; ++i)
        store.appendRaw(QString::number(i), true, at(i));
    EXPECT_EQ(store.rawLog().size(), 550u);
    store.appendRaw(u"601"_s, true, at(601)); // the next cut comes 51 lines after the last
    EXPECT_EQ(store.rawLog().size(), 500u);
    // Neighbouring lines need ids of their own, because a feed can repeat the same text and the
    // text alone would not tell two rows apart.
    EXPECT_NE(store.rawLog()[0].id, store.rawLog()[1].id);
}

TEST(BoatDataUpkeepTest, MarkMessageCountsValidAndInvalidLines)
{
    BoatDataStore store;
    store.markMessage(true, at(0));
    // The invalid line moves the time of the last message to 5 ms but leaves the time of the last
    // valid one at 0.
    store.markMessage(false, at(5));
    EXPECT_EQ(store.totalMessages(), 2);
    EXPECT_EQ(store.invalidMessages(), 1);
    EXPECT_EQ(store.lastMessageAt(), at(5));
    EXPECT_EQ(store.lastValidAt(), at(0));
}

TEST(BoatDataUpkeepTest, NoteSentenceCountsTypesAndRemembersTalkersOnce)
{
    BoatDataStore store;
    QSignalSpy talkers(&store, &BoatDataStore::talkersChanged);
    QSignalSpy counts(&store, &BoatDataStore::sentenceCountsChanged);
    // An empty talker still counts the sentence type but is not remembered as a talker. GP is then
    // new once, so three sentences give three count signals and one talker signal.
    store.noteSentence(u"RMC"_s, QString());
    store.noteSentence(u"RMC"_s, u"GP"_s);
    store.noteSentence(u"GGA"_s, u"GP"_s);
    EXPECT_EQ(store.sentenceCounts().value(u"RMC"_s), 2);
    EXPECT_EQ(store.sentenceCounts().value(u"GGA"_s), 1);
    EXPECT_EQ(store.talkers(), QSet<QString>{u"GP"_s});
    EXPECT_EQ(talkers.count(), 1);
    EXPECT_EQ(counts.count(), 3);
}

TEST(BoatDataUpkeepTest, UpsertAISMergesReportsByMMSI)
{
    BoatDataStore store;
    // The last optional argument is the heading, here 268. The class A report further down leaves
    // that place empty.
    AISTargetInfo report(227006760, std::nullopt, 47.1, -3.2, 6.5, 270, 268, at(0));
    report.isClassB = true;
    store.upsertAIS(report);

    // Static data arrives without a position. It fills in the name, callsign, type and length next
    // to the values the first report brought.
    AISTargetInfo statics = target(227006760, at(1000));
    statics.name = u"PELORIN"_s;
    statics.callsign = u"FAB1234"_s;
    statics.shipType = 36;
    statics.lengthM = 12.5;
    store.upsertAIS(statics);

    AISTargetInfo classA(227006760, std::nullopt, 47.2, -3.3, 6.0, 265, std::nullopt, at(2000));
    store.upsertAIS(classA);

    // Three reports under one MMSI end in one entry. Values a later report carries replace the old
    // ones (latitude 47.1 becomes 47.2), and values it lacks stay as they were (length 12.5).
    const AISTargetInfo &held = store.aisTargets().at(227006760);
    EXPECT_EQ(held.name, u"PELORIN"_s);
    EXPECT_EQ(held.callsign, u"FAB1234"_s);
    EXPECT_EQ(held.lengthM, 12.5);
    EXPECT_EQ(held.latitude, 47.2);
    EXPECT_EQ(held.heading, 268); // "not available" keeps the earlier heading
    EXPECT_TRUE(held.isClassB);   // class B sticks
    EXPECT_EQ(held.lastSeen, at(2000));
    EXPECT_EQ(store.updatedAt(NMEADataKind::AIS), at(2000));
}

TEST(BoatDataUpkeepTest, OwnVesselNeverBecomesATarget)
{
    BoatDataStore store;
    store.setOwnMMSI(227006760);
    QSignalSpy targets(&store, &BoatDataStore::aisTargetsChanged);
    // The own MMSI is set before the report comes in. The refused report leaves no trace at all:
    // no target, no news time for AIS and no signal.
    store.upsertAIS(target(227006760, at(0)));
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_FALSE(store.updatedAt(NMEADataKind::AIS));
    EXPECT_EQ(targets.count(), 0);
}

// One field and the greatest age, in milliseconds, at which its value is still held. `PrintTo`
// makes a failing case print its name rather than its raw bytes.
struct StalenessCase
{
    std::string name;
    BoatField field;
    qint64 limitMs;
    friend void PrintTo(const StalenessCase &c, std::ostream *os) { *os << c.name; }
};

class StalenessTest : public ::testing::TestWithParam<StalenessCase>
{
};

// Stores a value for every field, so the test sees that only the stale one goes.
void fillField(BoatDataStore &store, BoatField field, NMEAInstant when)
{
    // One source entry can cover several values: position also carries the fix flag, and fix mode
    // carries PDOP. A field that falls to `default` gets no value, so a new case needs a branch
    // here and another in `holdsValue`.
    switch (field) {
    case BoatField::Position:
        store.setLatitude(47.5);
        store.setLongitude(-3.1);
        store.setGpsFix(true);
        break;
    case BoatField::FixMode:
        store.setFixMode(3);
        store.setPdop(2.5);
        break;
    case BoatField::Depth: store.setDepth(12.3); break;
    case BoatField::WaterTemp: store.setWaterTemperature(14.0); break;
    default: break;
    }
    // The setters above take no time. This call gives the field its age, and without it pruning
    // would leave the values alone.
    store.adoptSource(field, source(when));
}

// The values of a group are joined with "or", so a false answer means that the whole group is
// gone. A single value left behind keeps it true. For the optionals this asks whether a value is
// present, so a latitude of 0 would count as held.
bool holdsValue(const BoatDataStore &store, BoatField field)
{
    switch (field) {
    case BoatField::Position: return store.latitude() || store.longitude() || store.gpsFix();
    case BoatField::FixMode: return store.fixMode() || store.pdop();
    case BoatField::Depth: return store.depth().has_value();
    case BoatField::WaterTemp: return store.waterTemperature().has_value();
    default: return false;
    }
}

// Two prunes 1 ms apart fix the limit from both sides. A position stored at the start is still
// there after 15 000 ms and gone after 15 001 ms, together with its source entry.
TEST_P(StalenessTest, ValueStaysUpToItsLimitAndIsClearedAfter)
{
    VirtualTime time;
    BoatDataStore store;
    const StalenessCase &c = GetParam();
    fillField(store, c.field, NMEAInstant::now(time.clock()));
    time.advance(std::chrono::milliseconds(c.limitMs));
    store.pruneStale(NMEAInstant::now(time.clock()));
    EXPECT_TRUE(holdsValue(store, c.field)) << "exactly at its limit a value stays";
    EXPECT_TRUE(store.meta(c.field));
    time.advance(1ms);
    store.pruneStale(NMEAInstant::now(time.clock()));
    EXPECT_FALSE(holdsValue(store, c.field));
    EXPECT_FALSE(store.meta(c.field));
    // The news time is kept apart from the field's source entry: clearing the value removes the
    // entry, but when this kind was last heard remains known.
    EXPECT_TRUE(store.updatedAt(BoatFields::kind(c.field))) << "the news time stays";
}

// Covers three limits: 15 s, 30 s and 180 s. The 30 s limit is tried on a group of two values and
// on a single one. The lambda turns the case name into the test's suffix, so names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Classes, StalenessTest,
                         ::testing::Values(StalenessCase{"FastPosition", BoatField::Position, 15'000},
                                           StalenessCase{"MediumFixMode", BoatField::FixMode, 30'000},
                                           StalenessCase{"MediumDepth", BoatField::Depth, 30'000},
                                           StalenessCase{"SlowWaterTemp", BoatField::WaterTemp, 180'000}),
                         [](const auto &info) { return info.param.name; });

TEST(BoatDataUpkeepTest, ClearingFollowsEachFieldsProperties)
{
    BoatDataStore store;
    store.setGpsFix(true);
    store.setSatelliteCount(9);
    store.setFixMode(3);
    store.setPdop(2.5);
    store.setHeadingMagnetic(100);
    store.setHeadingTrue(102);
    store.setMagneticVariation(-2);
    // The heading is derived from the held magnetic and true headings, so it has to be refreshed
    // after the setters. With both present it follows the magnetic one, 100.
    store.refreshHeading();
    // Three fields get a source entry. Fix mode, PDOP and the true heading are held without one,
    // which is why the prunes below do not touch them.
    for (const BoatField field : {BoatField::GPSQuality, BoatField::Variation, BoatField::HeadingMagnetic})
        store.adoptSource(field, source(at(0)));

    // At 31 s the quality and the magnetic heading are past their limits, while the variation has
    // most of its 180 s left. Nothing refreshes the heading by hand afterwards, so pruning itself
    // must move it from 100 to 102.
    store.pruneStale(at(31'000));
    EXPECT_TRUE(store.gpsFix()); // quality going stale leaves the fix flag
    EXPECT_FALSE(store.satelliteCount());
    EXPECT_EQ(store.fixMode(), 3); // fix mode and PDOP have a source of their own
    EXPECT_EQ(store.pdop(), 2.5);
    EXPECT_EQ(store.magneticVariation(), -2); // 180 s field
    EXPECT_FALSE(store.headingMagnetic());
    EXPECT_EQ(store.heading(), 102); // now follows the true heading
    EXPECT_EQ(store.headingTrue(), 102); // no meta entry: never cleared here

    store.adoptSource(BoatField::Position, source(at(31'000)));
    // The position entry is 47 - 31 = 16 s old here, one second past its limit of 15 s. No
    // latitude or longitude was ever set; the entry alone is enough to have the fix flag cleared.
    store.pruneStale(at(47'000));
    EXPECT_FALSE(store.gpsFix()); // clearing the position drops the fix flag with it
}

// Targets go as soon as they reach the limit, unlike fields, which are still held exactly at
// theirs. At 360 s the first target is 360 s old and is dropped, while the second is 359 s old and
// stays. A prune that drops nothing sends no signal.
TEST(BoatDataUpkeepTest, AISTargetsExpireAfter360Seconds)
{
    BoatDataStore store;
    store.upsertAIS(target(1, at(0)));
    store.upsertAIS(target(2, at(1000)));
    QSignalSpy targets(&store, &BoatDataStore::aisTargetsChanged);
    store.pruneStale(at(359'000));
    EXPECT_EQ(store.aisTargets().size(), 2u);
    EXPECT_EQ(targets.count(), 0);
    store.pruneStale(at(360'000));
    EXPECT_EQ(store.aisTargets().size(), 1u);
    EXPECT_EQ(store.aisTargets().count(2), 1u);
    EXPECT_EQ(targets.count(), 1);
}

TEST(BoatDataUpkeepTest, AvailableKindsFromNewsAndFreshFields)
{
    BoatDataStore store;
    // The first argument of `availableKinds` is a window in seconds. AIS is granted more than a
    // short window: news 59 s old still counts with a window of 10, news 61 s old does not, and a
    // window of 120 brings it back.
    store.note(NMEADataKind::AIS, at(0));
    EXPECT_TRUE(store.availableKinds(10, at(59'000)).contains(NMEADataKind::AIS));
    EXPECT_FALSE(store.availableKinds(10, at(61'000)).contains(NMEADataKind::AIS));
    EXPECT_TRUE(store.availableKinds(120, at(61'000)).contains(NMEADataKind::AIS));

    store.adoptSource(BoatField::Depth, source(at(0)));
    // A field that is still fresh makes its kind available even outside the window: depth is 25 s
    // old against a window of 10 s.
    EXPECT_TRUE(store.availableKinds(10, at(25'000)).contains(NMEADataKind::Depth)); // fresh for 30 s
    EXPECT_FALSE(store.availableKinds(10, at(31'000)).contains(NMEADataKind::Depth));
    // Wind is only noted and no wind field has a source, so the window alone decides. It includes
    // its end: 10 000 ms counts, 10 001 ms does not.
    store.note(NMEADataKind::Wind, at(0));
    EXPECT_TRUE(store.availableKinds(10, at(10'000)).contains(NMEADataKind::Wind));
    EXPECT_FALSE(store.availableKinds(10, at(10'001)).contains(NMEADataKind::Wind));
}

// Apparent wind and boat speeds going in, true wind expected out. An empty `speed` and `direction`
// mean that no true wind may be given.
struct TrueWindCase
{
    std::string name;
    double aws, awa;
    std::optional<double> stw, sog;
    std::optional<double> speed, direction;
    friend void PrintTo(const TrueWindCase &c, std::ostream *os) { *os << c.name; }
};

class InstrumentsTrueWindTest : public ::testing::TestWithParam<TrueWindCase>
{
};

TEST_P(InstrumentsTrueWindTest, ComputesFromApparentWind)
{
    const TrueWindCase &c = GetParam();
    BoatDataStore store;
    // With the bow at 0 degrees the wind's direction equals its angle off the bow, so the expected
    // directions can be read straight from the angles.
    store.setHeadingTrue(0);
    store.setApparentWindSpeed(c.aws);
    store.setApparentWindAngle(c.awa);
    store.setStw(c.stw);
    store.setSog(c.sog);
    const NMEAInstruments snapshot = store.instruments();
    // This has to be an `ASSERT`: were the snapshot empty where a value is expected, the
    // dereference below would be undefined. The same goes for the direction.
    ASSERT_EQ(snapshot.trueWindSpeed.has_value(), c.speed.has_value());
    if (c.speed) {
        EXPECT_NEAR(*snapshot.trueWindSpeed, *c.speed, 1e-9);
    }
    ASSERT_EQ(snapshot.trueWindDirection.has_value(), c.direction.has_value());
    if (c.direction) {
        EXPECT_NEAR(*snapshot.trueWindDirection, *c.direction, 1e-9);
    }
}

// The boat's own speed is taken out of the apparent wind. From ahead, 10 at a boat speed of 5
// leaves 5; from astern it becomes 15; on the beam of a boat at rest it stays 10. Speed over
// ground stands in when there is no speed through water, and without either there is no result.
INSTANTIATE_TEST_SUITE_P(Winds, InstrumentsTrueWindTest,
                         ::testing::Values(TrueWindCase{"Beam", 10, 90, 0, {}, 10, 90},
                                           TrueWindCase{"Head", 10, 0, 5, {}, 5, 0},
                                           TrueWindCase{"Astern", 10, 180, 5, {}, 15, 180},
                                           TrueWindCase{"SOGWhenNoSTW", 10, 180, {}, 5, 15, 180},
                                           TrueWindCase{"NoBoatSpeed", 10, 90, {}, {}, {}, {}}),
                         [](const auto &info) { return info.param.name; });

TEST(BoatDataUpkeepTest, InstrumentsKeepAHeldTrueWindAndCarryExtras)
{
    BoatDataStore store;
    store.setTrueWindSpeed(18);
    store.setTrueWindDirectionReported(250);
    // These inputs would be enough to compute a true wind: about 20.1 from about 83 degrees with
    // the heading of 30. The reported 18 from 250 has to win over that.
    store.setApparentWindSpeed(25);
    store.setApparentWindAngle(40);
    store.setStw(7);
    store.setDepth(8.5);
    store.setHeadingMagnetic(30);
    store.refreshHeading();
    const NMEAInstruments snapshot = store.instruments();
    EXPECT_EQ(snapshot.trueWindSpeed, 18);
    EXPECT_EQ(snapshot.trueWindDirection, 250);
    // There is neither a true heading nor a variation here, so the snapshot falls back on the
    // magnetic heading as it is.
    EXPECT_EQ(snapshot.heading, 30);
    EXPECT_EQ(snapshot.stw, 7);
    EXPECT_EQ(snapshot.extras.depth, 8.5);
}

// The snapshot's heading has an order of preference: the reported true heading, 97, then the
// magnetic one corrected by the variation, 100 + (-2) = 98. The store's own heading keeps to the
// magnetic value, so the two may differ on purpose.
TEST(BoatDataUpkeepTest, InstrumentsCarryTheTrueHeadingWhenTheFeedGivesBoth)
{
    BoatDataStore store;
    store.setHeadingMagnetic(100);
    store.setMagneticVariation(-2);
    store.refreshHeading();
    EXPECT_EQ(store.instruments().heading, 98) << "magnetic plus variation";
    store.setHeadingTrue(97);
    store.refreshHeading();
    EXPECT_EQ(store.heading(), 100) << "the store's own heading stays magnetic";
    EXPECT_EQ(store.instruments().heading, 97);
}

TEST(BoatDataUpkeepTest, ResetEmptiesAllButARunningRecording)
{
    BoatDataStore store;
    // Recording starts before the line is appended, as the recording takes in lines while they
    // arrive.
    store.startRecording();
    store.appendRaw(u"$IIHDT,274.07,T*14"_s, true, at(0));
    store.markMessage(true, at(0));
    store.noteSentence(u"HDT"_s, u"II"_s);
    store.setHeadingTrue(274.07);
    store.refreshHeading();
    store.adoptSource(BoatField::HeadingTrue, source(at(0), u"II"_s));
    store.upsertAIS(target(1, at(0)));
    store.setMessagesPerSecond(3);

    // The spies come after the filling, so they count the signals of `reset()` alone. Speed over
    // ground was never set, so its reset must stay silent.
    QSignalSpy sog(&store, &BoatDataStore::sogChanged);
    QSignalSpy rawLog(&store, &BoatDataStore::rawLogChanged);
    store.reset();
    EXPECT_EQ(sog.count(), 0); // it held nothing
    EXPECT_EQ(rawLog.count(), 1);
    EXPECT_FALSE(store.heading());
    EXPECT_FALSE(store.headingTrue());
    EXPECT_TRUE(store.aisTargets().empty());
    EXPECT_EQ(store.totalMessages(), 0);
    EXPECT_EQ(store.messagesPerSecond(), 0);
    EXPECT_TRUE(store.talkers().isEmpty());
    EXPECT_TRUE(store.rawLog().empty());
    EXPECT_FALSE(store.meta(BoatField::HeadingTrue));
    EXPECT_FALSE(store.updatedAt(NMEADataKind::AIS));
    EXPECT_TRUE(store.isRecording());
    // The recording outlives the reset with the line from before it. Each line is its UTC time in
    // milliseconds, a semicolon and the raw text, and a single line has no line feed after it.
    EXPECT_EQ(store.stopRecording(), u"2023-11-14T22:13:20.000Z;$IIHDT,274.07,T*14"_s);
}
