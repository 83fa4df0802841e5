// The polar tab's view state: its rules as tables, its edits and files against the workspace
// store on the stand-in server, and the tab offscreen in each theme and mode.
#include "PerfNightPixels.h"
#include "PerfScreenViewFixture.h"

#include "Core/NetworkMonitor.h"
#include "Design/RtFormNumbers.h"
#include "Design/Theme.h"
#include "Core/Fmt.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarModel.h"
#include "Performance/PerfPolarPlot.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/CacheFile.h"
#include "Shared/PreferencesStore.h"
#include "Support/ThemedScene.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtQuick/QQuickItem>
#include <QtTest/QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** A polar of `winds` × `angles` cells, every speed `speed`. */
PerfPolar gridPolar(int winds, int angles, double speed = 6)
{
    // Cells are reached as speeds[wind][angle], one inner row for each wind, so the speeds must
    // match both axes in size.
    PerfPolar polar;
    polar.name = u"Grille"_s;
    polar.source = u"Import"_s;
    // The winds run evenly from 4 to 64 kn: three of them give 4, 34 and 64. With a single wind,
    // std::max keeps the divisor at 1 instead of 0 and the axis holds just 4.
    for (int w = 0; w < winds; ++w)
        polar.tws.push_back(4 + 60.0 * w / std::max(1, winds - 1));
    // The angles run evenly from 30° to 180°: three of them give 30, 105 and 180, two give the
    // ends alone.
    for (int a = 0; a < angles; ++a)
        polar.twa.push_back(30 + 150.0 * a / std::max(1, angles - 1));
    polar.speeds.assign(size_t(winds), std::vector<double>(size_t(angles), speed));
    return polar;
}

// Milliseconds since the epoch of an hour in the machine's own time zone, as the double that
// PerfPoint::t holds. Built from local time, the dates below fall on local midnights wherever the
// tests run.
double localDay(int year, int month, int day, int hour = 0)
{
    return double(QDateTime(QDate(year, month, day), QTime(hour, 0)).toMSecsSinceEpoch());
}

} // namespace

// ---- The rules ----

TEST(PerfPolarRulesTest, IndicesAreClampedFromAboveOnly)
{
    // One index asked of a list of `count` entries, and the index expected back.
    struct Row
    {
        int index;
        qsizetype count;
        int expected;
    };
    // An index past the end becomes the last one: 9 of 2 gives 1, and 3 of 3 gives 2. A negative
    // index passes through, -1 stays -1, so a caller that indexes with the result must handle it
    // itself.
    for (const Row &row : {Row{3, 3, 2}, Row{3, 10, 3}, Row{7, 8, 7}, Row{9, 2, 1}, Row{-1, 5, -1}}) {
        EXPECT_EQ(PerfPolarRules::clampedIndex(row.index, row.count), row.expected) << row.index << " of " << row.count;
    }
}

TEST(PerfPolarRulesTest, PeriodKeepsWholeDaysAndTellsAnInvalidOne)
{
    // Six readings around the midnights of four days: the 10th at 23 h, the 11th at 0 h and 12 h,
    // the 12th at 0 h and 18 h, the 13th at 0 h. Those exactly at midnight show to which day a
    // bound gives them.
    std::vector<PerfPoint> points;
    for (const double t : {localDay(2027, 3, 10, 23), localDay(2027, 3, 11), localDay(2027, 3, 11, 12), localDay(2027, 3, 12),
                           localDay(2027, 3, 12, 18), localDay(2027, 3, 13)}) {
        PerfPoint p;
        p.t = t;
        points.push_back(p);
    }
    // The hours in `start` and `end` are there to be ignored, since a period is made of whole
    // days. A date whose flag is false must count for nothing.
    struct Row
    {
        const char *name;
        bool useStart;
        double start;
        bool useEnd;
        double end;
        size_t kept;
        bool invalid;
    };
    // With the end on the 11th at 9 h, the reading of the 11th at 12 h is kept and that of the
    // 12th at 0 h is not: 3 readings. With the start on the 12th at 9 h, the one of the 12th at 0
    // h is kept: 3 again. The one-day row has its start hour after its end hour, 20 h against 1 h,
    // and is still valid, as the days are compared and not the hours.
    const Row rows[] = {
        {"no period", false, 0, false, 0, 6, false},
        {"end only: up to the end of its day", false, 0, true, localDay(2027, 3, 11, 9), 3, false},
        {"start only: from midnight opening it", true, localDay(2027, 3, 12, 9), false, 0, 3, false},
        {"one day", true, localDay(2027, 3, 11, 20), true, localDay(2027, 3, 11, 1), 2, false},
        {"start after end", true, localDay(2027, 3, 12), true, localDay(2027, 3, 11), 0, true},
        {"an invalid end alone is no period", false, localDay(2027, 3, 12), true, localDay(2027, 3, 11), 3, false},
    };
    for (const Row &row : rows) {
        // The bounds and the validity come from separate calls on the same four values. For a
        // start after its end both must agree: no reading is kept and the range is reported
        // invalid.
        const auto bounds = PerfPolarRules::periodBounds(row.useStart, row.start, row.useEnd, row.end);
        EXPECT_EQ(PerfPolarRules::filtered(points, bounds).size(), row.kept) << row.name;
        EXPECT_EQ(PerfPolarRules::invalidRange(row.useStart, row.start, row.useEnd, row.end), row.invalid) << row.name;
    }
}

