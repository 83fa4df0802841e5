// The performance workspace store against the stand-in server and a scripted one, in virtual
// time: attach over every kind of draft and account reply, with the notice and the draft file
// after each; undo and redo with their bounds; the draft's files, their names and rights; and
// the sign-out reset.
#include "Performance/PerfFiles.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfValidation.h"
#include "Performance/PerfWorkspaceStore.h"

#include "Core/AppConfig.h"
#include "Core/JSONDecode.h"
#include "Engine/OfflineStore.h"
#include "PerfWorkspaceStoreFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// ---- Attach ----

enum class Draft { None, Clean, Dirty, Unreadable };
// The values pick the vessel and place the draft's revision against the account's. The account
// itself does not move: OtherRevision changes the draft's number, so without a draft it gives the
// same scene as SameRevision.
enum class Account { Empty, SameRevision, OtherRevision, Failing };
/** What the store shows after attach: the draft's workspace, the account's, or the example. */
enum class Shown { Draft, Account, Example };
/** What lies at the draft's place after attach. */
enum class File { None, Draft, Account };

// One row of the attach table: `draft` and `account` set the scene, and the fields after them are
// what must hold once attach has settled.
struct AttachCase
{
    // Also becomes the suffix of the generated test's name, so it must be unique in the table and
    // hold just ASCII letters, digits and underscores.
    const char *name;
    Draft draft;
    Account account;
    Shown shown;
    qint64 revision;
    bool dirty;
    QString notice; // empty: none
    File file;
};

// GoogleTest finds this when it prints a parameter, so a failure shows the row's name instead of
// the struct's raw bytes.
std::ostream &operator<<(std::ostream &out, const AttachCase &c)
{
    return out << c.name;
}

// These three must stay above kAttachCases: objects at namespace scope in one source file are
// initialised from top to bottom, and the table copies the strings while it is being built.
const QString kUnreadable = PerfWorkspaceStore::kUnreadableDraftText;
const QString kConflict = PerfWorkspaceStore::kConflictText;
const QString kReadFailed = PerfWorkspaceStore::kReadFailedText;

// The account holds the demo workspace at revision 1, or nothing at revision 0 (the vessel in
// port). The draft is at the account's revision for "same", two above it otherwise.
const AttachCase kAttachCases[] = {
    {"NoDraft_EmptyAccount", Draft::None, Account::Empty, Shown::Example, 0, false, {}, File::None},
    {"NoDraft_SameRevision", Draft::None, Account::SameRevision, Shown::Account, 1, false, {}, File::Account},
    {"NoDraft_OtherRevision", Draft::None, Account::OtherRevision, Shown::Account, 1, false, {}, File::Account},
    {"NoDraft_Failing", Draft::None, Account::Failing, Shown::Example, 0, false, kReadFailed, File::None},
    {"Clean_EmptyAccount", Draft::Clean, Account::Empty, Shown::Draft, 2, false, kConflict, File::Draft},
    {"Clean_SameRevision", Draft::Clean, Account::SameRevision, Shown::Account, 1, false, {}, File::Account},
    {"Clean_OtherRevision", Draft::Clean, Account::OtherRevision, Shown::Account, 1, false, {}, File::Account},
    {"Clean_Failing", Draft::Clean, Account::Failing, Shown::Draft, 3, false, kReadFailed, File::Draft},
    {"Dirty_EmptyAccount", Draft::Dirty, Account::Empty, Shown::Draft, 2, true, kConflict, File::Draft},
    {"Dirty_SameRevision", Draft::Dirty, Account::SameRevision, Shown::Draft, 1, true, {}, File::Draft},
    {"Dirty_OtherRevision", Draft::Dirty, Account::OtherRevision, Shown::Draft, 3, true, kConflict, File::Draft},
    {"Dirty_Failing", Draft::Dirty, Account::Failing, Shown::Draft, 3, true, kReadFailed, File::Draft},
    {"Unreadable_EmptyAccount", Draft::Unreadable, Account::Empty, Shown::Example, 0, false, kUnreadable, File::None},
    {"Unreadable_SameRevision", Draft::Unreadable, Account::SameRevision, Shown::Account, 1, false, kUnreadable, File::Account},
    {"Unreadable_OtherRevision", Draft::Unreadable, Account::OtherRevision, Shown::Account, 1, false, kUnreadable, File::Account},
    {"Unreadable_Failing", Draft::Unreadable, Account::Failing, Shown::Example, 0, false, kReadFailed, File::None},
};

