// One program per user: a second start hands its links to the running one over a local socket.

#include "App/Application.h"
#include "App/SingleInstance.h"

#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Plays the second start and the running program in one process: forward() sends to a socket path
// and a listening SingleInstance turns what arrives into signals. The socket cases use a path in
// their own temporary directory, so they don't meet a running program or each other. The last case
// needs no socket and checks how links are picked from the command line.
TEST(SingleInstanceTest, ForwardsLinksToTheRunningInstance)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pl.sock"_s);
    EXPECT_FALSE(SingleInstance::forward(path, {u"pelorinlink://x?invite=a"_s})) << "nobody is running yet";

    SingleInstance running(path);
    ASSERT_TRUE(running.listen());
    // A spy records just what is emitted after it is built, so both are in place before the links
    // are sent.
    QSignalSpy links(&running, &SingleInstance::linkReceived);
    QSignalSpy activations(&running, &SingleInstance::activationRequested);
    ASSERT_TRUE(SingleInstance::forward(path, {u"pelorinlink://x?invite=a"_s, u"https://a.example/r?token=b"_s}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return links.count() == 2; }));
    EXPECT_EQ(links.at(0).at(0).toString(), u"pelorinlink://x?invite=a"_s);
    EXPECT_EQ(links.at(1).at(0).toString(), u"https://a.example/r?token=b"_s);
    // Two links sent in one call raise one activation, not one per link.
    EXPECT_EQ(activations.count(), 1);

    ASSERT_TRUE(SingleInstance::forward(path, {})) << "a plain second start only brings the window forward";
    ASSERT_TRUE(TestAsync::spinUntil([&] { return activations.count() == 2; }));
    EXPECT_EQ(links.count(), 2);
}

TEST(SingleInstanceTest, TakesOverTheSocketOfAnInstanceThatDied)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pl.sock"_s);
    {
        // The inner scope closes the file before listen() meets the occupied path.
        QFile stale(path); // what a crashed instance leaves behind
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    SingleInstance running(path);
    EXPECT_TRUE(running.listen());
    EXPECT_TRUE(SingleInstance::forward(path, {}));
}

TEST(SingleInstanceTest, OnlyArgumentsWithASchemeAreLinks)
{
    EXPECT_EQ(Application::linksFromArguments({u"pelorinlink"_s, u"--verbose"_s, u"pelorinlink://o?invite=z"_s,
                                               u"plain"_s}),
              QStringList{u"pelorinlink://o?invite=z"_s});
}
