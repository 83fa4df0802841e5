/*
 * Checks how the registry of chart extracts behaves in memory and on disk, using a temporary
 * folder of real files. Records built by registryExtract go through registered, of and removed,
 * which hand back lists, or through save and load, which work on extracts.json in the charts
 * folder. Several tests also read or write that file as raw bytes, so the stored form is checked
 * apart from the decoder. UnreadableRegistryTest runs one scenario over a table of malformed
 * documents, and the last test measures and deletes the chart files themselves.
 */
#include "Engine/ChartExtractRegistry.h"

#include "Core/AtomicFile.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a record whose file name comes from the production slug, so "a.pmtiles" with zone "Baie"
// is stored as "a__baie.pmtiles". Tests that need a bad name overwrite the field afterwards.
ChartExtract registryExtract(const QString &parent, const QString &zone, qint64 bytes = 1)
{
    ChartExtract extract;
    extract.file = ChartExtract::fileName(parent, zone).value_or(QString());
    // Drops the eight characters of ".pmtiles", turning "a.pmtiles" into "a"; the parent must be
    // at least that long.
    extract.archiveId = parent.chopped(8);
    extract.parentFile = parent;
    extract.zoneName = zone;
    extract.bounds = {-3.2, 47.4, -2.9, 47.6};
    extract.minzoom = 4;
    extract.maxzoom = 14;
    extract.bytes = bytes;
    // A fixed time in UTC with whole seconds survives the trip through JSON unchanged, which the
    // equality checks after load depend on.
    extract.createdAt = QDateTime(QDate(2026, 5, 2), QTime(9, 30, 0), Qt::UTC);
    return extract;
}

// Reduces records to "parent/zone" strings, so one comparison covers both which records are
// present and their order.
QStringList registryZones(const std::vector<ChartExtract> &extracts)
{
    QStringList zones;
    for (const ChartExtract &extract : extracts)
        zones.append(extract.parentFile + u'/' + extract.zoneName);
    return zones;
}

// The "<missing>" marker keeps an absent file distinct from an empty one, which would otherwise
// both read as no bytes.
QByteArray registryBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// WriteOnly truncates, so earlier content is replaced. Empty input succeeds too, because writing
// zero bytes returns 0, and the "Empty" case below needs that.
bool registryWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/** The folder at `path`, made as the store's file work makes it. */
QString registryFolder(const QString &path)
{
    // QFile creates files but not their folders, so the folder has to exist before a test calls
    // registryWrite.
    AtomicFile::makeFolder(path);
    return path;
}

class ChartExtractRegistryTest : public ::testing::Test
{
protected:
    [[nodiscard]] QString registryPath() const { return QDir(charts).filePath(QStringLiteral("extracts.json")); }

    // Declaration order matters here: offline needs the path of dir, and charts and files need
    // offline. Members are destroyed in reverse, so the temporary folder is deleted last.
    QTemporaryDir dir;
    OfflineStore offline{dir.path()};
    QString charts = registryFolder(offline.directory(QStringLiteral("charts")));
    QString files = registryFolder(offline.directory(QStringLiteral("charts/files")));
};

TEST_F(ChartExtractRegistryTest, RegisteringKeepsOneRecordPerFileInSortedPlace)
{
    std::vector<ChartExtract> extracts;
    extracts = ChartExtractRegistry::registered(extracts, registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("alpha")));
    extracts = ChartExtractRegistry::registered(extracts, registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("Zeta")));
    extracts = ChartExtractRegistry::registered(extracts, registryExtract(QStringLiteral("B.pmtiles"), QStringLiteral("x")));
    extracts = ChartExtractRegistry::registered(extracts, registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("Baie"), 10));
    // Order is by parent file, then zone name, comparing character codes: "B" (66) sorts before
    // "a" (97), and "Zeta" before "alpha". Sorting by the file name would put a__alpha ahead of
    // a__zeta instead.
    EXPECT_EQ(registryZones(extracts), (QStringList{u"B.pmtiles/x"_s, u"a.pmtiles/Baie"_s, u"a.pmtiles/Zeta"_s, u"a.pmtiles/alpha"_s}));

    // "baie" makes the same file as "Baie": the new record replaces the old one in its place.
    extracts = ChartExtractRegistry::registered(extracts, registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("baie"), 20));
    // Identity is the file name, but the position follows the zone name as now spelled: "Baie"
    // stood second, while "baie" sorts after "alpha" and moves to the end.
    EXPECT_EQ(registryZones(extracts), (QStringList{u"B.pmtiles/x"_s, u"a.pmtiles/Zeta"_s, u"a.pmtiles/alpha"_s, u"a.pmtiles/baie"_s}));
    EXPECT_EQ(extracts.back().bytes, 20);

    ChartArchive archive;
    archive.pmtiles = QStringLiteral("a.pmtiles");
    EXPECT_EQ(registryZones(ChartExtractRegistry::of(extracts, archive)),
              (QStringList{u"a.pmtiles/Zeta"_s, u"a.pmtiles/alpha"_s, u"a.pmtiles/baie"_s}));
    // Matching an archive to its extracts is case-sensitive, so "b.pmtiles" does not pick up the
    // record of "B.pmtiles".
    archive.pmtiles = QStringLiteral("b.pmtiles");
    EXPECT_TRUE(ChartExtractRegistry::of(extracts, archive).empty());

    // Removal goes by the extract's file name, not its zone name: "a__zeta.pmtiles" takes out the
    // zone "Zeta".
    extracts = ChartExtractRegistry::removed(extracts, QStringLiteral("a__zeta.pmtiles"));
    EXPECT_EQ(registryZones(extracts), (QStringList{u"B.pmtiles/x"_s, u"a.pmtiles/alpha"_s, u"a.pmtiles/baie"_s}));
}

