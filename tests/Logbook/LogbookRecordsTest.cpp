/*
 * Checks how entries, drafts, revisions, outings, history points, voyage sheets and whole journals
 * are read from JSON and written back. The readRecord helpers hand text or a built tree to
 * JSONDecode::record, which either yields the record or throws JSONDecodeError. Most parameterised
 * suites pair a piece of JSON with the expected outcome, and their single test body does the
 * reading. Entries are read leniently, with defaults for ill-typed optional fields, while drafts
 * and several parts of a journal are strict and refuse the whole. Journal tests go through
 * LogbookJournal::decode instead, which also takes a slice size that must not change the result or
 * the error.
 */
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Reads a record from JSON text held in a byte array, the form the case tables store. A refusal
// reaches the caller as JSONDecodeError.
template<typename T>
T readRecord(const QByteArray &json)
{
    return JSONDecode::record<T>(json);
}

// Lets a test pass a string literal directly. The byte array is built from a null-terminated
// string, so the text ends at its first NUL.
template<typename T>
T readRecord(const char *json)
{
    return JSONDecode::record<T>(QByteArray(json));
}

// Reads from a tree already in memory, which lets the round-trip tests feed the result of toJSON()
// straight back without going through text.
template<typename T>
T readRecord(const JSONValue &json)
{
    return JSONDecode::record<T>(json);
}

// ---- Entries read leniently: only id and occurredAt are required.

struct EntryReadCase
{
    std::string name;
    QByteArray json;
    // Receives the entry once it is read. Each case asserts only the fields it is about, so a new
    // default needs its own check to be covered.
    std::function<void(const LogbookEntry &)> check;
    // GoogleTest finds this friend by argument-dependent lookup and prints the case name in
    // failures instead of the bytes of the struct.
    friend void PrintTo(const EntryReadCase &c, std::ostream *os) { *os << c.name; }
};

// Empty fixture that only ties the suite to its parameter type; TEST_P and
// INSTANTIATE_TEST_SUITE_P must both use this class name.
class LogbookEntryReadTest : public ::testing::TestWithParam<EntryReadCase>
{
};

