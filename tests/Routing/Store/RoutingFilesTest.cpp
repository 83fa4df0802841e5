// The routing folder's writer: off the main thread, in the order asked, whole files only.

#include "Routing/Store/RoutingFiles.h"

#include "Core/AtomicFile.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(RoutingFilesTest, WritesOffTheMainThreadInTheOrderAskedAndOnlyForTheUser)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("Routing/view-u1.json"));
    std::atomic<int> onMainThread{0};
    QThread *const main = QThread::currentThread();
    for (int i = 0; i < 40; ++i) {
        RoutingFiles::writeLater(path, [i, main, &onMainThread]() -> std::optional<QByteArray> {
            onMainThread += QThread::currentThread() == main ? 1 : 0;
            return QByteArray::number(i);
        });
    }
    RoutingFiles::waitForWrites();
    EXPECT_EQ(onMainThread.load(), 0);
    EXPECT_EQ(AtomicFile::read(path), QByteArray("39"));
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(path).permissions() & others);
    EXPECT_FALSE(QFileInfo(home.filePath(QStringLiteral("Routing"))).permissions() & others);
}

TEST(RoutingFilesTest, NothingToWriteKeepsTheFileAsItWas)
{
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("view-u1.json"));
    RoutingFiles::writeLater(path, [] { return std::optional<QByteArray>("{\"showWeather\":false}"); });
    RoutingFiles::writeLater(path, [] { return std::optional<QByteArray>(); });
    RoutingFiles::waitForWrites();
    EXPECT_EQ(AtomicFile::read(path), QByteArray("{\"showWeather\":false}"));
}

} // namespace