// GoogleTest builds a new fixture for each row, so a row starts with its own server, folder and
// store, and drafts or faults do not leak into the next one.
class PerfAttachTest : public PerfStoreServerTest, public testing::WithParamInterface<AttachCase>
{
};

TEST_P(PerfAttachTest, ShowsTheRightCopyWithItsNoticeAndDraft)
{
    const AttachCase &c = GetParam();
    // Failing uses the sailing vessel, which does have a copy in the account; the test makes its
    // read fail instead.
    const QString vessel = c.account == Account::Empty ? inPort : sailing;
    const qint64 accountRevision = c.account == Account::Empty ? 0 : 1;
    // SameRevision gives 1, OtherRevision and Failing give 1 + 2 = 3, and Empty gives 0 + 2 = 2.
    // These are the revisions expected in the rows that show the draft.
    const qint64 draftRevision = c.account == Account::SameRevision ? accountRevision : accountRevision + 2;
    const PerfWorkspace draft = namedWorkspace(u"Brouillon"_s);
    const QString path = PerfFiles::workspacePath(folder(), userId, vessel);
    // JSON cut off in the middle, so decoding fails. It is kept in a variable because the file
    // moved aside must hold exactly these bytes.
    const QByteArray unreadable = "{\"workspace\":{\"version\":1,";
    // The draft has to be on disk before attach, which reads it.
    switch (c.draft) {
    case Draft::None: break;
    case Draft::Clean: writeDraft(path, draft, draftRevision, false); break;
    case Draft::Dirty: writeDraft(path, draft, draftRevision, true); break;
    case Draft::Unreadable: ASSERT_TRUE(AtomicFile::write(path, unreadable)); break;
    }
    // Armed before attach because the fault answers the next GET for this vessel, which has to be
    // the store's own. The rows with Failing never expect the account's copy, so
    // accountWorkspace() is not called for them below.
    if (c.account == Account::Failing)
        fault(vessel, "GET", 500, R"({"error":"panne"})");

    attach(userId, vessel);

    EXPECT_TRUE(store.ready());
    // The store shows a draft in its validated form, so the expected value goes through the same
    // validation. The file is compared with the draft as it was written.
    const PerfWorkspace shown = c.shown == Shown::Draft     ? PerfMath::validateWorkspace(draft)
                                : c.shown == Shown::Account ? accountWorkspace(vessel)
                                                            : PerfMath::newWorkspace(PerfMath::examplePolar());
    EXPECT_EQ(store.workspace(), shown);
    EXPECT_EQ(store.revision(), c.revision);
    EXPECT_EQ(store.dirty(), c.dirty);
    EXPECT_EQ(store.noticeText(), c.notice);
    // In this table a notice after attach is an error, and without a notice the error flag must be
    // off as well.
    EXPECT_EQ(store.noticeError(), !c.notice.isEmpty());
    // Taking a copy during attach is not an edit, so there is nothing to undo.
    EXPECT_EQ(store.undoCount(), 0u);

    const std::optional<PerfStored> onDisk = readDraft(path);
    switch (c.file) {
    // Checks the file itself, because readDraft() also returns nothing for a file it cannot
    // decode; a broken draft left in place would pass as missing.
    case File::None: EXPECT_FALSE(QFileInfo::exists(path)); break;
    case File::Draft:
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->workspace, draft);
        EXPECT_EQ(onDisk->revision, draftRevision);
        // `dirty` is optional, and an empty optional equals neither true nor false, so this also
        // requires the flag to be present in the file.
        EXPECT_EQ(onDisk->dirty, c.draft == Draft::Dirty);
        break;
    case File::Account:
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->workspace, accountWorkspace(vessel));
        // The rows that expect the account's copy on disk all use the sailing vessel, whose copy
        // is at revision 1.
        EXPECT_EQ(onDisk->revision, 1);
        EXPECT_EQ(onDisk->dirty, false);
        break;
    }
    const QStringList aside = asideFiles(vessel);
    if (c.draft == Draft::Unreadable) {
        ASSERT_EQ(aside.size(), 1) << "moved aside, kept whole";
        EXPECT_EQ(AtomicFile::read(aside.front()), unreadable);
        // Writes stay off in the Empty and Failing rows, where the example stands in for the lost
        // draft and must not be saved by attach.
        EXPECT_EQ(store.localWritesEnabled(), c.file == File::Account) << "on again once the account's copy is taken";
    } else {
        EXPECT_TRUE(aside.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(PerfStore, PerfAttachTest, testing::ValuesIn(kAttachCases),
                         [](const testing::TestParamInfo<AttachCase> &info) { return std::string(info.param.name); });

// The edit and the notice are there to be lost: a full attach would take this dirty draft at the
// account's own revision and end with no undo steps and no notice, as in the Dirty_SameRevision
// row.
TEST_F(PerfStoreServerTest, AttachingTheSameKeyAgainChangesNothing)
{
    attach(userId, sailing);
    store.editSpeed(2, 3, 6.55);
    store.setNotice(PerfNotice{u"Note"_s, false});
    const qsizetype requests = requestCount();
    attach(userId, sailing);
    EXPECT_EQ(requestCount(), requests) << "no request";
    EXPECT_EQ(store.undoCount(), 1u);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.noticeText(), u"Note"_s);
}

TEST_F(PerfStoreServerTest, WithoutAUserNothingIsAskedAndTheDraftIsLocal)
{
    // Counted here because the login in SetUp has already made requests.
    const qsizetype requests = requestCount();
    attach(std::nullopt, u"demo"_s);
    EXPECT_TRUE(store.ready());
    EXPECT_EQ(requestCount(), requests);
    EXPECT_EQ(store.workspace(), PerfMath::newWorkspace(PerfMath::examplePolar()));
    store.editSpeed(0, 1, 4.2);
    settle();
    const QString path = PerfFiles::workspacePath(folder(), std::nullopt, u"demo"_s);
    // Without a user the folder is "anonymous" and the id part of the file name is "local". Drafts
    // already on disk are found by this name, so it is pinned in full.
    EXPECT_TRUE(path.endsWith(u"/anonymous/pelorin-performance-v1-local-demo.json"_s)) << qPrintable(path);
    const std::optional<PerfStored> onDisk = readDraft(path);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->workspace, store.workspace());
    EXPECT_EQ(onDisk->dirty, true);
}