TEST_P(LogbookEntryReadTest, ReadsWithDefaults)
{
    // A refused entry throws out of this line and fails the case before its check runs, so every
    // case here also proves that its JSON is accepted.
    GetParam().check(readRecord<LogbookEntry>(GetParam().json));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, LogbookEntryReadTest,
    ::testing::Values(
        EntryReadCase{"OnlyIdAndTime", R"({"id":"e1","occurredAt":5})",
                      [](const LogbookEntry &e) {
                          EXPECT_EQ(e.category, LogbookCategory::observation);
                          EXPECT_TRUE(e.action.isEmpty());
                          EXPECT_FALSE(e.lat || e.lng);
                          EXPECT_TRUE(e.note.isEmpty() && e.details.empty());
                          EXPECT_EQ(e.origin, LogbookEntryOrigin::manual);
                          EXPECT_EQ(e.revision, 1);
                          // Neither creation nor update time is in the JSON, so both take
                          // occurredAt, here 5.
                          EXPECT_EQ(e.createdAt, 5);
                          EXPECT_EQ(e.updatedAt, 5);
                          EXPECT_FALSE(e.deletedAt);
                          EXPECT_FALSE(e.pending);
                      }},
        EntryReadCase{"CreatedWithoutUpdated", R"({"id":"e","occurredAt":1,"createdAt":7})",
                      [](const LogbookEntry &e) { EXPECT_EQ(e.updatedAt, 7); }},
        EntryReadCase{"UpdatedWithoutCreated", R"({"id":"e","occurredAt":1,"updatedAt":9})",
                      [](const LogbookEntry &e) {
                          // The missing time is filled from occurredAt (1), not from the updatedAt
                          // of 9. The previous case shows the other step: a missing updatedAt
                          // takes createdAt before occurredAt.
                          EXPECT_EQ(e.createdAt, 1);
                          EXPECT_EQ(e.updatedAt, 9);
                      }},
        EntryReadCase{"FractionalTimeTruncated", R"({"id":"e","occurredAt":12.9,"deletedAt":-1.5})",
                      [](const LogbookEntry &e) {
                          EXPECT_EQ(e.occurredAt, 12);
                          // Truncation goes towards zero: -1.5 becomes -1, where rounding down
                          // would give -2.
                          EXPECT_EQ(e.deletedAt, -1);
                      }},
        EntryReadCase{"UnknownCategoryAndOrigin", R"({"id":"e","occurredAt":1,"category":"Safety","origin":"x"})",
                      [](const LogbookEntry &e) {
                          // Names are matched with their case, so "Safety" is as unknown as any
                          // other word. An unknown name gives the default instead of refusing the
                          // entry.
                          EXPECT_EQ(e.category, LogbookCategory::observation);
                          EXPECT_EQ(e.origin, LogbookEntryOrigin::manual);
                      }},
        EntryReadCase{"LatAsTextKeepsLng", R"({"id":"e","occurredAt":1,"lat":"47","lng":-3.5})",
                      [](const LogbookEntry &e) {
                          // Each coordinate is read on its own and text is not converted to a
                          // number, so an entry can end up with a longitude and no latitude. Code
                          // that needs a position must test both.
                          EXPECT_FALSE(e.lat);
                          EXPECT_EQ(e.lng, -3.5);
                      }},
        EntryReadCase{"IllTypedFieldsFallBack",
                      R"({"id":"e","occurredAt":1,"note":3,"details":[1],"revision":2.5,"pending":"yes","action":false})",
                      [](const LogbookEntry &e) {
                          EXPECT_TRUE(e.note.isEmpty());
                          EXPECT_TRUE(e.details.empty());
                          // A fractional revision is not truncated as the times are: 2.5 counts as
                          // ill-typed and gives the default of 1, not 2.
                          EXPECT_EQ(e.revision, 1);
                          EXPECT_FALSE(e.pending);
                          EXPECT_TRUE(e.action.isEmpty());
                      }},
        EntryReadCase{"FullEntry",
                      R"({"id":"e","occurredAt":1,"category":"safety","action":"mob","lat":47.5,"lng":-3,"note":"n",
                          "details":{"mmsi":"972"},"origin":"mob_button","revision":3,"pending":true})",
                      [](const LogbookEntry &e) {
                          EXPECT_EQ(e.category, LogbookCategory::safety);
                          EXPECT_EQ(e.origin, LogbookEntryOrigin::mob_button);
                          // Detail values keep their JSON type: the text "972" is not turned into
                          // a number.
                          EXPECT_EQ(e.details.at(u"mmsi"_s), JSONValue("972"));
                          EXPECT_TRUE(e.pending);
                          EXPECT_EQ(e.revisionMention(), u"Modifiée (rév. 3)"_s);
                      }}),
    [](const auto &info) { return info.param.name; });

struct EntryRefusalCase
{
    std::string name;
    QByteArray json;
    friend void PrintTo(const EntryRefusalCase &c, std::ostream *os) { *os << c.name; }
};

// Fixture for JSON that must not give an entry at all, as opposed to the fallbacks above.
class LogbookEntryRefusalTest : public ::testing::TestWithParam<EntryRefusalCase>
{
};

TEST_P(LogbookEntryRefusalTest, RefusesTheEntry)
{
    // The cast to void discards the result, since only the exception matters. Another exception
    // type would fail the case.
    EXPECT_THROW((void)readRecord<LogbookEntry>(GetParam().json), JSONDecodeError);
}

// The two required fields are not converted or defaulted: an id of 4 is not made into text, and
// "5" is not made into a time. 1e30 is a valid JSON number but lies far beyond the 9.2e18 or so
// that a 64-bit integer holds, so it is refused before it could be converted.
INSTANTIATE_TEST_SUITE_P(Required, LogbookEntryRefusalTest,
                         ::testing::Values(EntryRefusalCase{"NoId", R"({"occurredAt":5})"},
                                           EntryRefusalCase{"IdNotText", R"({"id":4,"occurredAt":5})"},
                                           EntryRefusalCase{"TimeAsText", R"({"id":"e","occurredAt":"5"})"},
                                           EntryRefusalCase{"TimeNull", R"({"id":"e","occurredAt":null})"},
                                           EntryRefusalCase{"TimeOutOfRange", R"({"id":"e","occurredAt":1e30})"},
                                           EntryRefusalCase{"NotAnObject", R"([1])"}),
                         [](const auto &info) { return info.param.name; });

