// Where the starts and ends waiting for the server are kept: the signed-in account's private
// folder, a file of an earlier version beside the caches taken over, and a write the disk
// refuses (a real full disk among them) said in French while the command waits in memory and
// is written again, a command this version cannot send set aside alone, and a refused or
// set-aside command told with the panel closed until the panel has shown it.
#include "AnchorFixture.h"

#include "Support/FullDisk.h"

#include "Anchor/AnchorAPI.h"
#include "Anchor/AnchorPanelModel.h"
#include "Core/AtomicFile.h"
#include "Core/JSONEncode.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace {

class AnchorCommandsFileTest : public AnchorFixture
{
protected:
    /** Starts the watch and arms it at the fixture's anchor with the server out of reach: the start waits. */
    void armOffline(AnchorWatch &watch)
    {
        watch.start();
        placeBoat(kFixtureAnchor, 0, 5);
        proxy.setUp(false);
        watch.placeAnchor(kFixtureAnchor);
        watch.arm();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !watch.busy(); }));
    }
};

constexpr auto kCommandsOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                 | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

TEST_F(AnchorCommandsFileTest, AStartWaitsInTheAccountsPrivateFolder)
{
    const QString anchorFolder = folder.filePath(QStringLiteral("anchor"));
    auto watch = makeWatch();
    ASSERT_NO_FATAL_FAILURE(armOffline(*watch));

    const QString path = AnchorWatch::commandsPath(anchorFolder, user.id, *selected);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(anchorFolder).filePath(AtomicFile::safeName(user.id)));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::permissions(path) & kCommandsOthers);
    EXPECT_FALSE(QFile::permissions(QFileInfo(path).absolutePath()) & kCommandsOthers);
    EXPECT_FALSE(QFile::permissions(anchorFolder) & kCommandsOthers);
    EXPECT_FALSE(QFile::exists(QDir(anchorFolder).filePath(u"commands-"_qs + *selected + u".json"_qs)))
        << "nothing beside the caches, outside the account's folder";
    EXPECT_TRUE(watch->errorText().isEmpty()) << watch->errorText().toStdString();
}

TEST_F(AnchorCommandsFileTest, AFileBesideTheCachesIsTakenOverOnceAndSent)
{
    // An earlier version kept the commands beside the caches, in a folder open to all.
    const QString anchorFolder = folder.filePath(QStringLiteral("anchor"));
    ASSERT_TRUE(QDir().mkpath(anchorFolder));
    ASSERT_TRUE(QFile::setPermissions(anchorFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                        | QFileDevice::ReadOther | QFileDevice::ExeOther));
    AnchorWatchSettings settings;
    settings.radiusM = 25;
    const AnchorCommand start{u"8d9f8a52-0d1c-4a51-9b9e-5c1f0a7e2b11"_qs, u"start"_qs, AnchorStart{kFixtureAnchor, settings}};
    const QString oldPath = QDir(anchorFolder).filePath(u"commands-"_qs + *selected + u".json"_qs);
    ASSERT_TRUE(AtomicFile::write(oldPath, JSONEncode::value(std::vector<AnchorCommand>{start}).data()));

    auto watch = makeWatch();
    watch->start();
    const std::vector<AnchorCommand> waiting = watch->waitingCommands();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].id, start.id);
    EXPECT_FALSE(QFile::exists(oldPath));
    EXPECT_TRUE(QFile::exists(AnchorWatch::commandsPath(anchorFolder, user.id, *selected)));
    EXPECT_FALSE(QFile::permissions(anchorFolder) & kCommandsOthers) << "the caches' folder is private again";

    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 2);
    EXPECT_TRUE(watch->waitingCommands().empty());
    const auto held = serverWatch();
    ASSERT_TRUE(held) << "the start taken over reached the server";
    EXPECT_EQ(held->settings.radiusM, 25);

    watch = makeWatch();
    watch->start();
    EXPECT_TRUE(watch->waitingCommands().empty()) << "taken over once: nothing comes back";
}

