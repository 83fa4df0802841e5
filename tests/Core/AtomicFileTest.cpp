// The atomic file writer on a real full file system (a small tmpfs the test mounts, as root):
// a write that finds no space fails, says so and leaves the old file whole; once space is
// freed the same write succeeds.

#include "Core/AtomicFile.h"

#include "Support/FullDisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray atomicFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(absent)");
}

/**
 * One way of handing the new contents over: whole, a piece at a time through a filler, or as
 * a file the user chose (an export), which tells no reason.
 */
enum class AtomicWay { Whole, ByFiller, UserFile };

struct AtomicFullDiskCase
{
    std::string name;
    qsizetype size;
    AtomicWay way;
    friend void PrintTo(const AtomicFullDiskCase &c, std::ostream *os) { *os << c.name; }
};

class AtomicFileFullDiskTest : public ::testing::TestWithParam<AtomicFullDiskCase>
{
protected:
    void SetUp() override
    {
        disk.emplace(folder, 128 * 1024); // room for the larger write once freed
        if (!disk->isMounted())
            GTEST_SKIP() << "no full disk to write on: " << disk->whyNot().toStdString();
    }

    [[nodiscard]] bool write(const QByteArray &bytes, AtomicFile::WriteError *error) const
    {
        if (GetParam().way == AtomicWay::UserFile) {
            *error = AtomicFile::WriteError::DiskFull;
            const bool written = AtomicFile::writeUserFile(path, bytes);
            if (written)
                *error = AtomicFile::WriteError::None;
            return written;
        }
        if (GetParam().way == AtomicWay::Whole)
            return AtomicFile::write(path, bytes, error);
        return AtomicFile::write(
            path,
            [&bytes](QIODevice &file) {
                for (qsizetype at = 0; at < bytes.size(); at += 100) {
                    if (file.write(bytes.mid(at, 100)) < 0)
                        return false;
                }
                return true;
            },
            error);
    }

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/atomic-full"_s;
    const QString path = folder + u"/state.json"_s;
    std::optional<FullDisk> disk;
};

TEST_P(AtomicFileFullDiskTest, AWriteThatFindsNoSpaceFailsAndKeepsTheOldFileWhole)
{
    ASSERT_TRUE(AtomicFile::write(path, "ancien"));
    ASSERT_TRUE(disk->fill());
    const QByteArray next(GetParam().size, 'n');
    AtomicFile::WriteError error = AtomicFile::WriteError::None;
    EXPECT_FALSE(write(next, &error));
    EXPECT_EQ(error, AtomicFile::WriteError::DiskFull);
    EXPECT_EQ(atomicFileBytes(path), "ancien") << "never an empty or short file in place of a good one";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{u"disk-filler"_s, u"state.json"_s}))
        << "no half-written file left beside it";

    disk->free();
    EXPECT_TRUE(write(next, &error));
    EXPECT_EQ(error, AtomicFile::WriteError::None);
    EXPECT_EQ(atomicFileBytes(path), next);
}

TEST_P(AtomicFileFullDiskTest, ANewFileTheDiskCannotHoldIsNotCreated)
{
    ASSERT_TRUE(disk->fill());
    AtomicFile::WriteError error = AtomicFile::WriteError::None;
    EXPECT_FALSE(write(QByteArray(GetParam().size, 'n'), &error));
    EXPECT_EQ(error, AtomicFile::WriteError::DiskFull);
    EXPECT_FALSE(QFile::exists(path)) << "no empty file where the next run would look";
}

// Below and above Qt's 16 kB write buffer: the small one only meets the disk at the flush.
INSTANTIATE_TEST_SUITE_P(Writes, AtomicFileFullDiskTest,
                         ::testing::Values(AtomicFullDiskCase{"SmallBuffered", 200, AtomicWay::Whole},
                                           AtomicFullDiskCase{"LargerThanTheBuffer", 40 * 1024, AtomicWay::Whole},
                                           AtomicFullDiskCase{"SmallByFiller", 200, AtomicWay::ByFiller},
                                           AtomicFullDiskCase{"LargerByFiller", 40 * 1024, AtomicWay::ByFiller},
                                           AtomicFullDiskCase{"SmallUserFile", 200, AtomicWay::UserFile},
                                           AtomicFullDiskCase{"LargerUserFile", 40 * 1024, AtomicWay::UserFile}),
                         [](const auto &info) { return info.param.name; });

TEST(AtomicFileTest, AFillerThatGivesUpLeavesTheOldFile)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/atomic/state.json"_s;
    ASSERT_TRUE(AtomicFile::write(path, "ancien"));
    AtomicFile::WriteError error = AtomicFile::WriteError::None;
    EXPECT_FALSE(AtomicFile::write(
        path,
        [](QIODevice &file) {
            file.write("moitié");
            return false; // its source ran dry halfway
        },
        &error));
    EXPECT_EQ(error, AtomicFile::WriteError::Failed);
    EXPECT_EQ(atomicFileBytes(path), "ancien");
}

} // namespace
