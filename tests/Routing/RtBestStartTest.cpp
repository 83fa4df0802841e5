/*
 * Checks how best-start records are read from JSON, written back and compared, and which departure
 * times a window and a step give. Reading is strict: one table feeds whole replies to the decoder
 * and states only whether it accepts them. An index outside the candidates is no reading error;
 * recommended() settles that afterwards, so a second table sets the index by hand. A third table
 * runs the sweep, which gives a list of departures, a shortened list or nothing.
 */
#include "Core/APIError.h"
#include "Routing/Wire/RtBestStart.h"
#include "Routing/Wire/RtISO8601.h"
#include "RoutingTestPrint.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Leaves the other members unset, which matches a reply that holds just the two required ones.
RtBestStartCandidate bareCandidate(const QString &departure, const QString &status)
{
    RtBestStartCandidate candidate;
    candidate.departure = departure;
    candidate.status = status;
    return candidate;
}

const QByteArray kBestCandidates = R"([{"departure":"d1","status":"ok"},{"departure":"d2","status":"failed"},)"
                                   R"({"departure":"d3","status":"skipped"}])";

struct BestStartReplyCase
{
    const char *name;
    QByteArray text;
    bool readable;
};

void PrintTo(const BestStartReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtBestStartReplyTest : public ::testing::TestWithParam<BestStartReplyCase>
{
};

TEST_P(RtBestStartReplyTest, ReadsStrictly)
{
    // Only JSONDecodeError counts as a refusal; another exception would escape and fail the test,
    // whatever the row expects.
    bool read = true;
    try {
        (void)JSONDecode::record<RtBestStartResult>(GetParam().text);
    } catch (const JSONDecodeError &) {
        read = false;
    }
    EXPECT_EQ(read, GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RtBestStartReplyTest,
    ::testing::Values(
        BestStartReplyCase{"WithoutCandidates", R"({"requestId":"q"})", false},
        BestStartReplyCase{"EmptyCandidates", R"({"candidates":[]})", true},
        BestStartReplyCase{"UnknownProfile", R"({"candidates":[],"profile":"motor"})", false},
        BestStartReplyCase{"NullProfile", R"({"candidates":[],"profile":null})", true},
        BestStartReplyCase{"UnknownObjective", R"({"candidates":[],"objective":"arriveBy"})", false},
        BestStartReplyCase{"BestIndexFraction", R"({"candidates":[],"bestIndex":2.5})", false},
        BestStartReplyCase{"BestIndexText", R"({"candidates":[],"bestIndex":"1"})", false},
        BestStartReplyCase{"BestIndexWholeWithFraction", R"({"candidates":[],"bestIndex":1.0})", true},
        BestStartReplyCase{"DurationAsText", R"({"candidates":[{"departure":"d","status":"ok","durationH":"5"}]})", false},
        BestStartReplyCase{"CandidateWithoutStatus", R"({"candidates":[{"departure":"d"}]})", false},
        BestStartReplyCase{"OnTimeAsNumber", R"({"candidates":[{"departure":"d","status":"ok","onTime":1}]})", false},
        BestStartReplyCase{"WarningsWithNumber", R"({"candidates":[],"warnings":["a",2]})", false},
        BestStartReplyCase{"NotAnObject", R"([{"candidates":[]}])", false},
        BestStartReplyCase{"NumberBeyondDoubles", R"({"candidates":[],"scanMs":1e400})", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RtBestStartTest, EmptyCandidatesReadWithEveryOtherMemberAbsent)
{
    EXPECT_EQ(JSONDecode::record<RtBestStartResult>(QByteArray(R"({"candidates":[]})")), RtBestStartResult());
}

struct BestIndexCase
{
    const char *name;
    std::optional<qint64> bestIndex;
    std::optional<size_t> recommended;
};

void PrintTo(const BestIndexCase &c, std::ostream *os)
{
    *os << c.name;
}

class RtBestStartIndexTest : public ::testing::TestWithParam<BestIndexCase>
{
};

TEST_P(RtBestStartIndexTest, RecommendsOnlyWithinTheList)
{
    RtBestStartResult result = JSONDecode::record<RtBestStartResult>(R"({"candidates":)" + kBestCandidates + "}");
    ASSERT_EQ(result.candidates.size(), 3u);
    // Set after reading, so the same three candidates serve each row: 0 to 2 are valid, while 3, 5
    // and -1 recommend nothing.
    result.bestIndex = GetParam().bestIndex;
    EXPECT_EQ(result.recommended(), GetParam().recommended);
}

INSTANTIATE_TEST_SUITE_P(Indices, RtBestStartIndexTest,
                         ::testing::Values(BestIndexCase{"First", 0, 0}, BestIndexCase{"Last", 2, 2},
                                           BestIndexCase{"PastTheEnd", 3, std::nullopt},
                                           BestIndexCase{"FarPast", 5, std::nullopt},
                                           BestIndexCase{"Negative", -1, std::nullopt},
                                           BestIndexCase{"Absent", std::nullopt, std::nullopt}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RtBestStartTest, QueryWritesArriveByOnlyWhenPresent)
{
    RtBestStartQuery query{{u"2025-06-01T08:00:00.000Z"_s, u"2025-06-02T08:00:00.000Z"_s, 60},
                           RtBestStartObjective::shortest, std::nullopt};
    // An absent arriveBy leaves no member, not even null. The text is compared whole, so the order
    // of the members counts too.
    EXPECT_EQ(RoutingWire::encode(query),
              QByteArray(R"({"window":{"start":"2025-06-01T08:00:00.000Z","end":"2025-06-02T08:00:00.000Z",)"
                         R"("stepMinutes":60},"objective":"shortest"})"));
    query.objective = RtBestStartObjective::arriveBy;
    query.arriveBy = u"2025-06-03T18:00:00.000Z"_s;
    const QByteArray text = RoutingWire::encode(query);
    EXPECT_TRUE(text.endsWith(R"("objective":"arrive_by","arriveBy":"2025-06-03T18:00:00.000Z"})")) << text.constData();
    EXPECT_EQ(JSONDecode::record<RtBestStartQuery>(text), query);
}

TEST(RtBestStartTest, BareCandidateWritesItsTwoMembers)
{
    const auto result = JSONDecode::record<RtBestStartResult>(
        QByteArray(R"({"candidates":[{"departure":"2025-06-01T08:00:00Z","status":"skipped"}],"bestIndex":5})"));
    ASSERT_EQ(result.candidates.size(), 1u);
    EXPECT_EQ(result.candidates[0], bareCandidate(u"2025-06-01T08:00:00Z"_s, u"skipped"_s));
    EXPECT_EQ(RoutingWire::encode(result.candidates[0]),
              QByteArray(R"({"departure":"2025-06-01T08:00:00Z","status":"skipped"})"));
    // The index 5 was read without complaint although there is one candidate; only here does it
    // count for nothing.
    EXPECT_FALSE(result.recommended().has_value());
}

TEST(RtBestStartTest, CandidatesEqualNumericallyAndHashAlike)
{
    RtBestStartCandidate a = bareCandidate(u"d"_s, u"ok"_s);
    a.durationH = 0.0;
    RtBestStartCandidate b = a;
    // 0.0 and -0.0 compare equal but differ in their sign bit, so a hash taken over the bytes
    // would break the rule that equal records have equal hashes.
    b.durationH = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.durationH.reset();
    EXPECT_NE(a, b);
    // Numbers compare as doubles do, so a record that holds a NaN differs even from itself.
    a.durationH = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(a, a);
}

TEST(RtBestStartTest, ResultWithAnInfiniteNumberIsNeverWritten)
{
    RtBestStartResult result;
    result.scanMs = std::numeric_limits<double>::infinity();
    // JSON has no infinity; writing fails as a whole instead of leaving the member out or putting
    // null.
    EXPECT_THROW((void)RoutingWire::encode(result), APIError);
}

struct SweepCase
{
    const char *name;
    const char *start;
    const char *end;
    qint64 stepMinutes;
    /** -1 when the window cannot be swept. */
    int count;
    bool truncated;
    // Holds milliseconds even where the row's own dates have none, because the test formats the
    // departure again. Unused when count is -1.
    const char *last;
};

void PrintTo(const SweepCase &c, std::ostream *os) { *os << c.name; }

class RtBestStartSweepTest : public ::testing::TestWithParam<SweepCase>
{
};

TEST_P(RtBestStartSweepTest, ChoosesTheWindowsDepartures)
{
    const SweepCase &c = GetParam();
    const auto chosen = RtBestStartSweep::departures({QString::fromLatin1(c.start), QString::fromLatin1(c.end), c.stepMinutes});
    if (c.count < 0) {
        EXPECT_FALSE(chosen.has_value());
        return;
    }
    ASSERT_TRUE(chosen.has_value());
    ASSERT_EQ(chosen->epochMs.size(), size_t(c.count));
    EXPECT_EQ(chosen->truncated, c.truncated);
    EXPECT_EQ(chosen->epochMs.front(), *RtISO8601::epochMs(QString::fromLatin1(c.start)));
    EXPECT_EQ(RtISO8601::string(chosen->epochMs.back()), QString::fromLatin1(c.last));
}

// The end counts when a step lands on it: 08:00 to 14:00 by two hours gives 4 departures, to 13:59
// only 3. At most 48 are kept: a week by half hours would give 337, so the list stops after 47
// steps, at 23:30, and is marked truncated. 47 hours by the hour give exactly 48 and are not. Ten
// years by the hour are refused outright rather than cut. The huge step is refused too; in
// milliseconds it would overflow 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Windows, RtBestStartSweepTest,
    ::testing::Values(
        SweepCase{"EndIncluded", "2025-06-01T08:00:00.000Z", "2025-06-01T14:00:00.000Z", 120, 4, false, "2025-06-01T14:00:00.000Z"},
        SweepCase{"EndBetweenSteps", "2025-06-01T08:00:00Z", "2025-06-01T13:59:00Z", 120, 3, false, "2025-06-01T12:00:00.000Z"},
        SweepCase{"OneInstant", "2025-06-01T08:00:00Z", "2025-06-01T08:00:00Z", 60, 1, false, "2025-06-01T08:00:00.000Z"},
        SweepCase{"CappedThenTruncated", "2025-06-01T00:00:00Z", "2025-06-08T00:00:00Z", 30, 48, true, "2025-06-01T23:30:00.000Z"},
        SweepCase{"JustAtTheCap", "2025-06-01T00:00:00Z", "2025-06-02T23:00:00Z", 60, 48, false, "2025-06-02T23:00:00.000Z"},
        SweepCase{"EndBeforeStart", "2025-06-02T00:00:00Z", "2025-06-01T00:00:00Z", 60, -1, false, ""},
        SweepCase{"ZeroStep", "2025-06-01T00:00:00Z", "2025-06-02T00:00:00Z", 0, -1, false, ""},
        SweepCase{"NegativeStep", "2025-06-01T00:00:00Z", "2025-06-02T00:00:00Z", -60, -1, false, ""},
        SweepCase{"HugeStep", "2025-06-01T00:00:00Z", "2025-06-02T00:00:00Z", std::numeric_limits<qint64>::max(), -1, false, ""},
        SweepCase{"TenYears", "2025-06-01T00:00:00Z", "2035-06-01T00:00:00Z", 60, -1, false, ""},
        SweepCase{"UnreadableStart", "demain", "2025-06-02T00:00:00Z", 60, -1, false, ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