TEST_F(AnchorCommandsFileTest, AStartTheDiskRefusesIsSaidKeptAndWrittenAgain)
{
    // A file where the account's folder should be: no write can go there, whoever runs the test.
    const QString anchorFolder = folder.filePath(QStringLiteral("anchor"));
    const QString accountFolder = QDir(anchorFolder).filePath(AtomicFile::safeName(user.id));
    ASSERT_TRUE(AtomicFile::write(accountFolder, "in the way"));

    auto watch = makeWatch();
    ASSERT_NO_FATAL_FAILURE(armOffline(*watch));
    EXPECT_TRUE(watch->watch()) << "the watch runs on board all the same";
    EXPECT_EQ(watch->errorText(), QString::fromUtf16(AnchorWatch::kCommandSaveFailedText));
    ASSERT_EQ(watch->waitingCommands().size(), 1u) << "kept in memory";
    step(*watch, 3);
    EXPECT_EQ(watch->errorText(), QString::fromUtf16(AnchorWatch::kCommandSaveFailedText)) << "still not on disk";

    ASSERT_TRUE(QFile::remove(accountFolder));
    step(*watch, 1);
    EXPECT_TRUE(watch->errorText().isEmpty()) << watch->errorText().toStdString();
    const QString path = AnchorWatch::commandsPath(anchorFolder, user.id, *selected);
    ASSERT_TRUE(QFile::exists(path)) << "written again once the disk takes it";

    // on disk now: a restart keeps it, and it reaches the server
    watch = makeWatch();
    watch->start();
    EXPECT_EQ(watch->waitingCommands().size(), 1u);
    proxy.setUp(true);
    step(*watch, 12);
    EXPECT_TRUE(watch->waitingCommands().empty());
    EXPECT_TRUE(serverWatch());
}

TEST_F(AnchorCommandsFileTest, AStartOnAFullDiskIsSaidKeptAndWrittenOnceSpaceReturns)
{
    const QString anchorFolder = folder.filePath(QStringLiteral("anchor"));
    const QString path = AnchorWatch::commandsPath(anchorFolder, user.id, *selected);
    FullDisk disk(QFileInfo(path).absolutePath());
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    ASSERT_TRUE(disk.fill());

    auto watch = makeWatch();
    ASSERT_NO_FATAL_FAILURE(armOffline(*watch));
    EXPECT_TRUE(watch->watch()) << "the watch runs on board all the same";
    EXPECT_EQ(watch->errorText(), QString::fromUtf16(AnchorWatch::kCommandSaveFailedText));
    ASSERT_EQ(watch->waitingCommands().size(), 1u) << "kept in memory";
    EXPECT_FALSE(QFile::exists(path)) << "no empty file where the next start would look";

    disk.free();
    step(*watch, 1);
    EXPECT_TRUE(watch->errorText().isEmpty()) << watch->errorText().toStdString();
    watch = makeWatch();
    watch->start();
    ASSERT_EQ(watch->waitingCommands().size(), 1u) << "on disk once space came back";
    proxy.setUp(true);
    step(*watch, 12);
    EXPECT_TRUE(watch->waitingCommands().empty());
    EXPECT_TRUE(serverWatch());
}

