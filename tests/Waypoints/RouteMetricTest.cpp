/*
 * Checks the metrics shown for a moment of the route: which stored keys are accepted, the fixed
 * table of metrics, and the text and colour written for each value. validKeys turns a stored JSON
 * setting into a list of keys, and a key alone is then enough for a RouteMetric to write its value
 * from a RouteInstant. The value tests share one sample instant, and rows that need something else
 * change a fresh copy of it. A value that is missing or not finite gives neither text nor colour.
 */
#include "Waypoints/RouteMetric.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace {

struct MetricKeysCase
{
    std::string name;
    std::optional<JSONValue> stored;
    QStringList expected;
    friend void PrintTo(const MetricKeysCase &c, std::ostream *os) { *os << c.name; }
};

// Expected whenever the stored setting is not an array. The order matters, since lists are
// compared element by element.
const QStringList kMetricDefaults{QStringLiteral("sog"), QStringLiteral("tws"), QStringLiteral("gust"),
                                  QStringLiteral("twa"), QStringLiteral("wave")};

JSONValue metricJSON(const char *text)
{
    // The parse result is dereferenced directly, so the text must be valid JSON.
    return *JSONValue::from(QByteArray(text));
}

class ValidKeysTest : public ::testing::TestWithParam<MetricKeysCase> {};
TEST_P(ValidKeysTest, Reads) { EXPECT_EQ(RouteMetric::validKeys(GetParam().stored), GetParam().expected); }
// Anything but an array falls back to the defaults, whereas an array is obeyed even when nothing
// in it is usable: the result is then empty, meaning no metric is shown. Repeats, unknown keys and
// non-text entries are dropped and the order kept. The last row offers ten keys and keeps the
// first eight, so "twd" and "awa" go.
INSTANTIATE_TEST_SUITE_P(RouteMetric, ValidKeysTest, ::testing::Values(
    MetricKeysCase{"Absent", std::nullopt, kMetricDefaults},
    MetricKeysCase{"Object", metricJSON(R"({"sog":true})"), kMetricDefaults},
    MetricKeysCase{"Null", JSONValue(), kMetricDefaults},
    MetricKeysCase{"Text", metricJSON(R"("sog")"), kMetricDefaults},
    MetricKeysCase{"RepeatsUnknownAndNonText", metricJSON(R"(["wave","wave","foo",3,"sog"])"),
                   {QStringLiteral("wave"), QStringLiteral("sog")}},
    MetricKeysCase{"EmptyArrayShowsNone", metricJSON("[]"), {}},
    MetricKeysCase{"NothingUsableShowsNone", metricJSON(R"(["foo",null])"), {}},
    MetricKeysCase{"AtMostEight", metricJSON(R"(["sog","tws","gust","twa","wave","cog","cap","stw","twd","awa"])"),
                   {QStringLiteral("sog"), QStringLiteral("tws"), QStringLiteral("gust"), QStringLiteral("twa"),
                    QStringLiteral("wave"), QStringLiteral("cog"), QStringLiteral("cap"), QStringLiteral("stw")}}),
    [](const auto &row) { return row.param.name; });

TEST(RouteMetricTableTest, ThirteenMetricsInOrder)
{
    const auto &all = RouteMetric::all();
    // An ASSERT, because the indexed reads below go up to 11 and need the full table.
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front(), (RouteMetric{QStringLiteral("sog"), QStringLiteral("SOG"), QStringLiteral("kn")}));
    EXPECT_EQ(all[2], (RouteMetric{QStringLiteral("gust"), QStringLiteral("Rafale"), QStringLiteral("kn")}));
    EXPECT_EQ(all[4], (RouteMetric{QStringLiteral("wave"), QStringLiteral("Mer"), QStringLiteral("m")}));
    EXPECT_EQ(all[11], (RouteMetric{QStringLiteral("current"), QStringLiteral("Courant"), QStringLiteral("kn")}));
    EXPECT_EQ(all.back(), (RouteMetric{QStringLiteral("sail"), QStringLiteral("Voile"), QString()}));
}

// The figures are picked to expose rounding and sign handling in the rows below. Fields not set
// here, such as gustKn and capDeg, serve as the absent values.
RouteInstant metricInstant()
{
    RouteInstant r;
    r.sogKn = 6.26;
    r.cogDeg = 359.7;
    r.twaDeg = -45.4;
    r.awaDeg = -30.2;
    r.twdFromDeg = 5;
    r.twsKn = 30;
    r.currentKn = 0.25;
    r.detailed = true;
    return r;
}

