// The download rules shared by charts and weather, with the network, power and free space
// handed in: which reason wins, the space limits to the byte, and the warnings' order.
#include "Engine/DownloadPolicy.h"

#include "Core/BatteryMonitor.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"

#include "Support/FakePowerProfiles.h"
#include "Support/TestAsync.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace DownloadPolicyTests {

// The policy's sentences are compared with these word for word as UTF-8, so rewording one in the
// program, even an accent or the curly apostrophe, has to be repeated here.
const char *kOffline = "Reconnectez-vous pour télécharger.";
const char *kWifiOnly = "Réglé sur « Wi-Fi seulement » : connectez-vous à un Wi-Fi, ou désactivez l’option dans Stockage.";
const char *kCellular = "Connexion cellulaire ou partagée : ce téléchargement peut être facturé.";
const char *kLowData = "Mode données réduites actif : le téléchargement peut être lent ou suspendu.";
const char *kLowPower = "Mode économie d’énergie : le système peut ralentir le téléchargement.";
const char *kLittleLeft = "Il restera moins de 1 Go libre sur l’appareil.";
// A decimal gigabyte, 10^9 bytes and not 2^30: the "1 Go" of kLittleLeft turns at exactly this
// amount in the warning cases.
constexpr qint64 kGB = 1'000'000'000;

// Left out, the free space is unknown, which is not the same as 0: a 5 GB download passes when it
// is unknown, while a known 0 would refuse it.
DownloadPolicy::Facts facts(bool online, bool expensive, bool constrained, bool lowPower = false,
                            std::optional<qint64> freeSpace = std::nullopt)
{
    // Filled by position with four bools in a row: if the fields of Facts changed places, this
    // would still compile and the rows would mean something else.
    return {online, expensive, constrained, lowPower, freeSpace};
}

struct BlockCase
{
    // The suite's generator makes it the test's suffix, so it must be unique among the rows and
    // hold only letters and digits.
    const char *name;
    DownloadPolicy::Facts facts;
    // Empty when the size is not known; no space rule can then apply, even with 0 bytes free.
    std::optional<qint64> bytes;
    bool large;
    bool wifiOnly;
    // Empty when the download may go ahead.
    std::optional<std::string> expected; // "space" for the free-space sentence
};

