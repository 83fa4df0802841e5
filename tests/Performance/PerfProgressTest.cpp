/*
 * Checks how a session analysis is condensed into a progress record, and how such records are
 * signed, encoded, filtered by local day, merged and compared over time. Most tests build their
 * input by hand from one small polar, whose positions serve as cell coordinates, and compare whole
 * structures with expected ones. Times are milliseconds since the epoch, while the durations
 * inside cells are seconds. Percentages are averaged with those seconds as weights, which the
 * worked figures below rely on. Tables of cases drive the signature, local day and trend direction
 * tests, and a last test feeds thousands of odd records through the same functions.
 */
#include "Performance/PerfProgress.h"

#include "PerfTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace ProgressTest {

using Opt = std::optional<double>;
// NaN never compares equal to itself, so an expected record can't hold one. Tests feed it in and
// then expect an absent value, or a cell left out of the sums.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// In milliseconds, the unit of the timeline instants it is added to.
constexpr double kHour = 3'600'000;
// Passed explicitly to the day functions, so the expected days and midnights don't depend on the
// time zone of the machine that runs the tests.
const QTimeZone kParis("Europe/Paris");

// Three wind speeds by four angles: speeds has one row per tws entry and one column per twa entry,
// so speeds[2][3] is the 6 at 14 kn and 180°. Expected cells refer to these positions, so
// reordering an axis here changes what they mean.
PerfPolar smallPolar()
{
    PerfPolar polar;
    polar.name = QStringLiteral("Croiseur");
    polar.source = QStringLiteral("Import");
    polar.tws = {10, 12, 14};
    polar.twa = {45, 90, 150, 180};
    polar.speeds = {{5, 6, 5.5, 5}, {5.5, 6.5, 6, 5.5}, {6, 7, 6.5, 6}};
    return polar;
}

// Builds one sample from the figures that condensing uses. The instant t is in milliseconds but dt
// is in seconds, so a reading at 60'000 with dt 30 adds half a minute to the second minute of the
// timeline.
PerfSample reading(double t, Opt tws, Opt twa, Opt pct, double dt)
{
    PerfSample s;
    s.t = t;
    s.tws = tws;
    s.twa = twa;
    s.pct = pct;
    s.dt = dt;
    return s;
}

// The order is tws index, twa index, seconds, percentage. With smallPolar, cell(1, 0, 60, 90)
// means one minute at 12 kn and 45° sailed at 90 %.
PerfProgressCell cell(int w, int a, double s, double p)
{
    return {w, a, s, p};
}

/** A record with only a timeline: what the view's computations read. */
PerfProgressEntry timed(const QString &id, std::vector<PerfProgressMinute> minutes)
{
    PerfProgressEntry e;
    e.id = id;
    e.title = id;
    // An empty timeline has no first minute to read, so the start falls back to 0.
    e.start = minutes.empty() ? 0 : minutes.front().t;
    e.polarSig = QStringLiteral("sig");
    // The cells are joined end to end without merging equal positions, so two minutes on the same
    // cell leave two entries here. This copy has to come before the minutes are moved into the
    // timeline.
    for (const PerfProgressMinute &minute : minutes)
        e.cells.insert(e.cells.end(), minute.cells.begin(), minute.cells.end());
    e.timeline = std::move(minutes);
    return e;
}

// --- Polar signature ----------------------------------------------------------------------------

struct SignatureCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table can't capture anything. Each change
    // has to work on the polar it is given.
    void (*change)(PerfPolar &);
    bool same;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignatureCase. PrintToStringParamName builds the test name from its output, hence names that are
// unique and made of letters only.
void PrintTo(const SignatureCase &c, std::ostream *os) { *os << c.name; }

class PerfProgressSignature : public testing::TestWithParam<SignatureCase>
{
};

// Changes a fresh copy of the small polar and compares its signature with that of the untouched
// one. Name and source don't take part, so a renamed polar keeps its records, whereas a change in
// a value, in axis order or in row layout gives another signature.
TEST_P(PerfProgressSignature, SignsAlikeOnlyTheSameGrid)
{
    PerfPolar changed = smallPolar();
    GetParam().change(changed);
    EXPECT_EQ(PerfProgress::polarSignature(changed) == PerfProgress::polarSignature(smallPolar()), GetParam().same);
}

INSTANTIATE_TEST_SUITE_P(
    Polars, PerfProgressSignature,
    testing::Values(
        SignatureCase{"OtherName", [](PerfPolar &p) { p.name = QStringLiteral("Régate"); }, true},
        SignatureCase{"OtherSource", [](PerfPolar &p) { p.source = QStringLiteral("Éditée"); }, true},
        SignatureCase{"NegativeZero",
                      [](PerfPolar &p) {
                          // Both zeros replace real speeds, 5 and 5.5, so the grid differs from
                          // the small polar whatever the sign of the zero. That the sign itself
                          // doesn't count is checked on a separate pair of polars below.
                          p.speeds[0][0] = -0.0;
                          p.speeds[1][0] = 0.0;
                      },
                      false},
        SignatureCase{"LastCellSpeed", [](PerfPolar &p) { p.speeds[2][3] = 6.01; }, false},
        SignatureCase{"AxesSwappedValues", [](PerfPolar &p) { std::swap(p.tws[0], p.tws[1]); }, false},
        SignatureCase{"RowsRegrouped",
                      [](PerfPolar &p) {
                          // The same numbers in other rows: the separators take part.
                          p.speeds = {{5, 6, 5.5, 5, 5.5}, {6.5, 6, 5.5}, {6, 7, 6.5, 6}};
                      },
                      false}),
    testing::PrintToStringParamName());

