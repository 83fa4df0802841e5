/*
 * Checks journal records and the alert rules on plain values, with no server, window or running
 * clock. JSON goes through JSONDecode and back, while hand-built entries and positions go through
 * MobRules. Tables of named rows drive the checks of decoding, of the alert in progress, of
 * position texts and of geodesy; single tests cover what takes several steps. mobEntry builds the
 * bare entries and writtenMob adds to them what the server and the writing program leave behind.
 * Journal times are in milliseconds, distances in nautical miles and angles in degrees.
 */
#include "Anchor/MobRecords.h"

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include <QtCore/QByteArray>

using namespace Qt::StringLiterals;

namespace {

// Leaves origin, createdAt and details unset, so an entry built here says nothing about how or
// when it was stored. The rules must still take such a "mob" entry as an alarm: the rows that
// expect "m" or "m2" from bare entries rest on it.
MobJournalEntry mobEntry(const QString &id, const QString &action, double at, std::optional<double> deletedAt = {},
                         const QString &category = u"safety"_s)
{
    MobJournalEntry e;
    e.id = id;
    e.category = category;
    e.action = action;
    e.occurredAt = at;
    e.deletedAt = deletedAt;
    return e;
}

// 10 h × 3600 s × 1000 ms = 36,000,000. Row times are built from this base, so kMobT10h + 5 *
// kMobMinute is 10:05.
constexpr double kMobT10h = 36'000'000; // 10:00 as epoch ms of day zero
constexpr double kMobMinute = 60'000;

/** A "mob" entry as a program wrote it: its origin, when the server stored it, and the form's mark. */
MobJournalEntry writtenMob(const QString &id, double at, const QString &origin, std::optional<double> storedAt,
                           std::optional<bool> raisedLive = {})
{
    MobJournalEntry e = mobEntry(id, u"mob"_s, at);
    e.origin = origin;
    e.createdAt = storedAt;
    // The mark has three states: true, false and no key at all. Writing false for an unset value
    // would turn the "unmarked" rows into entries the form declared as past, and their storage
    // delay would no longer be what decides.
    if (raisedLive)
        e.details.insert_or_assign(u"mobRaisedLive"_s, JSONValue(*raisedLive));
    return e;
}

// The name serves twice: as the suffix of the test's name, where GoogleTest takes only letters,
// digits and underscores and no duplicates, and through PrintTo in failure messages, instead of a
// dump of the struct's bytes.
struct MobDecodeCase
{
    const char *name;
    QByteArray json;
    bool decodes;
    friend void PrintTo(const MobDecodeCase &c, std::ostream *os) { *os << c.name; }
};

class MobEntryDecodeTest : public ::testing::TestWithParam<MobDecodeCase>
{
};

// Rows are decoded as the whole envelope rather than as single entries, so the table can also show
// what one bad entry does to its neighbours.
TEST_P(MobEntryDecodeTest, ReadsOnlyCompleteEntries)
{
    const auto &c = GetParam();
    // The decoded value is dropped because only the outcome counts. A refusal has to be a
    // JSONDecodeError; an exception of another type fails the row too.
    if (c.decodes) {
        EXPECT_NO_THROW((void)JSONDecode::record<MobEntriesEnvelope>(c.json));
    }
    else
        EXPECT_THROW((void)JSONDecode::record<MobEntriesEnvelope>(c.json), JSONDecodeError);
}

// A refused row departs from "minimal" in one place, so a failure points at one key. A missing
// note or details is refused, while a null in an optional key reads as absent. The time may have a
// fraction (1.5) but the revision may not. In the last row the first entry is complete, yet the
// second, with nothing but an id, makes the whole list fail: no partial list comes back.
INSTANTIATE_TEST_SUITE_P(
    Rows, MobEntryDecodeTest,
    ::testing::Values(
        MobDecodeCase{"minimal", R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1.5,"note":"","details":{}}]})", true},
        MobDecodeCase{"nullsAreAbsent",
                      R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1,"note":"","details":{"x":[1]},"lat":null,"origin":null,"revision":null,"pending":null}]})",
                      true},
        MobDecodeCase{"noNote", R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1,"details":{}}]})", false},
        MobDecodeCase{"noDetails", R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1,"note":""}]})", false},
        MobDecodeCase{"detailsNotAnObject", R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1,"note":"","details":[]}]})", false},
        MobDecodeCase{"fractionalRevision",
                      R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1,"note":"","details":{},"revision":1.5}]})", false},
        MobDecodeCase{"oneBadEntryFailsTheList",
                      R"({"entries":[{"id":"a","category":"safety","action":"mob","occurredAt":1,"note":"","details":{}},{"id":"b"}]})", false}),
    [](const auto &info) { return std::string(info.param.name); });

