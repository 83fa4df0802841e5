// The legs and manoeuvres tables' rows, their sort (ties keep the session's order both ways,
// a row without a figure last) and the picks that set the session's focus.

#include "Performance/PerfLegsModel.h"
#include "Performance/PerfManeuversModel.h"
#include "Performance/PerfSessionState.h"
#include "Performance/PerfTableSort.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

PerfLeg legOf(const char *id, double start, double seconds, double distanceM)
{
    PerfLeg leg;
    leg.id = QString::fromLatin1(id);
    leg.start = start;
    leg.end = start + seconds * 1000;
    leg.seconds = seconds;
    leg.distanceM = distanceM;
    return leg;
}

PerfManeuver maneuverOf(const char *id, double t, bool scored = true)
{
    PerfManeuver m;
    m.id = QString::fromLatin1(id);
    m.t = t;
    m.scored = scored;
    return m;
}

QStringList sortedIds(const PerfTableSort &sorted, int role)
{
    QStringList ids;
    for (int row = 0; row < sorted.rowCount(); ++row)
        ids << sorted.index(row, 0).data(role).toString();
    return ids;
}

class PerfTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PerfSessionAnalysis analysis;
        // b and c tie on duration, a and c on distance
        analysis.legs = {legOf("a", 3000, 120, 500), legOf("b", 1000, 90, 300), legOf("c", 2000, 90, 500),
                         legOf("d", 4000, 200, std::numeric_limits<double>::quiet_NaN())};
        analysis.maneuvers = {maneuverOf("m1", 1'000'000), maneuverOf("m2", 500'000, false), maneuverOf("m3", 200'000)};
        session.setAnalysis(analysis);
        legs.setSession(&session);
        sorted.setSourceModel(&legs);
    }

    PerfSessionState session;
    PerfLegsModel legs;
    PerfTableSort sorted;
};

} // namespace

TEST_F(PerfTablesTest, SortsByOneColumnAndReversesOnTheSecondClick)
{
    QAbstractItemModelTester tester(&sorted, QAbstractItemModelTester::FailureReportingMode::Fatal);
    sorted.sortBy(u"start"_s);
    EXPECT_EQ(sortedIds(sorted, PerfLegsModel::IdRole), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
    sorted.sortBy(u"seconds"_s);
    EXPECT_TRUE(sorted.ascending());
    EXPECT_EQ(sortedIds(sorted, PerfLegsModel::IdRole), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}))
        << "b and c tie: the session's order";
    sorted.sortBy(u"seconds"_s);
    EXPECT_FALSE(sorted.ascending());
    EXPECT_EQ(sortedIds(sorted, PerfLegsModel::IdRole), (QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s}))
        << "descending, the tie still in the session's order";
    sorted.sortBy(u"distance"_s);
    EXPECT_EQ(sortedIds(sorted, PerfLegsModel::IdRole), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"d"_s}))
        << "a leg without a distance goes last";
    sorted.sortBy(u"distance"_s);
    EXPECT_EQ(sortedIds(sorted, PerfLegsModel::IdRole), (QStringList{u"a"_s, u"c"_s, u"b"_s, u"d"_s}));
    sorted.sortBy(u"start"_s);
    EXPECT_EQ(sortedIds(sorted, PerfLegsModel::IdRole), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
    EXPECT_EQ(legs.idAt(0), u"a"_s) << "the rows themselves keep the session's order";
    EXPECT_EQ(legs.idAt(sorted.sourceRow(0)), u"b"_s);
}

