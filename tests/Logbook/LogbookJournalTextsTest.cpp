// The texts of the journal section and its entry list, as tables: day cards, the moments'
// chip, entry titles and marks, archived versions, periodic figures, moment headings, the
// deletion reason's cut and the route given to the export.

#include "Logbook/LogbookJournalTexts.h"

#include "Logbook/LogbookRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// 2025-03-08 10:15 in Paris (UTC+1).
constexpr qint64 kTextsMorning = 1'741'425'300'000;
// Stands for a figure that is present but not a number, as opposed to std::nullopt for one that is
// absent. The tables below expect the same dash or omission for both.
constexpr double kTextsNaN = std::numeric_limits<double>::quiet_NaN();

// One day key and the text its card shows. When the key does not name a real day, `shown` repeats
// the key, so a card is not left blank for a malformed one.
struct DayCardCase
{
    const char *name;
    QString key;
    QString shown;
};

class LogbookDayCardDateTest : public ::testing::TestWithParam<DayCardCase>
{
};

// The key is cut at its hyphens and the pieces that are empty or not numbers are dropped; exactly
// three must remain and form a real date. "jour-2025-12-19" leaves 2025, 12 and 19, hence 19
// December, whereas "2025-03-08-1" leaves four and "2025-02-30" names no day, so both come back
// unchanged.
TEST_P(LogbookDayCardDateTest, ReadsTheKeyAtNoonOrShowsItUnchanged)
{
    EXPECT_EQ(LogbookJournalTexts::dayCardDate(GetParam().key), GetParam().shown);
}

// The lambda turns each case's name into the test's name. GoogleTest accepts only letters, digits
// and underscores there and wants no duplicates within a suite, which is why the names are single
// words.
INSTANTIATE_TEST_SUITE_P(
    Keys, LogbookDayCardDateTest,
    ::testing::Values(DayCardCase{"plain", u"2025-03-08"_s, u"sam. 8 mars"_s},
                      DayCardCase{"emptyPiecesDropped", u"2025--03-08-"_s, u"sam. 8 mars"_s},
                      DayCardCase{"wordsDropped", u"jour-2025-12-19"_s, u"ven. 19 déc."_s},
                      DayCardCase{"twoParts", u"2025-03"_s, u"2025-03"_s},
                      DayCardCase{"fourParts", u"2025-03-08-1"_s, u"2025-03-08-1"_s},
                      DayCardCase{"noSuchDay", u"2025-02-30"_s, u"2025-02-30"_s},
                      DayCardCase{"empty", QString(), QString()}),
    [](const auto &info) { return std::string(info.param.name); });

struct DayLinesCase
{
    const char *name;
    LogbookDaySummary day;
    QString distance;
    QString peaks;
};

// Builds a day with just the figures the two lines use. Durations are in milliseconds and the
// peaks are optional, because a missing peak must differ from a peak of zero.
LogbookDaySummary textsDay(double distanceNm, double movingMs, std::optional<double> maxSog, std::optional<double> maxTws,
                           double engineMs)
{
    LogbookDaySummary day;
    day.day = u"2025-03-08"_s;
    day.distanceNm = distanceNm;
    day.movingMs = movingMs;
    day.maxSog = maxSog;
    day.maxTws = maxTws;
    day.engineMs = engineMs;
    return day;
}

class LogbookDayLinesTest : public ::testing::TestWithParam<DayLinesCase>
{
};

TEST_P(LogbookDayLinesTest, WritesOneDecimalAndDashesForWhatIsMissing)
{
    EXPECT_EQ(LogbookJournalTexts::dayDistanceLine(GetParam().day), GetParam().distance);
    EXPECT_EQ(LogbookJournalTexts::dayPeakLine(GetParam().day), GetParam().peaks);
}