// ---- Edits, undo and redo ----

TEST_F(PerfStoreServerTest, EditSpeedClampsRoundsAndSkipsNoChange)
{
    attach(std::nullopt, u"demo"_s);
    // Speeds are held between 0 and 60 and rounded to hundredths: 7.125 becomes 7.13 and 5.004
    // becomes 5. The cases run in order on one cell, and the last leaves it at 5, which the
    // no-change check below relies on.
    const struct
    {
        double value;
        double stored;
    } cases[] = {{61, 60}, {60, 60}, {7.125, 7.13}, {-2, 0}, {5.004, 5}};
    for (const auto &c : cases) {
        store.editSpeed(1, 2, c.value);
        EXPECT_EQ(store.workspace().polar.speeds[1][2], c.stored) << c.value;
    }
    const size_t steps = store.undoCount();
    store.editSpeed(1, 2, 5); // the cell's own value
    // One index just outside each end of the rows and of the columns; size() is one past the last.
    // Such edits are ignored.
    store.editSpeed(-1, 0, 5);
    store.editSpeed(0, -1, 5);
    store.editSpeed(int(store.workspace().polar.speeds.size()), 0, 5);
    store.editSpeed(0, int(store.workspace().polar.speeds[0].size()), 5);
    EXPECT_EQ(store.undoCount(), steps) << "nothing changed, no undo step";
}

