#include "Anchor/AnchorNotifications.h"
#include "Anchor/AnchorSiren.h"

#include "Support/TestAsync.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

namespace {

/** Sounds that log what they do; `missing` levels do not load; none is heard while `noOutput`. */
struct AnchorSoundBench
{
    struct Sound : AnchorSound
    {
        Sound(AnchorSoundBench &bench, QString name)
            : m_bench(bench)
            , m_name(std::move(name))
        {
            bench.outputsChanged.push_back([this] { audibleMayHaveChanged(); });
        }
        void play() override { m_bench.log << QStringLiteral("play ") + m_name; }
        void stop() override { m_bench.log << QStringLiteral("stop ") + m_name; }
        [[nodiscard]] bool audible() const override { return !m_bench.noOutput; }
        AnchorSoundBench &m_bench;
        QString m_name;
    };
    /** The last output is unplugged (true) or one is plugged in (false). */
    void setNoOutput(bool none)
    {
        noOutput = none;
        for (const auto &changed : outputsChanged)
            changed();
    }
    QStringList log;
    QList<AnchorSiren::Level> missing;
    bool noOutput = false;
    std::vector<std::function<void()>> outputsChanged;
    int opens = 0;
    AnchorSiren siren{[this](AnchorSiren::Level level) -> std::unique_ptr<AnchorSound> {
        ++opens;
        if (missing.contains(level))
            return nullptr;
        return std::make_unique<Sound>(*this, level == AnchorSiren::Level::Alarm ? QStringLiteral("alarm")
                                                                                 : QStringLiteral("warning"));
    }};
};

TEST(AnchorSirenTest, LoopsOneLevelAndRestartsOnlyOnAChange)
{
    AnchorSoundBench bench;
    bench.siren.update(AnchorSiren::Level::Warning);
    bench.siren.update(AnchorSiren::Level::Warning);
    EXPECT_EQ(bench.log, QStringList{QStringLiteral("play warning")});
    bench.log.clear();
    bench.siren.update(AnchorSiren::Level::Alarm);
    EXPECT_EQ(bench.log, (QStringList{QStringLiteral("stop warning"), QStringLiteral("play alarm")}));
    bench.log.clear();
    bench.siren.update(std::nullopt);
    EXPECT_FALSE(bench.siren.playing());
    EXPECT_TRUE(bench.log.contains(QStringLiteral("stop alarm")));
}

TEST(AnchorSirenTest, AMissingSoundIsSilentAndLookedForAgain)
{
    AnchorSoundBench bench;
    bench.missing = {AnchorSiren::Level::Alarm};
    bench.siren.update(AnchorSiren::Level::Alarm);
    EXPECT_EQ(bench.siren.playing(), AnchorSiren::Level::Alarm);
    EXPECT_TRUE(bench.log.isEmpty());
    EXPECT_TRUE(bench.siren.unheard()) << "a sound that did not load is heard by nobody";
    bench.siren.update(AnchorSiren::Level::Alarm);
    EXPECT_EQ(bench.opens, 1) << "the same level does nothing";
    bench.missing.clear();
    bench.siren.prepare();
    EXPECT_TRUE(bench.siren.unheard()) << "loaded ahead, it is not playing yet";
    bench.siren.update(std::nullopt);
    EXPECT_FALSE(bench.siren.unheard()) << "silence is not an unheard alarm";
    bench.siren.update(AnchorSiren::Level::Alarm);
    EXPECT_TRUE(bench.log.contains(QStringLiteral("play alarm")));
    EXPECT_FALSE(bench.siren.unheard());
}

TEST(AnchorSirenTest, AnOutputUnpluggedMakesTheSoundingLevelUnheardAndOnePluggedInClearsIt)
{
    AnchorSoundBench bench;
    int changes = 0;
    QObject::connect(&bench.siren, &AnchorSiren::unheardChanged, [&] { ++changes; });
    bench.setNoOutput(true);
    EXPECT_FALSE(bench.siren.unheard()) << "nothing sounds: nothing to hear";
    bench.siren.update(AnchorSiren::Level::Warning);
    EXPECT_TRUE(bench.siren.unheard());
    EXPECT_TRUE(bench.log.contains(QStringLiteral("play warning"))) << "it plays all the same";
    bench.siren.update(AnchorSiren::Level::Alarm);
    EXPECT_TRUE(bench.siren.unheard());
    EXPECT_EQ(changes, 1) << "a change of level is not a moment of being heard";
    bench.setNoOutput(false);
    EXPECT_FALSE(bench.siren.unheard()) << "headphones plugged in";
    bench.setNoOutput(true);
    EXPECT_TRUE(bench.siren.unheard());
    EXPECT_EQ(changes, 3);
    bench.siren.stop();
    EXPECT_FALSE(bench.siren.unheard());
}

TEST(AnchorSirenTest, TheProgramShipsBothSounds)
{
    for (const auto level : {AnchorSiren::Level::Alarm, AnchorSiren::Level::Warning}) {
        QFile file(AnchorSiren::resourcePath(level));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << AnchorSiren::resourcePath(level).toStdString();
        EXPECT_TRUE(file.read(12).startsWith("RIFF"));
        EXPECT_TRUE(AnchorSiren::openResource(level));
    }
}

/** A stand-in notification daemon on a private bus: it numbers notifications and records calls. */
class AnchorFakeNotifier : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QStringList calls;
    QList<uint> replaced;
    QList<uchar> urgencies;

public Q_SLOTS:
    uint Notify(const QString &, uint replacesId, const QString &, const QString &summary, const QString &,
                const QStringList &, const QVariantMap &hints, int)
    {
        calls << QStringLiteral("notify ") + summary;
        replaced << replacesId;
        urgencies << hints.value(QStringLiteral("urgency")).value<uchar>();
        return replacesId ? replacesId : uint(++m_next);
    }
    void CloseNotification(uint id) { calls << QStringLiteral("close %1").arg(id); }

private:
    int m_next = 0;
};

