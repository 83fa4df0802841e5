/*
 * Pins down the fixed table of KPIs and the lookups built on it. The rows from KpiSpecs::all() are
 * held against the id list, the map by id, the value catalog, the two colour maps and the
 * chartable() rule, so that these views cannot drift apart. Some rows are compared field by field
 * and the flags are counted over the whole table. Adding, moving or removing a row therefore means
 * updating several totals and positions here together.
 */
#include "Kpis/KpiSpecs.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace {

// Shared by the parameterised suites below to name their cases after the rows.
constexpr auto kSpecsName = [](const auto &row) { return row.param.name; };

TEST(KpiSpecs, IdentifiersAreUniqueAndInTableOrder)
{
    const QStringList ids = KpiSpecs::allIds();
    ASSERT_EQ(ids.size(), 63);
    EXPECT_EQ(ids.first(), QStringLiteral("sog"));
    EXPECT_EQ(ids.last(), QStringLiteral("vmg_waypoint"));
    // A set drops duplicates, so a repeated id would bring this below 63; the map by id would
    // shrink in the same way.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 63);
    EXPECT_EQ(KpiSpecs::byId().size(), 63);
    for (const KpiSpec &spec : KpiSpecs::all())
        EXPECT_EQ(KpiSpecs::byId().value(spec.id), spec) << spec.id.toStdString();
}

TEST(KpiSpecs, EqualRowsHashAlikeAndRowsDiffer)
{
    QSet<KpiSpec> rows;
    for (const KpiSpec &spec : KpiSpecs::all()) {
        // Equal rows must hash alike under the same seed, or a QSet or QHash could miss a row it
        // holds. The 7 is just a fixed seed shared by both sides.
        EXPECT_EQ(qHash(spec, 7), qHash(KpiSpecs::byId().value(spec.id), 7));
        rows.insert(spec);
    }
    // All 63 rows survive in the set, so no two of them are equal.
    EXPECT_EQ(rows.size(), 63);
    KpiSpec changed = KpiSpecs::byId().value(QStringLiteral("sog"));
    // Sets the optional to hold an empty string, which differs from an optional holding nothing.
    changed.suffix = QString();
    EXPECT_NE(changed, KpiSpecs::byId().value(QStringLiteral("sog"))) << "an empty suffix is not an absent one";
}

TEST(KpiSpecs, GroupsKeepTheirOrderOfFirstAppearance)
{
    QStringList groups;
    for (const KpiSpec &spec : KpiSpecs::all()) {
        // The search covers the whole list, not just the last group, because rows of one group
        // need not be adjacent: current_speed comes after the polar rows yet belongs to Calculés.
        if (!groups.contains(spec.group))
            groups.append(spec.group);
    }
    const QStringList expected{QStringLiteral("GPS"), QStringLiteral("Cap et vent"), QStringLiteral("Calculés"),
                               QStringLiteral("Polaire"), QStringLiteral("Heure et soleil"), QStringLiteral("Position"),
                               QStringLiteral("NMEA"), QStringLiteral("Cadrans"), QStringLiteral("Waypoint")};
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(KpiSpecs::byId().value(QStringLiteral("current_speed")).group, QStringLiteral("Calculés"));
}

TEST(KpiSpecs, OnlyTheAngleRowsCarryTheDegreeSuffix)
{
    for (const KpiSpec &spec : KpiSpecs::all()) {
        // Ties suffix to unit in both directions: a row in deg must have the sign, any other row
        // must have no suffix at all. For rate_of_turn the degree sign is part of the unit, so it
        // falls on the second side.
        if (spec.unit == u"deg") {
            EXPECT_EQ(spec.suffix, QStringLiteral("°")) << spec.id.toStdString();
        } else {
            EXPECT_FALSE(spec.suffix) << spec.id.toStdString();
        }
    }
    EXPECT_EQ(KpiSpecs::byId().value(QStringLiteral("rate_of_turn")).unit, QStringLiteral("°/min"));
}

TEST(KpiSpecs, ValueCatalogLeavesOutTheDials)
{
    const auto catalog = KpiSpecs::valueCatalog();
    ASSERT_EQ(catalog.size(), 60u);
    QStringList ids;
    for (const KpiSpec &spec : catalog)
        ids.append(spec.id);
    // Built by removing the three dials from the full list, so the comparison checks the order of
    // the 60 that remain as well as their presence.
    QStringList expected = KpiSpecs::allIds();
    for (const char *dial : {"widget_wind", "widget_compass", "widget_wind_chart"})
        expected.removeOne(QString::fromLatin1(dial));
    EXPECT_EQ(ids, expected);
}