TEST_F(PerfStoreServerTest, UndoKeepsThirtyStepsAndRedoEmptiesOnTheNextChange)
{
    attach(std::nullopt, u"demo"_s);
    store.undo();
    EXPECT_EQ(store.undoCount(), 0u);
    EXPECT_FALSE(store.dirty()) << "an empty undo does nothing";
    const PerfWorkspace first = store.workspace();
    // Each value differs from the one before, so no edit is skipped. The 31 edits save the states
    // before them: the initial one, then 0.1 to 3.0. With room for 30, the initial state drops
    // out, and thirty undos end at 0.1.
    for (int i = 1; i <= 31; ++i)
        store.editSpeed(0, 1, i / 10.0);
    EXPECT_EQ(store.undoCount(), 30u);
    for (int i = 0; i < 30; ++i)
        store.undo();
    EXPECT_EQ(store.workspace().polar.speeds[0][1], 0.1) << "the oldest step was dropped";
    EXPECT_NE(store.workspace(), first);
    EXPECT_EQ(store.redoCount(), 30u);
    // With the undo list empty this must leave the redo list alone: the redo after it moves from
    // 0.1 to 0.2 and leaves 29 of the 30 steps.
    store.undo();
    EXPECT_EQ(store.undoCount(), 0u);
    store.redo();
    EXPECT_EQ(store.workspace().polar.speeds[0][1], 0.2);
    EXPECT_EQ(store.redoCount(), 29u);
    store.editSpeed(0, 1, 9);
    EXPECT_EQ(store.redoCount(), 0u);
    settle();
    EXPECT_EQ(readDraft(store.draftPath())->workspace, store.workspace()) << "the draft follows the last edit";
}

TEST_F(PerfStoreServerTest, AChangeToAnEqualWorkspaceStillAddsAStep)
{
    attach(std::nullopt, u"demo"_s);
    // Unlike editSpeed(), which skips a value the cell already has, change() does not compare: the
    // call itself counts as an edit.
    store.change(store.workspace());
    EXPECT_EQ(store.undoCount(), 1u);
    EXPECT_TRUE(store.dirty());
}

// ---- The draft's files ----

TEST_F(PerfStoreServerTest, DraftNamesKeepEveryPairOfIdsApart)
{
    const QString root = u"/x/performance"_s;
    EXPECT_EQ(PerfFiles::workspacePath(root, u"42"_s, u"abc"_s), u"/x/performance/42/pelorin-performance-v1-42-abc.json"_s);
    EXPECT_EQ(PerfFiles::progressPath(root, u"42"_s, u"abc"_s),
              u"/x/performance/42/pelorin-performance-progress-v1-42-abc.json"_s);
    // The safe names keep "-": the account's folder keeps "a-b"+"c" apart from "a"+"b-c".
    EXPECT_NE(PerfFiles::workspacePath(root, u"a-b"_s, u"c"_s), PerfFiles::workspacePath(root, u"a"_s, u"b-c"_s));
    const QString odd = PerfFiles::workspacePath(root, u"../../etc"_s, u"x/y"_s);
    EXPECT_TRUE(odd.startsWith(root + u'/')) << qPrintable(odd);
    EXPECT_EQ(QFileInfo(odd).dir().dirName().size(), 64) << "an id that is no safe name becomes a hash";
    // Exactly two levels below the root, the account's folder and the file: the slashes inside the
    // ids add no level of their own.
    EXPECT_EQ(odd.count(u'/'), root.count(u'/') + 2);
    // The marker goes before the extension, which is the shape the fixture's asideFiles() looks
    // for.
    EXPECT_EQ(PerfFiles::unreadablePath(u"/d/f.json"_s, 12), u"/d/f-unreadable-12.json"_s);
}