// Starts from an entry that meets all the conditions, then breaks one per copy, so each failure
// points to a single condition: not deleted, exact action, safety category.
TEST(LogbookEntryTest, IsMobOnlyForALiveSafetyAlarm)
{
    LogbookEntry alarm;
    alarm.category = LogbookCategory::safety;
    alarm.action = u"mob"_s;
    EXPECT_TRUE(alarm.isMob());
    LogbookEntry deleted = alarm;
    // The value 3 has no importance; having a deletion time at all is what marks the entry as
    // deleted.
    deleted.deletedAt = 3;
    EXPECT_FALSE(deleted.isMob());
    LogbookEntry recovered = alarm;
    // The action is compared whole: "mob_recovered" begins with "mob" but must not raise the alarm
    // again.
    recovered.action = u"mob_recovered"_s;
    EXPECT_FALSE(recovered.isMob());
    LogbookEntry weather = alarm;
    weather.category = LogbookCategory::weather;
    EXPECT_FALSE(weather.isMob());
    // Revision 1 is the entry as first written, so there is no modification to mention; the full
    // entry above, at revision 3, does get one.
    alarm.revision = 1;
    EXPECT_TRUE(alarm.revisionMention().isEmpty());
}

TEST(LogbookEntryTest, WritesPositionOnlyWhenPresentAndPendingAlways)
{
    LogbookEntry entry;
    entry.id = u"e"_s;
    const JSONValue json = entry.toJSON();
    // Looking up a key gives a pointer that is null when the key is absent. This differs from a
    // key that is present with a JSON null, which is how a draft writes a missing position.
    EXPECT_EQ(json[u"lat"], nullptr);
    EXPECT_EQ(json[u"deletedAt"], nullptr);
    // An assertion that stops the test, because the next line dereferences the pointer.
    ASSERT_NE(json[u"pending"], nullptr);
    EXPECT_EQ(*json[u"pending"], JSONValue(false));
    // occurredAt is required when reading, so this round trip also shows that it is written even
    // though the test never set it.
    EXPECT_EQ(readRecord<LogbookEntry>(json), entry);
}

// Copies of an entry may share their details, so each kind of write is tried on one copy and the
// others are then checked for changes.
TEST(LogbookDetailsTest, ACopyIsItsOwnOnceWrittenAndEqualByContent)
{
    LogbookEntry entry;
    entry.details = {{u"sogKn"_s, JSONValue(5.5)}, {u"cogDeg"_s, JSONValue(231)}};
    // A second copy taken before any write. It serves as the reference: if a write leaked through
    // shared storage, entry or kept would show it.
    const LogbookEntry kept = entry;
    LogbookEntry changed = entry;
    // Overwriting, adding and erasing each go through a different method, and each has to separate
    // this copy from the others before it changes anything.
    changed.details[u"sogKn"_s] = JSONValue(6.0);
    changed.details.insert_or_assign(u"twsKn"_s, JSONValue(14));
    changed.details.erase(u"cogDeg"_s);
    EXPECT_EQ(entry, kept);
    EXPECT_EQ(entry.details.at(u"sogKn"_s), JSONValue(5.5));
    EXPECT_TRUE(entry.details.contains(u"cogDeg"_s));
    // Compared as a plain map, so that the expected content is written out in full: one value
    // replaced, one key added and cogDeg gone.
    EXPECT_EQ(changed.details.toMap(), (LogbookDetails::Map{{u"sogKn"_s, JSONValue(6.0)}, {u"twsKn"_s, JSONValue(14)}}));
    changed.details.emplace(u"twsKn"_s, JSONValue(20)); // kept: the key is there
    changed.details.emplace(u"baro"_s, JSONValue(1003));
    EXPECT_EQ(changed.details.toMap(), (LogbookDetails::Map{{u"baro"_s, JSONValue(1003)}, {u"sogKn"_s, JSONValue(6.0)},
                                                            {u"twsKn"_s, JSONValue(14)}}));
    // Reading an erased key with at() throws and does not insert it, unlike operator[] on a
    // standard map.
    EXPECT_THROW((void)changed.details.at(u"cogDeg"_s), std::out_of_range);

    // Equal content is equal, whether shared or not; clearing leaves the others theirs.
    LogbookEntry rebuilt = kept;
    // Goes through a plain map, so the details are built anew from their content rather than
    // copied from the other entry.
    rebuilt.details = kept.details.toMap();
    EXPECT_EQ(rebuilt, kept);
    rebuilt.details.clear();
    EXPECT_TRUE(rebuilt.details.empty());
    EXPECT_EQ(rebuilt.details, LogbookDetails());
    EXPECT_EQ(kept.details.size(), 2U);

    // Read and written as a JSON object.
    entry.id = u"e1"_s;
    // Reads from the written text, not from the tree, so the writer and the parser are both
    // exercised.
    const LogbookEntry read = readRecord<LogbookEntry>(entry.toJSON().data());
    EXPECT_EQ(read.details, entry.details);
}

