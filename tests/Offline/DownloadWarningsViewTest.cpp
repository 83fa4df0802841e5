// The warnings above a download, offscreen in the three themes: none and no room taken on a
// plain Wi-Fi with room to spare; then every warning in the rules' order, drawn again as the
// network, the power profile (a daemon of the test's own on the session bus) and the free space
// change under the view.

#include "Offline/DownloadPolicyModel.h"

#include "Core/BatteryMonitor.h"
#include "Core/NetworkMonitor.h"
#include "Engine/OfflineStore.h"

#include "Support/FakePowerProfiles.h"
#include "Support/ThemedScene.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;

constexpr char kScene[] = R"(
import QtQuick
import PelorinLink.Design
import PelorinLink.Offline
Rectangle {
    property alias policy: warnings.policy
    property alias bytes: warnings.bytes
    color: Theme.palette.canvas
    DownloadWarnings {
        id: warnings
        x: 16; y: 16; width: parent.width - 32
    }
}
)";

NetworkReading reading(QNetworkInformation::TransportMedium medium, bool metered, bool constrained)
{
    NetworkReading r;
    r.reachability = QNetworkInformation::Reachability::Online;
    r.medium = medium;
    r.metered = metered;
    r.constrained = constrained;
    return r;
}

class DownloadWarningsViewTest : public ::testing::TestWithParam<TestQuick::ThemeCase>
{
protected:
    void SetUp() override
    {
        if (!daemon.registerOnBus())
            GTEST_SKIP() << "no session bus";
        battery = std::make_unique<BatteryMonitor>(daemon.bus(), std::vector{FakePowerProfiles::service()});
        network.apply(reading(QNetworkInformation::TransportMedium::WiFi, false, false));
        policy = std::make_unique<DownloadPolicyModel>(network, battery.get(), offline);
        scene.setUp(GetParam().preference);
    }
    void TearDown() override
    {
        scene.tearDown();
        daemon.unregisterFromBus();
    }

    [[nodiscard]] QStringList shownWarnings()
    {
        // the banners of an earlier list go at the next turn of the loop; the layout places at the next frame
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        scene.settle(50);
        QStringList texts;
        QQuickItem *column = scene.item(u"downloadWarnings"_s);
        if (!column)
            return texts;
        for (QQuickItem *child : column->childItems()) {
            if (child->objectName() == u"downloadWarning"_s && child->isVisible())
                texts << child->property("message").toString();
        }
        return texts;
    }

    FakePowerProfiles daemon;
    std::unique_ptr<BatteryMonitor> battery;
    NetworkMonitor network;
    QTemporaryDir folder;
    OfflineStore offline{folder.path()};
    std::unique_ptr<DownloadPolicyModel> policy;
    TestQuick::ThemedScene scene;
};

TEST_P(DownloadWarningsViewTest, ShowsEachWarningInOrderAsTheFactsChange)
{
    TestAsync::await(offline.refreshFreeSpace());
    ASSERT_TRUE(offline.lastFreeSpace().has_value());
    const qint64 free = *offline.lastFreeSpace();
    // a download that leaves half a gigabyte free, when the volume has that much room at all
    const QVariant bytes = free > 500'000'000 ? QVariant(double(free - 500'000'000)) : QVariant();
    QQuickItem *root = scene.open(QByteArray(kScene), QSize(520, 300), {{u"policy"_s, QVariant::fromValue(policy.get())}});
    ASSERT_TRUE(root);

    // Wi-Fi, no power saving, size not measured: nothing, and no room taken
    QQuickItem *column = scene.item(u"downloadWarnings"_s, nullptr);
    EXPECT_EQ(column, nullptr);
    EXPECT_TRUE(shownWarnings().isEmpty());

    network.apply(reading(QNetworkInformation::TransportMedium::Cellular, true, true));
    ASSERT_TRUE(daemon.announce(u"power-saver"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return battery->isLowPowerMode(); }));
    root->setProperty("bytes", bytes);
    QStringList expected{u"Connexion cellulaire ou partagée : ce téléchargement peut être facturé."_s,
                         u"Mode données réduites actif : le téléchargement peut être lent ou suspendu."_s,
                         u"Mode économie d’énergie : le système peut ralentir le téléchargement."_s};
    if (bytes.isValid())
        expected << u"Il restera moins de 1 Go libre sur l’appareil."_s;
    EXPECT_EQ(shownWarnings(), expected);
    scene.screenshot(u"offline"_s, u"download-warnings"_s);
    // the grab laid the window out: the stack takes room now
    column = scene.item(u"downloadWarnings"_s);
    ASSERT_TRUE(column);
    EXPECT_GT(column->implicitHeight(), 0);

    // back on Wi-Fi with the balanced profile: the space warning alone, or nothing
    network.apply(reading(QNetworkInformation::TransportMedium::WiFi, false, false));
    ASSERT_TRUE(daemon.announce(u"balanced"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !battery->isLowPowerMode(); }));
    EXPECT_EQ(policy->warnings(bytes).size(), bytes.isValid() ? 1 : 0);
    EXPECT_EQ(shownWarnings(), bytes.isValid() ? QStringList{expected.back()} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Themes, DownloadWarningsViewTest, TestQuick::kThemes, TestQuick::themeName);

TEST(DownloadPolicyModelTest, ByteCountsFromQml)
{
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant()), std::nullopt);
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant::fromValue(nullptr)), std::nullopt);
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant(12.9)), 12);
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant(qQNaN())), std::nullopt);
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant(1e30)), std::nullopt);
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant(u"abc"_s)), std::nullopt);
    EXPECT_EQ(DownloadPolicyModel::bytesOf(QVariant(qint64(25'000'001))), 25'000'001);
}

} // namespace