// 12.25 has an exact binary form, so the time can be compared for equality after its trip through
// JSON text.
TEST(MobRecordsTest, EntryWithoutOptionalKeysHasThemAbsent)
{
    const auto entry = JSONDecode::record<MobJournalEntry>(
        QByteArray(R"({"id":"a","category":"safety","action":"mob","occurredAt":12.25,"note":"n","details":{"k":true}})"));
    EXPECT_EQ(entry.occurredAt, 12.25);
    EXPECT_FALSE(entry.origin || entry.revision || entry.createdAt || entry.updatedAt || entry.deletedAt || entry.pending);
    EXPECT_TRUE(entry.isMob());
}

// A draft keeps its position keys and writes null in them, unlike MobConditions, which leaves an
// absent vector's key out. Reading back must give an equal draft, so null and absent have to meet
// in the same empty optional.
TEST(MobRecordsTest, DraftWithoutPositionWritesNullsAndReadsBackAbsent)
{
    const MobJournalDraft draft{u"id1"_s, u"safety"_s, u"mob"_s, 5, std::nullopt, std::nullopt, QString(),
                                {{u"exercise"_s, JSONValue(false)}}, u"mob_button"_s};
    const JSONValue json = draft.toJSON();
    ASSERT_NE(json["lat"], nullptr);
    EXPECT_TRUE(json["lat"]->isNull());
    EXPECT_TRUE(json["lng"]->isNull());
    EXPECT_EQ(JSONDecode::record<MobJournalDraft>(json), draft);
    // The local copy stands in for the server's record until the draft is sent: it is marked
    // pending, starts at revision 1 and takes the given time, 9, as its createdAt.
    const MobJournalEntry local = draft.localEntry(9);
    EXPECT_EQ(local.pending, std::optional(true));
    EXPECT_EQ(local.revision, std::optional<qint64>(1));
    EXPECT_EQ(local.createdAt, std::optional(9.0));
}

