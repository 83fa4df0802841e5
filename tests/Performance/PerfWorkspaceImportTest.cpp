// What the workspace store does with bad drafts and with the files a user imports, restoring a
// saved version and the backup's text: the notice, nothing lost, no crash.
#include "PerfWorkspaceStoreFixture.h"

#include "Performance/PerfGrids.h"

#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

// ---- Bad drafts ----

struct BadDraft
{
    // Also becomes the test's name through the generator below, so it has to be unique in the
    // table and made of letters, digits or underscores.
    const char *name;
    // Either the file's bytes as they stand, or a keyword the test expands: "truncated", "huge",
    // or "revision " followed by the JSON to put in the revision's place.
    QByteArray bytes; // "huge": 50 MB
};

// GoogleTest prints parameters with this operator, so a failure shows the case's name and not a
// dump of its bytes.
std::ostream &operator<<(std::ostream &out, const BadDraft &c)
{
    return out << c.name;
}

// The revision is spliced in as raw JSON, which lets a caller write a number, a negative one, a
// fraction or, with its own quotes, a string.
QByteArray draftText(const QByteArray &revision)
{
    return "{\"workspace\":" + PerfCoding::encode(namedWorkspace(u"Brouillon"_s)) + ",\"revision\":" + revision + ",\"dirty\":true}";
}

class PerfBadDraftTest : public PerfStoreServerTest, public testing::WithParamInterface<BadDraft>
{
};

TEST_P(PerfBadDraftTest, IsMovedAsideWholeWithTheNotice)
{
    // A copy, because the keywords are expanded in place. "huge" is a readable draft followed by
    // 52 428 800 spaces, which JSON allows, so its size is what makes it bad. "revision -1" loses
    // its first nine characters and leaves -1 for draftText. Other values are written unchanged.
    QByteArray bytes = GetParam().bytes;
    if (bytes == "truncated")
        bytes = draftText("1").left(400);
    else if (bytes == "huge")
        bytes = draftText("1") + QByteArray(50 * 1024 * 1024, ' ');
    else if (bytes.startsWith("revision "))
        bytes = draftText(bytes.mid(9));
    const QString path = PerfFiles::workspacePath(folder(), userId, inPort);
    // The file has to be there before attach, which is what reads it.
    ASSERT_TRUE(AtomicFile::write(path, bytes));
    attach(userId, inPort);
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kUnreadableDraftText);
    EXPECT_TRUE(store.noticeError());
    // With no usable draft the store starts from a new workspace on the example polar.
    EXPECT_EQ(store.workspace(), PerfMath::newWorkspace(PerfMath::examplePolar()));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The draft is moved, not copied: its path is free again and one file stands beside it, named
    // with the clock's time.
    const QStringList aside = asideFiles(inPort);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(AtomicFile::read(aside.front()), bytes) << "kept whole";
    EXPECT_TRUE(aside.front().endsWith(u"-unreadable-"_s + QString::number(kPerfStoreNow) + u".json"_s));

    // An edit after the failed read must write to the usual path and leave the file set aside as
    // it was.
    store.editSpeed(0, 1, 1.5);
    settle();
    EXPECT_TRUE(readDraft(path)) << "the next edit writes a new draft";
    EXPECT_EQ(AtomicFile::read(aside.front()), bytes) << "beside the one set aside";
}

const BadDraft kBadDrafts[] = {
    {"Truncated", "truncated"},
    {"FiftyMegabytes", "huge"},
    {"NegativeRevision", "revision -1"},
    {"FractionalRevision", "revision 1.5"},
    {"TextRevision", "revision \"1\""},
    {"NotAnObject", "[]"},
    {"Empty", ""},
};

INSTANTIATE_TEST_SUITE_P(PerfStore, PerfBadDraftTest, testing::ValuesIn(kBadDrafts),
                         [](const testing::TestParamInfo<BadDraft> &info) { return std::string(info.param.name); });

TEST_F(PerfStoreServerTest, ADraftWithoutDirtyFlagCountsAsDirty)
{
    const QString path = PerfFiles::workspacePath(folder(), userId, sailing);
    // std::nullopt leaves the flag out of the file. Were the draft taken as clean, the account's
    // workspace could replace it on attach, and the polar's name checked below would change.
    writeDraft(path, namedWorkspace(u"Brouillon"_s), 1, std::nullopt);
    attach(userId, sailing);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.workspace().polar.name, u"Brouillon"_s) << "a dirty draft is never replaced by the account's";
}

// ---- Imports ----

