#include "Performance/PerfMath.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <ostream>

namespace {

struct JsCase
{
    const char *name;
    double value;
    const char *text;
};

void PrintTo(const JsCase &c, std::ostream *os) { *os << c.name; }

class PerfMathJs : public testing::TestWithParam<JsCase>
{
};

TEST_P(PerfMathJs, PrintsTheProgramsNumberForm)
{
    EXPECT_EQ(PerfMath::js(GetParam().value), QString::fromLatin1(GetParam().text));
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, PerfMathJs,
    testing::Values(JsCase{"Three", 3.0, "3"}, JsCase{"NegativeZero", -0.0, "0"}, JsCase{"Zero", 0.0, "0"},
                    JsCase{"Tenth", 0.1, "0.1"}, JsCase{"TenThousandth", 0.0001, "0.0001"},
                    JsCase{"HundredThousandth", 0.00001, "1e-05"}, JsCase{"QuarterMicro", 2.5e-7, "2.5e-07"},
                    JsCase{"NegativeSmall", -1.5e-5, "-1.5e-05"}, JsCase{"TwelveAndAHalf", 12.5, "12.5"},
                    JsCase{"NegativeHalf", -0.5, "-0.5"}, JsCase{"Half", 0.5, "0.5"},
                    JsCase{"SumOfTenths", 0.1 + 0.2, "0.30000000000000004"}, JsCase{"Third", 1.0 / 3, "0.3333333333333333"},
                    JsCase{"TwoPow53", 9007199254740992.0, "9007199254740992"},
                    JsCase{"TwoPow53PlusTwo", 9007199254740994.0, "9007199254740994"},
                    // Every digit of an integer below 1e21, not its shortest form.
                    JsCase{"TwoPow69", 590295810358705651712.0, "590295810358705651712"},
                    JsCase{"TenPow20", 1e20, "100000000000000000000"},
                    JsCase{"JustBelow1e21", 999999999999999868928.0, "999999999999999868928"},
                    JsCase{"TenPow21", 1e21, "1e+21"}, JsCase{"NegativeTenPow21", -1e21, "-1e+21"},
                    JsCase{"Large", 1.5e300, "1.5e+300"}, JsCase{"Largest", 1.7976931348623157e308, "1.7976931348623157e+308"},
                    JsCase{"SmallestSubnormal", 5e-324, "5e-324"},
                    JsCase{"Subnormal", 2.225073858507201e-308, "2.225073858507201e-308"},
                    JsCase{"SmallestNormal", 2.2250738585072014e-308, "2.2250738585072014e-308"},
                    JsCase{"NaN", std::nan(""), "NaN"}, JsCase{"Infinity", kInf, "Infinity"},
                    JsCase{"MinusInfinity", -kInf, "-Infinity"}, JsCase{"Twelve", 12.0, "12"},
                    JsCase{"NegativeInteger", -42.0, "-42"}),
    testing::PrintToStringParamName());

TEST(PerfMathJsReference, AgreesWithNodeWhereTheFormsMeet)
{
    // js-node.tsv: the bits of a double and Node's Number-to-String text, kept where it and
    // the program's form agree (fixtures/js-node.js made it).
    QFile file(QStringLiteral(PLK_SOURCE_DIR "/tests/Performance/fixtures/js-node.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int count = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        ASSERT_EQ(fields.size(), 2) << line.constData();
        bool ok = false;
        const double value = std::bit_cast<double>(std::uint64_t(fields[0].toULongLong(&ok, 16)));
        ASSERT_TRUE(ok);
        EXPECT_EQ(PerfMath::js(value), QString::fromLatin1(fields[1])) << line.constData();
        ++count;
    }
    EXPECT_GT(count, 1000);
}

struct FixedCase
{
    const char *name;
    double value;
    int digits;
    const char *text;
};

void PrintTo(const FixedCase &c, std::ostream *os) { *os << c.name; }

class PerfMathFixed : public testing::TestWithParam<FixedCase>
{
};

TEST_P(PerfMathFixed, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(PerfMath::fixed(GetParam().value, GetParam().digits), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Values, PerfMathFixed,
    testing::Values(FixedCase{"TinyNegativeIsZero", -0.004, 2, "0.00"}, FixedCase{"SmallNegative", -0.006, 2, "-0.01"},
                    FixedCase{"NegativeZero", -0.0, 1, "0.0"}, FixedCase{"NoDigits", 7, 0, "7"},
                    FixedCase{"Infinity", kInf, 3, "Infinity"}, FixedCase{"MinusInfinity", -kInf, 0, "-Infinity"},
                    FixedCase{"NaN", std::nan(""), 2, "NaN"}, FixedCase{"StoredBelowHalf", 2.675, 2, "2.67"},
                    FixedCase{"HalfUp", 0.5, 0, "1"}, FixedCase{"HalfDown", -0.5, 0, "-1"},
                    FixedCase{"ExactHalf", 0.125, 2, "0.13"}, FixedCase{"NegativeExactHalf", -0.125, 2, "-0.13"},
                    FixedCase{"TwoAndAHalf", 2.5, 0, "3"}, FixedCase{"Pads", 1.5, 3, "1.500"},
                    FixedCase{"NegativeDigits", 12.34, -2, "12"}, FixedCase{"Large", 1e22, 1, "10000000000000000000000.0"},
                    FixedCase{"ManyDigits", 0.1, 20, "0.10000000000000000555"}),
    testing::PrintToStringParamName());

/** Sets TZ for the life of the object and puts the previous value back. */
class PerfZone
{
public:
    explicit PerfZone(const char *zone)
    {
        if (const char *previous = std::getenv("TZ"))
            m_previous = previous;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~PerfZone()
    {
        if (m_previous.isEmpty())
            ::unsetenv("TZ");
        else
            ::setenv("TZ", m_previous.constData(), 1);
        ::tzset();
    }
    PerfZone(const PerfZone &) = delete;
    PerfZone &operator=(const PerfZone &) = delete;

private:
    QByteArray m_previous;
};

struct DayCase
{
    const char *name;
    double ms;
    const char *day;
};

void PrintTo(const DayCase &c, std::ostream *os) { *os << c.name; }

class PerfMathUtcDay : public testing::TestWithParam<DayCase>
{
};

TEST_P(PerfMathUtcDay, NamesTheUtcDayInAnyZone)
{
    for (const char *zone : {"UTC", "Europe/Paris", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        const PerfZone inZone(zone);
        EXPECT_EQ(PerfMath::utcDay(GetParam().ms), QString::fromLatin1(GetParam().day)) << zone;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Days, PerfMathUtcDay,
    // 2026-03-14 23:30 UTC is already the 15th in Paris (00:30) and in Kiritimati (13:30).
    testing::Values(DayCase{"Epoch", 0, "1970-01-01"}, DayCase{"LastMsOfADay", 86'400'000.0 - 1, "1970-01-01"},
                    DayCase{"BeforeUtcMidnight", 1773531000000.0, "2026-03-14"},
                    DayCase{"AtUtcMidnight", 1773532800000.0, "2026-03-15"},
                    DayCase{"BeforeTheEpoch", -1, "1969-12-31"}, DayCase{"LeapDay", 951782400000.0, "2000-02-29"},
                    DayCase{"FractionOfAMs", 1773532799999.75, "2026-03-14"},
                    DayCase{"NotFinite", std::nan(""), ""}, DayCase{"FarFuture", 1e17, ""}),
    testing::PrintToStringParamName());

} // namespace
