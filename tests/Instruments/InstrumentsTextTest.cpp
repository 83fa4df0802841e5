// The texts of the instruments cards: relative times at their boundaries, link figures,
// sentence counts, the plotter's waypoint, the relay session and the interval steppers.

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Instruments/InstrumentsText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Passed to ago and to Fmt::dateTime alike, so the row that expects a date compares the same
// moment on both sides and needs no date text written out here.
constexpr qint64 kTextMoment = Clock::kDefaultVirtualEpochMs;

struct AgoCase
{
    const char *name;
    double seconds;
    const char *expected; // nullptr: the moment's date and time
};

class InstrumentsAgoTest : public ::testing::TestWithParam<AgoCase>
{
};

TEST_P(InstrumentsAgoTest, ReadsAsTheScreenSaysIt)
{
    const AgoCase &c = GetParam();
    const QString expected = c.expected ? QString::fromUtf8(c.expected) : Fmt::dateTime(kTextMoment);
    EXPECT_EQ(InstrumentsText::ago(c.seconds, kTextMoment), expected);
}

// Under 2 s, and for a negative or NaN age, the text is the fixed "just now" one. Then it counts
// seconds, and from 60 s whole minutes rounded down: 3599 / 60 = 59.98 reads 59 min. From 3600 s
// the date and time take over. The last argument names each test after its row, so row names must
// stay unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Boundaries, InstrumentsAgoTest,
                         ::testing::Values(AgoCase{"OneSecond", 1, "à l’instant"},
                                           AgoCase{"JustUnderTwo", 1.99, "à l’instant"},
                                           AgoCase{"TwoSeconds", 2, "il y a 2 s"},
                                           AgoCase{"FiftyNine", 59, "il y a 59 s"},
                                           AgoCase{"Sixty", 60, "il y a 1 min"},
                                           AgoCase{"LastMinute", 3599, "il y a 59 min"},
                                           AgoCase{"AnHour", 3600, nullptr},
                                           AgoCase{"Future", -5, "à l’instant"},
                                           AgoCase{"ClockBackAnHour", -3600, "à l’instant"},
                                           AgoCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "à l’instant"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InstrumentsTextTest, LinkFigures)
{
    EXPECT_EQ(InstrumentsText::throughput(0, 0), QStringLiteral("0 msg/s · 0,0 KB/s"));
    EXPECT_EQ(InstrumentsText::throughput(12, 1536), QStringLiteral("12 msg/s · 1,5 KB/s"));
    // A small rate is rounded to the nearest tenth instead of vanishing: 100 bytes show as 0,1 KB.
    EXPECT_EQ(InstrumentsText::throughput(3, 100), QStringLiteral("3 msg/s · 0,1 KB/s"));
    // With no frames there is no share to compute, so the result is empty rather than 0 or 100 %.
    EXPECT_FALSE(InstrumentsText::validFrames(0, 0));
    // The second count is part of the first, not added to it: (8 − 1) / 8 = 87.5 %, rounded to 88.
    // The total follows the dot, and a no-break space keeps the percent sign with its number.
    EXPECT_EQ(InstrumentsText::validFrames(8, 1), QStringLiteral("88\u00A0% · 8"));
    EXPECT_EQ(InstrumentsText::validFrames(3, 3), QStringLiteral("0\u00A0% · 3"));
    EXPECT_EQ(InstrumentsText::validFrames(3, 7), QStringLiteral("0\u00A0% · 3")); // never below zero
    EXPECT_EQ(InstrumentsText::talkers({QStringLiteral("II"), QStringLiteral("GP"), QStringLiteral("AI")}),
              QStringLiteral("AI GP II"));
}

