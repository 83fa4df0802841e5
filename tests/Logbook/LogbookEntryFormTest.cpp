// The journal entry form's rules as tables: base values of a new entry and a correction, field
// texts, cuts, number reading, bounds, the time limit and the position; then the form's save
// round on the virtual clock.
#include "Logbook/LogbookEntryFormModel.h"
#include "Logbook/LogbookRules.h"

#include "Support/TestAsync.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Serves both as the `now` handed to submit and as the start of the virtual clock, so the times in
// the tables are offsets from one fixed instant and no result depends on the real date. The unit
// is milliseconds, as the 60'000 of the minute shows.
constexpr qint64 kEntryFormNow = 1'766'000'000'000;
constexpr qint64 kEntryFormMinute = 60'000;

// The context lies ten minutes before now, so a test can tell the base time from the current time.
// Its position and its `replay` origin also differ from those of the corrected entry below, which
// shows which of the two sources a draft was filled from.
LogbookEntryFormInput entryFormNew(LogbookCategory category, LogbookDetails snapshot = {})
{
    LogbookEntryFormInput input;
    input.category = category;
    input.context = {kEntryFormNow - 10 * kEntryFormMinute, 47.5, -3.1, std::move(snapshot), LogbookEntryOrigin::replay};
    input.allowTimeEdit = true;
    return input;
}

LogbookEntryFormInput entryFormCorrection(LogbookCategory category, LogbookDetails details, QString action = u"x"_s)
{
    LogbookEntryFormInput input = entryFormNew(category, {{u"cogDeg"_s, JSONValue(90)}});
    LogbookEntry entry;
    entry.id = u"e1"_s;
    entry.category = category;
    entry.action = std::move(action);
    entry.occurredAt = kEntryFormNow - 60 * kEntryFormMinute;
    entry.lat = 43.2;
    // The padding matters: the `unknownKeysKept` row expects the draft's note to be "à bord", so
    // submit has to trim it.
    entry.note = u"  à bord  "_s;
    entry.details = std::move(details);
    entry.origin = LogbookEntryOrigin::manual;
    // The form announces the revision about to be written, so 3 here appears as "rév. 4" in the
    // eyebrow.
    entry.revision = 3;
    input.editing = entry;
    return input;
}

struct EntryFormPrepareCase
{
    std::string name;
    LogbookEntryFormInput input;
    // The one field looked at in this row; `text` is what the form should show there, and `action`
    // is the action it should start with.
    QString key;
    QString text;
    QString action;
};

class EntryFormPrepareTest : public ::testing::TestWithParam<EntryFormPrepareCase>
{};

// The key must be present even where the expected text is empty, since a field without a value
// still gets its slot. The ASSERT stops the test before `at` could throw on a missing key. An
// expected `QString()` matches null and empty text alike, because Qt compares the two as equal.
TEST_P(EntryFormPrepareTest, StartsFromTheEntryOrTheContext)
{
    const auto &c = GetParam();
    const LogbookEntryFormState state = LogbookEntryFormRules::prepare(c.input);
    ASSERT_TRUE(state.values.contains(c.key));
    EXPECT_EQ(state.values.at(c.key), c.text);
    EXPECT_EQ(state.action, c.action);
    EXPECT_EQ(state.when, LogbookEntryFormRules::baseTime(c.input));
    EXPECT_FALSE(state.whenTouched);
}

