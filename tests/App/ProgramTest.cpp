// Starts the real program offscreen and watches its main window appear; installs its launcher.

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include "Support/TestAsync.h"

#include <gtest/gtest.h>

TEST(ProgramTest, OpensItsMainWindowAndQuitsCleanly)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("PLK_REPORT_WINDOW"), QStringLiteral("1"));
    QTemporaryDir home; // the user's own settings and data are never touched
    ASSERT_TRUE(home.isValid());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(PLK_BINARY_DIR "/bin/pelorinlink"), {});
    ASSERT_TRUE(program.waitForStarted(10'000));
    QByteArray output;
    // The output is gathered across reads, since the line may arrive in pieces. The wait also ends
    // when the program exits, so a failed start is reported at once.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        output += program.readAllStandardOutput();
        return output.contains("window shown: PelorinLink") || program.state() == QProcess::NotRunning;
    })) << output.constData() << program.readAllStandardError().constData();
    // Needed after the wait, which a program that ended without showing its window satisfies as
    // well.
    EXPECT_TRUE(output.contains("window shown: PelorinLink")) << output.constData()
                                                              << program.readAllStandardError().constData();
    // On Unix this sends SIGTERM. A process that the signal itself kills is reported as CrashExit,
    // so NormalExit with code 0 means that the program took the request and ended by itself.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10'000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ProgramTest, DesktopInstallPutsTheLauncherAndTheIconInTheUsersFolders)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QProcess install;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script sees the temporary folder as the user's data folder, so the launcher and the icon
    // land there and are removed with it.
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("PLK_BUILD_DIR"), QStringLiteral(PLK_BINARY_DIR));
    env.insert(QStringLiteral("PLK_SKIP_BUILD"), QStringLiteral("1"));
    install.setProcessEnvironment(env);
    install.start(QStringLiteral("bash"), {QStringLiteral(PLK_SOURCE_DIR "/scripts/install-desktop")});
    ASSERT_TRUE(install.waitForFinished(30'000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    QFile launcher(data.filePath(QStringLiteral("applications/pelorinlink.desktop")));
    ASSERT_TRUE(launcher.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(launcher.readAll());
    // The newlines at both ends make this match a whole line. The path is quoted so that a space
    // in it stays part of the command, and %u is replaced by the link being opened.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"" PLK_BINARY_DIR "/bin/pelorinlink\" %u\n"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("\nMimeType=x-scheme-handler/pelorinlink;\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nIcon=pelorinlink\n")));
    EXPECT_TRUE(QFile::exists(data.filePath(QStringLiteral("icons/hicolor/scalable/apps/pelorinlink.svg"))));
}