/** A polar text that reads: the example grid as a ".pol" file. */
QByteArray polarText()
{
    return PerfMath::exportPolar(PerfMath::examplePolar()).toUtf8();
}

// Imports run without a user, on a workspace already edited once. `before` and `steps` record that
// state for the refusals to compare with.
class PerfImportTest : public PerfStoreServerTest
{
protected:
    void SetUp() override
    {
        PerfStoreServerTest::SetUp();
        attach(std::nullopt, u"demo"_s);
        // This edit puts one step in the undo history, so a refused import that cleared or added
        // to it would show.
        store.editSpeed(0, 1, 1.23);
        before = store.workspace();
        steps = store.undoCount();
    }

    // Uses EXPECT because GoogleTest's ASSERT macros need a function returning void, and this one
    // returns the path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        EXPECT_TRUE(AtomicFile::write(path, bytes));
        return path;
    }

    bool import(const QString &path) { return TestAsync::await(store.importFile(path)); }

    /** The import failed with `notice`, the workspace and its undo history untouched. */
    void expectRefused(const QString &path, const QString &notice)
    {
        // Compares with `before` and `steps`, so a test that has imported something successfully
        // must record both again before calling this.
        EXPECT_FALSE(import(path));
        EXPECT_EQ(store.noticeText(), notice);
        EXPECT_TRUE(store.noticeError());
        EXPECT_EQ(store.workspace(), before);
        EXPECT_EQ(store.undoCount(), steps);
    }

    QTemporaryDir files;
    PerfWorkspace before;
    size_t steps = 0;
};

TEST_F(PerfImportTest, APolarGridBecomesANewWorkspace)
{
    ASSERT_TRUE(import(write(u"Maxi.pol"_s, polarText())));
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kImportedText);
    EXPECT_FALSE(store.noticeError());
    // The polar takes its name from the file's, without the extension.
    EXPECT_EQ(store.workspace().polar.name, u"Maxi"_s);
    EXPECT_EQ(store.workspace().reference, store.workspace().polar);
    EXPECT_TRUE(store.workspace().revisions.empty());
    // One step is the edit made in SetUp and the other is the import, which a single undo
    // therefore takes back whole.
    EXPECT_EQ(store.undoCount(), 2u);
    store.undo();
    EXPECT_EQ(store.workspace(), before);
}

TEST_F(PerfImportTest, ABackupNamedInCapitalsIsReadWhole)
{
    // The backup has one saved version, unlike a polar file, which brings none. It shows that the
    // capital extension was read as a backup.
    PerfWorkspace backup = namedWorkspace(u"Sauvegarde"_s);
    backup.revisions.push_back(PerfPolarRevision{1000, u"Première version"_s, backup.polar});
    ASSERT_TRUE(import(write(u"bateau-atelier.JSON"_s, PerfCoding::encode(backup))));
    // The import validates what it reads, so the comparison is with the validated copy.
    EXPECT_EQ(store.workspace(), PerfMath::validateWorkspace(backup));
    EXPECT_EQ(store.workspace().revisions.size(), 1u);
}

TEST_F(PerfImportTest, TheSizeLimitIsTwoMillionBytes)
{
    const QByteArray text = polarText();
    // Newlines pad the polar to exactly 2 000 000 bytes without changing what it says. The limit
    // is inclusive: one byte more is refused below.
    ASSERT_TRUE(import(write(u"juste.pol"_s, text + QByteArray(2'000'000 - text.size(), '\n'))));
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kImportedText);
    // The import above succeeded, so the state a refusal must leave alone is now this one.
    before = store.workspace();
    steps = store.undoCount();
    expectRefused(write(u"trop.pol"_s, text + QByteArray(2'000'001 - text.size(), '\n')), PerfWorkspaceStore::kImportTooLargeText);
}

TEST_F(PerfImportTest, FilesThatAreNoPolarAreRefused)
{
    // The content is no polar either, but the size is what gets reported.
    expectRefused(write(u"gros.pol"_s, QByteArray(3 * 1000 * 1000, 'x')), PerfWorkspaceStore::kImportTooLargeText);
    // A directory is refused with the same text as a path that doesn't exist.
    expectRefused(files.path(), PerfWorkspaceStore::kImportUnreadableText);
    expectRefused(files.filePath(u"absent.pol"_s), PerfWorkspaceStore::kImportUnreadableText);
    const QString fifo = files.filePath(u"tube.pol"_s);
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does here, so an import that simply opened the path would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    expectRefused(fifo, PerfWorkspaceStore::kImportUnreadableText);
    // The extension decides the wording: a broken ".json" is told it is no backup.
    expectRefused(write(u"vide.json"_s, "{\"version\":"), PerfWorkspaceStore::kImportNotBackupText);

    QByteArray nul = polarText();
    // The length is given because a QByteArray built from the literal alone would stop at the NUL.
    // Every tab of the grid then has a NUL after it.
    nul.replace('\t', QByteArray("\t\0", 2));
    // expectRefused isn't used because no particular notice is required, just an error with some
    // text and the workspace untouched.
    EXPECT_FALSE(import(write(u"nul.pol"_s, nul)));
    EXPECT_TRUE(store.noticeError());
    EXPECT_FALSE(store.noticeText().isEmpty());
    EXPECT_EQ(store.workspace(), before);
}

