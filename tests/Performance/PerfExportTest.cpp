// The performance views' one export path, through an injected save panel: the file written
// whole where the user chose, a cancelled panel that writes nothing, a folder that cannot be
// written to or a full disk that leaves a French notice and the old file whole; the export
// cleared however it ends.

#include "Performance/PerfExport.h"

#include "Core/AtomicFile.h"

#include "Support/FullDisk.h"
#include "Support/TestAsync.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/** A save panel that remembers what it was asked and answers when told. */
struct PanelAnswer
{
    QString title;
    QString suggested;
    QStringList filters;
    FileDialogs::Done done;
    int opened = 0;

    FileDialogs::SaveOne panel()
    {
        return [this](const QString &t, const QString &name, const QStringList &f, FileDialogs::Done d) {
            title = t;
            suggested = name;
            filters = f;
            done = std::move(d);
            ++opened;
        };
    }
};

PerfExport polarFile()
{
    PerfExport file;
    file.name = u"Mon bateau.pol"_s;
    file.data = u"TWA\\TWS\t6\t8\n52\t5.1\t6.2\n"_s.toUtf8();
    return file;
}

} // namespace

TEST(PerfExportTest, WritesTheBytesWholeWhereTheUserChose)
{
    QTemporaryDir dir;
    PanelAnswer answer;
    PerfExporter exporter(answer.panel(), &AtomicFile::writeUserFile);
    QSignalSpy finished(&exporter, &PerfExporter::finished);
    exporter.offer(polarFile());
    EXPECT_TRUE(exporter.pending());
    EXPECT_EQ(answer.suggested, u"Mon bateau.pol"_s);
    EXPECT_EQ(answer.filters, QStringList{u"Fichier pol (*.pol)"_s});
    exporter.offer(polarFile());
    EXPECT_EQ(answer.opened, 1) << "one panel at a time";

    const QString path = dir.filePath(u"Mon bateau.pol"_s);
    answer.done(path);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(exporter.pending());
    EXPECT_TRUE(exporter.notice().isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_EQ(bytes, polarFile().data);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no byte order mark";
}

TEST(PerfExportTest, ACancelledPanelWritesNothingAndClearsTheExport)
{
    PanelAnswer answer;
    int writes = 0;
    PerfExporter exporter(answer.panel(), [&writes](const QString &, const QByteArray &) { return ++writes > 0; });
    QSignalSpy finished(&exporter, &PerfExporter::finished);
    exporter.offer(polarFile());
    answer.done(std::nullopt);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(exporter.pending());
    EXPECT_TRUE(exporter.notice().isEmpty()) << "a cancel is no failure";
    EXPECT_EQ(writes, 0);

    PerfExport other = polarFile();
    other.name = u"atelier"_s;
    exporter.offer(other);
    EXPECT_EQ(answer.opened, 2) << "a new export opens the panel again";
    EXPECT_EQ(answer.filters, QStringList{u"Tous les fichiers (*)"_s});
}

TEST(PerfExportTest, AFolderThatCannotBeWrittenLeavesAFrenchNotice)
{
    QTemporaryDir dir;
    PanelAnswer answer;
    PerfExporter exporter(answer.panel(), &AtomicFile::writeUserFile);
    QSignalSpy finished(&exporter, &PerfExporter::finished);
    exporter.offer(polarFile());
    answer.done(dir.filePath(u"absent/folder/Mon bateau.pol"_s));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(exporter.pending()) << "the export is cleared on failure too";
    EXPECT_EQ(exporter.notice(), u"Le fichier n’a pas pu être enregistré : vérifiez le dossier choisi et l’espace libre."_s);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"absent/folder/Mon bateau.pol"_s)));

    exporter.offer(polarFile());
    EXPECT_TRUE(exporter.notice().isEmpty()) << "a new export forgets the old notice";
}

TEST(PerfExportTest, AFullDiskLeavesAFrenchNoticeAndTheOldFileWhole)
{
    FullDisk disk(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/perf-full"_s);
    if (!disk.isMounted())
        GTEST_SKIP() << "no full disk to write on: " << disk.whyNot().toStdString();
    const QString path = disk.folder() + u"/Mon bateau.pol"_s;
    ASSERT_TRUE(AtomicFile::writeUserFile(path, "ancien"));
    ASSERT_TRUE(disk.fill());
    PanelAnswer answer;
    PerfExporter exporter(answer.panel(), &AtomicFile::writeUserFile);
    QSignalSpy finished(&exporter, &PerfExporter::finished);
    exporter.offer(polarFile());
    answer.done(path);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(0).toBool()) << "a file the disk could not hold was said to be saved";
    EXPECT_EQ(exporter.notice(), u"Le fichier n’a pas pu être enregistré : vérifiez le dossier choisi et l’espace libre."_s);
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "ancien");
}

TEST(PerfExportTest, AnAnswerAfterTheExporterIsGoneChangesNothing)
{
    PanelAnswer answer;
    bool wrote = false;
    {
        PerfExporter exporter(answer.panel(), [&wrote](const QString &, const QByteArray &) { return wrote = true; });
        exporter.offer(polarFile());
    }
    answer.done(u"/tmp/never"_s);
    TestAsync::spin();
    EXPECT_FALSE(wrote);
}
