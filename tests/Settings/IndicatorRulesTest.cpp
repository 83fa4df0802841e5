// The indicators pane's rules: the order merged from the stored one and the catalogue, the
// hidden list after a switch, a moved row, the trend labels and the typed bearing; and the
// default colours, which are the KPI table's own.

#include "Kpis/KpiCatalog.h"
#include "Kpis/KpiSpecs.h"
#include "Settings/IndicatorRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// One row of the table: stored, catalog and colorIds go to IndicatorRules::order in that sequence,
// and result is the exact list it has to give back, order included.
struct OrderCase
{
    std::string name;
    QStringList stored;
    QStringList catalog;
    QStringList colorIds;
    QStringList result;
    // GoogleTest finds this friend by argument-dependent lookup when it prints a parameter, so a
    // failing row is reported by its name instead of as the raw bytes of the struct.
    friend void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }
};

class IndicatorOrderTest : public ::testing::TestWithParam<OrderCase> {};

// Its order is part of what is checked: the NothingStored row expects this very list back, and the
// first row expects the ids not yet placed to follow in this sequence.
const QStringList kCatalog{u"sog"_qs, u"stw"_qs, u"twa"_qs, u"tws"_qs};

} // namespace

TEST_P(IndicatorOrderTest, StoredKnownIdsFirstThenTheCatalogueEachOnce)
{
    const OrderCase &c = GetParam();
    // In the first row "gone" is not in the catalogue and the second "twa" is a repeat, so twa and
    // sog remain from the stored list; the catalogue then adds stw and tws, the two ids not yet
    // placed.
    EXPECT_EQ(IndicatorRules::order(c.stored, c.catalog, c.colorIds), c.result);
}

// With an empty catalogue there is nothing to judge an id unknown by, so the last row keeps the
// stored zz and b as they are. Of the colour ids c, a, b the b is already placed, and the other
// two follow sorted: zz, b, a, c.
INSTANTIATE_TEST_SUITE_P(
    Table, IndicatorOrderTest,
    ::testing::Values(
        OrderCase{"UnknownAndRepeatsDropped", {u"twa"_qs, u"gone"_qs, u"sog"_qs, u"twa"_qs}, kCatalog, {},
                  {u"twa"_qs, u"sog"_qs, u"stw"_qs, u"tws"_qs}},
        OrderCase{"NothingStored", {}, kCatalog, {}, kCatalog},
        OrderCase{"EmptyCatalogueKeepsStoredThenSortedColours", {u"zz"_qs, u"b"_qs}, {}, {u"c"_qs, u"a"_qs, u"b"_qs},
                  {u"zz"_qs, u"b"_qs, u"a"_qs, u"c"_qs}}));

TEST(IndicatorHiddenTest, KeepsThePanesOrderAndDropsUnknownIds)
{
    const QStringList order{u"twa"_qs, u"sog"_qs, u"stw"_qs};
    // The false is the switch's new state, so twa joins the hidden set. A set has no order of its
    // own: the result takes its sequence from the pane's order, which also drops "gone" because it
    // is not listed there.
    EXPECT_EQ(IndicatorRules::toggledHidden({u"gone"_qs, u"sog"_qs}, u"twa"_qs, false, order), (QStringList{u"twa"_qs, u"sog"_qs}));
    EXPECT_EQ(IndicatorRules::toggledHidden({u"sog"_qs}, u"sog"_qs, true, order), QStringList());
    // Sixty ids make it very unlikely that the set's hash order matches the list by chance, so
    // equality with the list shows that the sequence comes from there. The id "7" is hidden
    // already and has to appear once.
    QSet<QString> sixty;
    QStringList all;
    for (int i = 0; i < 60; ++i) {
        all.append(QString::number(i));
        sixty.insert(all.back());
    }
    EXPECT_EQ(IndicatorRules::toggledHidden(sixty, u"7"_qs, false, all), all) << "all sixty hidden stays so";
}