// The literals fix both the text that is hashed and the hash itself. A change to either would make
// stored records look as if they belonged to another polar. As a plain TEST it runs outside the
// Polars/ prefix of the parameterised cases, so a test filter has to name both.
TEST(PerfProgressSignature, HashesTheGridTextAsOtherCopiesDo)
{
    // Signatures are stored in the progress file and compared with those other copies wrote.
    PerfPolar polar;
    polar.tws = {6, 8};
    polar.twa = {45, 90};
    polar.speeds = {{5.5, 6}, {6.1, 7.25}};
    EXPECT_EQ(PerfProgress::polarSignature(polar), QStringLiteral("1gvqawf"));
    EXPECT_EQ(PerfProgress::polarSignature(PerfPolar{}), QStringLiteral("noieh1")); // "||"

    PerfPolar zeros = polar;
    zeros.speeds[0][0] = 0;
    PerfPolar negativeZeros = polar;
    negativeZeros.speeds[0][0] = -0.0;
    // The two zeros compare equal as numbers but can be printed differently, as 0 and -0. The
    // signature has to give one result for both.
    EXPECT_EQ(PerfProgress::polarSignature(zeros), PerfProgress::polarSignature(negativeZeros));
}

// --- Records ------------------------------------------------------------------------------------

PerfSessionAnalysis handAnalysis()
{
    // Six readings, of which three count. They cover rounding to the nearest grid position, the
    // sign of the angle, a second minute, and the three reasons for dropping a reading: no time,
    // no percentage, no usable wind.
    PerfSessionAnalysis analysis;
    analysis.samples = {
        reading(0, 11.9, -45, 90, 60),          // cell 1:0, minute 0
        reading(10'000, 13, 100, 70, 10),       // 13 kn between 12 and 14 takes 12; 100° is nearest 90: 1:1
        reading(60'000, 12.4, 45, 60, 30),      // cell 1:0 again, minute 60000
        reading(70'000, 12, 45, 99, 0),         // no time
        reading(80'000, 12, 45, std::nullopt, 5), // no percentage
        reading(90'000, kNaN, 45, 99, 5),       // a wind reading that is not a number
    };
    // The summary is set independently of the samples, because its figures are carried over rather
    // than recomputed from them. That is why pct can be 78 here while the cells average 80 and 70.
    PerfSummary &s = analysis.summary;
    s.start = 0;
    s.end = 120'000;
    s.seconds = 100;
    s.distanceNm = 0.5;
    s.tws = 12;
    s.pct = 78;
    s.inBandShare = 0.4;
    s.upwind.vmgPct = 95;
    s.upwind.absTwa = 44;
    s.upwind.targetTwa = 42;
    s.upwind.timeLostSeconds = -5; // gained time does not count
    // A figure that isn't finite becomes an absent one in the record. The same holds for the
    // infinite gybe loss below, while the count of gybes stays 1.
    s.downwind.vmgPct = kNaN;
    s.downwind.absTwa = 160; // no target angle: no delta
    s.downwind.timeLostSeconds = 12;
    s.reach.timeLostSeconds = 100; // reaches do not count
    s.tacks = 2;
    s.tackLossSeconds = 4.5;
    s.gybes = 1;
    s.gybeLossSeconds = kInf;
    return analysis;
}

// Compares the whole record, so a field filled by mistake fails as surely as a missing one. The
// down figures and gybeLoss are left unset in the expected record because their inputs were NaN,
// lacked a target or were infinite.
TEST(PerfProgressEntry, CondensesAnAnalysisByHand)
{
    const PerfProgressEntry entry = PerfProgress::toProgressEntry(QStringLiteral("s1"), QStringLiteral("Sortie"),
                                                                  handAnalysis(), smallPolar(), 5e12);
    PerfProgressEntry expected;
    expected.id = QStringLiteral("s1");
    expected.title = QStringLiteral("Sortie");
    expected.start = 0;
    expected.end = 120'000;
    expected.seconds = 100;
    expected.distanceNm = 0.5;
    expected.tws = 12;
    expected.pct = 78;
    expected.inBand = 0.4;
    expected.upVmgPct = 95;
    // 44° sailed against a target of 42° gives +2, so a positive delta means wider than the
    // target.
    expected.upTwaDelta = 2;
    expected.tacks = 2;
    expected.tackLoss = 4.5;
    expected.gybes = 1;
    // Only the 12 s lost downwind remain: the upwind -5 counts as 0 and the 100 s on reaches are
    // left out. A plain sum would give 107.
    expected.lostSeconds = 12;
    // 60 s at 90 % and 30 s at 60 %: 80 %.
    expected.cells = {cell(1, 0, 90, 80), cell(1, 1, 10, 70)};
    // Each minute is keyed by its start, so the reading at 10'000 falls in minute 0. The same cell
    // stays separate in each minute, which lets a day filter rebuild the totals later.
    expected.timeline = std::vector<PerfProgressMinute>{{0, {cell(1, 0, 60, 90), cell(1, 1, 10, 70)}},
                                                        {60'000, {cell(1, 0, 30, 60)}}};
    expected.polarSig = PerfProgress::polarSignature(smallPolar());
    expected.scope = QStringLiteral("period");
    expected.analyzedAt = 5e12;
    EXPECT_EQ(entry, expected);
    // Equal records must hash alike, or a QHash or QSet keyed on them would miss its entries.
    EXPECT_EQ(qHash(entry), qHash(expected));
}

// A reading needs both wind speed and wind angle to be placed on the grid; here each reading lacks
// one. The timeline is then present but empty, which differs from the absent timeline of an older
// record.
TEST(PerfProgressEntry, NoWindGivesNoCellsAndNoMinutes)
{
    PerfSessionAnalysis analysis;
    analysis.samples = {reading(0, std::nullopt, 45, 90, 60), reading(1000, 12, std::nullopt, 90, 60)};
    const PerfProgressEntry entry = PerfProgress::toProgressEntry({}, {}, analysis, smallPolar(), 0);
    EXPECT_TRUE(entry.cells.empty());
    EXPECT_EQ(entry.timeline, std::vector<PerfProgressMinute>{});
    EXPECT_EQ(entry.lostSeconds, 0);
}

TEST(PerfProgressEntry, WritesItsKeysInOrderAndReadsThemBack)
{
    PerfProgressEntry entry = PerfProgress::toProgressEntry(QStringLiteral("s1"), QStringLiteral("Sortie"),
                                                            handAnalysis(), smallPolar(), 5e12);
    // These six assignments fill the optional figures that the hand-made analysis leaves empty.
    // Absent values aren't written, so without them the search for their keys would fail.
    entry.sourceStart = 1;
    entry.sourceEnd = 2;
    entry.sourceRevision = QStringLiteral("r7");
    entry.downVmgPct = 88;
    entry.downTwaDelta = -3;
    entry.gybeLoss = 6;
    const QByteArray text = PerfCoding::encode(entry);
    const char *keys[] = {"id", "title", "start", "end", "seconds", "distanceNm", "tws", "pct", "inBand",
                          "upVmgPct", "downVmgPct", "upTwaDelta", "downTwaDelta", "tacks", "tackLoss", "gybes",
                          "gybeLoss", "lostSeconds", "cells", "timeline", "sourceStart", "sourceEnd",
                          "sourceRevision", "polarSig", "scope", "analyzedAt"};
    qsizetype at = 0;
    for (const char *key : keys) {
        // Each search starts where the previous key was found, so a key written too early isn't
        // seen and gives -1, which the assertion refuses. The quotes and the colon keep "start"
        // from matching inside "sourceStart".
        const qsizetype found = text.indexOf(QByteArray(QByteArray("\"") + key + "\":"), at);
        ASSERT_GE(found, at) << key << " in " << text.toStdString();
        at = found;
    }
    EXPECT_EQ(perfRead<PerfProgressEntry>(text), entry);
}

TEST(PerfProgressEntry, LeavesOutFiguresThatAreNotFinite)
{
    // A record is never written with null nor fails the whole progress file for one figure.
    PerfProgressEntry entry = timed(QStringLiteral("a"), {});
    // The set covers NaN and both infinities. JSON has no notation for any of them, so the key is
    // left out and reads back as absent.
    entry.pct = kNaN;
    entry.tws = kInf;
    entry.end = -kInf;
    entry.sourceStart = kNaN;
    QByteArray text;
    ASSERT_NO_THROW(text = PerfCoding::encode(std::vector{entry}));
    EXPECT_FALSE(text.contains("null"));
    const std::vector<PerfProgressEntry> read = perfList<PerfProgressEntry>(text);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].pct, std::nullopt);
    EXPECT_EQ(read[0].tws, std::nullopt);
    EXPECT_EQ(read[0].end, std::nullopt);
    EXPECT_EQ(read[0].sourceStart, std::nullopt);
}

TEST(PerfProgressEntry, ReadsOlderRecordsAndRefusesIncompleteOnes)
{
    // Holds only the required keys. Optional ones such as timeline, scope and sourceRevision are
    // missing, as in an older record, and must read as absent instead of failing.
    const QByteArray minimal = R"({"id":"a","title":"T","start":1,"seconds":2,"distanceNm":0,"tacks":0,"gybes":0,)"
                               R"("lostSeconds":0,"cells":[{"w":1,"a":2,"s":3,"p":4}],"polarSig":"x","analyzedAt":9})";
    const PerfProgressEntry read = perfRead<PerfProgressEntry>(minimal);
    EXPECT_EQ(read.timeline, std::nullopt);
    EXPECT_EQ(read.scope, std::nullopt);
    EXPECT_EQ(read.sourceRevision, std::nullopt);
    EXPECT_EQ(read.cells, std::vector{cell(1, 2, 3, 4)});

    // The signature is required: without it nothing tells which grid the percentages refer to. The
    // copy leaves minimal intact for the checks that follow.
    QByteArray withoutSignature = minimal;
    withoutSignature.replace(R"("polarSig":"x",)", "");
    EXPECT_THROW((void)perfRead<PerfProgressEntry>(withoutSignature), JSONDecodeError);
    QByteArray fractionalTacks = minimal;
    // Counts are whole numbers, so 1.5 is refused and not rounded.
    fractionalTacks.replace(R"("tacks":0)", R"("tacks":1.5)");
    EXPECT_THROW((void)perfRead<PerfProgressEntry>(fractionalTacks), JSONDecodeError);
    // A progress file cut short fails to read as a whole rather than giving part of a record.
    const QByteArray file = "[" + minimal + "," + minimal + "]";
    // Dropping 20 characters ends the text just after the second record's "polarSig":, while the
    // first record is still complete. Reading must throw even so, and not return that first record
    // alone.
    EXPECT_THROW((void)perfList<PerfProgressEntry>(file.left(file.size() - 20)), JSONDecodeError);
}

TEST(PerfProgressEntry, UpsertReplacesByIdAndOrdersByStart)
{
    // Overrides the start that timed gives, which would be 0 for every record without minutes.
    const auto at = [](const char *id, double start) {
        PerfProgressEntry e = timed(QString::fromLatin1(id), {});
        e.start = start;
        return e;
    };
    const auto ids = [](const std::vector<PerfProgressEntry> &list) {
        QStringList out;
        for (const PerfProgressEntry &e : list)
            out << e.id + u'@' + QString::number(e.start);
        return out.join(u' ');
    };
    EXPECT_EQ(ids(PerfProgress::upsert({}, at("a", 5))), QStringLiteral("a@5"));
    // The id b appears twice on purpose. Upserting b@5 has to remove both old copies, not just the
    // first, and then place the new record by its own start.
    const std::vector<PerfProgressEntry> list = {at("a", 10), at("b", 20), at("c", 30), at("b", 40)};
    EXPECT_EQ(ids(PerfProgress::upsert(list, at("b", 5))), QStringLiteral("b@5 a@10 c@30"));
    // Equal starts keep their order and the new record comes last among them.
    EXPECT_EQ(ids(PerfProgress::upsert(list, at("d", 20))), QStringLiteral("a@10 b@20 d@20 c@30 b@40"));
}

// --- Local days ---------------------------------------------------------------------------------

struct DayCase
{
    const char *name;
    double ms;
    const char *day;
};

void PrintTo(const DayCase &c, std::ostream *os) { *os << c.name; }

class PerfProgressLocalDate : public testing::TestWithParam<DayCase>
{
};

// The day is the calendar day in the given zone, not in UTC. The instants sit on either side of
// midnight, one millisecond apart at the tightest, in winter time, summer time and on both clock
// change days.
TEST_P(PerfProgressLocalDate, NamesTheParisDay)
{
    EXPECT_EQ(PerfProgress::localDate(GetParam().ms, kParis), QString::fromLatin1(GetParam().day));
}

INSTANTIATE_TEST_SUITE_P(
    Instants, PerfProgressLocalDate,
    testing::Values(DayCase{"SummerBeforeUtcMidnight", 1714692600000.0, "2024-05-03"}, // 23:30 UTC, 01:30 CEST
                    DayCase{"WinterJustBeforeMidnight", 1774738800000.0 - 1, "2026-03-28"},
                    DayCase{"WinterMidnight", 1774738800000.0, "2026-03-29"},
                    DayCase{"SpringForwardDayLate", 1774821600000.0 - 1, "2026-03-29"},
                    DayCase{"FallBackDayLastHour", 1792967400000.0, "2026-10-25"}, // 23:30 CET
                    DayCase{"FallBackNextMidnight", 1792969200000.0, "2026-10-26"},
                    DayCase{"NotFinite", kNaN, ""}),
    testing::PrintToStringParamName());

// A day runs from one local midnight to the next, so its length follows the clock changes. Adding
// a fixed 24 hours would put the end of 2026-03-29 at 01:00 on the 30th.
TEST(PerfProgressLocalDate, ClockChangeDaysAreTheCalendarsDays)
{
    // 2026-03-29 has 23 hours in Paris, 2026-10-25 has 25.
    const auto length = [](const char *day) {
        const PerfProgressRange range = PerfProgress::dateRange(QString::fromLatin1(day), QString::fromLatin1(day),
                                                                kParis);
        EXPECT_FALSE(range.invalid) << day;
        return (range.until - range.from) / kHour;
    };
    EXPECT_EQ(length("2026-03-29"), 23);
    EXPECT_EQ(length("2026-10-25"), 25);
    EXPECT_EQ(length("2026-05-04"), 24);
    EXPECT_EQ(PerfProgress::localMidnight(QStringLiteral("2026-03-29"), kParis), 1774738800000.0);
    EXPECT_EQ(PerfProgress::localMidnight(QStringLiteral("2026-10-26"), kParis), 1792969200000.0);
}

// An absent bound becomes an infinity, so a caller can compare instants without a special case. A
// given last day is included whole: the range for 2026-05-04 alone ends at midnight on the 5th,
// 86'400'000 ms after it starts, and that end is exclusive.
TEST(PerfProgressRange, ReadsDayTexts)
{
    const PerfProgressRange open = PerfProgress::dateRange({}, {}, kParis);
    EXPECT_EQ(open, (PerfProgressRange{false, -kInf, kInf}));
    const PerfProgressRange day = PerfProgress::dateRange(QStringLiteral("2026-05-04"), QStringLiteral("2026-05-04"),
                                                          kParis);
    EXPECT_EQ(day, (PerfProgressRange{false, 1777845600000.0, 1777932000000.0}));
    EXPECT_EQ(PerfProgress::dateRange(QStringLiteral("2026-05-04"), {}, kParis).until, kInf);
    EXPECT_EQ(PerfProgress::dateRange({}, QStringLiteral("2026-05-04"), kParis).from, -kInf);
    // Texts that aren't a real day in the yyyy-MM-dd form make the whole range invalid, even when
    // the other bound is empty. A bad bound is never treated as an open one.
    for (const auto &[from, until] : std::vector<std::pair<const char *, const char *>>{
             {"2026-05-04", "2026-05-03"}, // the end before the start
             {"03/05/2024", ""},
             {"", "2024-02-30"},
             {"2024-5-3", ""},
             {"", "demain"}}) {
        const PerfProgressRange range =
            PerfProgress::dateRange(QString::fromLatin1(from), QString::fromLatin1(until), kParis);
        EXPECT_TRUE(range.invalid) << from << " " << until;
        // This minute is at 10:00 on 2026-05-04, and an invalid range must still keep nothing.
        const std::vector<PerfProgressEntry> entries = {timed(QStringLiteral("a"), {{1777881600000.0, {cell(0, 0, 60, 90)}}})};
        EXPECT_TRUE(PerfProgress::filter(entries, range).empty()) << from << " " << until;
    }
}

TEST(PerfProgressRange, FilterKeepsTheMinutesInsideAndRecomputesCells)
{
    const double may4 = 1777881600000.0; // 10:00 in Paris
    const double may5 = 1777968000000.0;
    PerfProgressEntry partly =
        timed(QStringLiteral("partly"), {{may4, {cell(1, 0, 60, 90), cell(1, 1, 30, 80)}},
                                         {may4 + 60'000, {cell(1, 0, 30, 60)}},
                                         {may5, {cell(2, 2, 60, 50)}}});
    // These figures disagree with the cells on purpose. Filtering rebuilds the cells and the
    // timeline but leaves the session's own summary figures as they were.
    partly.seconds = 1234;
    partly.pct = 77;
    PerfProgressEntry noTimeline = timed(QStringLiteral("old"), {});
    // Without minutes nothing shows when the time was sailed. Such a record passes through an open
    // range but is dropped as soon as a day is chosen.
    noTimeline.timeline.reset();
    noTimeline.cells = {cell(1, 0, 600, 90)};
    const PerfProgressEntry outside = timed(QStringLiteral("out"), {{may5, {cell(1, 0, 60, 90)}}});
    const std::vector<PerfProgressEntry> entries = {noTimeline, partly, outside};

    // An open range returns the records as they are, the one without a timeline included.
    EXPECT_EQ(PerfProgress::filter(entries, PerfProgress::dateRange({}, {}, kParis)), entries);

    const std::vector<PerfProgressEntry> kept =
        PerfProgress::filter(entries, PerfProgress::dateRange(QStringLiteral("2026-05-04"), QStringLiteral("2026-05-04"),
                                                              kParis));
    PerfProgressEntry expected = partly;
    expected.timeline->pop_back();
    // Cell 1:0 merges its two minutes of the 4th: (60 × 90 + 30 × 60) / 90 = 80. Cell 2:2
    // disappears with the minute of the 5th.
    expected.cells = {cell(1, 0, 90, 80), cell(1, 1, 30, 80)};
    EXPECT_EQ(kept, std::vector{expected});
}

// --- Coverage and trends ------------------------------------------------------------------------

TEST(PerfProgressCoverage, MergesCellsAcrossRecords)
{
    PerfProgressEntry first = timed(QStringLiteral("a"), {});
    first.cells = {cell(1, 3, 600, 90), cell(0, 0, 60, 50)};
    PerfProgressEntry second = timed(QStringLiteral("b"), {});
    second.cells = {cell(1, 3, 300, 84)};
    PerfProgressEntry again = timed(QStringLiteral("a"), {}); // the same session twice counts once
    again.cells = {cell(0, 0, 60, 70)};
    // Cell 1:3 gives (600 × 90 + 300 × 84) / 900 = 88 over two sessions. Cell 0:0 adds both
    // records of session a, (60 × 50 + 60 × 70) / 120 = 60, yet its last figure is 1 because
    // sessions are counted by distinct id.
    EXPECT_EQ(PerfProgress::aggregateCoverage(std::vector{first, second, again}),
              (std::vector<PerfCoverageCell>{{1, 3, 900, 88, 2}, {0, 0, 120, 60, 1}}));
    EXPECT_TRUE(PerfProgress::aggregateCoverage({}).empty());
}

// A score needs at least 60 s of usable cells. The NaN percentage and the negative duration are
// left out altogether, so 59 s remain: the seconds are reported but no percentage is. At exactly
// 60 s the percentage appears.
TEST(PerfProgressTrend, ScoresNeedAMinuteOfData)
{
    const std::vector<PerfProgressEntry> entries = {
        timed(QStringLiteral("a"), {{0, {cell(0, 0, 59, 90), cell(0, 1, 10, kNaN), cell(0, 2, -5, 10)}}})};
    EXPECT_EQ(PerfProgress::scoreDuring(entries, 0, 60'000).seconds, 59);
    EXPECT_EQ(PerfProgress::scoreDuring(entries, 0, 60'000).pct, std::nullopt);
    const std::vector<PerfProgressEntry> minute = {timed(QStringLiteral("a"), {{0, {cell(0, 0, 60, 90)}}})};
    EXPECT_EQ(PerfProgress::scoreDuring(minute, 0, 60'000).pct, 90);
    // The minute starts at 0, just before a window that opens at 1, so it is left out whole. A
    // minute belongs to a window by its start and isn't split.
    EXPECT_EQ(PerfProgress::scoreDuring(minute, 1, 60'000).pct, std::nullopt);
}

TEST(PerfProgressTrend, ComparesEqualPeriods)
{
    // Yesterday (2026-05-04 in Paris) against the day before, seen at 10:00 on the 5th.
    const double may4 = 1777845600000.0; // midnight
    const double now = 1777968000000.0;  // 2026-05-05 10:00
    const std::vector<PerfProgressEntry> entries = {
        timed(QStringLiteral("a"), {{may4 - 2 * kHour, {cell(0, 0, 60, 80)}},
                                    {may4 + 10 * kHour, {cell(0, 0, 60, 90)}},
                                    {may4 + 24 * kHour + 60'000, {cell(0, 0, 600, 10)}}})}; // today: outside
    const PerfProgressRange range = PerfProgress::dateRange({}, QStringLiteral("2026-05-04"), kParis);
    // The range ends at midnight on the 5th, and that end, not now, anchors the comparison. The 24
    // hours before it hold the 90 and the 24 before those hold the 80.
    EXPECT_EQ(PerfProgress::trend(entries, PerfTrendPeriod::h24, range, now, std::nullopt),
              (PerfTrend{90, 80, 10, QStringLiteral("up")}));
    // An open range ends now: the last 24 hours hold today's minute and yesterday's, the 24 before the evening of the 3rd.
    EXPECT_EQ(PerfProgress::trend(entries, PerfTrendPeriod::h24, PerfProgress::dateRange({}, {}, kParis), now,
                                  std::nullopt),
              (PerfTrend{(600 * 10 + 60 * 90) / 660.0, 80, (600 * 10 + 60 * 90) / 660.0 - 80, QStringLiteral("down")}));
    // An invalid range gives nothing at all.
    EXPECT_EQ(PerfProgress::trend(entries, PerfTrendPeriod::d7, PerfProgressRange{true, 0, 1}, now, std::nullopt),
              PerfTrend{});
}

TEST(PerfProgressTrend, LiveComparesTheSessionsLastFiveMinutes)
{
    const double noon = 1777975200000.0; // 2026-05-05 12:00:00.000 in Paris
    const PerfProgressRange open = PerfProgress::dateRange({}, {}, kParis);
    // Without a live session the live period has nothing to compare and gives an empty trend.
    EXPECT_EQ(PerfProgress::trend({}, PerfTrendPeriod::live, open, noon + kHour, std::nullopt), PerfTrend{});

    // [11:55:00.001, 12:00:00.001) against the five minutes before: the 11:55:00 minute is in the earlier one.
    PerfProgressEntry live = timed(QStringLiteral("live"), {{noon - 600'000, {cell(0, 0, 60, 70)}},
                                                            {noon - 300'000, {cell(0, 0, 60, 80)}},
                                                            {noon - 240'000, {cell(0, 0, 60, 90)}},
                                                            {noon, {cell(0, 0, 60, 91)}}});
    // The live windows are anchored on the session's end, not on now, which is an hour later in
    // these calls. The end lies 1 ms past the last minute so that this minute counts; the start
    // moves by the same 1 ms, which leaves the 70 % minute out of the earlier window.
    live.end = noon;
    // The stored records take no part in the live trend.
    const std::vector<PerfProgressEntry> others = {timed(QStringLiteral("x"), {{noon - 120'000, {cell(0, 0, 600, 10)}}})};
    EXPECT_EQ(PerfProgress::trend(others, PerfTrendPeriod::live, open, noon + kHour, live),
              (PerfTrend{90.5, 80, 10.5, QStringLiteral("up")}));

    // The chosen days bound the live record too: from tomorrow there is nothing, up to yesterday nothing.
    EXPECT_EQ(PerfProgress::trend(others, PerfTrendPeriod::live,
                                  PerfProgress::dateRange(QStringLiteral("2026-05-06"), {}, kParis), noon + kHour, live),
              PerfTrend{});
    EXPECT_EQ(PerfProgress::trend(others, PerfTrendPeriod::live,
                                  PerfProgress::dateRange({}, QStringLiteral("2026-05-04"), kParis), noon + kHour, live),
              PerfTrend{});
    // A range that starts today keeps the session's minutes.
    EXPECT_EQ(PerfProgress::trend(others, PerfTrendPeriod::live,
                                  PerfProgress::dateRange(QStringLiteral("2026-05-05"), {}, kParis), noon + kHour, live),
              (PerfTrend{90.5, 80, 10.5, QStringLiteral("up")}));
    // A range that starts at 12:00 cuts the earlier window short: the current minute alone stays.
    const PerfProgressRange fromNoon{false, noon - 60'000, std::numeric_limits<double>::infinity()};
    // The lower bound is 11:59, so the 11:56 minute drops out of the current window and the
    // earlier window holds nothing. With no previous score there is neither a delta nor a
    // direction.
    EXPECT_EQ(PerfProgress::trend(others, PerfTrendPeriod::live, fromNoon, noon + kHour, live),
              (PerfTrend{91, std::nullopt, std::nullopt, std::nullopt}));
}

struct DirectionCase
{
    const char *name;
    double current;
    double previous;
    const char *direction;
};

void PrintTo(const DirectionCase &c, std::ostream *os) { *os << c.name; }

class PerfProgressDirection : public testing::TestWithParam<DirectionCase>
{
};

// Puts one minute of data just inside each of the two 24-hour windows, so each score is exactly
// the percentage of the case. A change of 0.05 points still reads as flat and one of 0.2 as up, so
// the limit lies between them.
TEST_P(PerfProgressDirection, NamesTheChange)
{
    const double now = 10 * 86'400'000.0;
    const double day = 86'400'000.0;
    const std::vector<PerfProgressEntry> entries = {
        timed(QStringLiteral("a"), {{now - 2 * day + 60'000, {cell(0, 0, 60, GetParam().previous)}},
                                    {now - day + 60'000, {cell(0, 0, 60, GetParam().current)}}})};
    const PerfTrend t = PerfProgress::trend(entries, PerfTrendPeriod::h24, PerfProgressRange{}, now, std::nullopt);
    ASSERT_TRUE(t.delta);
    // Binary doubles can't hold 91.95 exactly, so the difference is compared with a tolerance.
    EXPECT_NEAR(*t.delta, GetParam().current - GetParam().previous, 1e-9);
    EXPECT_EQ(t.direction, QString::fromLatin1(GetParam().direction));
}

INSTANTIATE_TEST_SUITE_P(Changes, PerfProgressDirection,
                         testing::Values(DirectionCase{"SmallRise", 92.0, 91.95, "flat"},
                                         DirectionCase{"Rise", 92.0, 91.8, "up"},
                                         DirectionCase{"Fall", 91.0, 92.0, "down"},
                                         DirectionCase{"Same", 90, 90, "flat"}),
                         testing::PrintToStringParamName());

// Every period must survive the trip to text and back, so a new one needs both directions. Unknown
// texts give no period, not a default.
TEST(PerfProgressTrend, PeriodsAndTheirTexts)
{
    for (const PerfTrendPeriod period : PerfProgress::periods())
        EXPECT_EQ(PerfProgress::periodFromText(PerfProgress::periodText(period)), period);
    EXPECT_EQ(PerfProgress::periodFromText(u"1h"), std::nullopt);
    EXPECT_EQ(PerfProgress::periodText(PerfTrendPeriod::h48), QStringLiteral("48h"));
    EXPECT_EQ(PerfProgress::periodLength(PerfTrendPeriod::d7), 604'800'000);
}

// --- Daily chart --------------------------------------------------------------------------------

TEST(PerfProgressDaily, GroupsMinutesPerBandAndLocalDay)
{
    PerfPolar polar = smallPolar(); // 45, 90, 150, 180
    // The added angle has an index, 4, but belongs to no band, while index 9 used below is beyond
    // the axis. Both must be ignored.
    polar.twa.push_back(190);       // in no band
    const double oct25 = 1792879200000.0; // midnight in Paris on the day the clock goes back: 25 hours long
    const double oct25Late = 1792967400000.0; // 23:30 CET, still the 25th
    const std::vector<PerfProgressEntry> entries = {
        // The first minute is at 01:00 on the 26th.
        timed(QStringLiteral("b"), {{oct25 + 26 * kHour, {cell(0, 0, 60, 90), cell(0, 0, 0, 10)}},
                                    {oct25Late, {cell(0, 3, 30, 80), cell(0, 9, 60, 10), cell(0, 4, 60, 10)}}}),
        timed(QStringLiteral("a"), {{oct25 + kHour, {cell(0, 0, 60, 70), cell(0, 1, 60, kNaN)}}}),
    };
    // The records come in with the later day first, yet the rows are ordered by day. On the 25th
    // the reach cell has a NaN percentage, so that band gets no value and its duration stays 0.
    // The 0 s cell on the 26th doesn't pull the 90 down.
    const std::vector<PerfAllureRow> rows = PerfProgress::dailyAllureProgress(entries, polar, kParis);
    const std::vector<PerfAllureRow> expected = {
        {oct25,
         {{QStringLiteral("upwind"), 70}, {QStringLiteral("downwind"), 80}},
         {{QStringLiteral("upwind"), 60}, {QStringLiteral("reach"), 0}, {QStringLiteral("broad"), 0},
          {QStringLiteral("downwind"), 30}}},
        {oct25 + 25 * kHour, // only upwind: one value, four durations
         {{QStringLiteral("upwind"), 90}},
         {{QStringLiteral("upwind"), 60}, {QStringLiteral("reach"), 0}, {QStringLiteral("broad"), 0},
          {QStringLiteral("downwind"), 0}}},
    };
    EXPECT_EQ(rows, expected);
}

// The upper limit of a band is exclusive, so the last one ends at 181 to take in 180° itself.
TEST(PerfProgressDaily, AlluresTable)
{
    const std::vector<PerfAllure> &bands = PerfProgress::allures();
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0], (PerfAllure{QStringLiteral("upwind"), QStringLiteral("0–70°"), 0, 70, QStringLiteral("#0ea5e9")}));
    EXPECT_EQ(bands[3], (PerfAllure{QStringLiteral("downwind"), QStringLiteral("150–180°"), 150, 181,
                                    QStringLiteral("#10b981")}));
    QStringList labels;
    for (const PerfAllure &band : bands)
        labels << band.label();
    EXPECT_EQ(labels.join(u','), QStringLiteral("Près,Travers,Largue,Portant"));
    PerfAllure other;
    other.id = QStringLiteral("autre");
    // An id outside the table falls back to the last label and not to an empty text.
    EXPECT_EQ(other.label(), QStringLiteral("Portant"));
}

// --- Bad input ----------------------------------------------------------------------------------

TEST(PerfProgressBadInput, ManyOddRecordsGiveTheirResultWithoutFault)
{
    // Empty cells and timelines, repeated ids, indices beyond the polar, figures that are not finite.
    std::vector<PerfProgressEntry> entries;
    for (int i = 0; i < 5000; ++i) {
        // The angle index runs from -1 to 3, so it is also negative at times, and the duration is
        // NaN in every fourth round.
        PerfProgressEntry e = timed(QStringLiteral("s%1").arg(i % 7),
                                    {{i * 60'000.0, {cell(i % 3, i % 5 - 1, i % 4 == 0 ? kNaN : 60, 90)}}});
        if (i % 11 == 0)
            e.timeline.reset();
        if (i % 13 == 0)
            e.cells.clear();
        if (i % 17 == 0)
            e.timeline = std::vector<PerfProgressMinute>{{kInf, {}}, {-1e300, {cell(0, 0, 60, 90)}}};
        entries = PerfProgress::upsert(std::move(entries), std::move(e));
    }
    // The ids s0 to s6 repeat, so the records of rounds 4993 to 4999 remain. Among them 4994 has
    // no timeline, 4996 a NaN duration and 4998 the minutes at infinity and -1e300, so the calls
    // below still meet odd data.
    EXPECT_EQ(entries.size(), 7u); // one record per id
    const std::vector<PerfCoverageCell> cells = PerfProgress::aggregateCoverage(entries);
    for (const PerfCoverageCell &c : cells)
        EXPECT_LE(c.sessions, 7);
    (void)PerfProgress::trend(entries, PerfTrendPeriod::d7, PerfProgressRange{}, 1e12, std::nullopt);
    (void)PerfProgress::dailyAllureProgress(entries, smallPolar(), kParis);
    (void)PerfProgress::dailyAllureProgress(entries, PerfPolar{}, kParis);
    (void)PerfProgress::filter(entries, PerfProgress::dateRange(QStringLiteral("1970-01-01"), {}, kParis));
    const QByteArray text = PerfCoding::encode(entries);
    // Writing and reading back keeps every record, so figures that aren't finite inside cells or
    // minutes don't make the file unreadable.
    EXPECT_EQ(perfList<PerfProgressEntry>(text).size(), entries.size());
}

} // namespace ProgressTest