TEST_F(PerfTablesTest, PickingALegTogglesTheFocus)
{
    QSignalSpy focused(&session, &PerfSessionState::focusChanged);
    session.pickLeg(u"c"_s);
    ASSERT_TRUE(session.focus());
    EXPECT_EQ(*session.focus(), (PerfTimeRange{2000, 92'000}));
    session.pickLeg(u"c"_s);
    EXPECT_FALSE(session.focus()) << "the focused leg again releases it";
    session.pickLeg(u"c"_s);
    session.pickLeg(u"a"_s);
    EXPECT_EQ(*session.focus(), (PerfTimeRange{3000, 123'000})) << "another leg moves the focus";
    session.pickLeg(u"nowhere"_s);
    EXPECT_EQ(focused.count(), 4);
}

TEST_F(PerfTablesTest, ManoeuvresListScoredOnesAndPickAWindowAroundThem)
{
    PerfManeuversModel maneuvers;
    QAbstractItemModelTester tester(&maneuvers, QAbstractItemModelTester::FailureReportingMode::Fatal);
    maneuvers.setSession(&session);
    ASSERT_EQ(maneuvers.rowCount(), 2);
    EXPECT_EQ(maneuvers.idAt(1), u"m3"_s) << "the unscored one is never listed";
    PerfTableSort byTime;
    byTime.setSourceModel(&maneuvers);
    byTime.sortBy(u"t"_s);
    EXPECT_EQ(sortedIds(byTime, PerfManeuversModel::IdRole), (QStringList{u"m3"_s, u"m1"_s}));

    QSignalSpy changed(&maneuvers, &QAbstractItemModel::dataChanged);
    session.pickManeuver(u"m1"_s);
    EXPECT_EQ(session.selectedManeuver(), u"m1"_s);
    EXPECT_EQ(*session.focus(), (PerfTimeRange{940'000, 1'090'000}));
    EXPECT_TRUE(maneuvers.index(0).data(PerfManeuversModel::SelectedRole).toBool());
    EXPECT_FALSE(maneuvers.index(1).data(PerfManeuversModel::SelectedRole).toBool());
    EXPECT_EQ(changed.count(), 1);
    session.pickManeuver(u"m2"_s);
    EXPECT_EQ(session.selectedManeuver(), u"m1"_s) << "an unscored manoeuvre cannot be picked";
    session.clearFocus();
    EXPECT_FALSE(session.focus());
    EXPECT_TRUE(session.selectedManeuver().isEmpty());
    EXPECT_EQ(session.maneuversTabLabel(), u"Manœuvres · 2"_s);
    EXPECT_EQ(session.legsTabLabel(), u"Bords · 4"_s);
}

TEST(PerfTableCellsTest, LegAndManoeuvreCellsWriteTheirUnits)
{
    PerfLeg leg = legOf("upwind-0", 1719828300000.0, 307, 0);
    leg.pos = PerfPointOfSail::downwind;
    leg.absTwa = 141.6;
    leg.sog = 6.44;
    leg.pct = 96.5;
    const PerfLegsModel::Cells c = PerfLegsModel::cells(leg);
    EXPECT_EQ(c.start, u"12:05"_s);
    EXPECT_EQ(c.pos, u"Portant"_s);
    EXPECT_EQ(c.duration, u"5 min 07"_s);
    EXPECT_EQ(c.distance, u"0,00 NM"_s);
    EXPECT_EQ(c.tws, u"—"_s);
    EXPECT_EQ(c.twa, u"142°"_s);
    EXPECT_EQ(c.sog, u"6,4 / —"_s);
    EXPECT_EQ(c.pct, u"97\u00A0%"_s);
    EXPECT_EQ(c.vmg, u"—\u00A0%"_s);
    EXPECT_EQ(c.lost, u"—"_s);
    EXPECT_EQ(c.compact, u"12:05 · Portant · 5 min 07"_s);

    PerfManeuver m = maneuverOf("tack-1", 1719828300000.0);
    m.type = PerfManeuverType::gybe;
    m.entrySog = 6.1;
    m.minSog = 4.26;
    m.lossSeconds = 7.4;
    m.lossMeters = std::numeric_limits<double>::infinity();
    const PerfManeuversModel::Cells mc = PerfManeuversModel::cells(m);
    EXPECT_EQ(mc.type, u"Empannage"_s);
    EXPECT_EQ(mc.sogs, u"6,1 / 4,3 / —"_s);
    EXPECT_EQ(mc.loss, u"7 s · — m"_s);
    EXPECT_EQ(mc.angle, u"—°"_s);
    EXPECT_EQ(mc.compact, u"12:05 · Empannage"_s);
}

TEST(PerfTableLoadTest, FiveThousandManoeuvresSortBothWays)
{
    PerfSessionState session;
    PerfSessionAnalysis analysis;
    for (int i = 0; i < 5000; ++i)
        analysis.maneuvers.push_back(maneuverOf("m", double((i * 7919) % 5000) * 1000));
    for (int i = 0; i < 5000; ++i)
        analysis.maneuvers[size_t(i)].id = u"m%1"_s.arg(i);
    session.setAnalysis(analysis);
    PerfManeuversModel maneuvers;
    maneuvers.setSession(&session);
    PerfTableSort sorted;
    sorted.setSourceModel(&maneuvers);
    sorted.sortBy(u"t"_s);
    sorted.sortBy(u"t"_s);
    ASSERT_EQ(sorted.rowCount(), 5000);
    EXPECT_EQ(sorted.index(0, 0).data(PerfManeuversModel::TimeRole).toDouble(), 4'999'000);
    EXPECT_EQ(sorted.index(4999, 0).data(PerfManeuversModel::TimeRole).toDouble(), 0);
}