// The course over ground fills the heading of a new entry, and that of a correction whose details
// lack the key: 90 comes from the context. A stored heading wins and keeps its fraction. Whole
// numbers print without a decimal part (-12.0 gives "-12"), but 1e300 is beyond any 64-bit integer
// and stays in exponent form. Arrays, objects and null give an empty text. A new watch entry takes
// its action "handover" by itself, while a correction keeps its empty action.
INSTANTIATE_TEST_SUITE_P(
    Bases, EntryFormPrepareTest,
    ::testing::Values(
        EntryFormPrepareCase{"newHeadingFromCourseOverGround", entryFormNew(LogbookCategory::course, {{u"cogDeg"_s, JSONValue(231)}}),
                    u"heading"_s, u"231"_s, u"heading_change"_s},
        EntryFormPrepareCase{"correctionHeadingKeepsItsFraction",
                    entryFormCorrection(LogbookCategory::course, {{u"heading"_s, JSONValue(231.5)}}), u"heading"_s, u"231.5"_s,
                    u"x"_s},
        EntryFormPrepareCase{"correctionWithoutDetailsTakesCourse", entryFormCorrection(LogbookCategory::course, {}), u"heading"_s,
                    u"90"_s, u"x"_s},
        EntryFormPrepareCase{"correctionWithoutTheKeyTakesCourse",
                    entryFormCorrection(LogbookCategory::course, {{u"waypoint"_s, JSONValue(u"WP1"_s)}}), u"heading"_s, u"90"_s,
                    u"x"_s},
        EntryFormPrepareCase{"boolean", entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue(true)}}),
                    u"hourMeter"_s, u"true"_s, u"x"_s},
        EntryFormPrepareCase{"hugeIntegralNumber", entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue(1e300)}}),
                    u"hourMeter"_s, u"1e+300"_s, u"x"_s},
        EntryFormPrepareCase{"negativeWhole", entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue(-12.0)}}),
                    u"hourMeter"_s, u"-12"_s, u"x"_s},
        EntryFormPrepareCase{"arrayUnderFieldKey",
                    entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue::array({1, 2})}}), u"hourMeter"_s,
                    QString(), u"x"_s},
        EntryFormPrepareCase{"objectUnderFieldKey",
                    entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue::object({{"a", 1}})}}),
                    u"hourMeter"_s, QString(), u"x"_s},
        EntryFormPrepareCase{"nullUnderFieldKey", entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue()}}),
                    u"hourMeter"_s, QString(), u"x"_s},
        EntryFormPrepareCase{"singleActionTaken", entryFormNew(LogbookCategory::watch), u"incoming"_s, QString(), u"handover"_s},
        EntryFormPrepareCase{"correctionWithEmptyAction", entryFormCorrection(LogbookCategory::watch, {}, QString()), u"outgoing"_s,
                    QString(), QString()}),
    [](const auto &info) { return info.param.name; });

/** One submission: the form's input, what the crew changed, when it is sent, and what comes out. */
struct EntryFormSubmitCase
{
    // Becomes part of the test's name, so googletest requires it to be unique within the suite and
    // made of letters, digits and underscores.
    std::string name;
    LogbookEntryFormInput input;
    // Runs between prepare and submit, in place of the crew's typing. It is called
    // unconditionally, so a row with nothing to change passes an empty lambda; an empty
    // `std::function` would throw.
    std::function<void(LogbookEntryFormState &)> edit;
    QString validation; ///< empty: a draft is expected
    // The default does nothing, so rows that expect a refusal, or merely that a draft exists, can
    // leave it out.
    std::function<void(const LogbookEntryDraft &)> check = [](const LogbookEntryDraft &) {};
};

class EntryFormSubmitTest : public ::testing::TestWithParam<EntryFormSubmitCase>
{};

// Follows the form's own order: prepare fills the state, the edit changes it, submit judges it
// against a fixed now. A result carries either a message or a draft, never both and never neither,
// which the second expectation checks. The `if` is still needed, because a failed EXPECT does not
// end the test and an empty optional must not be dereferenced.
TEST_P(EntryFormSubmitTest, ChecksAndAssemblesTheDraft)
{
    const auto &c = GetParam();
    LogbookEntryFormState state = LogbookEntryFormRules::prepare(c.input);
    c.edit(state);
    const LogbookEntryFormResult result = LogbookEntryFormRules::submit(c.input, state, kEntryFormNow);
    EXPECT_EQ(result.validation, c.validation);
    EXPECT_EQ(result.draft.has_value(), c.validation.isEmpty());
    if (result.draft)
        c.check(*result.draft);
}

// Captures the text by value, because the returned lambda is stored in the table and runs long
// after this call has ended.
auto entryFormHeading(QString text)
{
    return [text](LogbookEntryFormState &s) { s.values[u"heading"_s] = text; };
}

auto entryFormHeadingIs(double value)
{
    // The ASSERT leaves this lambda and not the calling test, which is enough to keep `at` from a
    // missing key. Comparing doubles exactly is fine for values such as 12.5 or 150, which binary
    // floating point holds without rounding.
    return [value](const LogbookEntryDraft &d) {
        ASSERT_TRUE(d.details.contains(u"heading"_s));
        EXPECT_EQ(d.details.at(u"heading"_s).asDouble(), value);
    };
}