TEST(InstrumentsTextTest, StateTonesAndSubtitle)
{
    using Kind = NMEAConnectionState::Kind;
    EXPECT_EQ(InstrumentsText::stateTone(Kind::Disconnected), PLTone::Tone::Neutral);
    EXPECT_EQ(InstrumentsText::stateTone(Kind::Scanning), PLTone::Tone::Warn);
    EXPECT_EQ(InstrumentsText::stateTone(Kind::Connecting), PLTone::Tone::Warn);
    EXPECT_EQ(InstrumentsText::stateTone(Kind::Reconnecting), PLTone::Tone::Warn);
    EXPECT_EQ(InstrumentsText::stateTone(Kind::Connected), PLTone::Tone::Ok);
    EXPECT_EQ(InstrumentsText::stateTone(Kind::Error), PLTone::Tone::Danger);

    // Without a configured source the state has no effect on the text: even a connected one gives
    // the invitation to scan.
    EXPECT_EQ(InstrumentsText::nmeaSubtitle(std::nullopt, NMEAConnectionState::connected()),
              QStringLiteral("Instruments du bord en Wi-Fi. Non configuré : lancez un scan."));
    NMEASourceCandidate candidate;
    candidate.transport = NMEATransport::TCP;
    candidate.host = QStringLiteral("127.0.0.1");
    candidate.port = 10110;
    EXPECT_EQ(InstrumentsText::nmeaSubtitle(candidate, NMEAConnectionState::connected()),
              QStringLiteral("Connecté · 127.0.0.1:10110 (TCP)"));
    // An error's own message takes the place of the state label, while the address stays, so the
    // user sees which gateway it concerns.
    EXPECT_EQ(InstrumentsText::nmeaSubtitle(candidate, NMEAConnectionState::error(QStringLiteral("Passerelle injoignable"))),
              QStringLiteral("Passerelle injoignable · 127.0.0.1:10110 (TCP)"));
    EXPECT_EQ(InstrumentsText::originLabel(TelemetryOrigin::Phone), QStringLiteral("GPS de l’appareil"));
}

TEST(InstrumentsTextTest, SentenceLineListsEveryTypeInOrder)
{
    EXPECT_EQ(InstrumentsText::sentenceLine({}), QString());
    // Sorted by sentence type, not by count: MWV has the highest count, 30, yet stands between GGA
    // and RMC. A hash has no specified iteration order, so without the sort the line could reorder
    // itself.
    EXPECT_EQ(InstrumentsText::sentenceLine({{QStringLiteral("RMC"), 10}, {QStringLiteral("GGA"), 12}, {QStringLiteral("MWV"), 30}}),
              QStringLiteral("GGA 12 · MWV 30 · RMC 10"));
    QHash<QString, qint64> many;
    // The number is padded to three digits so that text order equals number order; unpadded, T10
    // would sort before T2. The 500 types also show that a long list is not cut short.
    for (int i = 0; i < 500; ++i)
        many.insert(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), i);
    const QStringList parts = InstrumentsText::sentenceLine(many).split(QStringLiteral(" · "));
    ASSERT_EQ(parts.size(), 500);
    EXPECT_EQ(parts.front(), QStringLiteral("T000 0"));
    EXPECT_EQ(parts.back(), QStringLiteral("T499 499"));
}

TEST(InstrumentsTextTest, PlotterWaypoint)
{
    const auto value = [](std::optional<QString> name, std::optional<double> distance, std::optional<double> bearing) {
        PlotterWaypoint waypoint;
        waypoint.name = std::move(name);
        waypoint.distanceNm = distance;
        waypoint.bearingTrue = bearing;
        return InstrumentsText::waypointValue(waypoint);
    };
    EXPECT_EQ(value(QStringLiteral("WP1"), 1.234, 45.6), QStringLiteral("WP1 · 1,23 NM · 46°"));
    EXPECT_EQ(value(std::nullopt, 1.234, std::nullopt), QStringLiteral("1,23 NM"));
    EXPECT_EQ(value(QStringLiteral("WP1"), std::nullopt, std::nullopt), QStringLiteral("WP1"));
    // A bearing alone gives no text: without a name or a distance the result is empty.
    EXPECT_FALSE(value(std::nullopt, std::nullopt, 45.6));
    EXPECT_FALSE(InstrumentsText::waypointValue(std::nullopt));
    // NaN counts as a distance that is present, so its part stays with a dash for the number,
    // unlike nullopt, which drops the part.
    EXPECT_EQ(value(std::nullopt, std::numeric_limits<double>::quiet_NaN(), std::nullopt), QStringLiteral("— NM"));
}

TEST(InstrumentsTextTest, SessionRoundsWithAFullStop)
{
    // Rounding carries over and keeps its zero: 7.96 reads 8,0, not 8.
    EXPECT_EQ(InstrumentsText::session(12.44, 7.96), QStringLiteral("12,4 NM · max 8,0 kn"));
    EXPECT_EQ(InstrumentsText::session(std::numeric_limits<double>::infinity(), 0), QStringLiteral("— NM · max 0,0 kn"));
}