TEST_F(ChartExtractRegistryTest, RecordsWithUnsafeNamesAreNeitherRegisteredNorLoaded)
{
    ChartExtract escaping = registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("z"));
    // Only the file name is spoiled; the parent stays valid, so the refusal can come from this
    // field alone.
    escaping.file = QStringLiteral("../../victim.pmtiles");
    EXPECT_TRUE(ChartExtractRegistry::registered({}, escaping).empty());

    // A victim file where the unsafe name points outside the chart files folder.
    const QString victim = QDir(files).filePath(escaping.file);
    // The victim must really exist, otherwise deleteFile would return false merely because there
    // was nothing to delete.
    ASSERT_TRUE(registryWrite(victim, "keep"));
    EXPECT_FALSE(ChartExtractRegistry::deleteFile(files, escaping));
    EXPECT_TRUE(QFile::exists(victim));

    ChartExtract badParent = registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("y"));
    badParent.parentFile = QStringLiteral("/etc/a.pmtiles");
    const ChartExtract good = registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("x"));
    // The good record sits between the two bad ones, so loading has to go on past a refused record
    // and still return the next.
    const QByteArray saved = ChartExtractRegistry::encode({escaping, good, badParent});
    ASSERT_TRUE(registryWrite(registryPath(), saved));
    const auto loaded = ChartExtractRegistry::load(charts);
    ASSERT_EQ(loaded.extracts.size(), 1U);
    EXPECT_EQ(loaded.extracts.front(), good);
    // A record refused for its names costs only itself, whereas a malformed record makes load set
    // the entire file aside.
    EXPECT_TRUE(loaded.keptAside.isEmpty());
}

TEST_F(ChartExtractRegistryTest, SavesCompactlyAndPrivatelyAndReadsBackInFileOrder)
{
    // No registry file exists yet at this point, and that counts as an empty list rather than an
    // error.
    EXPECT_TRUE(ChartExtractRegistry::load(charts).extracts.empty());
    ASSERT_TRUE(ChartExtractRegistry::save(charts, {}));
    EXPECT_EQ(registryBytes(registryPath()), "[]");

    ChartExtract withStamp = registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("Zeta"));
    withStamp.sourceBuiltAt = QStringLiteral("2026-04-01");
    // "b.pmtiles" is placed before "a.pmtiles" on purpose: a load that sorted its records would
    // fail the comparison below.
    const std::vector<ChartExtract> extracts{registryExtract(QStringLiteral("b.pmtiles"), QStringLiteral("x")), withStamp};
    ASSERT_TRUE(ChartExtractRegistry::save(charts, extracts));
    const QByteArray bytes = registryBytes(registryPath());
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.contains(R"("createdAt":"2026-05-02T09:30:00Z")"));
    EXPECT_EQ(ChartExtractRegistry::load(charts).extracts, extracts);

    // On Unix, Qt reports the owner's rights and the current user's rights as separate flags, so
    // both sets are expected. Exact equality also means that a group or other permission bit fails
    // the check.
    EXPECT_EQ(QFileInfo(registryPath()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(charts).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

TEST_F(ChartExtractRegistryTest, ASaveReplacesTheFileWholeNeverInPlace)
{
    ASSERT_TRUE(ChartExtractRegistry::save(charts, {registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("x"))}));
    const QByteArray before = registryBytes(registryPath());
    // A reader holding the old file (here a second link to it) still sees it whole.
    const QString held = QDir(charts).filePath(QStringLiteral("held"));
    // A hard link is a second name for the same file data. Writing in place would change what
    // "held" shows, while putting a new file under the registry's name leaves it with the old
    // bytes.
    ASSERT_EQ(::link(QFile::encodeName(registryPath()).constData(), QFile::encodeName(held).constData()), 0);
    ASSERT_TRUE(ChartExtractRegistry::save(charts, {}));
    EXPECT_EQ(registryBytes(held), before);
    EXPECT_EQ(registryBytes(registryPath()), "[]");
}

struct UnreadableCase
{
    // Becomes part of the test name, so it must be unique in the table and hold only letters and
    // digits.
    const char *name;
    QByteArray bytes;
};

// Adds the parameter to the existing fixture, so each malformed document starts in its own
// temporary folder.
class UnreadableRegistryTest : public ChartExtractRegistryTest, public ::testing::WithParamInterface<UnreadableCase>
{
};

TEST_P(UnreadableRegistryTest, IsKeptAsideAndNeverOverwritten)
{
    const QByteArray &bytes = GetParam().bytes;
    ASSERT_TRUE(registryWrite(registryPath(), bytes));
    const auto loaded = ChartExtractRegistry::load(charts);
    EXPECT_TRUE(loaded.extracts.empty());
    EXPECT_EQ(loaded.keptAside, QDir(charts).filePath(QStringLiteral("extracts.unreadable.json")));
    EXPECT_EQ(registryBytes(loaded.keptAside), bytes);
    // The file is moved, not copied: the registry path is free again, and the next save cannot
    // destroy the bytes that failed to decode.
    EXPECT_FALSE(QFile::exists(registryPath()));

    ASSERT_TRUE(ChartExtractRegistry::save(charts, {registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("x"))}));
    EXPECT_EQ(registryBytes(loaded.keptAside), bytes);

    // A second unreadable file does not replace the first one kept aside.
    ASSERT_TRUE(registryWrite(registryPath(), bytes));
    const auto again = ChartExtractRegistry::load(charts);
    // The first name is already taken, so a number is added: extracts.unreadable.json, then
    // extracts.unreadable-1.json.
    EXPECT_EQ(again.keptAside, QDir(charts).filePath(QStringLiteral("extracts.unreadable-1.json")));
    EXPECT_EQ(registryBytes(again.keptAside), bytes);
    EXPECT_EQ(registryBytes(loaded.keptAside), bytes);
}