// Sets the time together with its touched flag, as a change in the picker would. The flag by
// itself does not cost the draft its position: the row that moves the time back to the base time
// still expects latitude 47.5.
auto entryFormMovedTo(qint64 when)
{
    return [when](LogbookEntryFormState &s) {
        s.when = when;
        s.whenTouched = true;
    };
}

// The same message covers text that cannot be read as a number and a number outside 0 to 360, so
// the rows for "nan" and for "360,01" share it.
const QString kEntryFormHeadingOut = u"Nouveau cap : valeur hors limites."_s;
const QString kEntryFormTimeInvalid = u"L’heure de l’entrée est invalide."_s;

// A comma may stand for the decimal point, so "12,5" gives 12.5, but it does not group thousands.
// Both heading bounds are accepted, 0 and 360. The time bound is inclusive as well: 300'000 ms
// ahead of now passes and 300'001 does not. There is no matching limit backwards, as a time of 0
// is accepted.
INSTANTIATE_TEST_SUITE_P(
    Course, EntryFormSubmitTest,
    ::testing::Values(
        EntryFormSubmitCase{"decimalComma", entryFormNew(LogbookCategory::course), entryFormHeading(u"12,5"_s), {}, entryFormHeadingIs(12.5)},
        EntryFormSubmitCase{"thousandsSeparatorRefused", entryFormNew(LogbookCategory::course), entryFormHeading(u"1,000.5"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"spacesAround", entryFormNew(LogbookCategory::course), entryFormHeading(u" 7 "_s), {}, entryFormHeadingIs(7)},
        EntryFormSubmitCase{"plusSign", entryFormNew(LogbookCategory::course), entryFormHeading(u"+7"_s), {}, entryFormHeadingIs(7)},
        EntryFormSubmitCase{"exponent", entryFormNew(LogbookCategory::course), entryFormHeading(u"1.5e2"_s), {}, entryFormHeadingIs(150)},
        EntryFormSubmitCase{"atMin", entryFormNew(LogbookCategory::course), entryFormHeading(u"0"_s), {}, entryFormHeadingIs(0)},
        EntryFormSubmitCase{"atMax", entryFormNew(LogbookCategory::course), entryFormHeading(u"360"_s), {}, entryFormHeadingIs(360)},
        EntryFormSubmitCase{"belowMin", entryFormNew(LogbookCategory::course), entryFormHeading(u"-0.1"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"aboveMax", entryFormNew(LogbookCategory::course), entryFormHeading(u"360,01"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"overflow", entryFormNew(LogbookCategory::course), entryFormHeading(u"1e999"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"notANumber", entryFormNew(LogbookCategory::course), entryFormHeading(u"nan"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"infinity", entryFormNew(LogbookCategory::course), entryFormHeading(u"inf"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"hexadecimal", entryFormNew(LogbookCategory::course), entryFormHeading(u"0x10"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"twoCommas", entryFormNew(LogbookCategory::course), entryFormHeading(u"12,5,3"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"twoSigns", entryFormNew(LogbookCategory::course), entryFormHeading(u"+-7"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"megabytePasted", entryFormNew(LogbookCategory::course), entryFormHeading(QString(1 << 20, u'7')), kEntryFormHeadingOut},
        EntryFormSubmitCase{"markupInNumber", entryFormNew(LogbookCategory::course), entryFormHeading(u"<b>7</b>"_s), kEntryFormHeadingOut},
        EntryFormSubmitCase{"clearedFieldLeavesTheKeyOut",
                   entryFormCorrection(LogbookCategory::course, {{u"heading"_s, JSONValue(12)}}), entryFormHeading(u"  "_s), {},
                   [](const LogbookEntryDraft &d) { EXPECT_FALSE(d.details.contains(u"heading"_s)); }},
        EntryFormSubmitCase{"textTrimmed", entryFormNew(LogbookCategory::course),
                   [](LogbookEntryFormState &s) { s.values[u"waypoint"_s] = u"\n WP1 \t"_s; }, {},
                   [](const LogbookEntryDraft &d) { EXPECT_EQ(d.details.at(u"waypoint"_s).asString(), u"WP1"_s); }},
        EntryFormSubmitCase{"fourMinutesAhead", entryFormNew(LogbookCategory::course), entryFormMovedTo(kEntryFormNow + 4 * kEntryFormMinute), {},
                   [](const LogbookEntryDraft &d) {
                       // The new time is 14 minutes after the base time. The context's position
                       // belongs to the base time, so both coordinates are left out and not
                       // recorded for a moment they were not taken at.
                       EXPECT_EQ(d.occurredAt, kEntryFormNow + 4 * kEntryFormMinute);
                       EXPECT_FALSE(d.lat.has_value());
                       EXPECT_FALSE(d.lng.has_value());
                   }},
        EntryFormSubmitCase{"atTheFiveMinuteBound", entryFormNew(LogbookCategory::course), entryFormMovedTo(kEntryFormNow + 5 * kEntryFormMinute), {}},
        EntryFormSubmitCase{"justPastTheBound", entryFormNew(LogbookCategory::course), entryFormMovedTo(kEntryFormNow + 5 * kEntryFormMinute + 1),
                   kEntryFormTimeInvalid},
        EntryFormSubmitCase{"sixMinutesAhead", entryFormNew(LogbookCategory::course), entryFormMovedTo(kEntryFormNow + 6 * kEntryFormMinute), kEntryFormTimeInvalid},
        EntryFormSubmitCase{"farInThePast", entryFormNew(LogbookCategory::course), entryFormMovedTo(0), {},
                   [](const LogbookEntryDraft &d) { EXPECT_EQ(d.occurredAt, 0); }},
        EntryFormSubmitCase{"untouchedKeepsBasePosition", entryFormNew(LogbookCategory::course), [](LogbookEntryFormState &) {}, {},
                   [](const LogbookEntryDraft &d) {
                       // With nothing touched, the time, position and origin come straight from
                       // the context, and the action is the one prepare chose.
                       EXPECT_EQ(d.occurredAt, kEntryFormNow - 10 * kEntryFormMinute);
                       EXPECT_EQ(d.lat, 47.5);
                       EXPECT_EQ(d.lng, -3.1);
                       EXPECT_EQ(d.origin, LogbookEntryOrigin::replay);
                       EXPECT_EQ(d.action, u"heading_change"_s);
                   }},
        EntryFormSubmitCase{"pickerMovedBackToBaseTimeKeepsPosition", entryFormNew(LogbookCategory::course),
                   entryFormMovedTo(kEntryFormNow - 10 * kEntryFormMinute), {}, [](const LogbookEntryDraft &d) { EXPECT_EQ(d.lat, 47.5); }},
        EntryFormSubmitCase{"hiddenPickerKeepsBaseTime",
                   [] {
                       // Built by a lambda called on the spot, as the row needs an input that
                       // differs in one flag. The edit then moves the time an hour ahead, which
                       // would be refused if it counted; with time editing off, submit ignores it
                       // and uses the base time.
                       auto input = entryFormNew(LogbookCategory::course);
                       input.allowTimeEdit = false;
                       return input;
                   }(),
                   entryFormMovedTo(kEntryFormNow + 60 * kEntryFormMinute), {},
                   [](const LogbookEntryDraft &d) {
                       EXPECT_EQ(d.occurredAt, kEntryFormNow - 10 * kEntryFormMinute);
                       EXPECT_EQ(d.lat, 47.5);
                   }}),
    [](const auto &info) { return info.param.name; });

// A correction starts from the stored details and replaces just what the form has fields for. A
// field left empty removes its key, and a select's "—" counts as empty too. An array under a field
// key reads as empty text, so it disappears even if the crew changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Corrections, EntryFormSubmitTest,
    ::testing::Values(
        EntryFormSubmitCase{"unknownKeysKept",
                   entryFormCorrection(LogbookCategory::engine, {{u"sogKn"_s, JSONValue(5.2)},
                                                        {u"crew"_s, JSONValue::array({u"Ana"_s})},
                                                        {u"hourMeter"_s, JSONValue(10)}}),
                   [](LogbookEntryFormState &s) { s.values[u"hourMeter"_s] = u"11"_s; }, {},
                   [](const LogbookEntryDraft &d) {
                       // `sogKn` and `crew` have no field in the engine form, so they must pass
                       // through with their types intact, the array included. `hourMeter` does
                       // have one, and its text "11" has to return as a number.
                       EXPECT_EQ(d.details.at(u"sogKn"_s).asDouble(), 5.2);
                       ASSERT_TRUE(d.details.at(u"crew"_s).asArray());
                       EXPECT_EQ(d.details.at(u"hourMeter"_s).asDouble(), 11);
                       EXPECT_EQ(d.origin, LogbookEntryOrigin::manual);
                       EXPECT_EQ(d.note, u"à bord"_s);
                       EXPECT_EQ(d.lat, 43.2);
                       EXPECT_EQ(d.lng, -3.1); // the entry has none: the context's
                   }},
        EntryFormSubmitCase{"selectCleared", entryFormCorrection(LogbookCategory::incident, {{u"severity"_s, JSONValue(u"Critique"_s)}}),
                   [](LogbookEntryFormState &s) { s.values[u"severity"_s] = QString(); }, {},
                   [](const LogbookEntryDraft &d) { EXPECT_FALSE(d.details.contains(u"severity"_s)); }},
        EntryFormSubmitCase{"selectDashHandedBack",
                   entryFormCorrection(LogbookCategory::incident, {{u"severity"_s, JSONValue(u"Critique"_s)}}),
                   [](LogbookEntryFormState &s) { s.values[u"severity"_s] = u"—"_s; }, {},
                   [](const LogbookEntryDraft &d) { EXPECT_FALSE(d.details.contains(u"severity"_s)); }},
        EntryFormSubmitCase{"arrayUnderFieldKeyDropped",
                   entryFormCorrection(LogbookCategory::engine, {{u"hourMeter"_s, JSONValue::array({1})}}),
                   [](LogbookEntryFormState &) {}, {},
                   [](const LogbookEntryDraft &d) { EXPECT_FALSE(d.details.contains(u"hourMeter"_s)); }},
        EntryFormSubmitCase{"firstFailingFieldWinsWithoutUnit", entryFormNew(LogbookCategory::weather),
                   [](LogbookEntryFormState &s) {
                       // Both fields are filled, yet a single message comes back, for Force.
                       // Checking the fields in another order could change which message the crew
                       // sees.
                       s.values[u"beaufort"_s] = u"13"_s;
                       s.values[u"baro"_s] = u"800"_s;
                   },
                   u"Force : valeur hors limites."_s},
        EntryFormSubmitCase{"emptyActionSentAsIs", entryFormCorrection(LogbookCategory::watch, {}, QString()),
                   [](LogbookEntryFormState &) {}, {},
                   [](const LogbookEntryDraft &d) { EXPECT_TRUE(d.action.isEmpty()); }}),
    [](const auto &info) { return info.param.name; });

/** A new safety entry opened at the current time; its first action is "Homme à la mer". */
LogbookEntryFormInput entryFormSafetyNow()
{
    LogbookEntryFormInput input = entryFormNew(LogbookCategory::safety);
    // Moves the base time to now. Without this line the entry would open ten minutes back, which
    // is the `openedOnAPastOutingIsARecord` case and gives the opposite mark.
    input.context.timestamp = kEntryFormNow;
    return input;
}

// Three outcomes are told apart: true when the alarm is to be raised, false for a mere record, and
// nullopt when the draft has no mark at all. Reading a missing key as false would hide the
// difference between a past man overboard and an unrelated action.
auto entryFormRaisedLive(std::optional<bool> live)
{
    return [live](const LogbookEntryDraft &d) {
        const auto mark = d.details.find(u"mobRaisedLive"_s);
        EXPECT_EQ(mark == d.details.end() ? std::nullopt : mark->second.asBool(), live);
    };
}

// The mark depends on how far the entry's time lies behind now: one minute still raises the alarm,
// ten minutes does not. The rows leave the exact limit between the two open. A correction keeps
// the stored mark, although its entry is an hour old and would otherwise count as a record.
INSTANTIATE_TEST_SUITE_P(
    ManOverboard, EntryFormSubmitTest,
    ::testing::Values(
        EntryFormSubmitCase{"atTheCurrentTimeRaisesTheAlarm", entryFormSafetyNow(), [](LogbookEntryFormState &) {}, {},
                   entryFormRaisedLive(true)},
        EntryFormSubmitCase{"oneMinuteBackStillRaisesIt", entryFormSafetyNow(), entryFormMovedTo(kEntryFormNow - kEntryFormMinute),
                   {}, entryFormRaisedLive(true)},
        EntryFormSubmitCase{"tenMinutesBackIsARecord", entryFormSafetyNow(),
                   entryFormMovedTo(kEntryFormNow - 10 * kEntryFormMinute), {}, entryFormRaisedLive(false)},
        EntryFormSubmitCase{"threeHoursBackIsARecord", entryFormSafetyNow(),
                   entryFormMovedTo(kEntryFormNow - 180 * kEntryFormMinute), {}, entryFormRaisedLive(false)},
        EntryFormSubmitCase{"openedOnAPastOutingIsARecord", entryFormNew(LogbookCategory::safety),
                   [](LogbookEntryFormState &) {}, {}, entryFormRaisedLive(false)},
        EntryFormSubmitCase{"anotherSafetyActionCarriesNoMark", entryFormSafetyNow(),
                   [](LogbookEntryFormState &s) { s.action = u"drill"_s; }, {}, entryFormRaisedLive(std::nullopt)},
        EntryFormSubmitCase{"aCorrectionKeepsItsMark",
                   entryFormCorrection(LogbookCategory::safety, {{u"mobRaisedLive"_s, JSONValue(true)}}, u"mob"_s),
                   [](LogbookEntryFormState &) {}, {}, entryFormRaisedLive(true)}),
    [](const auto &info) { return info.param.name; });

TEST(EntryFormAlarmNoteTest, SaidBesideTheTimeOfANewManOverboardEntryOnly)
{
    const LogbookEntryFormInput input = entryFormSafetyNow();
    LogbookEntryFormState state = LogbookEntryFormRules::prepare(input);
    EXPECT_EQ(LogbookEntryFormRules::alarmNote(input, state),
              u"À l’heure actuelle, l’entrée déclenche l’alarme homme à la mer ; "
              u"à une heure antérieure, elle est enregistrée sans déclencher l’alarme."_s);
    // Changes the action and nothing else, so the note has to follow the current state and not
    // just the safety category.
    state.action = u"drill"_s;
    EXPECT_TRUE(LogbookEntryFormRules::alarmNote(input, state).isEmpty());
    // Same category and action as the case that shows the note; being a correction is what
    // silences it.
    const LogbookEntryFormInput correction = entryFormCorrection(LogbookCategory::safety, {}, u"mob"_s);
    EXPECT_TRUE(LogbookEntryFormRules::alarmNote(correction, LogbookEntryFormRules::prepare(correction)).isEmpty());
    const LogbookEntryFormInput weather = entryFormNew(LogbookCategory::weather);
    EXPECT_TRUE(LogbookEntryFormRules::alarmNote(weather, LogbookEntryFormRules::prepare(weather)).isEmpty());
}

struct EntryFormCutCase
{
    std::string name;
    QString text;
    // Counted in characters as a reader sees them, not in UTF-16 code units, so the result can be
    // longer than this number.
    int limit;
    QString expected;
};

class EntryFormCutTest : public ::testing::TestWithParam<EntryFormCutCase>
{};

TEST_P(EntryFormCutTest, KeepsTheFirstUserPerceivedCharacters)
{
    const auto &c = GetParam();
    EXPECT_EQ(LogbookEntryFormRules::cutToCharacters(c.text, c.limit), c.expected);
}

const QString kEntryFormFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one character, eight code units

// In `combiningMarksCountOnce` the text has 121 code units but 120 characters, so it stays whole
// with its final accent. The 121 families take 968 code units and are cut to 960, which is 120
// characters; cutting by code units would stop after 15 of them. Control characters count like
// others and are not removed.
INSTANTIATE_TEST_SUITE_P(
    Texts, EntryFormCutTest,
    ::testing::Values(EntryFormCutCase{"pasted150", QString(150, u'a'), 120, QString(120, u'a')},
                      EntryFormCutCase{"exactly120", QString(120, u'a'), 120, QString(120, u'a')},
                      EntryFormCutCase{"combiningMarksCountOnce", QString(120, u'e') + u"\u0301"_s, 120,
                              QString(120, u'e') + u"\u0301"_s},
                      EntryFormCutCase{"joinedEmojiCountOnce", kEntryFormFamily.repeated(121), 120, kEntryFormFamily.repeated(120)},
                      EntryFormCutCase{"megabyteNote", QString(1 << 20, u'x'), 2000, QString(2000, u'x')},
                      EntryFormCutCase{"controlCharacters", QString(130, QChar(0x07)), 120, QString(120, QChar(0x07))}),
    [](const auto &info) { return info.param.name; });

/** The form itself: once prepared per opening, cut while typing, and the save round. */
class EntryFormModelTest : public ::testing::Test
{
protected:
    // Being a fixture member, it is in place before the test body creates a form, and each test
    // starts again from the same instant.
    TestAsync::VirtualTime m_time{kEntryFormNow};
};

TEST_F(EntryFormModelTest, ShowingTheFormAgainKeepsWhatWasTyped)
{
    LogbookEntryFormModel form(entryFormCorrection(LogbookCategory::watch, {}, QString()), {});
    form.prepare();
    form.setNote(u"Relève à l’heure"_s);
    form.setFieldValue(u"incoming"_s, u"Ana"_s);
    // The second call must leave the state alone; preparing again from the input would bring back
    // the entry's own note and an empty field.
    form.prepare();
    EXPECT_EQ(form.note(), u"Relève à l’heure"_s);
    EXPECT_EQ(form.fieldValue(u"incoming"_s), u"Ana"_s);
}

// Texts stop at 120 characters and the note at 2000. A number is left as typed, because dropping
// digits would silently turn it into another value; submit refuses it instead. `setFieldValue`
// returns the text that was kept, so the caller can show the cut version.
TEST_F(EntryFormModelTest, TextsAreCutWhileTypedButNumbersAreNot)
{
    LogbookEntryFormModel form(entryFormNew(LogbookCategory::course), {});
    form.prepare();
    EXPECT_EQ(form.setFieldValue(u"waypoint"_s, QString(150, u'w')), QString(120, u'w'));
    EXPECT_EQ(form.setFieldValue(u"heading"_s, QString(150, u'1')), QString(150, u'1'));
    form.setNote(QString(2500, u'n'));
    EXPECT_EQ(form.note().size(), 2000);
    EXPECT_EQ(form.eyebrow(), u"Nouvelle entrée"_s);
    EXPECT_EQ(form.confirmLabel(), u"Consigner"_s);
}

TEST_F(EntryFormModelTest, SelectChoicesStartWithTheEmptyOne)
{
    LogbookEntryFormModel form(entryFormCorrection(LogbookCategory::incident, {{u"severity"_s, JSONValue(u"Critique"_s)}}), {});
    form.prepare();
    // Index 0 is the empty choice, so the real ones start at 1 and "Critique" is the third of
    // them.
    EXPECT_EQ(form.optionIndex(u"severity"_s), 3);
    form.chooseOption(u"severity"_s, 0);
    EXPECT_EQ(form.fieldValue(u"severity"_s), QString());
    EXPECT_EQ(form.optionIndex(u"severity"_s), 0);
    // An index beyond the list must be harmless: the selection is still the empty choice
    // afterwards.
    form.chooseOption(u"severity"_s, 9);
    EXPECT_EQ(form.optionIndex(u"severity"_s), 0);
    EXPECT_EQ(form.eyebrow(), u"Corriger · rév. 4"_s);
}

TEST_F(EntryFormModelTest, BusyWhileSavingThenTheAnswerStaysWithTheInput)
{
    // `calls` and `answer` are captured by reference and declared before the form, so they outlive
    // it and the save function it holds.
    int calls = 0;
    std::optional<QString> answer = u"Enregistrement impossible : hors ligne."_s;
    LogbookEntryFormModel form(entryFormNew(LogbookCategory::course),
                               [&](LogbookEntryDraft) -> QCoro::Task<std::optional<QString>> {
                                   ++calls;
                                   // Suspends on the virtual clock, so submit returns with the
                                   // save still under way and the form stays busy until the test
                                   // moves time on. `answer` is read after the sleep, which lets
                                   // the second round return something else.
                                   co_await Clock::shared().sleep(1s);
                                   co_return std::optional<QString>(answer);
                               });
    QSignalSpy closed(&form, &LogbookEntryFormModel::closeRequested);
    form.prepare();
    form.setFieldValue(u"heading"_s, u"12,5"_s);

    form.submit();
    EXPECT_TRUE(form.busy());
    EXPECT_EQ(form.confirmLabel(), u"Enregistrement…"_s);
    // Neither call may have an effect during a save. The count of 1 shows that no second save
    // began, and the empty spy further down shows that cancel did not close the form.
    form.submit();
    form.cancel();
    EXPECT_EQ(calls, 1);
    // Advancing the clock makes the sleep due, and spinning lets the waiting work finish; the
    // results are read after both.
    m_time.advance(1s);
    TestAsync::spin();
    EXPECT_FALSE(form.busy());
    EXPECT_EQ(form.validation(), *answer);
    EXPECT_EQ(form.fieldValue(u"heading"_s), u"12,5"_s);
    EXPECT_TRUE(closed.isEmpty());

    // An empty answer means the save succeeded. The old message goes as soon as the new attempt
    // starts, before its answer arrives, and the form then asks to be closed exactly once.
    answer.reset();
    form.submit();
    EXPECT_TRUE(form.validation().isEmpty());
    m_time.advance(1s);
    TestAsync::spin();
    EXPECT_EQ(closed.size(), 1);
}

TEST_F(EntryFormModelTest, ATimeMovedAheadIsRefusedOnTheProgramsClock)
{
    int calls = 0;
    LogbookEntryFormModel form(entryFormNew(LogbookCategory::course), [&](LogbookEntryDraft) -> QCoro::Task<std::optional<QString>> {
        ++calls;
        co_return std::nullopt;
    });
    form.prepare();
    // The setter takes a double, which holds whole numbers exactly up to 2^53, so a millisecond
    // time of this size loses nothing.
    form.setWhen(double(kEntryFormNow + 6 * kEntryFormMinute));
    EXPECT_TRUE(form.whenTouched());
    form.submit();
    EXPECT_EQ(form.validation(), kEntryFormTimeInvalid);
    // The chosen time stays the same while now moves: six minutes ahead becomes four, which is
    // within the five-minute bound. This works only if submit reads the shared clock each time.
    // The final count of 1 also proves that the refused attempt never reached the save function.
    m_time.advance(2min);
    form.submit();
    TestAsync::spin();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(form.validation().isEmpty());
}

struct EntryDetailOrderCase
{
    std::string name;
    LogbookDetails details;
    std::vector<QString> labels;
};

class EntryDetailOrderTest : public ::testing::TestWithParam<EntryDetailOrderCase>
{};

// A key without a field is labelled with the key itself, while a field shows its French label, so
// comparing the labels checks both the order and which lines were left out.
TEST_P(EntryDetailOrderTest, OtherKeysFollowTheFieldsInCodePointOrder)
{
    LogbookEntry entry;
    entry.category = LogbookCategory::course;
    entry.details = GetParam().details;
    std::vector<QString> labels;
    for (const LogbookDetailLine &line : LogbookRules::describeDetails(entry))
        labels.push_back(line.label);
    EXPECT_EQ(labels, GetParam().labels);
}

// Upper case sorts before lower case, as code points do: "A", "a", "b". The field heading comes
// first even though "1" would sort ahead of it. `sogKn`, `twdDeg`, `trackPostId` and a key with an
// empty text give no line. Normalisation affects the sorting alone, as the accented label keeps
// the spelling it was stored with.
INSTANTIATE_TEST_SUITE_P(
    Keys, EntryDetailOrderTest,
    ::testing::Values(
        EntryDetailOrderCase{"caseOrder",
                        {{u"b"_s, JSONValue(1)}, {u"A"_s, JSONValue(2)}, {u"a"_s, JSONValue(3)}, {u"sogKn"_s, JSONValue(4)}},
                        {u"A"_s, u"a"_s, u"b"_s}},
        EntryDetailOrderCase{"fieldsFirstOthersSkipped",
                        {{u"1"_s, JSONValue(1)}, {u"heading"_s, JSONValue(90)}, {u"trackPostId"_s, JSONValue(u"p"_s)},
                         {u"twdDeg"_s, JSONValue(4)}, {u"empty"_s, JSONValue(QString())}},
                        {u"Nouveau cap"_s, u"1"_s}},
        // "é" written as e and a combining accent sorts as the one letter é, after f.
        EntryDetailOrderCase{"canonicalNormalisation",
                        {{u"e\u0301t\u0301e\u0301"_s, JSONValue(1)}, {u"f"_s, JSONValue(2)}},
                        {u"f"_s, u"e\u0301t\u0301e\u0301"_s}}),
    [](const auto &info) { return info.param.name; });

} // namespace