// Covers keys reused between entries, an object with far more keys than are reused, and an object
// that repeats a key.
TEST(LogbookDetailsTest, EntriesReadShareTheirKeysAndManyKeysStillReadWhole)
{
    const auto first = readRecord<LogbookEntry>(R"({"id":"a","occurredAt":1,"details":{"sogKn":5.5}})");
    const auto second = readRecord<LogbookEntry>(R"({"id":"b","occurredAt":2,"details":{"sogKn":6}})");
    // Both sizes are asserted first because begin() is dereferenced below, which needs a non-empty
    // map.
    ASSERT_EQ(first.details.size(), 1U);
    ASSERT_EQ(second.details.size(), 1U);
    // isSharedWith compares the string storage, not the characters: two separate strings that both
    // hold "sogKn" would give false.
    EXPECT_TRUE(first.details.begin()->first.isSharedWith(second.details.begin()->first));

    // More distinct keys than are shared: each reads as written.
    QByteArray json = R"({"id":"c","occurredAt":3,"details":{)";
    // Writes "clé 0":0, "clé 1":1 and so on up to 599, with a comma before each pair but the
    // first. The accented name also makes the keys non-ASCII.
    for (int i = 0; i < 600; ++i)
        json += (i ? "," : "") + QByteArray("\"clé ") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    // The first brace closes details and the second the entry.
    json += "}}";
    const auto many = readRecord<LogbookEntry>(json);
    ASSERT_EQ(many.details.size(), 600U);
    // The last key is checked as well as the first, so that both a key met early and one met after
    // sharing has stopped are covered.
    EXPECT_EQ(many.details.at(u"clé 599"_s), JSONValue(599));
    EXPECT_EQ(many.details.at(u"clé 0"_s), JSONValue(0));
    // Keys are ordered as text, so "clé 10" comes before "clé 2". The JSON lists them by number,
    // so the order must come from the reading and not from the input; lookups by key rely on it.
    EXPECT_TRUE(std::is_sorted(many.details.begin(), many.details.end(),
                               [](const auto &a, const auto &b) { return a.first < b.first; }));

    // A key the object repeats is its last occurrence, as a tree reads it.
    const auto repeated = readRecord<LogbookEntry>(R"({"id":"d","occurredAt":4,"details":{"b":1,"a":2,"b":3}})");
    // Of b:1, a:2, b:3, the first b is dropped, which leaves two keys with b at 3.
    EXPECT_EQ(repeated.details.toMap(), (LogbookDetails::Map{{u"a"_s, JSONValue(2)}, {u"b"_s, JSONValue(3)}}));
}

// A draft writes a missing position as an explicit null, where an entry leaves the key out; a
// missing origin is left out in both senses, with no null.
TEST(LogbookEntryDraftTest, WritesNullPositionAndNoOriginWhenAbsent)
{
    LogbookEntryDraft draft;
    draft.action = u"note"_s;
    const JSONValue json = draft.toJSON();
    // Checks that the key exists before its value is dereferenced, which is what tells a written
    // null from an absent key.
    ASSERT_NE(json[u"lat"], nullptr);
    EXPECT_TRUE(json[u"lat"]->isNull());
    EXPECT_TRUE(json[u"lng"]->isNull());
    EXPECT_EQ(json[u"origin"], nullptr);
    // The nulls must read back as an absent position for the two drafts to be equal.
    EXPECT_EQ(readRecord<LogbookEntryDraft>(json), draft);
}