struct MetricValueCase
{
    std::string name;
    std::string key;
    RouteInstant instant;
    std::optional<std::string> value;
    std::optional<std::string> color;
    friend void PrintTo(const MetricValueCase &c, std::ostream *os) { *os << c.name; }
};

// Takes a plain function pointer, which is why the lambdas passed to it capture nothing. Each call
// starts from a new sample, so one row's change cannot reach another.
RouteInstant metricWith(void (*change)(RouteInstant &))
{
    RouteInstant r = metricInstant();
    change(r);
    return r;
}

class MetricValueTest : public ::testing::TestWithParam<MetricValueCase> {};
TEST_P(MetricValueTest, WritesAndColours)
{
    // Label and unit are left empty: value and colour must follow from the key and the instant
    // alone.
    const RouteMetric metric{QString::fromStdString(GetParam().key), {}, {}};
    const auto value = metric.value(GetParam().instant);
    const auto color = metric.colorHex(GetParam().instant);
    // Converted to std::string so that a mismatch prints as readable text, with absence kept
    // distinct from an empty text.
    EXPECT_EQ(value ? std::optional(value->toStdString()) : std::nullopt, GetParam().value);
    EXPECT_EQ(color ? std::optional(color->toStdString()) : std::nullopt, GetParam().color);
}
// Speeds have one decimal and a comma: 6.26 gives "6,3", and 0.25, an exact tie in binary, goes up
// to "0,3" where rounding to even would give "0,2". Directions are padded to three digits and wrap
// after rounding, so 359.7 becomes 360 and then "000". "twa" drops its sign, while "awa" turns it
// into a side: B when negative, T when positive. "Voile" cannot come from the metric's label,
// which is empty here; it is the text for an instant with detail but no sail name.
INSTANTIATE_TEST_SUITE_P(RouteMetric, MetricValueTest, ::testing::Values(
    MetricValueCase{"Sog", "sog", metricInstant(), "6,3", "#2f8e5f"},
    MetricValueCase{"TwsNearGale", "tws", metricInstant(), "30,0", "#e13b5e"},
    MetricValueCase{"GustAbsent", "gust", metricInstant(), std::nullopt, std::nullopt},
    MetricValueCase{"CurrentHalfAwayFromZero", "current", metricInstant(), "0,3", "#92c5fe"},
    MetricValueCase{"CogRoundsToNorth", "cog", metricInstant(), "000", std::nullopt},
    MetricValueCase{"TwdPadded", "twd", metricInstant(), "005", std::nullopt},
    MetricValueCase{"CapAbsent", "cap", metricInstant(), std::nullopt, std::nullopt},
    MetricValueCase{"TwaMagnitude", "twa", metricInstant(), "45", std::nullopt},
    MetricValueCase{"AwaPort", "awa", metricInstant(), "30 B", std::nullopt},
    MetricValueCase{"AwaStarboard", "awa", metricWith([](RouteInstant &r) { r.awaDeg = 30; }), "30 T", std::nullopt},
    MetricValueCase{"SailOfTheLeg", "sail", metricWith([](RouteInstant &r) { r.sail = QStringLiteral("Spi"); }), "Spi", std::nullopt},
    MetricValueCase{"SailUnnamed", "sail", metricInstant(), "Voile", std::nullopt},
    MetricValueCase{"SailUnderEngine", "sail", metricWith([](RouteInstant &r) { r.engine = true; }), "Moteur", std::nullopt},
    MetricValueCase{"SailNotDetailed", "sail", metricWith([](RouteInstant &r) { r.detailed = false; }), std::nullopt, std::nullopt},
    MetricValueCase{"NaNSogShowsNothing", "sog", metricWith([](RouteInstant &r) { r.sogKn = std::numeric_limits<double>::quiet_NaN(); }), std::nullopt, std::nullopt},
    MetricValueCase{"InfiniteCogShowsNothing", "cog", metricWith([](RouteInstant &r) { r.cogDeg = std::numeric_limits<double>::infinity(); }), std::nullopt, std::nullopt},
    MetricValueCase{"UnknownKey", "depth", metricInstant(), std::nullopt, std::nullopt}),
    [](const auto &row) { return row.param.name; });

} // namespace