// The lookup gives a null pointer when the key is missing, which tells "no key" from a key holding
// null. Decoding accepts both: the last sample has a null wind and no current, and both vectors
// come out absent.
TEST(MobRecordsTest, ConditionsWriteNoKeyForAnAbsentVector)
{
    const MobConditions sample{1000, DriftVector{12, 250, u"Vent instruments"_s, 121'000}, std::nullopt};
    const JSONValue json = sample.toJSON();
    EXPECT_EQ(json["current"], nullptr);
    EXPECT_EQ(JSONDecode::record<MobConditions>(json), sample);
    EXPECT_EQ(JSONDecode::record<MobConditions>(QByteArray(R"({"at":3,"wind":null})")), (MobConditions{3, {}, {}}));
}

// The expected id, or nullopt when no alert may be in progress.
struct MobActiveCase
{
    const char *name;
    std::vector<MobJournalEntry> entries;
    std::optional<QString> active;
    friend void PrintTo(const MobActiveCase &c, std::ostream *os) { *os << c.name; }
};

class MobActiveTest : public ::testing::TestWithParam<MobActiveCase>
{
};

// Compares ids alone, with "none" as a value of its own, so an alert found where none is expected
// fails with its id in the message.
TEST_P(MobActiveTest, FindsTheAlertInProgress)
{
    const auto &c = GetParam();
    const auto active = MobRules::activeMob(c.entries);
    EXPECT_EQ(active ? std::optional(active->id) : std::nullopt, c.active);
}

// The rows fix what ends or bars an alert. A later safety recovery ends it whatever the list
// order; an archived alert does not count. Button and beacon alerts stand even when stored 180
// minutes late. For a form entry the mark decides: false bars it even one minute back. Without a
// mark the storage delay decides: 4 minutes still counts as live, 10 does not, and no stamp at all
// counts as live. In the last row a past record of 10:30 neither ends nor replaces the open alert
// of 10:00.
INSTANTIATE_TEST_SUITE_P(
    Rows, MobActiveTest,
    ::testing::Values(
        MobActiveCase{"recoveredAfterwards",
                      {mobEntry(u"m"_s, u"mob"_s, kMobT10h), mobEntry(u"r"_s, u"mob_recovered"_s, kMobT10h + 5 * kMobMinute)},
                      std::nullopt},
        MobActiveCase{"recoveryOrderedByTimeNotByList",
                      {mobEntry(u"r"_s, u"mob_recovered"_s, kMobT10h + 5 * kMobMinute), mobEntry(u"m"_s, u"mob"_s, kMobT10h)},
                      std::nullopt},
        MobActiveCase{"archivedAlert", {mobEntry(u"m"_s, u"mob"_s, kMobT10h, kMobT10h + 1)}, std::nullopt},
        MobActiveCase{"otherActionsAndCategoriesIgnored",
                      {mobEntry(u"m"_s, u"mob"_s, kMobT10h), mobEntry(u"x"_s, u"flare"_s, kMobT10h + 1),
                       mobEntry(u"y"_s, u"mob_recovered"_s, kMobT10h + 2, {}, u"observation"_s)},
                      u"m"_s},
        MobActiveCase{"newAlertAfterRecovery",
                      {mobEntry(u"m1"_s, u"mob"_s, kMobT10h), mobEntry(u"r"_s, u"mob_recovered"_s, kMobT10h + 1),
                       mobEntry(u"m2"_s, u"mob"_s, kMobT10h + 2)},
                      u"m2"_s},
        MobActiveCase{"buttonAlertSentHoursLater",
                      {writtenMob(u"m"_s, kMobT10h, u"mob_button"_s, kMobT10h + 180 * kMobMinute)}, u"m"_s},
        MobActiveCase{"beaconAlert", {writtenMob(u"m"_s, kMobT10h, u"ais_mob"_s, kMobT10h + 180 * kMobMinute)}, u"m"_s},
        MobActiveCase{"formEntryAtTheTime",
                      {writtenMob(u"m"_s, kMobT10h, u"replay"_s, kMobT10h + 180 * kMobMinute, true)}, u"m"_s},
        MobActiveCase{"formEntryOneMinuteBack", {writtenMob(u"m"_s, kMobT10h, u"replay"_s, kMobT10h + kMobMinute, false)},
                      std::nullopt},
        MobActiveCase{"formEntryThreeHoursBack",
                      {writtenMob(u"m"_s, kMobT10h, u"replay"_s, kMobT10h + 180 * kMobMinute, false)}, std::nullopt},
        MobActiveCase{"unmarkedStoredAtTheTime",
                      {writtenMob(u"m"_s, kMobT10h, u"replay"_s, kMobT10h + 4 * kMobMinute)}, u"m"_s},
        MobActiveCase{"unmarkedReplayedEntry",
                      {writtenMob(u"m"_s, kMobT10h, u"replay"_s, kMobT10h + 10 * kMobMinute)}, std::nullopt},
        MobActiveCase{"unmarkedWithoutAStampStaysAnAlarm", {writtenMob(u"m"_s, kMobT10h, u"manual"_s, std::nullopt)},
                      u"m"_s},
        MobActiveCase{"aRecordLaterThanAnOpenAlertLeavesItOpen",
                      {writtenMob(u"m"_s, kMobT10h, u"mob_button"_s, kMobT10h),
                       writtenMob(u"x"_s, kMobT10h + 30 * kMobMinute, u"replay"_s, kMobT10h + 60 * kMobMinute, false)},
                      u"m"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Times run m1 = 1, m2 = 2, r2 = 3 and gone = 4, archived at 5. The list is given out of that
// order, so the episode has to be worked out from the times.
TEST(MobRulesTest, EpisodeHoldsTheAlertAndTheRecoveryRightAfterIt)
{
    const auto m1 = mobEntry(u"m1"_s, u"mob"_s, 1), m2 = mobEntry(u"m2"_s, u"mob"_s, 2),
               r2 = mobEntry(u"r2"_s, u"mob_recovered"_s, 3), gone = mobEntry(u"g"_s, u"mob"_s, 4, 5.0);
    const std::vector<MobJournalEntry> all{r2, m2, m1, gone};
    const auto ids = [](const std::vector<MobJournalEntry> &list) {
        QStringList out;
        for (const auto &e : list)
            out << e.id;
        return out;
    };
    // m2 lies between m1 and r2, so the recovery belongs to m2 and m1 stays alone. Asking from r2
    // or from m2 gives the same pair, alert first. An archived alert can still be asked for and
    // gives itself.
    EXPECT_EQ(ids(MobRules::episode(all, m1)), QStringList{u"m1"_s});
    EXPECT_EQ(ids(MobRules::episode(all, r2)), (QStringList{u"m2"_s, u"r2"_s}));
    EXPECT_EQ(ids(MobRules::episode(all, m2)), (QStringList{u"m2"_s, u"r2"_s}));
    EXPECT_EQ(ids(MobRules::episode(all, gone)), QStringList{u"g"_s});
}

struct MobFormatCase
{
    const char *name;
    double angle;
    bool latitude;
    const char *text;
    friend void PrintTo(const MobFormatCase &c, std::ostream *os) { *os << c.name; }
};

class MobFormatTest : public ::testing::TestWithParam<MobFormatCase>
{
};

// The expected text is read as UTF-8 because of the degree sign. Latitudes have two digits of
// degrees and longitudes three, with a decimal comma in the minutes.
TEST_P(MobFormatTest, WritesDegreesAndMinutes)
{
    const auto &c = GetParam();
    EXPECT_EQ(c.latitude ? MobRules::formatLatitude(c.angle) : MobRules::formatLongitude(c.angle), QString::fromUtf8(c.text));
}

// 47.5 gives 0.5 × 60 = 30,000 minutes. For -0.5 the whole degrees are 0 and cannot carry the
// sign, so the letter S must come from the angle itself. 179.999999 leaves 59.99994 minutes, which
// round to 60,000 and must carry into 180°00,000; 12.9999 leaves 59.994 and must not carry.
INSTANTIATE_TEST_SUITE_P(Rows, MobFormatTest,
                         ::testing::Values(MobFormatCase{"north", 47.5, true, "47°30,000 N"},
                                           MobFormatCase{"zero", 0, true, "00°00,000 N"},
                                           MobFormatCase{"southBelowOne", -0.5, true, "00°30,000 S"},
                                           MobFormatCase{"west", -3.25, false, "003°15,000 W"},
                                           MobFormatCase{"minutesCarryIntoLongitude", 179.999999, false, "180°00,000 E"},
                                           MobFormatCase{"minutesCarryIntoLatitude", -47.9999999, true, "48°00,000 S"},
                                           MobFormatCase{"justBelowTheCarry", 12.9999, true, "12°59,994 N"}),
                         [](const auto &info) { return std::string(info.param.name); });

struct MobGeodesyCase
{
    const char *name;
    double lat1, lon1, lat2, lon2;
    double distanceNm;
    double bearing;
    friend void PrintTo(const MobGeodesyCase &c, std::ostream *os) { *os << c.name; }
};

class MobGeodesyTest : public ::testing::TestWithParam<MobGeodesyCase>
{
};

// The expected distances have five decimals, hence the tolerance of 1e-4 NM. The bearing is
// skipped at distance 0, since no direction leads from a point to itself.
TEST_P(MobGeodesyTest, HaversineAndInitialBearing)
{
    const auto &c = GetParam();
    EXPECT_NEAR(MobRules::distanceNm(c.lat1, c.lon1, c.lat2, c.lon2), c.distanceNm, 1e-4);
    if (c.distanceNm > 0) {
        EXPECT_NEAR(MobRules::bearingDeg(c.lat1, c.lon1, c.lat2, c.lon2), c.bearing, 1e-9);
    }
}

// One degree of a great circle of radius 3440.065 NM is 3440.065 × π / 180 = 60.04054 NM.
INSTANTIATE_TEST_SUITE_P(Rows, MobGeodesyTest,
                         ::testing::Values(MobGeodesyCase{"samePoint", 47, -3, 47, -3, 0, 0},
                                           MobGeodesyCase{"eastAlongTheEquator", 0, 0, 0, 1, 60.04054, 90},
                                           MobGeodesyCase{"west", 0, 0, 0, -1, 60.04054, 270},
                                           MobGeodesyCase{"north", 0, 0, 1, 0, 60.04054, 0},
                                           MobGeodesyCase{"south", 0, 0, -1, 0, 60.04054, 180}),
                         [](const auto &info) { return std::string(info.param.name); });

// Speed is in knots and time in minutes, so the distance in nautical miles is speed × minutes /
// 60.
struct MobReckonCase
{
    const char *name;
    AnchorPoint start;
    double bearing, speed, minutes;
    friend void PrintTo(const MobReckonCase &c, std::ostream *os) { *os << c.name; }
};

class MobReckonTest : public ::testing::TestWithParam<MobReckonCase>
{
};

TEST_P(MobReckonTest, MatchesTheGeodesicOfTheSphere)
{
    const auto &c = GetParam();
    // With a flattening of 0 GeographicLib's ellipsoid becomes a sphere, and with a radius in
    // nautical miles its distances are in nautical miles as well. Both sides must use
    // kEarthRadiusNm or the 1e-9 tolerance cannot hold.
    static const GeographicLib::Geodesic sphere(MobRules::kEarthRadiusNm, 0);
    double lat2 = 0, lon2 = 0;
    sphere.Direct(c.start.lat, c.start.lng, c.bearing, c.speed * c.minutes / 60, lat2, lon2);
    const AnchorPoint end = MobRules::vectorDestination(c.start, c.bearing, c.speed, c.minutes);
    EXPECT_NEAR(end.lat, lat2, 1e-9);
    // The oracle wraps longitudes; the drift does not.
    EXPECT_NEAR(std::remainder(end.lng - lon2, 360.0), 0, 1e-9);
}

// The rows go from no movement to 120 NM (12 kn for 600 minutes) near the pole, where a flat
// approximation would show. The antimeridian row starts at 179.95° and ends past 180°, which is
// why longitudes are compared modulo 360.
INSTANTIATE_TEST_SUITE_P(Rows, MobReckonTest,
                         ::testing::Values(MobReckonCase{"sixKnotsHalfAnHour", {47.5, -3.2}, 90, 6, 30},
                                           MobReckonCase{"driftSouthWest", {-33.9, 18.4}, 225, 0.8, 47},
                                           MobReckonCase{"highLatitude", {78.2, 15.6}, 10, 12, 600},
                                           MobReckonCase{"acrossTheAntimeridian", {-17.7, 179.95}, 95, 7, 60},
                                           MobReckonCase{"noTime", {47.5, -3.2}, 30, 6, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MobRulesTest, DeadReckoningByHandAndPastTheAntimeridian)
{
    // 6 kn for 30 min is 3 NM: 3 / 3440.065 rad = 0.0499663° of longitude on the equator.
    const AnchorPoint east = MobRules::vectorDestination({0, 0}, 90, 6, 30);
    EXPECT_NEAR(east.lat, 0, 1e-12);
    EXPECT_NEAR(east.lng, 0.0499663, 1e-7);
    // Measuring the leg back with distanceNm ties the two formulas together: they must share one
    // radius.
    EXPECT_NEAR(MobRules::distanceNm(0, 0, east.lat, east.lng), 3, 1e-9);
    // Zero minutes must return the start exactly, not merely close to it, hence the comparison
    // without a tolerance.
    EXPECT_EQ(MobRules::vectorDestination({47.5, -3.2}, 30, 6, 0), (AnchorPoint{47.5, -3.2}));
    // 179.99 + 0.05 is about 180.04: the longitude runs on past 180 instead of jumping to -179.96,
    // so a line drawn through successive points stays in one piece.
    EXPECT_GT(MobRules::vectorDestination({0, 179.99}, 90, 6, 30).lng, 180);
}

} // namespace