TEST(PerfPolarRulesTest, CellTextsAreReadInFrenchAndHeldToTheGrid)
{
    struct Row
    {
        QString typed;
        // Empty means the text is refused. That differs from 0, which is a speed a cell may hold.
        std::optional<double> stored;
    };
    // Comma and point both serve as the decimal mark, and speeds are kept to two decimals: 7,351
    // gives 7.35 and the half in 7,125 goes up to 7.13. The limit of 60 is checked before
    // rounding, so 60,004 is refused although it would round to 60. Exponents, nan and inf are
    // refused even though common number parsers read them.
    const Row rows[] = {
        {u"7,5"_s, 7.5},     {u"7.5"_s, 7.5},       {u"7,351"_s, 7.35},   {u"7,125"_s, 7.13},
        {u"60"_s, 60},       {u"0"_s, 0},           {u"60,004"_s, {}},    {u"-1"_s, {}},
        {u"7,25,1"_s, {}},   {u"abc"_s, {}},        {u""_s, {}},          {u"1.234"_s, {}}, // a point that may group thousands
        {u"1e1"_s, {}},      {u"nan"_s, {}},        {u"inf"_s, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PerfPolarRules::cellSpeed(row.typed), row.stored) << row.typed.toStdString();
}

TEST(PerfPolarRulesTest, ScaleAppliesFromFiftyToOneHundredFiftyButNotAtOneHundred)
{
    // Both ends, 50 and 150, belong to the range. 100 is left out because it would leave each
    // speed as it is.
    for (const auto &[scale, applies] : std::vector<std::pair<double, bool>>{
             {49.9, false}, {50, true}, {99.9, true}, {100, false}, {150, true}, {150.1, false}, {1e9, false}})
        EXPECT_EQ(PerfPolarRules::scaleApplies(scale), applies) << scale;
    // One cell is set near the ceiling so that a single scaling shows both cases: 7.5 × 1.1 = 8.25
    // is stored as it comes, while 58 × 1.1 = 63.8 goes over and is cut to 60.
    PerfPolar polar = gridPolar(2, 2, 7.5);
    polar.speeds[1][1] = 58;
    const PerfPolar scaled = PerfPolarRules::scaled(polar, 110);
    EXPECT_EQ(scaled.speeds[0][0], 8.25);
    EXPECT_EQ(scaled.speeds[1][1], 60) << "held to 60 kn";
    // Scaling changes speeds; the wind axis must come through untouched.
    EXPECT_EQ(scaled.tws, polar.tws);
}

TEST(PerfPolarRulesTest, DriftLeavesOutTheCellsTheReferenceLacksOrHoldsAtZero)
{
    // The drift is a percentage of the reference: 6.6 against 6 is 10 % more. Flat speeds give the
    // same figure whichever cells are paired, so the smaller 2×2 reference must also yield 10.
    const PerfPolar polar = gridPolar(3, 3, 6.6);
    EXPECT_EQ(PerfPolarRules::drift(polar, polar), 0);
    EXPECT_NEAR(PerfPolarRules::drift(polar, gridPolar(3, 3, 6)), 10, 1e-9);
    EXPECT_NEAR(PerfPolarRules::drift(polar, gridPolar(2, 2, 6)), 10, 1e-9) << "another shape: its own cells only";
    // Dividing by zero speeds would give infinity. With no usable cell left the answer is 0.
    EXPECT_EQ(PerfPolarRules::drift(polar, gridPolar(3, 3, 0)), 0) << "a reference of zero speeds";
}

TEST(PerfPolarRulesTest, NamesAreCutAndABlankOneIsMaPolaire)
{
    // A name made of spaces and tabs counts as blank, as does a null string. Spaces around a real
    // name are kept, as the third check shows.
    EXPECT_EQ(PerfPolarRules::polarName(u"   \t"_s), u"Ma polaire"_s);
    EXPECT_EQ(PerfPolarRules::polarName(QString()), u"Ma polaire"_s);
    EXPECT_EQ(PerfPolarRules::polarName(u" Croisière "_s), u" Croisière "_s) << "kept as typed";
    EXPECT_EQ(PerfPolarRules::polarName(QString(10'000, u'x')).size(), 100);
    // Each é is written here as e plus a combining accent, two UTF-16 units. The 150 characters
    // take 300 units, and cutting at 100 characters leaves 200. A cut counted in units would
    // return 100 and could part a letter from its accent.
    const QString accented = QString(150, u'e').replace(u"e"_s, u"e\u0301"_s);
    EXPECT_EQ(PerfPolarRules::polarName(accented).size(), 200) << "100 user-perceived characters";
}

// ---- Against the workspace store ----

/** A save panel that answers at once with a path of the test's folder, and what was written there. */
struct PolarExports
{
    QString folder;
    // The file name the exporter offered to the save panel. It is recorded for the checks and
    // takes no part in the path that is answered.
    QString suggested;
    // Filled by the write callback on a pool thread, so read it after exported() has returned.
    QByteArray written;

    // Builds the exporter with both of its outside steps replaced: choosing a path and writing the
    // bytes. The two callbacks hold this struct by pointer, so it must stay in place and alive for
    // as long as an export can run.
    PerfExporter *exporter()
    {
        return new PerfExporter(
            [this](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
                suggested = name;
                // Answers inside the call, before it returns, so no dialog opens and nothing waits
                // for a user.
                done(folder + u"/out"_s);
            },
            [this](const QString &, const QByteArray &bytes) {
                // The bytes stay in memory and no file is made. Returning true reports the write
                // as done.
                written = bytes;
                return true;
            });
    }
};

// Each test starts on the demo workspace with no user attached, its sessions loaded and the first
// review of the polar finished. Tests then change the workspace through the store and check what
// the model derives from it.
class PerfPolarModelTest : public PerfStoreServerTest
{
protected:
    void SetUp() override
    {
        // The base class comes first: the store, the clock and the temporary folder used below are
        // its members.
        PerfStoreServerTest::SetUp();
        attach(std::nullopt, u"demo"_s);
        TestAsync::await(sessions.attach(std::nullopt, true));
        exports.folder = temporary.path();
        // Replaces the exporter before any test can start an export, so that no real save panel is
        // opened.
        model.useExporter(exports.exporter());
        model.startLoading();
        // Loading and review both go on after startLoading() returns. A test that began earlier
        // could read proposals or an audit that are still to change. If the wait fails, the
        // assertion is fatal and GoogleTest skips the test's body.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.loadingRecorded() && !model.reviewing(); }));
    }

    /** A flat 5 kn polar over these axes, as the polar and its reference, no sail in its cells. */
    void useFlatPolar(std::vector<double> tws, std::vector<double> twa)
    {
        // Works on a copy and hands it over in one change, so the store passes from one complete
        // grid to another and never holds axes and speeds of different sizes.
        PerfWorkspace next = store.workspace();
        next.polar.tws = std::move(tws);
        next.polar.twa = std::move(twa);
        // The sizes are read from next.polar because the two arguments were moved from just above
        // and can no longer be relied on.
        next.polar.speeds.assign(next.polar.tws.size(), std::vector<double>(next.polar.twa.size(), 5));
        // Taken once the speeds are in place, so the reference has the same grid and each gap
        // starts at zero.
        next.reference = next.polar;
        // The sail chart has its own grid, which must keep one cell for each wind and angle of the
        // polar.
        next.sailchart.cells.assign(next.polar.tws.size(), std::vector<std::vector<QString>>(next.polar.twa.size()));
        store.change(next);
    }

    /** The exporter writes on the thread pool: waits until it ended. */
    void exported()
    {
        // Call it after each export and before looking at `exports`: until then the bytes may be
        // missing or belong to the export before.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !model.exporter()->pending(); }));
    }

    // Members are built in the order they are declared, and the model below takes `sessions` in
    // its constructor, so this one has to stay above it. Its file work goes through the offline
    // fixture's file thread.
    PerfSessionsStore sessions{client, time.clock(), folder(),
                               [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    PerfPolarModel model{{store, sessions, time.clock()}};
    PolarExports exports;
};

TEST_F(PerfPolarModelTest, StartsOnTheDemoReadingsWithTheDefaultSelection)
{
    EXPECT_EQ(model.view(), u"curves"_s);
    // The default selection is the fourth wind and the eighth angle, both counted from 0. Other
    // tests rely on this 3 and 7.
    EXPECT_EQ(model.wi(), 3);
    EXPECT_EQ(model.ai(), 7);
    EXPECT_FALSE(model.recorded().empty());
    EXPECT_TRUE(model.ready());
    EXPECT_TRUE(model.recordedError().isEmpty());
    EXPECT_EQ(model.adjustedText(), u"Ajustée "_s + Fmt::decimal(store.workspace().polar.speeds[3][7], 2, Fmt::Rounding::AsStored) + u" kn"_s);
    // Seven texts for each wind: the wind itself, then angle, speed and VMG upwind, and the same
    // three downwind. The list is flat, so the text at 0 is the first wind.
    EXPECT_EQ(model.targetCells().size(), 7 * qsizetype(store.workspace().polar.tws.size()));
    EXPECT_EQ(model.targetCells().at(0), PerfMath::js(store.workspace().polar.tws[0]) + u" kn"_s);
    EXPECT_EQ(model.plotLabel(), u"Polaire à "_s + PerfMath::js(store.workspace().polar.tws[3]) + u" kn"_s);
    EXPECT_TRUE(model.plotValue().startsWith(PerfMath::js(store.workspace().polar.twa[0]) + u"° "_s));
}

TEST_F(PerfPolarModelTest, TheSelectedPointTellsItsGapAndGoesBackToTheOriginal)
{
    // The original polar holds 6.4 kn at the selected point.
    PerfWorkspace next = store.workspace();
    // Polar and reference get the same value, which makes the gap start at zero and gives the
    // later percentages a known base.
    next.reference.speeds[3][7] = 6.4;
    next.polar.speeds[3][7] = 6.4;
    store.change(next);
    const double original = 6.4;
    EXPECT_FALSE(model.canRevertPoint());
    // The space before the percent sign is a no-break one. An ordinary space in the expected text
    // would make this fail.
    EXPECT_EQ(model.pointGapText(), u"0,0\u00A0%"_s);
    EXPECT_EQ(model.pointReferenceText(), u"6,40 kn"_s);
    EXPECT_TRUE(model.commitCell(3, 7, u"6,72"_s)); // 6.72 / 6.4 = 1.05
    EXPECT_EQ(model.pointGapText(), u"5,0\u00A0%"_s);
    EXPECT_TRUE(model.commitCell(3, 7, u"6,56"_s)); // 6.56 / 6.4 = 1.025
    EXPECT_EQ(model.pointGapText(), u"2,5\u00A0%"_s);
    EXPECT_TRUE(model.canRevertPoint());
    // Goes back to the reference speed of the selected point, here 6.4, whatever number of edits
    // came between: two cells were committed above.
    model.revertPoint();
    EXPECT_EQ(store.workspace().polar.speeds[3][7], original);
    EXPECT_FALSE(model.canRevertPoint());
    // A proposal text is allowed here only while the model is ready; having none is fine too.
    EXPECT_TRUE(model.pointProposalText().isEmpty() || model.ready());
    // the steppers stay within the grid
    for (int i = 0; i < 50; ++i)
        model.stepAngle(1);
    // Fifty steps are more than enough to reach either end of an axis. The selection stops at the
    // last angle, and below at the first wind, without wrapping round.
    EXPECT_EQ(model.ai(), model.twaCount() - 1);
    for (int i = 0; i < 50; ++i)
        model.stepWind(-1);
    EXPECT_EQ(model.wi(), 0);
    EXPECT_EQ(model.pointTargetsTitle(), u"Cibles à "_s + PerfMath::js(store.workspace().polar.tws[0]) + u" kn"_s);
}

TEST_F(PerfPolarModelTest, TheTargetsOfTheSelectedWindAreUpwindThenDownwind)
{
    // A flat 5 kn from 40° to 100°: upwind the best VMG is at 40° (5 × cos 40° = 3.83 kn), downwind
    // at 100° (5 × |cos 100°| = 0.87 kn).
    useFlatPolar({6, 10}, {40, 100});
    // Selects the 6 kn wind. The lines below are about the selected wind as a whole, so the
    // selected angle does not matter.
    model.setWind(0);
    EXPECT_EQ(model.pointTargetsTitle(), u"Cibles à 6 kn"_s);
    EXPECT_EQ(model.pointUpwindText(), u"40° · 5,00 kn · VMG 3,83"_s);
    // The cosine of 100° is negative, yet the VMG is shown as a size, 0,87 with no minus sign.
    EXPECT_EQ(model.pointDownwindText(), u"100° · 5,00 kn · VMG 0,87"_s);
}

TEST_F(PerfPolarModelTest, AnAxisValueReadsInFrenchAndAMissingTargetKeepsItsUnits)
{
    // No angle under 90°: there is nothing to sail upwind.
    useFlatPolar({7.5, 10}, {100, 142.5});
    model.setWind(0);
    // Picks 142.5°, whose half degree has to appear with a comma, like the wind of 7.5 kn in the
    // title.
    model.setAngle(1);
    EXPECT_EQ(model.pointTargetsTitle(), u"Cibles à 7,5 kn"_s);
    EXPECT_EQ(model.pointAngleText(), u"142,5°"_s);
    // Each missing number becomes a dash while the degree sign, the unit and the word VMG stay, so
    // the line keeps its shape.
    EXPECT_EQ(model.pointUpwindText(), u"—° · — kn · VMG —"_s);
}

struct ProposalLineCase
{
    // Also used as the last part of the test's name, where GoogleTest accepts letters and digits
    // but no spaces.
    const char *name;
    bool ready;
    // The days that support the proposal, as ISO dates. The line tells how many there are and does
    // not name them.
    std::vector<QString> days;
    QString expected;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ProposalLineCase &c, std::ostream *os) { *os << c.name; }

// Empty on purpose: proposalLine is a static function, so these cases need no store, server or
// model.
class PerfProposalLine : public testing::TestWithParam<ProposalLineCase>
{
};

TEST_P(PerfProposalLine, SaysOnHowManyOutingsItStands)
{
    // Just the fields the line reads are set. An observed 7.4 must come out as 7,40, with two
    // decimals like the proposed speed.
    PolarProposal proposal;
    proposal.proposed = 7.35;
    proposal.observed = 7.4;
    proposal.ready = GetParam().ready;
    proposal.days = GetParam().days;
    EXPECT_EQ(PerfPolarModel::proposalLine(proposal), GetParam().expected);
}

// The three cases part the two things that shape the ending. One day gives the singular "sortie"
// and two the plural. The last case also has two days but is not ready, and reads "à confirmer":
// readiness decides, not the number of days.
INSTANTIATE_TEST_SUITE_P(
    Lines, PerfProposalLine,
    testing::Values(ProposalLineCase{"ConfirmedOnTwoOutings", true, {u"2026-05-09"_s, u"2026-05-16"_s},
                                     u"Correction proposée : 7,35 kn · votre bateau a tenu 7,40 kn · confirmé sur 2 sorties"_s},
                    ProposalLineCase{"ConfirmedOnOne", true, {u"2026-05-09"_s},
                                     u"Correction proposée : 7,35 kn · votre bateau a tenu 7,40 kn · confirmé sur 1 sortie"_s},
                    ProposalLineCase{"NotYetReady", false, {u"2026-05-09"_s, u"2026-05-16"_s},
                                     u"Correction proposée : 7,35 kn · votre bateau a tenu 7,40 kn · à confirmer"_s}),
    [](const testing::TestParamInfo<ProposalLineCase> &info) { return std::string(info.param.name); });

TEST_F(PerfPolarModelTest, ARowOfZerosIsToldAndGoesWithItsSpeeds)
{
    EXPECT_EQ(model.zeroRowsNotice(), QString());
    PerfWorkspace next = store.workspace();
    // In the code a row of `speeds` is a wind, while the "ligne" of the notice is an angle.
    // Zeroing the first entry under each wind is what empties one line of the table.
    for (std::vector<double> &row : next.polar.speeds)
        row[0] = 0;
    store.change(next);
    const QString first = Fmt::measuredAngle(store.workspace().polar.twa[0]);
    EXPECT_EQ(model.zeroRowsNotice(), u"La ligne "_s + first
                                          + u" ne contient que des vitesses nulles : les cibles proches de cet angle sont sous-estimées. Saisissez ses vitesses."_s);
    // `next` still holds the zeros of the first angle, so after this change two lines are empty
    // and the text turns to its plural form, with the angles in axis order.
    for (std::vector<double> &row : next.polar.speeds)
        row.back() = 0;
    store.change(next);
    const QString last = Fmt::measuredAngle(store.workspace().polar.twa.back());
    EXPECT_EQ(model.zeroRowsNotice(), u"Les lignes "_s + first + u", "_s + last
                                          + u" ne contiennent que des vitesses nulles : les cibles proches de ces angles sont sous-estimées. Saisissez leurs vitesses."_s);
    // One speed typed in the row is enough: it is no longer a row of zeros.
    EXPECT_TRUE(model.commitCell(2, 0, u"4,2"_s));
    // One line is left, so the singular comes back, now naming the last angle.
    EXPECT_EQ(model.zeroRowsNotice(), u"La ligne "_s + last
                                          + u" ne contient que des vitesses nulles : les cibles proches de cet angle sont sous-estimées. Saisissez ses vitesses."_s);
}

TEST_F(PerfPolarModelTest, ACommittedCellIsStoredAndSelectedARefusedOneChangesNothing)
{
    const size_t before = store.undoCount();
    // Revisions are noted before the edit. Cell 0,0 is neither the one typed in nor the one
    // selected so far, 3,7, so nothing in this edit concerns it.
    const int far = model.cellRevision(0, 0);
    const int typed = model.cellRevision(2, 5);
    EXPECT_TRUE(model.commitCell(2, 5, u"7,5"_s));
    EXPECT_EQ(store.workspace().polar.speeds[2][5], 7.5);
    EXPECT_NE(model.cellRevision(2, 5), typed) << "the typed cell is read again";
    EXPECT_EQ(model.cellRevision(0, 0), far) << "a cell far from it is left as it was";
    EXPECT_EQ(model.wi(), 2);
    EXPECT_EQ(model.ai(), 5);
    // One committed cell is one undo step. The refused ones below must leave this count as it is.
    EXPECT_EQ(store.undoCount(), before + 1);
    EXPECT_EQ(model.speedText(2, 5), u"7,50"_s);

    EXPECT_EQ(model.cellRefusal(), QString());
    // One sample for each way of failing: not a number, over 60, empty, below 0, and written with
    // an exponent.
    for (const QString &typed : {u"abc"_s, u"61"_s, u""_s, u"-0,5"_s, u"1e9"_s}) {
        EXPECT_FALSE(model.commitCell(0, 0, typed)) << typed.toStdString();
        // The refused texts aim at cell 0,0 while the selection stays on wind 2, so a refusal does
        // not move it.
        EXPECT_EQ(model.wi(), 2);
        EXPECT_EQ(store.undoCount(), before + 1);
        EXPECT_EQ(model.cellRefusal(), u"Vitesse refusée : saisissez un nombre de 0 à 60 nœuds, par exemple 6,5."_s)
            << typed.toStdString();
    }
    // Here the text is good and the index is not. The edit is turned down before any cell is
    // reached.
    EXPECT_FALSE(model.commitCell(99, 0, u"5"_s)) << "outside the grid";
    EXPECT_TRUE(model.commitCell(2, 5, u"7,25"_s));
    EXPECT_EQ(model.cellRefusal(), QString()) << "a stored speed clears the refusal";
}

TEST_F(PerfPolarModelTest, TheScaleChangesTheWholeGridInOneStepAndGoesBackToOneHundred)
{
    // Copies, not references: the store's own polar changes below and could not serve as the state
    // before.
    const PerfPolar before = store.workspace().polar;
    const PerfPolar reference = store.workspace().reference;
    // A text that gives no usable scale leaves the value at 100, at which there is nothing to
    // apply.
    model.setScaleText(u"abc"_s);
    EXPECT_EQ(model.scale(), 100);
    EXPECT_FALSE(model.canApplyScale());
    model.setScaleText(u"1e9"_s);
    EXPECT_EQ(model.scale(), 100);
    model.setScaleText(u"110"_s);
    EXPECT_TRUE(model.canApplyScale());
    const size_t steps = store.undoCount();
    model.applyScale();
    // The whole grid counts as one step, so a single undo brings back each cell.
    EXPECT_EQ(store.undoCount(), steps + 1);
    EXPECT_EQ(store.workspace().polar, PerfPolarRules::scaled(before, 110));
    // The reference stays as it was; otherwise the gaps to the original would vanish with the
    // scaling.
    EXPECT_EQ(store.workspace().reference, reference);
    // Applying puts the scale back to 100. Were it to stay at 110, applying again would multiply
    // by 1.1 twice, 21 % in all.
    EXPECT_EQ(model.scale(), 100);
    EXPECT_FALSE(model.canApplyScale());
}

TEST_F(PerfPolarModelTest, ApplyingAProposalStoresItAndTellsTheChange)
{
    // Made by hand rather than taken from a review, so the speeds are known. `current` is the
    // speed the notice gives as the old one.
    PolarProposal proposal;
    proposal.wi = 1;
    proposal.ai = 2;
    proposal.current = store.workspace().polar.speeds[1][2];
    // A third decimal, to show that the stored speed and the notice are both rounded to 7,35.
    proposal.proposed = 7.352;
    model.apply(proposal);
    EXPECT_EQ(store.workspace().polar.speeds[1][2], 7.35);
    const PerfPolar &polar = store.workspace().polar;
    EXPECT_EQ(store.noticeText(), Fmt::number(polar.tws[1]) + u" kn de vent · "_s + Fmt::measuredAngle(polar.twa[2]) + u" : "_s
                                      + Fmt::decimal(proposal.current, 2, Fmt::Rounding::AsStored)
                                      + u" → 7,35 kn. Graphique, table et cibles mis à jour. Enregistrez pour conserver cette version."_s);
    EXPECT_FALSE(store.noticeError());
    // undone, the notice no longer says it is applied; redone, nothing claims it either
    store.undo();
    // The notice speaks of an applied change, so it goes when that change is undone.
    EXPECT_EQ(store.noticeText(), QString());
    EXPECT_EQ(store.workspace().polar.speeds[1][2], proposal.current);
    store.redo();
    EXPECT_EQ(store.workspace().polar.speeds[1][2], 7.35);
    // the same speed again changes nothing but tells it again
    store.setNotice(std::nullopt);
    const size_t steps = store.undoCount();
    // The cell already holds 7.35. No undo step may be added, since undoing it would seem to do
    // nothing, but the user still gets an answer: the notice was cleared just before and must be
    // filled again.
    model.apply(proposal);
    EXPECT_EQ(store.undoCount(), steps);
    EXPECT_FALSE(store.noticeText().isEmpty());
}

TEST_F(PerfPolarModelTest, AnAuditRowOpensTheTableOnItsCell)
{
    PerfWorkspace next = store.workspace();
    // A zero among sailed speeds is what the audit reports for this cell.
    next.polar.speeds[2][5] = 0; // a hole in the grid
    store.change(next);
    ASSERT_FALSE(model.audit().issues.empty());
    EXPECT_TRUE(model.cellIssue(2, 5));
    // Index 2 is the audit among the view options. Its label carries something after the dot when
    // there are issues.
    EXPECT_TRUE(model.viewOptions().at(2).toMap().value(u"label"_s).toString().startsWith(u"Bilan · "_s));
    EXPECT_EQ(model.auditTitle(), u"Quelques cases à examiner"_s);
    const auto &issues = model.audit().issues;
    // The hole is looked up by its cell, because the demo polar may have other issues and their
    // order is not fixed here.
    const auto hole = std::find_if(issues.begin(), issues.end(), [](const PolarIssue &i) { return i.wi == 2 && i.ai == 5; });
    ASSERT_NE(hole, issues.end());
    // selectIssue takes the position in the audit's list, hence the distance from its beginning.
    // The check before it makes sure the issue was found.
    model.selectIssue(int(hole - issues.begin()));
    EXPECT_EQ(model.view(), u"table"_s);
    EXPECT_EQ(model.wi(), 2);
    EXPECT_EQ(model.ai(), 5);
}

TEST_F(PerfPolarModelTest, RenameExportsAndBackupGoThroughTheStoreAndTheExportPath)
{
    model.rename(u"Croisière"_s);
    EXPECT_EQ(store.workspace().polar.name, u"Croisière"_s);
    // Renaming goes through the same rule as polarName: a blank name becomes the default one, and
    // a long one is cut to 100.
    model.rename(u"   "_s);
    EXPECT_EQ(store.workspace().polar.name, u"Ma polaire"_s);
    model.rename(QString(10'000, u'n'));
    EXPECT_EQ(store.workspace().polar.name.size(), 100);
    // Set again because the suggested file names below are made from the polar's name.
    model.rename(u"Croisière"_s);

    model.exportGrid();
    // Each export is waited for before the next one starts, as they all record into the same two
    // fields.
    exported();
    EXPECT_EQ(exports.suggested, u"Croisière.pol"_s);
    EXPECT_EQ(exports.written, PerfMath::exportPolar(store.workspace().polar).toUtf8());
    model.exportBackup();
    exported();
    EXPECT_EQ(exports.suggested, u"Croisière-atelier.json"_s);
    EXPECT_EQ(exports.written, store.backupData());
    // The example is the built-in one: neither its file name nor its content follows the workspace
    // just renamed.
    model.exportExample();
    exported();
    EXPECT_EQ(exports.suggested, u"exemple-polaire.pol"_s);
    EXPECT_EQ(exports.written, PerfMath::exportPolar(PerfMath::examplePolar()).toUtf8());
}

TEST_F(PerfPolarModelTest, RestoreKeepsTheWorkspaceForTheSameGridAndStartsAfreshForAnother)
{
    PerfWorkspace next = store.workspace();
    // Same axes as the demo polar but another speed and name, so restoring it can be told from
    // doing nothing.
    PerfPolar sameGrid = next.polar;
    sameGrid.speeds[0][0] += 0.5;
    sameGrid.name = u"Même grille"_s;
    // Revisions are stored oldest first. The first has a 2×2 grid, the second the grid of the demo
    // polar.
    next.revisions = {{1'700'000'000'000, u"Première"_s, gridPolar(2, 2)}, {1'700'000'360'000, u"Seconde"_s, sameGrid}};
    // With its sails removed the sail chart differs from the one the test began with, so finding
    // it unchanged after the restore means it was kept.
    next.sailchart.sails.clear();
    store.change(next);
    const QList<PerfPolarVersion> versions = model.versions();
    ASSERT_EQ(versions.size(), 2);
    // The list shown is reversed, yet each entry carries its index in the stored revisions.
    // restore() expects that index, not the position on screen: the entry at the top is restored
    // with 1.
    EXPECT_EQ(versions.at(0).index, 1) << "newest first";
    EXPECT_TRUE(versions.at(0).text.endsWith(u" · Seconde"_s));

    model.restore(1);
    EXPECT_EQ(store.workspace().polar, sameGrid);
    EXPECT_EQ(store.workspace().sailchart, next.sailchart);
    // The other grid: the selection 3,7 no longer exists on 2×2 and lands on 1,1, the last of each
    // axis.
    model.restore(0);
    EXPECT_EQ(store.workspace().polar, gridPolar(2, 2));
    EXPECT_EQ(model.wi(), 1) << "clamped on the smaller grid";
    EXPECT_EQ(model.ai(), 1);
    // Restoring reads a revision and neither adds nor removes one.
    EXPECT_EQ(store.workspace().revisions.size(), 2u);
    EXPECT_EQ(model.healthTiles().at(1).value, u"2×2"_s);
    EXPECT_FALSE(model.signedIn());
}

TEST_F(PerfPolarModelTest, ImportsResetTheSelectionARefusedOneKeepsIt)
{
    // Moves off the default 3,7, so that a kept selection and a reset one give different numbers.
    model.setWind(1);
    model.setAngle(2);
    const QString binary = temporary.filePath(u"image.pol"_s);
    QFile file(binary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The start of a PNG image under a polar's extension. The length is given because the bytes
    // contain zeros, at which a plain C string would end.
    file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18));
    // Closed before the import so that the bytes are on disk when it reads the file.
    file.close();
    EXPECT_FALSE(TestAsync::await(model.importFile(binary)));
    EXPECT_TRUE(store.noticeError());
    EXPECT_EQ(model.wind(), 1);
    // told beside the import's button, not a second time at the top of the page
    EXPECT_FALSE(model.importNotice().isEmpty());
    EXPECT_EQ(model.importNotice(), store.noticeText());
    EXPECT_TRUE(model.importNoticeError());
    // A second model on the same store stands for the top of the page. The store holds one notice,
    // and this model has to keep quiet when that notice comes from an import.
    const PerformanceScreenModel screen({store, sessions, NetworkMonitor::shared()});
    EXPECT_EQ(screen.noticeText(), QString());
    EXPECT_FALSE(screen.noticeError());

    const QString grid = temporary.filePath(u"grille.pol"_s);
    // 40×40 is large enough to hold the default selection, so what is seen below is the reset
    // itself and not a clamp.
    ASSERT_TRUE(AtomicFile::write(grid, PerfMath::exportPolar(gridPolar(40, 40, 6.5)).toUtf8()));
    EXPECT_TRUE(TestAsync::await(model.importFile(grid))) << store.noticeText().toStdString();
    EXPECT_EQ(model.wind(), 3);
    EXPECT_EQ(model.angle(), 7);
    EXPECT_EQ(model.twsCount(), 40);
    EXPECT_EQ(model.twaLabels().size(), 40);
    EXPECT_EQ(model.importNotice(), PerfWorkspaceStore::kImportedText);
    EXPECT_FALSE(model.importNoticeError());
    EXPECT_EQ(screen.noticeText(), QString());
    store.setNotice(std::nullopt);
    EXPECT_EQ(model.importNotice(), QString()) << "closed at the top, gone beside the button too";
}

TEST_F(PerfPolarModelTest, EditsAreRefusedWhileTheStoreSaves)
{
    attach(userId, inPort);
    // Gives the save something to send.
    store.editSpeed(0, 0, store.workspace().polar.speeds[0][0] + 0.2);
    // Starts the save without waiting. It runs until it first has to wait for the server, which is
    // why saving() is already true on the next line.
    Async::spawn(store.save());
    ASSERT_TRUE(store.saving());
    EXPECT_TRUE(model.disabled());
    // A copy of the whole workspace, compared after the attempts: a refused cell, scale or name
    // must leave no trace in any part of it.
    const PerfWorkspace during = store.workspace();
    EXPECT_FALSE(model.commitCell(1, 1, u"5"_s));
    model.setScale(120);
    model.applyScale();
    model.rename(u"Pendant"_s);
    EXPECT_EQ(store.workspace(), during);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !store.saving(); }));
    EXPECT_FALSE(model.disabled());
    // The very edit refused above now goes through, so its cell and its text were not the reason.
    EXPECT_TRUE(model.commitCell(1, 1, u"5"_s));
}

TEST_F(PerfPolarModelTest, AnInvalidPeriodWithholdsTheProposalsButKeepsTheReview)
{
    // Dates can be set while their switches are off. The period becomes invalid when the second
    // switch is turned on, with both dates in use and the start a day after the end.
    model.setStart(localDay(2027, 3, 12));
    model.setEnd(localDay(2027, 3, 11));
    model.setUseStart(true);
    model.setUseEnd(true);
    EXPECT_TRUE(model.invalidRange());
    EXPECT_EQ(model.periodMessage(), PerfPolarModel::kInvalidPeriodText);
    EXPECT_FALSE(model.ready());
    EXPECT_TRUE(model.shownProposals().empty());
    // Start and end on the same day form a valid period of one day.
    model.setEnd(localDay(2027, 3, 12, 20));
    EXPECT_FALSE(model.invalidRange());
    // Ready at once, with no wait in between: the invalid period hid the result of the review and
    // did not throw it away.
    EXPECT_TRUE(model.ready());
}

// ---- Offscreen ----

namespace {

// The whole screen as the app shows it. It declares no model of its own; the test passes one as
// the `screen` property when opening the scene.
const QByteArray kPolarScene = R"(
import QtQuick
import PelorinLink.Performance
PerformanceScreen {}
)";

} // namespace

// Runs each test once per theme, with the screen opened on the polar tab. Here the stores are
// attached by the screen model itself, as they would be in the app.
class PerfPolarViewTest : public PerfScreenViewTest
{
protected:
    PerfPolarViewTest()
        : PerfScreenViewTest(QStringLiteral("polar"))
    {
    }
};

TEST_P(PerfPolarViewTest, ShowsTheEditorInItsThreeModes)
{
    PerformanceScreenModel screen(services);
    // Connected before start(), or a signal sent early would be missed and the wait below would
    // run out.
    QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
    screen.start();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
    settle();
    store.editSpeed(3, 7, store.workspace().polar.speeds[3][7] + 0.5); // unlike the example the view starts on
    ASSERT_TRUE(m_scene.open(kPolarScene, {1200, 1800}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    EXPECT_EQ(m_scene.text(u"polarEditorTitle"_s), u"Polaire du bateau · Mon bateau"_s);
    EXPECT_EQ(m_scene.text(u"cellInput"_s), RtFormNumbers::text(store.workspace().polar.speeds[3][7], 0.01))
        << "the selected point's field follows the stores that came after it was made";
    EXPECT_TRUE(m_scene.item(u"polarPlot"_s));
    EXPECT_TRUE(m_scene.item(u"windChip_0"_s));
    EXPECT_TRUE(m_scene.item(u"compareToggle"_s));
    EXPECT_TRUE(m_scene.item(u"polarManage"_s));
    const QQuickItem *editor = m_scene.item(u"polarEditor"_s);
    const QQuickItem *aside = m_scene.item(u"polarAside"_s);
    ASSERT_TRUE(editor && aside);
    EXPECT_GT(aside->x(), editor->x()) << "wide: the selected point beside the editor";
    // The panel has a fixed width; what remains goes to the editor.
    EXPECT_EQ(aside->width(), 320);
    // the plot takes the card's room: in an editor some 800 points wide its radius passes 280
    const QQuickItem *plotItem = m_scene.item(u"polarPlot"_s);
    ASSERT_TRUE(plotItem);
    EXPECT_GT(PerfPolarGeometry::frame(plotItem->size(), store.workspace().polar, {}).radius, 280) << plotItem->width();
    m_scene.screenshot(u"performance"_s, u"polar-curves"_s);

    // Takes the model from the QML item itself, so the checks and edits below act on the one the
    // view is bound to.
    auto *polar = m_scene.item(u"polarColumns"_s)->parentItem()->property("polar").value<PerfPolarModel *>();
    ASSERT_TRUE(polar);
    EXPECT_FALSE(polar->disabled());
    EXPECT_TRUE(m_scene.item(u"polarEditor"_s)->isEnabled()) << "the view made before its stores came must follow them";
    // The segments share one object name, so the right one is found by its text.
    QQuickItem *tableSegment = nullptr;
    for (QQuickItem *label : m_scene.items(u"segmentLabel"_s)) {
        if (label->property("text").toString() == u"Table"_s)
            tableSegment = label;
    }
    ASSERT_TRUE(tableSegment);
    m_scene.click(tableSegment);
    m_scene.settle();
    EXPECT_EQ(polar->view(), u"table"_s);
    EXPECT_TRUE(m_scene.item(u"cell_0_0"_s));
    EXPECT_TRUE(m_scene.item(u"selectedReference"_s));
    // Outside the curves view the compare toggle does not exist at all, which is stricter than
    // being hidden.
    EXPECT_FALSE(m_scene.item(u"compareToggle"_s));
    m_scene.screenshot(u"performance"_s, u"polar-table"_s);

    // a tap on the plot selects the grid angle nearest its direction, and the panel follows
    polar->setView(u"curves"_s);
    m_scene.settle();
    auto *plot = qobject_cast<PerfPolarPlot *>(m_scene.item(u"polarPlot"_s));
    ASSERT_TRUE(plot);
    // Asks the plot what its middle stands for rather than writing down an angle, which would
    // depend on the plot's size and on the axis.
    const std::optional<int> picked = plot->pickAt(QPointF(plot->width() / 2, plot->height() / 2));
    ASSERT_TRUE(picked);
    // Selects another angle first, 1 if the middle picks 0 and 0 otherwise. Were it selected
    // already, the click could do nothing and the check would still pass.
    polar->setAngle(*picked == 0 ? 1 : 0);
    m_scene.click(plot);
    m_scene.settle();
    EXPECT_EQ(polar->ai(), *picked);
    EXPECT_EQ(polar->pointAngleText(), Fmt::measuredAngle(polar->polar().twa[size_t(*picked)]));
    m_scene.screenshot(u"performance"_s, u"polar-tapped"_s);
    polar->setView(u"audit"_s);
    m_scene.settle();
    EXPECT_EQ(m_scene.text(u"auditScore"_s), QString::number(polar->auditScore()));
    m_scene.screenshot(u"performance"_s, u"polar-audit"_s);
    // Closed while `screen` still exists: it is a local of this test, and the scene holds a
    // pointer to it.
    m_scene.close();
}

TEST_P(PerfPolarViewTest, TheTableShowsATypedSpeedTheSelectionAndAWholeGridInTheirCells)
{
    PerformanceScreenModel screen(services);
    QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
    screen.start();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
    settle();
    ASSERT_TRUE(m_scene.open(kPolarScene, {1200, 1800}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    auto *polar = m_scene.item(u"polarColumns"_s)->parentItem()->property("polar").value<PerfPolarModel *>();
    ASSERT_TRUE(polar);
    polar->setView(u"table"_s);
    m_scene.settle();

    const auto field = [&](int w, int a) { return m_scene.item(u"cell_%1_%2"_s.arg(w).arg(a)); };
    // Each cell has a field with the same object name, so the search is limited to the cell's own
    // item.
    const auto shown = [&](int w, int a) {
        QQuickItem *input = m_scene.item(u"cellInput"_s, field(w, a));
        return input ? input->property("text").toString() : u"(no field)"_s;
    };
    // Width and colour are both checked, since a cell may have a border without being the selected
    // one.
    const auto framed = [&](int w, int a) {
        const auto *border = field(w, a)->property("border").value<QObject *>();
        return border->property("width").toInt() == 1 && border->property("color").value<QColor>() == Theme::shared().palette().brand;
    };
    // The store's speed written as the fields write it, to two decimals, for comparison with the
    // text on screen.
    const auto stored = [&](int w, int a) { return RtFormNumbers::text(store.workspace().polar.speeds[size_t(w)][size_t(a)], 0.01); };
    const int firstW = polar->wi();
    const int firstA = polar->ai();
    ASSERT_TRUE(field(firstW, firstA) && field(2, 5) && field(0, 0));
    // The frame can be seen to move only if the typed cell is not the one selected at the start.
    ASSERT_NE(std::pair(firstW, firstA), std::pair(2, 5));
    EXPECT_TRUE(framed(firstW, firstA)) << "the selected cell is framed";
    EXPECT_FALSE(framed(2, 5));

    // typed like a user: the field, its text replaced, Return, then Tab to the next field (the
    // field being typed in keeps its text)
    QQuickItem *input = m_scene.item(u"cellInput"_s, field(2, 5));
    input->forceActiveFocus();
    // Selects the text already there, so the keys that follow replace it instead of being added to
    // it.
    QTest::keyClick(m_scene.window(), Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("7,5"))
        QTest::keyClick(m_scene.window(), key);
    QTest::keyClick(m_scene.window(), Qt::Key_Return);
    QTest::keyClick(m_scene.window(), Qt::Key_Tab);
    m_scene.settle();
    // The field that has the focus after Tab. It is remembered because a focused field keeps its
    // own text and is left out of the comparison further down.
    const QQuickItem *next = m_scene.window()->activeFocusItem();
    ASSERT_TRUE(next && next != input);
    EXPECT_EQ(store.workspace().polar.speeds[2][5], 7.5);
    EXPECT_EQ(shown(2, 5), u"7,50"_s);
    EXPECT_TRUE(framed(2, 5)) << "the typed cell is the selected one";
    EXPECT_FALSE(framed(firstW, firstA)) << "the cell selected before lets its frame go";
    EXPECT_EQ(shown(0, 0), stored(0, 0));

    // a change of every speed reaches every cell, and so does its undo
    const QString before = shown(0, 0);
    polar->setScale(110);
    polar->applyScale();
    m_scene.settle();
    EXPECT_NE(shown(0, 0), before);
    EXPECT_EQ(shown(2, 5), u"8,25"_s) << "7,5 × 1,1";
    const int lastW = polar->twsCount() - 1;
    const int lastA = polar->twaCount() - 1;
    // The first cell, the one selected at the start and the last, to cover both ends of the grid.
    // The one with the focus is skipped.
    for (const auto &[w, a] : {std::pair(0, 0), std::pair(firstW, firstA), std::pair(lastW, lastA)}) {
        if (m_scene.item(u"cellInput"_s, field(w, a)) != next) {
            EXPECT_EQ(shown(w, a), stored(w, a)) << w << " " << a;
        }
    }
    // Undone through the screen and not through the tab's model: one step takes back the scaling
    // and leaves the typed 7,5 in place.
    screen.undo();
    m_scene.settle();
    EXPECT_EQ(shown(0, 0), before);
    EXPECT_EQ(shown(2, 5), u"7,50"_s);
    EXPECT_TRUE(framed(2, 5));
    // the proposals, hidden while the review of each change ran, come back to their cells
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !polar->reviewing(); }));
    m_scene.settle();
    ASSERT_FALSE(polar->shownProposals().empty()) << "the stand-in server's readings propose cells";
    // Each proposal has a button named after its wind and angle, and its text comes from the
    // model.
    for (const PolarProposal &proposal : polar->shownProposals()) {
        const QQuickItem *button = m_scene.item(u"proposal_%1_%2"_s.arg(proposal.wi).arg(proposal.ai));
        ASSERT_TRUE(button);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->property("text").toString(), polar->proposalText(proposal.wi, proposal.ai));
    }
    m_scene.screenshot(u"performance"_s, u"polar-table-typed"_s);

    // the targets, made once their group is unfolded, follow a speed typed while it is open
    QQuickItem *targets = m_scene.item(u"polarTargets"_s);
    ASSERT_TRUE(targets);
    const auto targetTexts = [&] {
        QStringList texts;
        // Keeps the children that have a text. A grid may also hold items that draw none, such as
        // repeaters.
        for (const QQuickItem *text : m_scene.item(u"targetsGrid"_s, targets)->childItems()) {
            if (text->property("text").isValid())
                texts << text->property("text").toString();
        }
        return texts;
    };
    const auto expectedTexts = [&] {
        // The heading row, whose seven texts match the seven cells the model gives for each wind.
        QStringList texts{u"TWS"_s, u"Près · angle"_s, u"vitesse"_s, u"VMG"_s, u"Portant · angle"_s, u"vitesse"_s, u"VMG"_s};
        return texts + polar->targetCells();
    };
    targets->setProperty("expanded", true);
    m_scene.settle();
    // One more row than there are winds, for the headings: 10 winds would give 77 texts.
    EXPECT_EQ(targetTexts().size(), 7 * (polar->twsCount() + 1));
    EXPECT_EQ(targetTexts(), expectedTexts());
    const QStringList open = targetTexts();
    polar->setScale(120);
    polar->applyScale();
    m_scene.settle();
    // The new texts must differ from those first shown. Comparing with the model alone would not
    // prove that the scaling had changed them.
    EXPECT_NE(targetTexts(), open);
    EXPECT_EQ(targetTexts(), expectedTexts());
    m_scene.close();
}

TEST_P(PerfPolarViewTest, TheNoticesAndTheCaptionShowAndNameTheColoursTheThemeDraws)
{
    PerformanceScreenModel screen(services);
    QSignalSpy attached(&screen, &PerformanceScreenModel::attached);
    screen.start();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return attached.count() > 0; }));
    settle();
    // The first angle is emptied under each wind before the scene opens, so the notice is there
    // from the first frame.
    PerfWorkspace zeros = store.workspace();
    for (std::vector<double> &row : zeros.polar.speeds)
        row[0] = 0;
    store.change(zeros);
    ASSERT_TRUE(m_scene.open(kPolarScene, {1200, 1800}, {{u"screen"_s, QVariant::fromValue(&screen)}}));
    m_scene.settle();
    auto *polar = m_scene.item(u"polarColumns"_s)->parentItem()->property("polar").value<PerfPolarModel *>();
    ASSERT_TRUE(polar);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !polar->reviewing(); }));
    m_scene.settle();

    // The suspect readings of a wind are named by the colours this theme gives them.
    const bool night = GetParam().theme == PLPalette::Theme::NightRed;
    // Goes through the winds until one has suspect readings. The note is tested before each move,
    // so the wind selected at that point is kept.
    for (int w = 0; w < polar->twsCount() && polar->curvesNote().isEmpty(); ++w)
        polar->setWind(w);
    m_scene.settle();
    ASSERT_FALSE(polar->curvesNote().isEmpty()) << "the stand-in server's readings hold suspect moments";
    EXPECT_EQ(m_scene.text(u"curvesNote"_s), night ? u"Points rose pâle ou rouge sombre : moments suspects, non comptés"_s
                                                   : u"Points orange ou gris : moments suspects, non comptés"_s);
    // At night the plot, its readings, curves and the selected point's ring, shows no other hue and no white.
    const QQuickItem *plot = m_scene.item(u"polarPlot"_s);
    ASSERT_TRUE(plot);
    // Cuts the plot out of the grabbed window, since the rest of the screen is not what is being
    // judged.
    const QImage picture = m_scene.grab().copy(plot->mapRectToScene(QRectF(0, 0, plot->width(), plot->height())).toRect());
    // The count is also checked in the other themes, where it has to pass 100. This shows that the
    // counter does see foreign colours, so a zero at night means something.
    if (night)
        EXPECT_EQ(foreignToNightRed(picture), 0);
    else
        EXPECT_GT(foreignToNightRed(picture), 100) << "by day and in the dark the winds keep their hues";
    m_scene.screenshot(u"performance"_s, u"polar-suspect"_s);

    // The row of zeros is told above the table and the audit, until one of its speeds is typed.
    polar->setView(u"table"_s);
    m_scene.settle();
    const QQuickItem *notice = m_scene.item(u"zeroRowsNotice"_s);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    // A notice can be visible and still take no room, so its height is checked as well.
    EXPECT_GT(notice->height(), 0);
    EXPECT_EQ(notice->property("message").toString(), polar->zeroRowsNotice());
    polar->setView(u"audit"_s);
    m_scene.settle();
    const QQuickItem *audit = m_scene.item(u"auditZeroRows"_s);
    ASSERT_TRUE(audit);
    EXPECT_TRUE(audit->isVisible());
    EXPECT_EQ(audit->property("message").toString(), polar->zeroRowsNotice());
    // A single speed under one wind is enough for the line to stop being empty.
    EXPECT_TRUE(polar->commitCell(2, 0, u"4,2"_s));
    for (const QString &view : {u"audit"_s, u"table"_s}) {
        polar->setView(view);
        m_scene.settle();
        for (const QString &name : {u"auditZeroRows"_s, u"zeroRowsNotice"_s}) {
            // Each notice belongs to one view, so in the other it may not exist. Missing and
            // hidden both count as gone.
            const QQuickItem *gone = m_scene.item(name);
            EXPECT_TRUE(!gone || !gone->isVisible()) << qPrintable(view + u' ' + name);
        }
    }
    m_scene.close();
}

// One run of each view test for every theme in the shared list, with the theme in the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, PerfPolarViewTest, TestQuick::kThemes, TestQuick::themeName);