TEST_F(PerfImportTest, TheFilePanelChoiceIsImported)
{
    const QString path = write(u"Maxi.pol"_s, polarText());
    QString title;
    // Stands in for the file panel and answers at once with the path, keeping the title it was
    // asked to show.
    store.setFileDialog([&](const QString &t, const QString &, const QStringList &, FileDialogs::Done done) {
        title = t;
        done(path);
    });
    std::optional<bool> result;
    store.chooseImport([&](bool imported) { result = imported; });
    // The panel answers immediately but the file is read asynchronously, so the result has to be
    // waited for.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(title, PerfWorkspaceStore::kImportTitle);
    EXPECT_EQ(store.workspace().polar.name, u"Maxi"_s);

    store.setFileDialog([](const QString &, const QString &, const QStringList &, FileDialogs::Done done) { done(std::nullopt); });
    result.reset();
    store.chooseImport([&](bool imported) { result = imported; });
    // No waiting here: a closed panel starts no import, and the callback has run by the time
    // chooseImport returns.
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result) << "a closed panel imports nothing";
}

// ---- Restore and backup ----

TEST_F(PerfStoreServerTest, RestoreTakesTheVersionsPolar)
{
    attach(std::nullopt, u"demo"_s);
    PerfWorkspace workspace = store.workspace();
    PerfPolar older = workspace.polar;
    // Same axes as the current polar and one different speed, so the rest of the workspace still
    // fits it.
    older.speeds[1][1] = 2.22;
    PerfPolar otherAxes = PerfMath::parsePolar(QString::fromUtf8(polarText()), u"Autre.pol"_s);
    // The wind speed and its row of speeds go together, since speeds holds one row for each entry
    // of tws. The grid left has other axes than the workspace's.
    otherAxes.tws.pop_back();
    otherAxes.speeds.pop_back();
    workspace.revisions = {PerfPolarRevision{1, u"Première version"_s, older}, PerfPolarRevision{2, u"Révision de la polaire"_s, otherAxes}};
    store.change(workspace);

    // The axes match, so the polar alone is replaced, and the reference and sail chart stay.
    store.restore(0);
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kRestoredText);
    EXPECT_EQ(store.workspace().polar, older);
    EXPECT_EQ(store.workspace().reference, workspace.reference);
    EXPECT_EQ(store.workspace().sailchart, workspace.sailchart);

    // The axes differ, so the old reference and sail chart no longer fit the grid: the reference
    // becomes the restored polar and the chart is the one a new workspace would get.
    store.restore(1);
    EXPECT_EQ(store.workspace().polar, otherAxes);
    EXPECT_EQ(store.workspace().reference, otherAxes);
    EXPECT_EQ(store.workspace().revisions, workspace.revisions) << "the version list stays";
    EXPECT_EQ(store.workspace().sailchart, PerfMath::newWorkspace(otherAxes).sailchart);

    const size_t steps = store.undoCount();
    // With two versions the valid indexes are 0 and 1. Anything outside them is ignored and adds
    // no undo step.
    store.restore(2);
    store.restore(-1);
    EXPECT_EQ(store.undoCount(), steps);
}

TEST_F(PerfStoreServerTest, TheBackupIsTheWorkspaceIndented)
{
    attach(std::nullopt, u"demo"_s);
    const QByteArray backup = store.backupData();
    EXPECT_TRUE(backup.startsWith("{\n  \""));
    EXPECT_TRUE(backup.contains("\n    ")) << "nested levels indented further";
    // The indented text must read back as the same workspace, so a backup can be imported again.
    EXPECT_EQ(JSONDecode::record<PerfWorkspace>(backup), store.workspace());
    // Compared as JSON values, which leaves whitespace out: the indentation is the sole difference
    // from the usual encoding.
    EXPECT_EQ(JSONValue::from(backup), JSONValue::from(PerfCoding::encode(store.workspace())));
}

} // namespace