TEST(KpiSpecs, DefaultColoursCoverEveryValueKpi)
{
    const auto &colors = KpiSpecs::defaultColors();
    EXPECT_EQ(colors.size(), 60);
    const QRegularExpression hex(QStringLiteral("^#[0-9a-f]{6}$"));
    for (const KpiSpec &spec : KpiSpecs::all()) {
        // Checks both directions at once: a value KPI without a colour fails, and so does a dial
        // with one.
        EXPECT_EQ(colors.contains(spec.id), !spec.widget) << spec.id.toStdString();
        if (colors.contains(spec.id)) {
            EXPECT_TRUE(hex.match(colors.value(spec.id)).hasMatch()) << spec.id.toStdString();
        }
    }
}

TEST(KpiSpecs, LegacyColoursCoverTheOlderRowsOnly)
{
    const auto &legacy = KpiSpecs::legacyColors();
    EXPECT_EQ(legacy.size(), 30);
    const QStringList ids = KpiSpecs::allIds();
    for (qsizetype row = 1; row <= ids.size(); ++row) {
        // Rows are counted from 1. The ranges hold 9, 17 and 4 rows, which makes the 30 expected
        // above; row 10 and rows 28 to 59 have no legacy colour.
        const bool older = (row <= 9) || (row >= 11 && row <= 27) || row >= 60;
        EXPECT_EQ(legacy.contains(ids[row - 1]), older) << "row " << row;
    }
}

struct SpecColourCase
{
    std::string name;
    const char *id;
    // For both colours, nullopt means that the map must not contain the id.
    std::optional<const char *> color;
    std::optional<const char *> legacy;
    friend void PrintTo(const SpecColourCase &c, std::ostream *os) { *os << c.name; }
};

class KpiColourTest : public ::testing::TestWithParam<SpecColourCase> {};
TEST_P(KpiColourTest, MapsTheIdentifierToItsColours)
{
    const auto &c = GetParam();
    const QString id = QString::fromLatin1(c.id);
    // Presence is checked apart from the value, because value() on a missing key returns an empty
    // string rather than failing. The cast is needed since an optional converts to bool only
    // explicitly.
    EXPECT_EQ(KpiSpecs::defaultColors().contains(id), bool(c.color));
    if (c.color) {
        EXPECT_EQ(KpiSpecs::defaultColors().value(id), QString::fromLatin1(*c.color));
    }
    EXPECT_EQ(KpiSpecs::legacyColors().contains(id), bool(c.legacy));
    if (c.legacy) {
        EXPECT_EQ(KpiSpecs::legacyColors().value(id), QString::fromLatin1(*c.legacy));
    }
}
// A colour does not identify a KPI: twa and awa share the default #be185d, though awa alone of the
// two has a legacy colour.
INSTANTIATE_TEST_SUITE_P(KpiSpecs, KpiColourTest, ::testing::Values(
    SpecColourCase{"FirstRow", "sog", "#0f766e", "#059c94"},
    SpecColourCase{"TwdBeforeTheGap", "twd", "#7e22ce", "#9b6fce"},
    SpecColourCase{"TwaHasNoLegacy", "twa", "#be185d", std::nullopt},
    SpecColourCase{"AwaSharesTwaDefault", "awa", "#be185d", "#b963ae"},
    SpecColourCase{"PolarSpeed", "polar_speed", "#aa4f09", "#bf8a20"},
    SpecColourCase{"LastLegacyBeforeTheGap", "current_speed", "#0e7490", "#1a89a5"},
    SpecColourCase{"TimeHasNoLegacy", "time_local", "#334155", std::nullopt},
    SpecColourCase{"CrossTrack", "cross_track", "#aa4f09", std::nullopt},
    SpecColourCase{"DialHasNone", "widget_compass", std::nullopt, std::nullopt},
    SpecColourCase{"BearingSharesCogLegacy", "btw_waypoint", "#1d4ed8", "#388adf"},
    SpecColourCase{"LastRow", "vmg_waypoint", "#14793a", "#5cb98b"},
    SpecColourCase{"UnknownId", "boat_speed", std::nullopt, std::nullopt}), kSpecsName);

struct ChartCase
{
    std::string name;
    const char *id;
    bool chartable;
    friend void PrintTo(const ChartCase &c, std::ostream *os) { *os << c.name; }
};

// Calculated, textual, waypoint and dial rows cannot be charted, with twa as the exception among
// the calculated ones. An unknown id gives false, and ids are matched by exact case, so SOG is
// unknown.
class KpiChartableTest : public ::testing::TestWithParam<ChartCase> {};
TEST_P(KpiChartableTest, FollowsTheRowFlags)
{
    EXPECT_EQ(KpiSpecs::chartable(QString::fromLatin1(GetParam().id)), GetParam().chartable);
}
INSTANTIATE_TEST_SUITE_P(KpiSpecs, KpiChartableTest, ::testing::Values(
    ChartCase{"GpsSpeed", "sog", true},
    ChartCase{"MagneticHeading", "heading", true},
    ChartCase{"NmeaExtra", "cross_track", true},
    ChartCase{"TrueWindAngleThoughCalculated", "twa", true},
    ChartCase{"Calculated", "avg_sog", false},
    ChartCase{"Textual", "time_utc", false},
    ChartCase{"NavigationOnly", "distance_waypoint", false},
    ChartCase{"Dial", "widget_wind", false},
    ChartCase{"Unknown", "nope", false},
    ChartCase{"CaseMatters", "SOG", false}), kSpecsName);