struct DraftStrictCase
{
    std::string name;
    QByteArray json;
    // True when the draft must be read without an exception, false when it must be refused with
    // JSONDecodeError.
    bool reads;
    friend void PrintTo(const DraftStrictCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookDraftStrictTest : public ::testing::TestWithParam<DraftStrictCase>
{
};

TEST_P(LogbookDraftStrictTest, ReadsOnlyCompleteDrafts)
{
    // The two expectations are separate macros, so the expected outcome selects between them
    // rather than being passed as a value.
    if (GetParam().reads)
        EXPECT_NO_THROW((void)readRecord<LogbookEntryDraft>(GetParam().json));
    else
        EXPECT_THROW((void)readRecord<LogbookEntryDraft>(GetParam().json), JSONDecodeError);
}

// Much of what an entry tolerates is refused here: a missing note, a time of 1.5, an unknown
// category, a latitude given as text, and details that are a list. Only the position and the
// origin may be absent or null.
INSTANTIATE_TEST_SUITE_P(
    Keys, LogbookDraftStrictTest,
    ::testing::Values(
        DraftStrictCase{"Complete", R"({"category":"sails","action":"reef","occurredAt":1,"note":"","details":{}})", true},
        DraftStrictCase{"NullPositionAndOrigin",
                        R"({"category":"sails","action":"","occurredAt":1,"note":"","details":{},"lat":null,"lng":null,"origin":null})",
                        true},
        DraftStrictCase{"NoNote", R"({"category":"sails","action":"reef","occurredAt":1,"details":{}})", false},
        DraftStrictCase{"FractionalTime", R"({"category":"sails","action":"","occurredAt":1.5,"note":"","details":{}})", false},
        DraftStrictCase{"UnknownCategory", R"({"category":"boat","action":"","occurredAt":1,"note":"","details":{}})", false},
        DraftStrictCase{"LatAsText", R"({"category":"sails","action":"","occurredAt":1,"note":"","details":{},"lat":"1"})", false},
        DraftStrictCase{"DetailsNotObject", R"({"category":"sails","action":"","occurredAt":1,"note":"","details":[]})", false}),
    [](const auto &info) { return info.param.name; });

// The revision's own fields have defaults, but the archived entry inside it is required.
TEST(LogbookEntryRevisionTest, DefaultsAndRequiresTheEntry)
{
    const auto revision = readRecord<LogbookEntryRevision>(R"({"entry":{"id":"e","occurredAt":1}})");
    EXPECT_EQ(revision.change, u"update"_s);
    EXPECT_EQ(revision.archivedAt, 0);
    // The default here is 0, unlike an entry's own revision, which defaults to 1.
    EXPECT_EQ(revision.revision, 0);
    // Valid values for the other fields do not make up for the missing entry.
    EXPECT_THROW((void)readRecord<LogbookEntryRevision>(R"({"revision":2,"change":"delete"})"), JSONDecodeError);
    EXPECT_EQ(readRecord<LogbookEntryRevision>(revision.toJSON()), revision);
}

// ---- Outings, history points and the journal.

TEST(LogbookOutingTest, OnlyStartAndEndGiveTheDayOfTheStart)
{
    // The fraction of a millisecond in startTs is cut off, as it is for entry times.
    const auto outing = readRecord<LogbookOuting>(R"({"startTs":1741003200000.7,"endTs":1741010400000})");
    EXPECT_EQ(outing.startTs, 1741003200000);
    // The expected day is computed rather than written out because it follows the local calendar,
    // which depends on the time zone of the machine running the test.
    EXPECT_EQ(outing.day, LogbookDates::dayKey(outing.startTs));
    // With no navigation id the outing is identified by its day, for example "day:2025-03-03". Two
    // such outings on the same day would therefore have the same id.
    EXPECT_EQ(outing.id(), u"day:"_s + outing.day);
    EXPECT_FALSE(outing.trace || outing.navigationId || outing.maxSog);
}

TEST(LogbookOutingTest, ANavigationIsIdentifiedByItsId)
{
    const auto outing = readRecord<LogbookOuting>(R"({"startTs":1,"endTs":2,"day":"2025-03-03","id":"n1","pointCount":3.5})");
    // The id key of the JSON takes precedence over the day, although both are given. The prefixes
    // keep the two kinds of id apart.
    EXPECT_EQ(outing.id(), u"nav:n1"_s);
    // A count of 3.5 is dropped rather than truncated to 3, and the outing is still read.
    EXPECT_FALSE(outing.pointCount);
    EXPECT_EQ(readRecord<LogbookOuting>(outing.toJSON()), outing);
}

struct TraceCase
{
    std::string name;
    QByteArray trace;
    // No value means the outing must have no trace at all; 0 means a trace that is present but
    // empty.
    std::optional<size_t> points;
    friend void PrintTo(const TraceCase &c, std::ostream *os) { *os << c.name; }
};

class LogbookTraceTest : public ::testing::TestWithParam<TraceCase>
{
};

TEST_P(LogbookTraceTest, KeepsUsablePoints)
{
    // Wraps the fragment in the smallest outing that reads, so that the trace is the only thing
    // that varies.
    const auto outing = readRecord<LogbookOuting>(QByteArray(R"({"startTs":1,"endTs":2,"trace":)") + GetParam().trace + "}");
    // Stops the case when presence differs from what is expected; past this line, a trace that
    // exists has a count to compare with.
    ASSERT_EQ(outing.trace.has_value(), GetParam().points.has_value());
    if (outing.trace) {
        EXPECT_EQ(outing.trace->size(), *GetParam().points);
    }
}

// An object without one coordinate loses only itself, leaving 2 points of 3, whereas elements that
// are arrays instead of objects make the whole trace absent.
INSTANTIATE_TEST_SUITE_P(Elements, LogbookTraceTest,
                         ::testing::Values(TraceCase{"MissingLngDropsOnePoint",
                                                     R"([{"lat":1,"lng":2},{"lat":3},{"lat":5,"lng":6}])", 2},
                                           TraceCase{"PairsTakeTheWholeTrace", R"([[1,2],[3,4]])", std::nullopt},
                                           TraceCase{"EmptyStaysEmpty", R"([])", 0},
                                           TraceCase{"NullIsAbsent", R"(null)", std::nullopt},
                                           TraceCase{"NotAListIsAbsent", R"({"lat":1})", std::nullopt}),
                         [](const auto &info) { return info.param.name; });

TEST(LogbookHistoryPointTest, MissingLatitudeIsNaN)
{
    const auto point = readRecord<LogbookHistoryPoint>(R"({"ts":5,"lng":-3,"sog":"x","cog":214})");
    // NaN is unequal to everything, itself included, so it needs isnan rather than EXPECT_EQ. The
    // point is still read, and hasPosition() is how callers must tell that it cannot be placed.
    EXPECT_TRUE(std::isnan(point.lat));
    EXPECT_FALSE(point.hasPosition());
    EXPECT_FALSE(point.sog);
    EXPECT_EQ(point.cog, 214);
    // A latitude alone, with neither ts nor lng, is refused.
    EXPECT_THROW((void)readRecord<LogbookHistoryPoint>(R"({"lat":1})"), JSONDecodeError);
}

TEST(LogbookJournalTest, OnlyStartAndEndTakeEveryDefault)
{
    const LogbookJournal journal = LogbookJournal::decode(R"({"start":1,"end":2,"extra":true})");
    EXPECT_EQ(journal.cadence, 6);
    EXPECT_TRUE(journal.entries.empty() && journal.revisions.empty() && journal.periodic.empty() && journal.days.empty());
    EXPECT_EQ(journal.totals, LogbookTotals{});
    EXPECT_EQ(journal.profile, LogbookVesselProfile{});
    EXPECT_FALSE(journal.voyage);
    // A key the journal has no field for is still found in raw, so it is not lost when the journal
    // is read.
    ASSERT_TRUE(journal.raw.member(u"extra"));
}

struct JournalRefusalCase
{
    std::string name;
    QByteArray json;
    friend void PrintTo(const JournalRefusalCase &c, std::ostream *os) { *os << c.name; }
};

// Fixture for journals with one faulty part, each of which must make the whole decoding fail.
class LogbookJournalRefusalTest : public ::testing::TestWithParam<JournalRefusalCase>
{
};

TEST_P(LogbookJournalRefusalTest, AStrictPartFailsTheJournal)
{
    // Holds the message of the reading without an explicit slice. It stays empty if nothing is
    // thrown, so the check below fails both for a journal that is accepted and for an error
    // without a message.
    std::string whole;
    try {
        (void)LogbookJournal::decode(GetParam().json);
    } catch (const JSONDecodeError &error) {
        whole = error.what();
    }
    EXPECT_FALSE(whole.empty());
    // read by slices, a journal fails with the error of a whole reading
    for (const size_t slice : {size_t(1), size_t(7)}) {
        try {
            (void)LogbookJournal::decode(GetParam().json, slice);
            // Reached only when decode returns normally. It records the failure without stopping,
            // so the next slice size is still tried.
            ADD_FAILURE() << "read in slices of " << slice;
        } catch (const JSONDecodeError &error) {
            // The message must match as well as the type, so a sliced reading may not report its
            // own position or wording.
            EXPECT_EQ(error.what(), whole) << "slices of " << slice;
        }
    }
}

// Mixes values of the wrong type or missing with text that is not valid JSON. A cadence of 6.5 is
// refused here, while an entry's fractional revision falls back. The last case has a complete
// entries list before the broken days, so a fault after a member already read must still fail the
// whole.
INSTANTIATE_TEST_SUITE_P(
    Parts, LogbookJournalRefusalTest,
    ::testing::Values(
        JournalRefusalCase{"PeriodicWithoutLog", R"({"start":1,"end":2,"periodic":[{"slotTs":1,"ts":1,"lat":1,"lng":1}]})"},
        JournalRefusalCase{"DayWithFractionalStart",
                           R"({"start":1,"end":2,"days":[{"day":"d","startTs":1.5,"endTs":2,"distanceNm":0,"movingMs":0,"engineMs":0}]})"},
        JournalRefusalCase{"TotalsWithoutEngine", R"({"start":1,"end":2,"totals":{"distanceNm":0,"movingMs":0}})"},
        JournalRefusalCase{"EntryWithoutId", R"({"start":1,"end":2,"entries":[{"occurredAt":1}]})"},
        JournalRefusalCase{"FractionalCadence", R"({"start":1,"end":2,"cadence":6.5})"},
        JournalRefusalCase{"NoEnd", R"({"start":1})"},
        JournalRefusalCase{"EntriesNotAList", R"({"start":1,"end":2,"entries":{"occurredAt":1}})"},
        JournalRefusalCase{"EntriesCutShort", R"({"start":1,"end":2,"entries":[{"id":"a","occurredAt":1},)"},
        JournalRefusalCase{"RevisionsTrailingComma",
                           R"({"start":1,"end":2,"revisions":{"a":[],}})"},
        JournalRefusalCase{"LaterMemberBroken", R"({"start":1,"end":2,"entries":[],"days":[{"day":1}]})"}),
    [](const auto &info) { return info.param.name; });

// A long reply is read by slices of its long members; any slice size gives the journal a whole reading gives.
TEST(LogbookJournalTest, ReadBySlicesAsWhole)
{
    // The text is full of characters that look like boundaries but are not: commas inside ids, a
    // note containing "},{", a "]" inside a nested string, and a final note that spells out an
    // entries member. Cutting at such characters without following strings and nesting would split
    // a record in two.
    const QByteArray reply = R"({"start":1,"end":9000,"cadence":1,"entries":[)"
                             R"({"id":"a,b","category":"sails","action":"reef","occurredAt":10,"lat":47.5,"lng":-3.5,)"
                             R"("note":"},{\"x\":[1,2]","details":{"sails":"GV, 1 ris","twsKn":14.5},"revision":2},)"
                             R"({"id":"c","occurredAt":20,"details":{"list":[{"a":1},{"b":"]"}]}},)"
                             R"({"id":"d","occurredAt":30,"category":"safety","action":"mob","origin":"mob_button"}],)"
                             R"("revisions":{"a,b":[{"revision":1,"change":"update","archivedAt":15,"reason":"x, y",)"
                             R"("entry":{"id":"a,b","occurredAt":10,"note":"old"}}],"c":[]},)"
                             R"("periodic":[{"slotTs":0,"ts":5,"lat":47.5,"lng":-3.5,"sog":5.5,"logNm":0},)"
                             R"({"slotTs":60,"ts":65,"lat":47.6,"lng":-3.6,"logNm":1.25}],)"
                             R"("days":[],"totals":{"distanceNm":1.25,"movingMs":6e4,"engineMs":0},)"
                             R"("profile":{"name":"Noroît","homePort":"Lorient"},"note":"\"entries\":[1,2]"})";
    // The reading with a slice of 0 is the reference for all the others.
    const LogbookJournal whole = LogbookJournal::decode(reply, 0);
    // These counts make sure the reference holds real content; otherwise the comparisons below
    // could pass on journals that are equally empty.
    ASSERT_EQ(whole.entries.size(), 3U);
    // The key "c" counts although its list is empty.
    ASSERT_EQ(whole.revisions.size(), 2U);
    ASSERT_EQ(whole.periodic.size(), 2U);
    // The sizes run from 1, which cuts as often as possible, to 1,048,576, which is more than the
    // whole reply and leaves nothing to cut.
    for (const size_t slice : {size_t(1), size_t(2), size_t(5), size_t(16), size_t(100), size_t(1) << 20})
        EXPECT_EQ(LogbookJournal::decode(reply, slice), whole) << "slices of " << slice;
}