TEST_F(PerfStoreServerTest, DraftsAreTheUsersAloneAndSkippedWhenNotWanted)
{
    // The vessel in port has no copy in the account and no draft yet, so attach leaves no file and
    // whatever appears later comes from the edits.
    attach(userId, inPort);
    PerfWorkspace blank = store.workspace();
    // Space, tab and no-break space: a name made of Unicode white space counts as blank too.
    blank.polar.name = u" \t\u00a0"_s;
    store.change(blank);
    settle();
    EXPECT_FALSE(QFileInfo::exists(store.draftPath())) << "a blank polar name writes no draft";
    // The name is still blank, so an edit elsewhere in the workspace does not bring the draft
    // back.
    store.editSpeed(0, 1, 1);
    settle();
    EXPECT_FALSE(QFileInfo::exists(store.draftPath()));
    // The first undo takes back the speed and the second the blank name. With a real name again
    // the draft is written, which also shows that undo saves like an edit does.
    store.undo();
    store.undo();
    settle();
    ASSERT_TRUE(QFileInfo::exists(store.draftPath()));
    // The keyword `struct` is needed because `stat` is also the name of the function called below.
    struct stat file {};
    struct stat account {};
    ASSERT_EQ(::stat(QFile::encodeName(store.draftPath()).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(store.draftPath()).path()).constData(), &account), 0);
    // The mask drops the file type bits. The owner may read and write the file, and the folder
    // also needs the execute bit to be entered; group and others get nothing.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(account.st_mode & 0777, 0700u);
}

TEST_F(PerfStoreServerTest, AfterAnUnreadableDraftUndoWritesNothingUntilTheNextChange)
{
    const QString path = PerfFiles::workspacePath(folder(), userId, inPort);
    // Valid JSON of the wrong shape: a draft counts as unreadable when it does not decode to a
    // record, not just when it is cut short. The vessel in port has no account copy that would
    // turn writes on again during attach.
    ASSERT_TRUE(AtomicFile::write(path, "[]"));
    attach(userId, inPort);
    EXPECT_FALSE(store.localWritesEnabled());
    EXPECT_EQ(store.noticeText(), kUnreadable);
    store.editSpeed(0, 1, 1.5);
    // Checked before settle(): the edit itself turns writes on, not the end of the write it
    // starts.
    EXPECT_TRUE(store.localWritesEnabled());
    settle();
    ASSERT_TRUE(readDraft(path));
    EXPECT_EQ(asideFiles(inPort).size(), 1) << "the unreadable file stays aside";
}

TEST_F(PerfStoreServerTest, ADraftThatCannotBeWrittenTellsAndKeepsTheWorkspace)
{
    attach(std::nullopt, u"demo"_s);
    // Stands in for the real writer and reports failure both ways, through the return value and
    // the error. The notice appears once that result has come back from the file thread, hence the
    // settle() before the checks.
    store.setFileWriter([](const QString &, const QByteArray &, AtomicFile::WriteError *error) {
        *error = AtomicFile::WriteError::Failed;
        return false;
    });
    store.editSpeed(0, 1, 3.3);
    settle();
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kStorageText);
    EXPECT_TRUE(store.noticeError());
    EXPECT_EQ(store.workspace().polar.speeds[0][1], 3.3);
}