class BlockReasonTest : public ::testing::TestWithParam<BlockCase> {};
TEST_P(BlockReasonTest, FirstRuleWins)
{
    const BlockCase &c = GetParam();
    const std::optional<QString> reason = DownloadPolicy::blockReason(c.bytes, c.large, c.wifiOnly, c.facts);
    std::optional<std::string> expected = c.expected;
    // The sentence carries both amounts, so it is built per row with the program's own formatter.
    // Both optionals are dereferenced: a row marked "space" must give a size and a free space, as
    // 10 and 5 in SmallGoesOnToSpace.
    if (expected == "space") {
        expected = QString(u"Espace insuffisant sur l’appareil : "_s + Fmt::bytes(*c.bytes) + u" nécessaires, "_s
                    + Fmt::bytes(*c.facts.freeSpace) + u" libres."_s)
                       .toStdString();
    }
    EXPECT_EQ(reason ? std::optional(reason->toStdString()) : std::nullopt, expected);
}
// Rows that break several rules at once fix the order: offline wins over the Wi-Fi rule and over 0
// bytes free. The Wi-Fi rule needs a large download, the switch on, and a network either expensive
// or constrained; a small one goes on to the space check. That check is strict: 5 GB fits in 5 GB,
// and is refused with 4,999,999,999 bytes free.
INSTANTIATE_TEST_SUITE_P(DownloadPolicy, BlockReasonTest, ::testing::Values(
    BlockCase{"OfflineBeforeWifiOnly", facts(false, true, true, false, 0), 10, true, true, kOffline},
    BlockCase{"WifiOnlyOnConstrained", facts(true, false, true), 10, true, true, kWifiOnly},
    BlockCase{"WifiOnlyOnExpensive", facts(true, true, false), std::nullopt, true, true, kWifiOnly},
    BlockCase{"SmallGoesOnToSpace", facts(true, false, true, false, 5), 10, false, true, "space"},
    BlockCase{"SwitchOffAllowsExpensive", facts(true, true, true), 10, true, false, std::nullopt},
    BlockCase{"WifiAllowsLarge", facts(true, false, false, false, 100), 10, true, true, std::nullopt},
    BlockCase{"ZeroOfZero", facts(true, false, false, false, 0), 0, true, true, std::nullopt},
    BlockCase{"FreeEqualsBytes", facts(true, false, false, false, 5 * kGB), 5 * kGB, true, true, std::nullopt},
    BlockCase{"OneByteShort", facts(true, false, false, false, 5 * kGB - 1), 5 * kGB, true, true, "space"},
    BlockCase{"SizeUnknown", facts(true, false, false, false, 0), std::nullopt, true, true, std::nullopt},
    BlockCase{"FreeSpaceUnknown", facts(true, false, false), 5 * kGB, true, true, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct WarningCase
{
    const char *name;
    DownloadPolicy::Facts facts;
    std::optional<qint64> bytes;
    // The whole list in its order; empty when there is nothing to warn of.
    std::vector<std::string> expected;
};

class WarningsTest : public ::testing::TestWithParam<WarningCase> {};
TEST_P(WarningsTest, InOrder)
{
    std::vector<std::string> got;
    for (const QString &warning : DownloadPolicy::warnings(GetParam().bytes, GetParam().facts))
        got.push_back(warning.toStdString());
    EXPECT_EQ(got, GetParam().expected);
}
// What counts is the space left afterwards: 4 GB free less 3 GB leaves exactly 1 GB and no
// warning, one byte less leaves 999,999,999 and warns. With exactly the needed space free the list
// stays empty. Being offline drops the two network warnings but keeps the low power one, which
// does not depend on the network.
INSTANTIATE_TEST_SUITE_P(DownloadPolicy, WarningsTest, ::testing::Values(
    WarningCase{"None", facts(true, false, false, false, 10 * kGB), kGB, {}},
    WarningCase{"AllThree", facts(true, true, true, true), std::nullopt, {kCellular, kLowData, kLowPower}},
    WarningCase{"OfflineHidesTheNetwork", facts(false, true, true), std::nullopt, {}},
    WarningCase{"OfflineKeepsLowPower", facts(false, true, false, true), std::nullopt, {kLowPower}},
    WarningCase{"ExactlyOneGigabyteLeft", facts(true, false, false, false, 3 * kGB + kGB), 3 * kGB, {}},
    WarningCase{"OneByteLessLeft", facts(true, false, false, false, 3 * kGB + kGB - 1), 3 * kGB, {kLittleLeft}},
    WarningCase{"FreeEqualsBytesIsBlockedNotWarned", facts(true, false, false, false, 3 * kGB), 3 * kGB, {}},
    WarningCase{"ZeroOfZero", facts(true, false, false, false, 0), 0, {}},
    WarningCase{"SpaceUnknown", facts(true, false, false), 3 * kGB, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The facts as the program reads them: the network monitor's reading, the desktop's power
// profile from a daemon of the test's own, and the offline store's last free-space reading.
TEST(DownloadPolicyFactsTest, NetworkPowerProfileAndFreeSpaceAsTheyStand)
{
    // Declared before the monitor that uses its bus, so it is destroyed after it.
    FakePowerProfiles daemon;
    if (!daemon.registerOnBus())
        GTEST_SKIP() << "no session bus";
    // Set before the monitor is made, so that low power is what it finds at the start; the answer
    // comes through the event loop, hence the wait below.
    daemon.profile = QStringLiteral("power-saver");
    BatteryMonitor battery(daemon.bus(), {FakePowerProfiles::service()});
    ASSERT_TRUE(TestAsync::spinUntil([&] { return battery.isLowPowerMode(); }));

    // The reading is handed in through apply, so the result does not hang on the machine's real
    // network.
    NetworkMonitor network;
    NetworkReading cellular;
    cellular.reachability = QNetworkInformation::Reachability::Online;
    cellular.medium = QNetworkInformation::TransportMedium::Cellular;
    cellular.metered = true;
    cellular.constrained = true;
    network.apply(cellular);

    // 10 bytes would be left after a 3 GB download, so all four warnings are due at once and their
    // full order can be checked.
    DownloadPolicy::Facts facts = DownloadPolicy::factsOf(network, &battery, 3 * kGB + 10);
    std::vector<std::string> got;
    for (const QString &warning : DownloadPolicy::warnings(3 * kGB, facts))
        got.push_back(warning.toStdString());
    EXPECT_EQ(got, (std::vector<std::string>{kCellular, kLowData, kLowPower, kLittleLeft}));
    EXPECT_EQ(DownloadPolicy::blockReason(kGB, true, true, facts), QString::fromUtf8(kWifiOnly));
    // Same facts and switch, but not a large download: the Wi-Fi rule is passed over, and 1 GB
    // fits in the free space.
    EXPECT_TRUE(DownloadPolicy::blockReason(kGB, false, true, facts) == std::nullopt);

    // the profile changes: the next question sees it; no monitor counts as not low power
    ASSERT_TRUE(daemon.announce(QStringLiteral("balanced")));
    // The change travels over the bus, so the monitor must be given time to hear it. The facts
    // taken earlier are a snapshot and keep the old profile; factsOf has to be called again.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !battery.isLowPowerMode(); }));
    EXPECT_FALSE(DownloadPolicy::factsOf(network, &battery, std::nullopt).lowPower);
    EXPECT_FALSE(DownloadPolicy::factsOf(network, nullptr, std::nullopt).lowPower);

    NetworkReading none;
    none.reachability = QNetworkInformation::Reachability::Disconnected;
    network.apply(none);
    facts = DownloadPolicy::factsOf(network, &battery, std::nullopt);
    // With neither a large download nor the Wi-Fi switch, being offline is reason enough to
    // refuse.
    EXPECT_EQ(DownloadPolicy::blockReason(kGB, false, false, facts), QString::fromUtf8(kOffline));
    daemon.unregisterFromBus();
}

} // namespace DownloadPolicyTests