TEST(IndicatorMoveTest, TheOffsetIsCountedBeforeTheRowIsTakenOut)
{
    const QStringList order{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
    // The last argument names a gap between rows, from 0 before the first to 4 after the last,
    // counted while the row is still in place. Gap 2 lies between b and c, so row 0 lands there
    // and the result is b, a, c, d.
    EXPECT_EQ(IndicatorRules::moved(order, 0, 2), (QStringList{u"b"_qs, u"a"_qs, u"c"_qs, u"d"_qs}));
    EXPECT_EQ(IndicatorRules::moved(order, 0, 4), (QStringList{u"b"_qs, u"c"_qs, u"d"_qs, u"a"_qs}));
    EXPECT_EQ(IndicatorRules::moved(order, 3, 0), (QStringList{u"d"_qs, u"a"_qs, u"b"_qs, u"c"_qs}));
    // Row 1 touches gaps 1 and 2; dropping it into either one leaves the order as it was.
    EXPECT_EQ(IndicatorRules::moved(order, 1, 1), order);
    EXPECT_EQ(IndicatorRules::moved(order, 1, 2), order);
    // Rows run from 0 to 3 and gaps from 0 to 4, so row 4 and gap 5 are both out of range; the
    // list comes back unchanged.
    EXPECT_EQ(IndicatorRules::moved(order, 4, 0), order) << "no such row";
    EXPECT_EQ(IndicatorRules::moved(order, 0, 5), order);
}

TEST(IndicatorInputsTest, TrendLabelsAndBearingsBroughtIntoACircle)
{
    // The argument is in minutes: below one minute the label turns to seconds, as 0.25 times 60
    // gives 15.
    EXPECT_EQ(IndicatorRules::trendLabel(0.25), u"15 s"_qs);
    EXPECT_EQ(IndicatorRules::trendLabel(0.5), u"30 s"_qs);
    EXPECT_EQ(IndicatorRules::trendLabel(1), u"1 min"_qs);
    EXPECT_EQ(IndicatorRules::trendLabel(10), u"10 min"_qs);
    // Typed values are rounded to whole degrees and kept below 360. The case 359.6 rounds up to
    // 360 and has to end at 0, so the wrap must also hold after the rounding; 725 less two turns
    // is 5.
    const std::pair<double, double> bearings[] = {{-10, 350}, {360, 0}, {359.6, 0}, {725, 5}, {12.4, 12}, {-0.4, 0}};
    for (const auto &[typed, stored] : bearings)
        EXPECT_EQ(IndicatorRules::bearing(typed), stored) << typed;
    // Neither value can be brought into a circle, so the result is an empty optional, which a
    // caller can tell from a bearing of 0.
    EXPECT_EQ(IndicatorRules::bearing(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(IndicatorRules::bearing(std::numeric_limits<double>::infinity()), std::nullopt);
}

// The pane's default colours are the KPI table's: this is the table the pane promises, row for row.
TEST(IndicatorDefaultColorsTest, TheKpiTablesDefaultsRowForRow)
{
    const std::pair<const char16_t *, const char16_t *> expected[] = {
        {u"sog", u"#0f766e"}, {u"stw", u"#047857"}, {u"cog", u"#1d4ed8"}, {u"sats", u"#0e7490"},
        {u"hdop", u"#0369a1"}, {u"alt", u"#0e7490"}, {u"heading", u"#0369a1"}, {u"tws", u"#a21caf"},
        {u"twd", u"#7e22ce"}, {u"twa", u"#be185d"}, {u"awa", u"#be185d"}, {u"aws", u"#6d28d9"},
        {u"avg_sog", u"#047857"}, {u"max_sog", u"#14793a"}, {u"best_10s", u"#0f766e"}, {u"vmg_wind", u"#975c07"},
        {u"vmc_target", u"#aa4f09"}, {u"avg_vmc_target", u"#bd3f0c"}, {u"distance_window", u"#bd3f0c"},
        {u"dmg_target", u"#975c07"}, {u"speed_delta", u"#b91c1c"}, {u"cog_shift", u"#4338ca"},
        {u"gps_quality", u"#0369a1"}, {u"distance_waypoint", u"#0e7490"}, {u"btw_waypoint", u"#1d4ed8"},
        {u"time_waypoint", u"#aa4f09"}, {u"vmg_waypoint", u"#14793a"}, {u"time_local", u"#334155"},
        {u"time_utc", u"#334155"}, {u"time_boat", u"#334155"}, {u"date_local", u"#334155"},
        {u"datetime_local", u"#334155"}, {u"sunrise", u"#aa4f09"}, {u"sunset", u"#bd3f0c"}, {u"daylight", u"#aa4f09"},
        {u"sunset_in", u"#bd3f0c"}, {u"sunrise_in", u"#aa4f09"}, {u"latitude", u"#0369a1"}, {u"longitude", u"#0369a1"},
        {u"depth", u"#075985"}, {u"water_temp", u"#0e7490"}, {u"air_temp", u"#aa4f09"}, {u"pressure", u"#4338ca"},
        {u"humidity", u"#0369a1"}, {u"heading_true", u"#0369a1"}, {u"mag_variation", u"#4338ca"},
        {u"rudder", u"#7e22ce"}, {u"roll", u"#7e22ce"}, {u"pitch", u"#7e22ce"}, {u"rate_of_turn", u"#7e22ce"},
        {u"rpm", u"#b91c1c"}, {u"battery_volts", u"#975c07"}, {u"fuel_level", u"#975c07"}, {u"log_total", u"#0f766e"},
        {u"log_trip", u"#0f766e"}, {u"cross_track", u"#aa4f09"}, {u"polar_pct", u"#aa4f09"},
        {u"polar_speed", u"#aa4f09"}, {u"target_sail", u"#6d28d9"}, {u"current_speed", u"#0e7490"},
    };
    const QHash<QString, QString> &table = KpiSpecs::defaultColors();
    // The count and the loop work together: the loop finds a lacking or changed colour, since
    // value() gives an empty string for an absent id, and the count finds an extra id. A KPI added
    // to the table needs its row above and a new count here.
    EXPECT_EQ(table.size(), 60);
    for (const auto &[id, color] : expected)
        EXPECT_EQ(table.value(QString::fromUtf16(id)), QString::fromUtf16(color)) << QString::fromUtf16(id).toStdString();
    EXPECT_FALSE(table.contains(u"unknown"_qs));
}