TEST_F(PerfStoreServerTest, QuickEditsWriteTheOneUnderWayThenOnlyTheLatest)
{
    attach(std::nullopt, u"demo"_s);
    // The first write waits on the file thread until released; fifty edits come meanwhile.
    std::mutex lock;
    // `lock` guards `open` and `written`, which the test's thread and the file thread share.
    std::condition_variable released;
    bool open = false;
    QStringList written; // the polar name of each write, in the order they reach the disk
    // Captures the locals by reference, so no write may be pending when the test returns; the last
    // settle() sees to that.
    const PerfWorkspaceStore::FileWriter gated = [&](const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error) {
        std::unique_lock held(lock);
        // Waiting gives up the mutex, so the test can open the gate meanwhile. The condition also
        // covers a gate that is already open and wake-ups without a signal.
        released.wait(held, [&] { return open; });
        written << JSONDecode::record<PerfStored>(bytes).workspace.polar.name;
        return AtomicFile::write(path, bytes, error);
    };
    store.setFileWriter(gated);
    QSignalSpy ended(&store, &PerfWorkspaceStore::draftWritten);
    // The loop does not return to the event loop, so "Pas 1" is under way and each later edit
    // replaces the one waiting behind it, from "Pas 2" to "Pas 50".
    for (int step = 1; step <= 50; ++step) {
        PerfWorkspace next = store.workspace();
        next.polar.name = u"Pas "_s + QString::number(step);
        store.change(std::move(next));
    }
    {
        // `open` changes under the mutex so that the writer cannot miss it between testing the
        // condition and going to sleep.
        const std::lock_guard held(lock);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return ended.size() == 2; }));
    settle();
    // The wait above ends at the second write; checking again after settle() shows that no third
    // one followed.
    EXPECT_EQ(ended.size(), 2);
    EXPECT_EQ(written, (QStringList{u"Pas 1"_s, u"Pas 50"_s}));
    const std::optional<PerfStored> onDisk = readDraft(store.draftPath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->workspace.polar.name, u"Pas 50"_s);

    // Attaching again while writes wait reads the latest edit back.
    {
        const std::lock_guard held(lock);
        open = false;
    }
    // With the gate closed again, 3.1 blocks on the file thread, 3.2 waits and 3.3 takes its
    // place.
    store.editSpeed(0, 1, 3.1);
    store.editSpeed(0, 1, 3.2);
    store.editSpeed(0, 1, 3.3);
    // Both reads are asked while the first write still holds the file thread: the waiting
    // write must be on it before them, not handed over once that first write comes back.
    auto away = TestAsync::start<std::exception>(store.attach(std::nullopt, u"autre"_s));
    // Started, not awaited: the file thread cannot serve the reads while the gate is closed, so
    // waiting here would never end.
    auto back = TestAsync::start<std::exception>(store.attach(std::nullopt, u"demo"_s));
    {
        const std::lock_guard held(lock);
        open = true;
    }
    released.notify_all();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return away->done && back->done; }));
    settle();
    EXPECT_EQ(store.workspace().polar.speeds[0][1], 3.3);

    // A write waiting when its store goes is handed to the file thread, not dropped.
    QString path;
    {
        PerfWorkspaceStore leaving{client, time.clock(), folder(),
                                   [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
        // Has to finish before the gate closes, because attach reads the draft on the same file
        // thread.
        TestAsync::await(leaving.attach(std::nullopt, u"demo"_s));
        {
            const std::lock_guard held(lock);
            open = false;
        }
        leaving.setFileWriter(gated);
        // 4.1 blocks on the file thread and 4.2 waits in the store, which is destroyed at the end
        // of this block with the gate still closed. The destructor must therefore hand 4.2 over
        // without waiting for the file thread, or the test would hang.
        leaving.editSpeed(0, 2, 4.1);
        leaving.editSpeed(0, 2, 4.2);
        // Copied out because the store is gone by the time the file is read.
        path = leaving.draftPath();
    }
    {
        const std::lock_guard held(lock);
        open = true;
    }
    released.notify_all();
    settle();
    const std::optional<PerfStored> left = readDraft(path);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->workspace.polar.speeds[0][2], 4.2);
}

// ---- Sign-out ----

TEST_F(PerfStoreServerTest, SignOutForgetsTheKeyAndWritesNothingAfter)
{
    attach(userId, sailing);
    store.editSpeed(2, 3, 6.55);
    settle();
    const std::optional<QByteArray> before = AtomicFile::read(store.draftPath());
    // Taken while the store still has its key, since reset() drops it.
    const QString path = store.draftPath();
    store.reset();
    EXPECT_FALSE(store.key());
    EXPECT_EQ(store.workspace(), PerfMath::newWorkspace(PerfMath::examplePolar()));
    EXPECT_EQ(store.revision(), 0);
    EXPECT_EQ(store.undoCount() + store.redoCount(), 0u);
    // Without a key the store still accepts a change, but has no draft to save it to.
    store.change(namedWorkspace(u"Après"_s));
    settle();
    EXPECT_EQ(AtomicFile::read(path), before) << "the draft stays, no edit reaches it";
    // The draft is dirty and still at the account's revision, so attach keeps it over the
    // account's copy, as in the Dirty_SameRevision row.
    attach(userId, sailing);
    EXPECT_EQ(store.workspace().polar.speeds[2][3], 6.55) << "the next attach reads it again";
    EXPECT_TRUE(store.dirty());
}

} // namespace