// Figures round to one decimal with a comma: 7.26 gives 7,3 and 9.96 gives 10,0. 11'100'000 ms are
// 185 minutes, written 3 h 05, and 1'500'000 ms are 25 min. Zero is treated differently by the two
// durations: no time under way still reads "0 min", while no engine time reads as a dash.
INSTANTIATE_TEST_SUITE_P(
    Days, LogbookDayLinesTest,
    ::testing::Values(
        DayLinesCase{"full", textsDay(12.44, 11'100'000, 7.26, 18, 1'500'000), u"12,4 NM · 3 h 05 en route · moteur 25 min"_s,
                     u"SOG max 7,3 · vent max 18,0"_s},
        DayLinesCase{"noEngineNoPeaks", textsDay(0, 0, std::nullopt, std::nullopt, 0),
                     u"0,0 NM · 0 min en route · moteur —"_s, u"SOG max — · vent max —"_s},
        DayLinesCase{"notANumber", textsDay(3, 600'000, kTextsNaN, 9.96, 0), u"3,0 NM · 10 min en route · moteur —"_s,
                     u"SOG max — · vent max 10,0"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// With zero moments the chip keeps its bare title rather than showing "· 0".
TEST(LogbookJournalTexts, TheMomentsChipCountsOnlyWhenThereAreMoments)
{
    EXPECT_EQ(LogbookJournalTexts::postsChipTitle(0), u"Carnet de bord"_s);
    EXPECT_EQ(LogbookJournalTexts::postsChipTitle(3), u"Carnet de bord · 3"_s);
    EXPECT_EQ(LogbookJournalTexts::cadenceLabel(12), u"12 h"_s);
}

// The flag only adds the day and month in front; hour and minute stay the same. The expected 10:15
// is Paris time, so the texts must be produced in that zone whatever the machine's own.
TEST(LogbookJournalTexts, TimesCarryTheDayOnlyWhenAsked)
{
    EXPECT_EQ(LogbookJournalTexts::time(kTextsMorning, false), u"10:15"_s);
    EXPECT_EQ(LogbookJournalTexts::time(kTextsMorning, true), u"08 mars 10:15"_s);
}

// ---- Entries.

LogbookEntry textsEntry()
{
    // "reef" is an action the catalogue knows for sails, so this entry has an action label of its
    // own. The title test later replaces it with an unknown one to reach the fallback.
    LogbookEntry entry;
    entry.id = u"e1"_s;
    entry.category = LogbookCategory::sails;
    entry.action = u"reef"_s;
    entry.occurredAt = kTextsMorning;
    return entry;
}

// An entry with the marks expected after its title. The vectors are compared element by element,
// so the order of the marks is checked as well as their texts and tones.
struct EntryMarksCase
{
    const char *name;
    LogbookEntry entry;
    std::vector<LogbookEntryMark> marks;
};

LogbookEntry textsEntryWith(int revision, bool deleted, bool pending, LogbookEntryOrigin origin)
{
    LogbookEntry entry = textsEntry();
    entry.revision = revision;
    // An entry counts as deleted because deletedAt is set, not through a separate flag. The
    // minute's gap keeps the deletion time apart from the time the entry is about.
    if (deleted)
        entry.deletedAt = kTextsMorning + 60'000;
    entry.pending = pending;
    entry.origin = origin;
    return entry;
}

class LogbookEntryMarksTest : public ::testing::TestWithParam<EntryMarksCase>
{
};

TEST_P(LogbookEntryMarksTest, MarksCorrectionsDeletionsPendingAndBeaconEntries)
{
    EXPECT_EQ(LogbookJournalTexts::entryMarks(GetParam().entry), GetParam().marks);
}

const LogbookEntryMark kMarkRevision2{u"· Modifiée (rév. 2)"_s, u"warn"_s};
const LogbookEntryMark kMarkDeleted{u"· Supprimée"_s, u"danger"_s};
const LogbookEntryMark kMarkPending{u"· En attente d’envoi"_s, u"brand"_s};
const LogbookEntryMark kMarkBeacon{u"· Balise AIS"_s, u"danger"_s};

// The order is fixed: correction, deletion, pending, beacon. Revision 1 is the entry as first made
// and gets no mark; from revision 2 the number is written out. Of the origins tried, ais_mob alone
// adds a mark, so an entry made with the mob_button looks like a manual one.
INSTANTIATE_TEST_SUITE_P(
    Entries, LogbookEntryMarksTest,
    ::testing::Values(
        EntryMarksCase{"firstRevision", textsEntryWith(1, false, false, LogbookEntryOrigin::manual), {}},
        EntryMarksCase{"corrected", textsEntryWith(2, false, false, LogbookEntryOrigin::manual), {kMarkRevision2}},
        EntryMarksCase{"deletedAfterACorrection", textsEntryWith(3, true, false, LogbookEntryOrigin::replay),
                       {{u"· Modifiée (rév. 3)"_s, u"warn"_s}, kMarkDeleted}},
        EntryMarksCase{"pending", textsEntryWith(1, false, true, LogbookEntryOrigin::replay), {kMarkPending}},
        EntryMarksCase{"beacon", textsEntryWith(1, false, false, LogbookEntryOrigin::ais_mob), {kMarkBeacon}},
        EntryMarksCase{"mobButton", textsEntryWith(1, false, false, LogbookEntryOrigin::mob_button), {}},
        EntryMarksCase{"everything", textsEntryWith(2, true, true, LogbookEntryOrigin::ais_mob),
                       {kMarkRevision2, kMarkDeleted, kMarkPending, kMarkBeacon}}),
    [](const auto &info) { return std::string(info.param.name); });

// The expected labels are read from the catalogue, so rewording one there does not break this
// test. An action the catalogue does not know is never echoed: the title falls back to the
// category's label, and the status lead, asked without the day, builds on that same title.
TEST(LogbookJournalTexts, AnEntryIsTitledByItsActionElseItsCategory)
{
    LogbookEntry entry = textsEntry();
    EXPECT_EQ(LogbookJournalTexts::entryTitle(entry), LogbookCatalog::meta(LogbookCategory::sails).actionLabel(u"reef"_s));
    entry.action = u"<b>inconnue</b>"_s;
    EXPECT_EQ(LogbookJournalTexts::entryTitle(entry), LogbookCatalog::meta(LogbookCategory::sails).label);
    EXPECT_EQ(LogbookJournalTexts::entryStatusLead(entry, false),
              u"10:15 · "_s + LogbookCatalog::meta(LogbookCategory::sails).label);
}

// `line` holds only what follows the entry's title, since the test puts the title in front itself.
// `heading` is the complete text.
struct HistoryTextCase
{
    const char *name;
    QString change;
    QString reason;
    QString note;
    QString heading;
    QString line;
};

class LogbookHistoryTextTest : public ::testing::TestWithParam<HistoryTextCase>
{
};

TEST_P(LogbookHistoryTextTest, SaysWhatBecameOfTheVersionAndWhy)
{
    const HistoryTextCase &c = GetParam();
    LogbookEntryRevision revision;
    revision.revision = 2;
    revision.change = c.change;
    revision.archivedAt = kTextsMorning + 3'600'000;
    revision.reason = c.reason;
    revision.entry = textsEntry();
    revision.entry.note = c.note;
    EXPECT_EQ(LogbookJournalTexts::historyHeading(revision), c.heading);
    EXPECT_EQ(LogbookJournalTexts::historyLine(revision),
              LogbookJournalTexts::entryTitle(revision.entry) + c.line);
}

// "delete" gives "supprimée"; "update" and an empty change both give "remplacée". An empty reason
// or note leaves out its whole piece, separator included. Markup typed by the crew comes through
// letter for letter, so whoever displays these texts must treat them as plain text.
INSTANTIATE_TEST_SUITE_P(
    Versions, LogbookHistoryTextTest,
    ::testing::Values(
        HistoryTextCase{"deleted", u"delete"_s, u"doublon"_s, QString(), u"Rév. 2 · supprimée le 08 mars 11:15 · motif : doublon"_s,
                        u" · 08 mars 10:15"_s},
        HistoryTextCase{"replaced", u"update"_s, QString(), u"Ris pris"_s, u"Rév. 2 · remplacée le 08 mars 11:15"_s,
                        u" · 08 mars 10:15 · Ris pris"_s},
        HistoryTextCase{"emptyChange", QString(), QString(), QString(), u"Rév. 2 · remplacée le 08 mars 11:15"_s,
                        u" · 08 mars 10:15"_s},
        HistoryTextCase{"markupStaysText", u"delete"_s, u"<i>erreur</i>"_s, u"<b>gras</b>"_s,
                        u"Rév. 2 · supprimée le 08 mars 11:15 · motif : <i>erreur</i>"_s, u" · 08 mars 10:15 · <b>gras</b>"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Periodic positions and moments.

struct PeriodicCase
{
    const char *name;
    std::optional<double> sog;
    std::optional<double> cog;
    double lat;
    QString figures;
    QString position;
};

class LogbookPeriodicTextTest : public ::testing::TestWithParam<PeriodicCase>
{
};

// The two figures go missing in different ways: an unknown course disappears with its separator,
// whereas an unknown speed keeps its place as "— kn". The compact form carries the log alone, so
// it is the same in each case.
TEST_P(LogbookPeriodicTextTest, WritesTheCourseWhenKnownThenSpeedAndLog)
{
    const PeriodicCase &c = GetParam();
    LogbookPeriodicPosition position;
    position.slotTs = kTextsMorning;
    position.lat = c.lat;
    position.lng = -3.5;
    position.sog = c.sog;
    position.cog = c.cog;
    position.logNm = 12.44;
    EXPECT_EQ(LogbookJournalTexts::periodicFigures(position), c.figures);
    EXPECT_EQ(LogbookJournalTexts::periodicCompactFigures(position), u"loch 12,4 NM"_s);
    // An empty expectation stands for the position written out, which needs the test's locale.
    EXPECT_EQ(LogbookJournalTexts::periodicPosition(position),
              c.position.isEmpty() ? LogbookRules::formatPosition(c.lat, -3.5) : c.position);
}

// A course rounds to whole degrees with halves going up: 10.5 gives 11, where rounding to even
// would give 10. 359.6 becomes 360 and is not wrapped to 0. With a latitude that is not a number
// the position reads "Position inconnue".
INSTANTIATE_TEST_SUITE_P(
    Positions, LogbookPeriodicTextTest,
    ::testing::Values(PeriodicCase{"full", 6.24, 215.4, 47.5, u"215° · 6,2 kn · loch 12,4 NM"_s, QString()},
                      PeriodicCase{"noCourse", 6.0, std::nullopt, 47.5, u"6,0 kn · loch 12,4 NM"_s, QString()},
                      PeriodicCase{"noSpeed", std::nullopt, 90.0, 47.5, u"90° · — kn · loch 12,4 NM"_s, QString()},
                      PeriodicCase{"courseRoundsUpTo360", 5.0, 359.6, 47.5, u"360° · 5,0 kn · loch 12,4 NM"_s, QString()},
                      PeriodicCase{"courseHalfUp", 5.0, 10.5, 47.5, u"11° · 5,0 kn · loch 12,4 NM"_s, QString()},
                      PeriodicCase{"notANumber", kTextsNaN, kTextsNaN, kTextsNaN, u"— kn · loch 12,4 NM"_s,
                                   u"Position inconnue"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Capture and creation are an hour apart to show which one is used: the heading says 10:15, the
// capture time. A given title replaces the default words and keeps its markup as typed.
TEST(LogbookJournalTexts, AMomentWithoutTitleIsTheLogbooksMomentAtItsTimeOfDay)
{
    TrackPost post;
    post.capturedAt = kTextsMorning;
    post.createdAt = kTextsMorning + 3'600'000;
    EXPECT_EQ(LogbookJournalTexts::postHeading(post),
              u"Moment du carnet de bord · 10:15 · carnet de bord, visible par vos proches"_s);
    post.title = u"<b>Dauphins</b>"_s;
    EXPECT_EQ(LogbookJournalTexts::postHeading(post),
              u"<b>Dauphins</b> · 10:15 · carnet de bord, visible par vos proches"_s);
}

struct ReasonCase
{
    const char *name;
    QString typed;
    QString kept;
};

class LogbookReasonCutTest : public ::testing::TestWithParam<ReasonCase>
{
};

// The limit counts what a reader sees as one character, not UTF-16 units. An "e" with a combining
// accent is two units, so 301 of them, 602 units, are cut to 600. Cutting by units instead would
// keep half as many and could split an emoji family in the middle.
TEST_P(LogbookReasonCutTest, KeepsThreeHundredUserPerceivedCharacters)
{
    EXPECT_EQ(LogbookJournalTexts::cutReason(GetParam().typed), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, LogbookReasonCutTest,
    ::testing::Values(ReasonCase{"short", u"doublon"_s, u"doublon"_s},
                      ReasonCase{"atTheLimit", u"a"_s.repeated(300), u"a"_s.repeated(300)},
                      ReasonCase{"oneTooMany", u"a"_s.repeated(301), u"a"_s.repeated(300)},
                      ReasonCase{"accented", u"e\u0301"_s.repeated(301), u"e\u0301"_s.repeated(300)},
                      ReasonCase{"emoji", u"👩‍👩‍👧"_s.repeated(320), u"👩‍👩‍👧"_s.repeated(300)}),
    [](const auto &info) { return std::string(info.param.name); });

// The outing's own trace is used once it has at least two points, enough for a line. With no
// trace, or one point only, the route comes from the history, where the point whose latitude is
// not a number is skipped and its neighbours become adjacent.
TEST(LogbookJournalTexts, TheExportRouteIsTheOutingsTraceElseTheHistorysFinitePositions)
{
    LogbookOuting outing;
    std::vector<LogbookHistoryPoint> points(3);
    points[0].lat = 47.1;
    points[0].lng = -3.1;
    points[1].lat = kTextsNaN;
    points[1].lng = -3.2;
    points[2].lat = 47.3;
    points[2].lng = -3.3;
    const std::vector<LogbookTracePoint> fromHistory{{47.1, -3.1}, {47.3, -3.3}};
    EXPECT_EQ(LogbookJournalTexts::exportTrace(outing, points), fromHistory);
    outing.trace = std::vector<LogbookTracePoint>{{46.0, -4.0}};
    EXPECT_EQ(LogbookJournalTexts::exportTrace(outing, points), fromHistory);
    outing.trace->push_back({46.1, -4.1});
    EXPECT_EQ(LogbookJournalTexts::exportTrace(outing, points), *outing.trace);
    // Nothing on either side gives an empty route rather than an error.
    EXPECT_TRUE(LogbookJournalTexts::exportTrace({}, {}).empty());
}

} // namespace