// A command of a kind this version does not know (a later version's) ahead of a start: the
// start is read and sent, the unknown one kept aside whole and told, never sent as an end.
TEST_F(AnchorCommandsFileTest, ACommandOfAnUnknownKindIsSetAsideAloneAndTheOthersSent)
{
    const QString anchorFolder = folder.filePath(QStringLiteral("anchor"));
    const QString path = AnchorWatch::commandsPath(anchorFolder, user.id, *selected);
    AnchorWatchSettings settings;
    settings.radiusM = 35;
    const AnchorCommand unknown{u"0b8e3f7c-8a34-4d0e-a0d4-0f5cbf1d6a01"_qs, u"pause"_qs, std::nullopt};
    const AnchorCommand start{u"8d9f8a52-0d1c-4a51-9b9e-5c1f0a7e2b11"_qs, u"start"_qs, AnchorStart{kFixtureAnchor, settings}};
    ASSERT_TRUE(AtomicFile::write(path, JSONEncode::value(std::vector<AnchorCommand>{unknown, start}).data()));

    auto watch = makeWatch();
    watch->start();
    ASSERT_EQ(watch->waitingCommands().size(), 2u) << "the file reads, the unknown command with it";
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList({u"*.unreadable-*"_qs}, QDir::Files), QStringList())
        << "nothing set aside as unreadable";

    placeBoat(kFixtureAnchor, 0, 5);
    step(*watch, 2);
    EXPECT_TRUE(watch->waitingCommands().empty());
    const auto held = serverWatch();
    ASSERT_TRUE(held) << "the start behind it reached the server";
    EXPECT_EQ(held->settings.radiusM, 35);
    EXPECT_EQ(watch->errorText(), QString::fromUtf16(AnchorWatch::kCommandUnknownText));
    // The flush came within two seconds of the start, before any panel could open: the notice
    // stays for the banner, and the panel that opens shows it although it clears the error.
    EXPECT_EQ(watch->commandNoticeText(), QString::fromUtf16(AnchorWatch::kCommandUnknownText));
    step(*watch, 30);
    ASSERT_EQ(watch->commandNoticeText(), QString::fromUtf16(AnchorWatch::kCommandUnknownText)) << "it stays until read";
    {
        AnchorPanelModel panel(*watch, nullptr, Clock::shared());
        panel.appear(nullptr);
        EXPECT_EQ(panel.error(), QString::fromUtf16(AnchorWatch::kCommandUnknownText));
        EXPECT_TRUE(watch->commandNoticeText().isEmpty()) << "read: the banner goes";
        panel.disappear();
    }
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({u"commands-refused-*"_qs}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    const auto kept = AtomicFile::read(QDir(QFileInfo(path).absolutePath()).filePath(aside.front()));
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains(unknown.id.toUtf8()) && kept->contains("pause")) << kept->toStdString();

    watch = makeWatch();
    watch->start();
    EXPECT_TRUE(watch->waitingCommands().empty()) << "set aside once: not tried again";
}

// A start or an end given offline and refused by the server once it is back, long after, with
// the anchor panel closed: the refusal is told and stays until the panel has shown it, whatever
// the watch's own error does meanwhile.
TEST_F(AnchorCommandsFileTest, AQueuedCommandRefusedWithThePanelClosedIsToldUntilRead)
{
    const QString refusal = u"Veille refusée : position d’ancre invalide."_qs;
    for (const char *kind : {"start", "end"}) {
        SCOPED_TRACE(kind);
        auto watch = makeWatch();
        watch->start();
        placeBoat(kFixtureAnchor, 0, 5);
        const bool end = std::string_view(kind) == "end";
        if (end) {
            watch->placeAnchor(kFixtureAnchor);
            watch->arm();
            step(*watch, 2);
            ASSERT_TRUE(serverWatch());
            proxy.setUp(false);
            watch->end();
        } else {
            ASSERT_NO_FATAL_FAILURE(armOffline(*watch));
        }
        ASSERT_EQ(watch->waitingCommands().size(), 1u);
        step(*watch, 60);
        server.addFault(DevServerFault(u"/api/v1/vessels/"_qs + *selected + u"/anchor"_qs)
            .method(end ? QStringLiteral("DELETE") : QStringLiteral("POST"))
            .status(422)
            .body(QString(u"{\"error\":\""_qs + refusal + u"\"}"_qs))
            .count(1));
        proxy.setUp(true);
        step(*watch, 12);
        ASSERT_TRUE(watch->waitingCommands().empty());
        EXPECT_EQ(watch->commandNoticeText(), refusal);
        watch->prepareDraft(); // what a panel opening does first: the error goes, the notice stays
        EXPECT_EQ(watch->commandNoticeText(), refusal);
        // the program restarts offline before anyone read it: it is told again
        watch = makeWatch();
        proxy.setUp(false);
        watch->start();
        EXPECT_EQ(watch->commandNoticeText(), refusal) << "told again after a restart";
        AnchorPanelModel panel(*watch, nullptr, Clock::shared());
        panel.appear(nullptr);
        EXPECT_EQ(panel.error(), refusal);
        EXPECT_TRUE(watch->commandNoticeText().isEmpty());
        panel.disappear();
        watch = makeWatch();
        watch->start();
        EXPECT_TRUE(watch->commandNoticeText().isEmpty()) << "read: not told again at the next start";
        if (!end)
            watch->end();
        step(*watch, 2);
        proxy.setUp(true);
    }
}

} // namespace