TEST(AnchorNotificationsTest, PostsCriticalReplacesAndWithdrawsByKey)
{
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(10'000))
        GTEST_SKIP() << "dbus-daemon could not start";
    TestAsync::spinUntil([&] { return daemon.canReadLine() || daemon.state() != QProcess::Running; });
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("anchor-notifier"));
        AnchorFakeNotifier notifier;
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifier,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        AnchorDesktopNotifications notifications(QDBusConnection::connectToBus(address, QStringLiteral("anchor-client")));

        notifications.post(QStringLiteral("Alarme A"), QStringLiteral("corps"), true);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return notifications.shownId() == 1; }));
        notifications.post(QStringLiteral("Alarme B"), QStringLiteral("corps"), true);
        // cleared while the reply to the second is still on its way: that reply names the
        // notification just closed, which is not closed twice
        notifications.clear();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return notifier.calls.size() >= 3; }));
        // Two more round trips on the same connection: when the server has the fourth, every
        // call the late reply could have caused has reached it.
        notifications.post(QStringLiteral("Alarme C"), QStringLiteral("corps"), true);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return notifications.shownId() != 0; }));
        notifications.post(QStringLiteral("Alarme D"), QStringLiteral("corps"), true);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return notifier.calls.contains(QStringLiteral("notify Alarme D")); }));
        EXPECT_EQ(notifier.calls, (QStringList{QStringLiteral("notify Alarme A"), QStringLiteral("notify Alarme B"),
                                               QStringLiteral("close 1"), QStringLiteral("notify Alarme C"),
                                               QStringLiteral("notify Alarme D")}));
        EXPECT_EQ(notifier.replaced, (QList<uint>{0, 1, 0, 2})) << "each replaces the one shown before it";
        EXPECT_EQ(notifier.urgencies, (QList<uchar>{2, 2, 2, 2}));

        ASSERT_TRUE(TestAsync::spinUntil([&] { return notifications.shownId() == 2; }));
        notifications.clear();
        notifications.clear();
        notifications.post(QStringLiteral("Alarme E"), QStringLiteral("corps"), true);
        ASSERT_TRUE(TestAsync::spinUntil([&] { return notifications.shownId() != 0; }));
        EXPECT_EQ(notifier.calls.mid(5), (QStringList{QStringLiteral("close 2"), QStringLiteral("notify Alarme E")}))
            << "nothing shown, nothing more to close";
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("anchor-notifier"));
    QDBusConnection::disconnectFromBus(QStringLiteral("anchor-client"));
    daemon.kill();
    daemon.waitForFinished(10'000);
}

} // namespace

#include "AnchorOutputsTest.moc"