struct StepCase
{
    const char *name;
    int value;
    bool up;
    // Smallest interval allowed, 1 or 5 in the rows; the upper limit, 3600, is not a parameter.
    int lower;
    // Step used below 60; at 60 and above the step is 30 whatever this says.
    int smallStep;
    int expected;
};

class InstrumentsStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(InstrumentsStepTest, KeepsTheIntervalInRange)
{
    const StepCase &c = GetParam();
    EXPECT_EQ(InstrumentsText::stepInterval(c.value, c.up, c.lower, c.smallStep), c.expected);
}

// The value is brought into range before it is stepped: 0 becomes 1 and then 2, and 1'000'000'000
// becomes 3600 and then 3570. The result is held in range too, so 5 down stays 5 and 3600 up stays
// 3600. The large step applies at 60 in both directions, so up and down do not always cancel out:
// with a small step of 1, 59 goes up to 60 and then down to 30.
INSTANTIATE_TEST_SUITE_P(Steppers, InstrumentsStepTest,
                         ::testing::Values(StepCase{"SamplingFloor", 1, false, 1, 1, 1},
                                           StepCase{"SendingFloor", 5, false, 5, 5, 5},
                                           StepCase{"SendingUpTo60", 55, true, 5, 5, 60},
                                           StepCase{"SixtyUpBigStep", 60, true, 5, 5, 90},
                                           StepCase{"SixtyDownBigStep", 60, false, 1, 1, 30},
                                           StepCase{"FiftyNineUp", 59, true, 1, 1, 60},
                                           StepCase{"Ceiling", 3600, true, 1, 1, 3600},
                                           StepCase{"TypedZero", 0, true, 1, 1, 2},
                                           StepCase{"TypedBillion", 1'000'000'000, false, 5, 5, 3570}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(InstrumentsTextTest, LocationAccessAsADesktopProgramHasIt)
{
    using Authorization = PhoneLocation::Authorization;
    EXPECT_EQ(InstrumentsText::authorizationLabel(Authorization::NotDetermined), QStringLiteral("À demander"));
    EXPECT_EQ(InstrumentsText::authorizationLabel(Authorization::Denied), QStringLiteral("Refusée"));
    EXPECT_EQ(InstrumentsText::authorizationLabel(Authorization::Authorized), QStringLiteral("Toujours"));
}

struct GatewayEndpointCase
{
    const char *name;
    NMEAGatewayPreset preset;
    const char *expected;
};

class InstrumentsGatewayEndpointTest : public ::testing::TestWithParam<GatewayEndpointCase>
{
};

TEST_P(InstrumentsGatewayEndpointTest, ListsPortsThenAlternatives)
{
    EXPECT_EQ(InstrumentsText::gatewayEndpoint(GetParam().preset), QString::fromUtf8(GetParam().expected));
}

// The host is the same for every row, so rows differ only in transport, ports and alternatives.
// The vectors are taken by value and moved into the preset.
NMEAGatewayPreset endpointPreset(NMEATransport transport, std::vector<quint16> ports,
                                 std::vector<NMEAGatewayPreset::Endpoint> alternatives)
{
    NMEAGatewayPreset preset;
    preset.defaultHost = QStringLiteral("192.168.1.1");
    preset.transport = transport;
    preset.ports = std::move(ports);
    preset.alternatives = std::move(alternatives);
    return preset;
}

// The ports share one host and are joined by slashes in the given order, as in 2000/10110. Each
// alternative follows after a dot with its own transport and port but no host, and an empty list
// leaves no trailing dot.
INSTANTIATE_TEST_SUITE_P(
    Presets, InstrumentsGatewayEndpointTest,
    ::testing::Values(
        GatewayEndpointCase{"TwoPortsAndAnAlternative",
                            endpointPreset(NMEATransport::TCP, {2000, 10110}, {{NMEATransport::UDP, 10110}}),
                            "TCP 192.168.1.1:2000/10110 · UDP 10110"},
        GatewayEndpointCase{"OnePort", endpointPreset(NMEATransport::UDP, {2000}, {}), "UDP 192.168.1.1:2000"},
        GatewayEndpointCase{"TwoAlternatives",
                            endpointPreset(NMEATransport::TCP, {10110},
                                           {{NMEATransport::UDP, 2000}, {NMEATransport::TCP, 39150}}),
                            "TCP 192.168.1.1:10110 · UDP 2000 · TCP 39150"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