TEST(LogbookJournalTest, SetVoyageKeepsTheRawTreeInStep)
{
    LogbookJournal journal = LogbookJournal::decode(R"({"start":1,"end":2,"cadence":12})");
    LogbookVoyageState state;
    state.sheet.skipper = u"Camille"_s;
    state.saved = true;
    // Without a tree from the server, the raw member is written from the state itself.
    journal.setVoyage(state, std::nullopt);
    EXPECT_EQ(journal.voyage, state);
    ASSERT_TRUE(journal.raw.member(u"voyage"));
    EXPECT_EQ(*journal.raw.member(u"voyage"), state.toJSON());
    // Only the voyage is put; the other members of the raw reply keep their values.
    EXPECT_EQ(*journal.raw.member(u"cadence"), JSONValue(12));

    // Has an "extra" key and lacks the sheet, so it cannot be confused with what state.toJSON()
    // gives.
    const JSONValue serverVoyage = JSONValue::object({{u"saved", true}, {u"extra", 1}});
    journal.setVoyage(state, serverVoyage);
    // A given tree is kept as it is, including keys that the state has no field for, rather than
    // being rebuilt from the state.
    EXPECT_EQ(*journal.raw.member(u"voyage"), serverVoyage);

    // A journal that was not decoded has no raw reply to keep in step: the voyage is set, and no
    // reply is created to hold it.
    LogbookJournal rawless;
    rawless.setVoyage(state, std::nullopt);
    EXPECT_TRUE(rawless.raw.isNull());
    EXPECT_EQ(rawless.voyage, state);
}

TEST(LogbookVoyageSheetTest, ACrewMemberWithoutRoleEmptiesTheCrewOnly)
{
    const auto sheet = readRecord<LogbookVoyageSheet>(R"({"skipper":"Ana","crew":[{"name":"Léo"}],"notes":7})");
    // One incomplete member empties the whole crew list, unlike a trace, which loses only the
    // incomplete point. The skipper beside it is kept.
    EXPECT_TRUE(sheet.crew.empty());
    EXPECT_EQ(sheet.skipper, u"Ana"_s);
    EXPECT_TRUE(sheet.notes.isEmpty());
    // Lenience applies to the fields and not to the sheet itself, which must be an object.
    EXPECT_THROW((void)readRecord<LogbookVoyageSheet>(QByteArray("[]")), JSONDecodeError);
    const auto profile = readRecord<LogbookVesselProfile>(R"({"name":"Alizé","mmsi":null,"flag":3})");
    EXPECT_EQ(profile.name, u"Alizé"_s);
    // A null mmsi is read as absent, while a flag of the wrong type becomes an empty text.
    EXPECT_FALSE(profile.mmsi);
    EXPECT_TRUE(profile.flag.isEmpty());
}

} // namespace