// One valid record, from which the cases below are made by a single change each. It is copied
// before replace, which edits its own array.
const QByteArray kRegistryGood =
    R"({"file":"a__x.pmtiles","archiveId":"a","parentFile":"a.pmtiles","zoneName":"x","bounds":[1,2,3,4],)"
    R"("minzoom":1,"maxzoom":2,"bytes":3,"createdAt":"2026-05-02T09:30:00Z"})";

// Each document fails as a whole, with no partial list. "Truncated" keeps 40 bytes, ending just
// after the opening quote of the third key. "OneRecordMissingAKey" puts a valid record first, to
// show that it is not salvaged. "NotAList" is the same valid record without its brackets.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableRegistryTest,
    ::testing::Values(UnreadableCase{"Truncated", "[" + kRegistryGood.left(40)},
                      UnreadableCase{"NotAList", kRegistryGood},
                      UnreadableCase{"Empty", ""},
                      UnreadableCase{"FractionalSeconds", "[" + QByteArray(kRegistryGood).replace("30:00Z", "30:00.250Z") + "]"},
                      UnreadableCase{"OneRecordMissingAKey",
                                     "[" + kRegistryGood + "," + QByteArray(kRegistryGood).replace(R"("zoneName":"x",)", "") + "]"},
                      UnreadableCase{"BytesAsText", "[" + QByteArray(kRegistryGood).replace(R"("bytes":3)", R"("bytes":"3")") + "]"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ChartExtractRegistryTest, DiskUsageSplitsRegisteredExtractsFromArchives)
{
    const ChartExtract extract = registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("x"));
    // No file is ever written for this record; it must add 0 to the sums and not make them fail.
    const ChartExtract gone = registryExtract(QStringLiteral("a.pmtiles"), QStringLiteral("gone"));
    ASSERT_TRUE(registryWrite(QDir(files).filePath(QStringLiteral("a.pmtiles")), QByteArray(100000, 'a')));
    ASSERT_TRUE(registryWrite(QDir(files).filePath(extract.file), QByteArray(30000, 'e')));
    ASSERT_TRUE(registryWrite(QDir(files).filePath(QStringLiteral("stray.pmtiles")), QByteArray(9000, 's')));
    // The expected totals are built from fileSize itself, so they hold whatever measure it uses
    // and do not assume the 100000 bytes written.
    const auto size = [&](const char *name) { return ChartExtractRegistry::fileSize(QDir(files).filePath(QString::fromLatin1(name))); };
    ASSERT_GT(size("a.pmtiles"), 0);
    EXPECT_EQ(size("missing.pmtiles"), 0);

    const QStringList downloaded{u"a.pmtiles"_s, extract.file, u"stray.pmtiles"_s};
    // Downloaded files that are registered as extracts are left out here, so nothing is counted in
    // both totals. The stray file has no record and therefore counts as an archive.
    EXPECT_EQ(ChartExtractRegistry::archiveBytes(files, downloaded, {extract, gone}),
              size("a.pmtiles") + size("stray.pmtiles"));
    EXPECT_EQ(ChartExtractRegistry::extractBytes(files, {extract, gone}), size("a__x.pmtiles"));

    EXPECT_TRUE(ChartExtractRegistry::deleteFile(files, extract));
    EXPECT_FALSE(QFile::exists(QDir(files).filePath(extract.file)));
    // The second call finds no file and returns false, so the result tells whether something was
    // deleted.
    EXPECT_FALSE(ChartExtractRegistry::deleteFile(files, extract));
}

} // namespace