TEST(KpiSpecs, TwentyNineKpisAreChartable)
{
    const QStringList ids = KpiSpecs::allIds();
    // Agrees with the flag counts further down: 63 rows less 35 calculated ones leave 28, and twa
    // makes 29.
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [](const QString &id) { return KpiSpecs::chartable(id); }), 29);
}

// Fills the fields that the rows compared below have in common. Flags and optional texts keep the
// defaults of KpiSpec, and the caller sets those its row needs.
KpiSpec specRow(const QString &id, const QString &label, const QString &name, const QString &unit,
                std::optional<QString> suffix, int decimals, const QString &group)
{
    KpiSpec spec;
    spec.id = id;
    spec.label = label;
    spec.name = name;
    spec.unit = unit;
    spec.suffix = std::move(suffix);
    spec.decimals = decimals;
    spec.group = group;
    return spec;
}

// Whole rows are compared, so a flag or text set in the table but not here fails as well. The five
// rows are picked so that together they use the missing-data label, the widget, the display
// condition and the flags.
TEST(KpiSpecs, RowsCarryEveryField)
{
    KpiSpec polar = specRow(QStringLiteral("polar_pct"), QStringLiteral("POLAIRE %"),
                  QStringLiteral("Atteinte de la polaire (STW ou SOG GPS)"), QStringLiteral("%"), std::nullopt, 0,
                  QStringLiteral("Polaire"));
    polar.calculated = true;
    polar.missingDataLabel = QStringLiteral("Polaire enregistrée, TWS, TWD, cap/COG et STW/SOG requis");
    EXPECT_EQ(KpiSpecs::byId().value(polar.id), polar);

    KpiSpec chart = specRow(QStringLiteral("widget_wind_chart"), QStringLiteral("GRAPH VENT"),
                  QStringLiteral("Graphique de vent (TWD et TWS, 3 cartes de haut)"), QString(), std::nullopt, 0,
                  QStringLiteral("Cadrans"));
    chart.calculated = true;
    // The widget's own name, without the prefix that the row's id carries.
    chart.widget = QStringLiteral("wind_chart");
    EXPECT_EQ(KpiSpecs::byId().value(chart.id), chart);

    KpiSpec sunsetIn = specRow(QStringLiteral("sunset_in"), QStringLiteral("COUCHER DANS"),
                     QStringLiteral("Temps avant le coucher du soleil"), QString(), std::nullopt, 0,
                     QStringLiteral("Heure et soleil"));
    sunsetIn.calculated = true;
    sunsetIn.textual = true;
    sunsetIn.displayWhen = QStringLiteral("De jour");
    EXPECT_EQ(KpiSpecs::byId().value(sunsetIn.id), sunsetIn);

    KpiSpec waypoint = specRow(QStringLiteral("btw_waypoint"), QStringLiteral("BTW"),
                     QStringLiteral("Relèvement vers le prochain waypoint"), QStringLiteral("deg"), QStringLiteral("°"),
                     0, QStringLiteral("Waypoint"));
    // Waypoint rows are calculated too; navigationOnly is what keeps them off a page that has no
    // waypoint target.
    waypoint.calculated = true;
    waypoint.navigationOnly = true;
    waypoint.displayWhen = QStringLiteral("Route active ou waypoint en GOTO");
    EXPECT_EQ(KpiSpecs::byId().value(waypoint.id), waypoint);

    KpiSpec tws = specRow(QStringLiteral("tws"), QStringLiteral("TWS"), QStringLiteral("Vent réel (vitesse)"), QStringLiteral("kn"),
                std::nullopt, 1, QStringLiteral("Cap et vent"));
    tws.spark = true;
    tws.sensorless = true;
    EXPECT_EQ(KpiSpecs::byId().value(tws.id), tws);
}

TEST(KpiSpecs, FlagsCountAsTheTableSets)
{
    const auto &rows = KpiSpecs::all();
    // Takes a pointer to a bool member, so one lambda counts any of the flags over the table.
    const auto count = [&rows](bool KpiSpec::*flag) {
        return std::count_if(rows.begin(), rows.end(), [flag](const KpiSpec &spec) { return spec.*flag; });
    };
    EXPECT_EQ(count(&KpiSpec::spark), 8);
    EXPECT_EQ(count(&KpiSpec::sensorless), 25);
    EXPECT_EQ(count(&KpiSpec::calculated), 35);
    EXPECT_EQ(count(&KpiSpec::navigationOnly), 4);
    EXPECT_EQ(count(&KpiSpec::textual), 13);
}

} // namespace
