// Saving the performance workspace to the account and reloading it: against the stand-in
// server (versions, revisions, the 409 of another device, the failures' texts, the KPI
// polar reading the saved copy) and against a scripted one in virtual time (edits while a
// save runs, replies for a key no longer attached, a second save refused, bad replies).
#include "PerfWorkspaceStoreFixture.h"

#include "Kpis/PolarProvider.h"
#include "Performance/PerfGrids.h"
#include "Support/ScriptedHttpServer.h"

#include <QtCore/QFileInfo>

#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Written out here and not taken from the store's constants, because this text comes in the
// server's reply and must be shown unchanged.
const QString kConflict409 =
    u"Une autre version a été enregistrée depuis un autre appareil. Rechargez le compte avant d'enregistrer."_s;

// ---- Against the stand-in server ----

TEST_F(PerfStoreServerTest, ASaveAddsAVersionAndTheNextRevision)
{
    attach(userId, sailing);
    // The account already holds a workspace for this vessel at revision 1, with one version. The
    // counts below start from there.
    ASSERT_EQ(store.revision(), 1);
    store.editSpeed(3, 6, 7.45);
    TestAsync::await(store.save());
    // The draft is written through the offline store's file thread, so the test lets that settle
    // before it reads the disk.
    settle();
    EXPECT_FALSE(store.saving());
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kSavedAccountText);
    EXPECT_FALSE(store.noticeError());
    EXPECT_EQ(store.revision(), 2);
    EXPECT_FALSE(store.dirty());
    // The version the account had, plus the one this save appended at the end with the clock's
    // time.
    ASSERT_EQ(store.workspace().revisions.size(), 2u);
    EXPECT_EQ(store.workspace().revisions.back().label, PerfWorkspaceStore::kNextVersionLabel);
    EXPECT_EQ(store.workspace().revisions.back().at, double(kPerfStoreNow));
    EXPECT_EQ(store.workspace().savedAt, double(kPerfStoreNow));
    // The account, the store and the draft on disk must hold the same workspace, version list and
    // save time included. A store that kept its pre-save copy would differ from the account.
    EXPECT_EQ(accountWorkspace(sailing), store.workspace());
    const std::optional<PerfStored> onDisk = readDraft(store.draftPath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->workspace, store.workspace());
    EXPECT_EQ(onDisk->revision, 2);
    EXPECT_EQ(onDisk->dirty, false);
}

TEST_F(PerfStoreServerTest, TheSavedCopyIsTheCleanedOne)
{
    attach(userId, inPort);
    PerfWorkspace untidy = store.workspace();
    untidy.sailchart.name = u"  Voiles du bord  "_s;
    // A key the workspace format doesn't know, which the cleaning drops, just as it trims the
    // spaces around the sail chart's name.
    untidy.extra[u"brouillon"_s] = JSONValue(true);
    store.change(untidy);
    TestAsync::await(store.save());
    EXPECT_EQ(store.workspace().sailchart.name, u"Voiles du bord"_s);
    EXPECT_TRUE(store.workspace().extra.empty());
    // The cleaned copy is both what was sent and what the store now shows, so the two can't drift
    // apart after a save.
    EXPECT_EQ(accountWorkspace(inPort), store.workspace()) << "sent as kept";
}

TEST_F(PerfStoreServerTest, VersionsAreNamedAndTheSeventhSaveDropsTheOldest)
{
    attach(userId, inPort);
    ASSERT_TRUE(store.workspace().revisions.empty());
    for (int i = 1; i <= 7; ++i) {
        // Each version gets its own time: save number i is stamped kPerfStoreNow + i * 1000.
        time.advance(1s);
        store.editSpeed(1, 1, 3 + i / 10.0);
        TestAsync::await(store.save());
        // Nothing was stored for this key, so the revision starts from 0 and equals the number of
        // saves.
        ASSERT_EQ(store.revision(), i) << store.noticeText().toStdString();
    }
    const std::vector<PerfPolarRevision> &versions = store.workspace().revisions;
    // Six versions are kept. The seventh save pushes out the one stamped +1000, and the list
    // begins at +2000.
    ASSERT_EQ(versions.size(), 6u);
    EXPECT_EQ(versions.front().at, double(kPerfStoreNow + 2000)) << "the first version went";
    // The label for a first version went with the version that was dropped, so the six left share
    // the other one.
    for (const PerfPolarRevision &v : versions)
        EXPECT_EQ(v.label, PerfWorkspaceStore::kNextVersionLabel);

    // `versions` refers into the store's workspace, which attaching replaces, so from here on the
    // list is read from the store again.
    attach(userId, sailing); // another key, then back: the account's copy at revision 7
    attach(userId, inPort);
    EXPECT_EQ(store.revision(), 7);
    EXPECT_EQ(store.workspace().revisions.size(), 6u);
}

TEST_F(PerfStoreServerTest, TheFirstVersionOfAWorkspaceWithoutOneHasItsOwnLabel)
{
    attach(userId, inPort);
    // Saved without an edit: a save adds its version whether or not the polar changed.
    TestAsync::await(store.save());
    ASSERT_EQ(store.workspace().revisions.size(), 1u);
    EXPECT_EQ(store.workspace().revisions.front().label, PerfWorkspaceStore::kFirstVersionLabel);
}

TEST_F(PerfStoreServerTest, ASaveFromAnOlderRevisionIsRefusedAndAReloadMendsIt)
{
    // Another device saves first, from the same revision.
    QTemporaryDir otherFolder;
    // The other device has its own folder, so the two stores share the account through the client
    // but no draft.
    OfflineStore otherOffline{otherFolder.filePath(u"offline"_s)};
    // The last argument hands file work to the other offline store's thread. It captures
    // otherOffline by reference, which holds because otherOffline is declared first and so
    // destroyed last.
    PerfWorkspaceStore other{client, time.clock(), otherOffline.directory(u"performance"_s),
                             [&otherOffline](std::function<void()> work) { return otherOffline.onFileThread(std::move(work)); }};
    // Both stores attach before either saves, so both base their edits on revision 1. The other's
    // save then moves the account to 2, and this one's revision is out of date.
    TestAsync::await(other.attach(userId, sailing));
    attach(userId, sailing);
    other.editSpeed(2, 4, 6.66);
    TestAsync::await(other.save());
    ASSERT_EQ(other.revision(), 2);

    store.editSpeed(2, 4, 5.55);
    const PerfWorkspace mine = store.workspace();
    const qsizetype before = requestCount();
    TestAsync::await(store.save());
    settle();
    // One request and no more: after a conflict the store neither retries nor fetches the account
    // by itself.
    EXPECT_EQ(requestCount(), before + 1);
    EXPECT_EQ(store.noticeText(), kConflict409) << "the server's text, verbatim";
    EXPECT_TRUE(store.noticeError());
    // The refusal leaves the edit, its revision and the dirty flag in place, so nothing typed is
    // lost.
    EXPECT_EQ(store.workspace(), mine);
    EXPECT_EQ(store.revision(), 1);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(accountWorkspace(sailing).polar.speeds[2][4], 6.66) << "nothing stored";

    // The reload is asked for explicitly, so it takes the account's copy even though the draft has
    // unsaved edits.
    TestAsync::await(store.reloadAccount());
    settle();
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kReloadedText);
    EXPECT_EQ(store.workspace().polar.speeds[2][4], 6.66);
    EXPECT_EQ(store.revision(), 2);
    EXPECT_FALSE(store.saving());
    const std::optional<PerfStored> onDisk = readDraft(store.draftPath());
    ASSERT_TRUE(onDisk);
    // If the draft kept revision 1, the next start from this folder would save from it and meet
    // the same conflict again.
    EXPECT_EQ(onDisk->revision, 2) << "the draft has the account's revision";
    store.undo();
    EXPECT_EQ(store.workspace(), mine) << "the draft before the reload is one undo away";
    // Puts the account's copy back after the undo check.
    store.redo();

    // This computer starts again: no false conflict, and its save now passes.
    PerfWorkspaceStore again{client, time.clock(), folder(),
                             [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
    // A second store over the same folder reads the draft the first one wrote. It starts at
    // revision 2, and its save gives 3.
    TestAsync::await(again.attach(userId, sailing));
    EXPECT_EQ(again.noticeText(), QString());
    EXPECT_EQ(again.revision(), 2);
    TestAsync::await(again.save());
    EXPECT_EQ(again.revision(), 3);
}

TEST_F(PerfStoreServerTest, ReloadingAnEmptyAccountTellsAndChangesNothing)
{
    attach(userId, inPort);
    store.editSpeed(0, 1, 2.5);
    const PerfWorkspace before = store.workspace();
    TestAsync::await(store.reloadAccount());
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kNoAccountWorkspaceText);
    EXPECT_EQ(store.workspace(), before);
    // The single step is the edit above: a reload that finds no workspace adds none.
    EXPECT_EQ(store.undoCount(), 1u);
}

TEST_F(PerfStoreServerTest, SavingWithoutAUserStaysOnThisComputer)
{
    attach(std::nullopt, u"demo"_s);
    store.editSpeed(0, 1, 2.5);
    // Counted after attach, so that the save alone is measured.
    const qsizetype before = requestCount();
    TestAsync::await(store.save());
    settle();
    EXPECT_EQ(requestCount(), before);
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kSavedDeviceText);
    // The revision is the account's count, so a save that stays on the device doesn't raise it. It
    // still clears the dirty flag, in the store and in the draft.
    EXPECT_EQ(store.revision(), 0);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(readDraft(store.draftPath())->dirty, false);
}

TEST_F(PerfStoreServerTest, AWorkspaceThatFailsValidationIsNotSaved)
{
    attach(userId, inPort);
    PerfWorkspace bad = store.workspace();
    // Spaces alone make a blank name, which validation refuses.
    bad.polar.name = u"   "_s;
    store.change(bad);
    const qsizetype before = requestCount();
    TestAsync::await(store.save());
    // Validation comes before sending, so nothing reaches the server, and the store keeps the
    // invalid workspace as it was entered.
    EXPECT_EQ(requestCount(), before);
    EXPECT_TRUE(store.noticeError());
    EXPECT_FALSE(store.noticeText().isEmpty());
    EXPECT_FALSE(store.saving());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.workspace(), bad);
}

// One failing reply and the notice it must end in.
struct AccountFailure
{
    const char *name;
    // Selects the route that fails as well as the call under test: "PUT" saves and "GET" reloads.
    const char *method;
    int status;
    QByteArray body;
    QString notice;
};

// Prints the case's name in GoogleTest's messages in place of the raw fields.
std::ostream &operator<<(std::ostream &out, const AccountFailure &c)
{
    return out << c.name;
}

// An error text from the server is shown as it is for a save but replaced by the store's own for a
// reload. A revision of the wrong type counts as a failed save, while -1 is a readable number out
// of range and has its own notice.
const AccountFailure kAccountFailures[] = {
    {"SaveRefusedWithAMessage", "PUT", 500, R"({"error":"Panne du serveur."})", u"Panne du serveur."_s},
    {"SaveRefusedWithoutAMessage", "PUT", 503, "", u"Erreur serveur (503)."_s},
    {"SaveOnAServerWithoutTheRoute", "PUT", 404, "", PerfWorkspaceStore::kMissingRouteText},
    {"SaveOnAnotherVessel", "PUT", 403, "", PerfWorkspaceStore::kForbiddenText},
    {"SaveReplyNotJson", "PUT", 200, "<html>", PerfWorkspaceStore::kSaveFailedText},
    {"SaveReplyWithATextRevision", "PUT", 200, R"({"revision":"3"})", PerfWorkspaceStore::kSaveFailedText},
    {"SaveReplyWithANegativeRevision", "PUT", 200, R"({"revision":-1})", PerfWorkspaceStore::kBadRevisionText},
    {"ReloadRefusedWithAMessage", "GET", 500, R"({"error":"Panne du serveur."})", PerfWorkspaceStore::kReadFailedText},
    {"ReloadOnAServerWithoutTheRoute", "GET", 404, "", PerfWorkspaceStore::kMissingRouteText},
};

class PerfAccountFailureTest : public PerfStoreServerTest, public testing::WithParamInterface<AccountFailure>
{
};

TEST_P(PerfAccountFailureTest, EndsInItsNoticeWithTheDraftKept)
{
    const AccountFailure &c = GetParam();
    attach(userId, sailing);
    store.editSpeed(2, 4, 5.55);
    // The edited draft must have reached the disk before its bytes are kept for the comparison at
    // the end.
    settle();
    const PerfWorkspace edited = store.workspace();
    const std::optional<QByteArray> draft = AtomicFile::read(store.draftPath());
    // Set after attach, whose own GET must still succeed and give revision 1.
    fault(sailing, c.method, c.status, c.body);
    if (QByteArray(c.method) == "PUT")
        TestAsync::await(store.save());
    else
        TestAsync::await(store.reloadAccount());
    settle();
    EXPECT_EQ(store.noticeText(), c.notice);
    EXPECT_TRUE(store.noticeError());
    EXPECT_EQ(store.workspace(), edited);
    EXPECT_EQ(store.revision(), 1);
    EXPECT_TRUE(store.dirty());
    EXPECT_FALSE(store.saving());
    // Compared byte for byte: a failed save or reload doesn't rewrite the draft, not even with the
    // same content.
    EXPECT_EQ(AtomicFile::read(store.draftPath()), draft);
}

INSTANTIATE_TEST_SUITE_P(PerfStore, PerfAccountFailureTest, testing::ValuesIn(kAccountFailures),
                         [](const testing::TestParamInfo<AccountFailure> &info) { return std::string(info.param.name); });

TEST_F(PerfStoreServerTest, AnExpiredSessionKeepsTheDraft)
{
    attach(userId, sailing);
    store.editSpeed(2, 4, 5.55);
    // 401 has its own notice, and the edit stays unsaved in the store so that it can be sent after
    // signing in again.
    fault(sailing, "PUT", 401, "");
    TestAsync::await(store.save());
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kExpiredText);
    EXPECT_TRUE(store.dirty());
}

TEST_F(PerfStoreServerTest, ReplyRevisionsAreTakenOrCounted)
{
    attach(userId, sailing);
    fault(sailing, "PUT", 200, "{}");
    TestAsync::await(store.save());
    // The store was at 1 and the reply names no revision, so it counts on by itself.
    EXPECT_EQ(store.revision(), 2) << "none in the reply: one more";
    fault(sailing, "PUT", 200, R"({"revision":12})");
    TestAsync::await(store.save());
    // A revision in the reply is taken as given, even though counting would have made it 3.
    EXPECT_EQ(store.revision(), 12);
}

TEST_F(PerfStoreServerTest, TheKpiPolarReadsTheSavedPolar)
{
    attach(userId, sailing);
    store.editSpeed(3, 6, 7.77); // 12 kn, 90°
    TestAsync::await(store.save());
    ASSERT_EQ(store.revision(), 2);
    // The provider shares the client but not the store, so what it shows has come back from the
    // server.
    PolarProvider provider{client, time.clock()};
    provider.start(sailing);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return provider.loadedAt().has_value(); }));
    ASSERT_TRUE(provider.polar());
    EXPECT_EQ(provider.polar()->speeds[3][6], 7.77);
    // Speeds are indexed by wind speed, then by angle. The axis checks below confirm that [3][6]
    // is still the same cell after the round trip.
    EXPECT_EQ(provider.polar()->tws[3], 12);
    EXPECT_EQ(provider.polar()->twa[6], 90);
}

// ---- Against a scripted server ----

/** The store over a scripted server: every reply is the test's, delays on the virtual clock. */
class PerfStoreScriptedTest : public testing::Test
{
protected:
    // Members are constructed before this body runs, so the server already has its address. The
    // store sends nothing until a test attaches, hence no request goes to another base URL.
    PerfStoreScriptedTest() { EXPECT_TRUE(AppConfig::setBaseURL(server.baseUrl().toString())); }

    void settle() { perfSettle(offline); }

    /** Waits until the server has read `count` requests: a delay starts on its clock only then. */
    void awaitRequests(qsizetype count)
    {
        ASSERT_TRUE(TestAsync::spinUntil([&] { return server.requests().size() >= count; }));
    }

    // The delay counts on the virtual clock, so a delayed reply stays back until the test advances
    // the time.
    static ScriptedReply reply(const QByteArray &body, std::chrono::milliseconds delay = 0ms)
    {
        ScriptedReply r = ScriptedReply::json(200, body);
        r.delay = delay;
        return r;
    }

    // The body of an account read. A null workspace makes an account that has a revision but
    // nothing stored. The revision is raw JSON text, as in a hand-written reply.
    static QByteArray remote(const PerfWorkspace *workspace, const QByteArray &revision)
    {
        return "{\"workspace\":" + (workspace ? PerfCoding::encode(*workspace) : QByteArray("null")) + ",\"revision\":" + revision + "}";
    }

    // The user is the same in each attach, so the vessel alone tells the keys apart.
    void attach(const QString &vessel)
    {
        TestAsync::await(store.attach(u"u1"_s, vessel));
        settle();
    }

    // Built from the key and not asked of the store, so a test can look at the draft of a vessel
    // that isn't attached.
    [[nodiscard]] QString draftOf(const QString &vessel) const
    {
        return PerfFiles::workspacePath(offline.directory(u"performance"_s), u"u1"_s, vessel);
    }

    // The order of these members matters: the server and client take the clock, and the store uses
    // the client and the offline store, so each is declared after what it needs. Destruction runs
    // the other way and the store goes first.
    TestAsync::VirtualTime time{kPerfStoreNow};
    ScriptedHttpServer server{time.clock()};
    APIClient client{time.clock()};
    QTemporaryDir temporary;
    OfflineStore offline{temporary.filePath(u"offline"_s)};
    PerfWorkspaceStore store{client, time.clock(), offline.directory(u"performance"_s),
                             [this](std::function<void()> work) { return offline.onFileThread(std::move(work)); }};
};

TEST_F(PerfStoreScriptedTest, EditsMadeWhileASaveRunsAreKept)
{
    // The account holds no workspace but is at revision 4, which is what the first save must be
    // based on.
    server.enqueue(reply(remote(nullptr, "4")));
    attach(u"v1"_s);
    // Held for five virtual seconds, which leaves the save running while the test edits.
    server.enqueue(reply(R"({"revision":5})", 5s));
    bool saved = false;
    // The coroutine takes its references as parameters, not captures. Captures live in the lambda
    // object, a temporary gone at the end of this statement, while parameters are kept in the
    // coroutine's frame and refer to locals that outlast it.
    Async::spawn([](PerfWorkspaceStore &s, bool &done) -> QCoro::Task<> {
        co_await s.save();
        done = true;
    }(store, saved));
    // The first request is attach's read and the second the save. Advancing the clock before the
    // server has read the save would not release its reply.
    awaitRequests(2);
    EXPECT_TRUE(store.saving());
    store.editSpeed(1, 1, 4.44);
    const PerfWorkspace edited = store.workspace();

    // A second save and a reload while one runs are refused: no request leaves.
    TestAsync::await(store.save());
    TestAsync::await(store.reloadAccount());
    // Gives a request wrongly sent by the two refused calls the chance to arrive before they are
    // counted.
    TestAsync::spin();
    EXPECT_EQ(server.requests().size(), 2);

    time.advance(5s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return saved; }));
    settle();
    EXPECT_EQ(store.workspace(), edited) << "the newer edit stays";
    EXPECT_EQ(store.revision(), 5);
    // The save stored the workspace as it was before the edit, so the store takes the new revision
    // but stays dirty. Clearing the flag here would let the account's older copy replace the edit
    // later.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.noticeText(), PerfWorkspaceStore::kSavedAccountText);
    std::optional<PerfStored> onDisk = readDraft(draftOf(u"v1"_s));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->workspace, edited);
    EXPECT_EQ(onDisk->revision, 5);
    EXPECT_EQ(onDisk->dirty, true);
    const std::optional<JSONValue> sent = JSONValue::from(server.requests()[1].body);
    ASSERT_TRUE(sent && (*sent)["revision"] && (*sent)["dirty"]);
    EXPECT_EQ(*(*sent)["revision"], JSONValue(4.0)) << "the revision the edits were based on";
    // The body sent describes a saved copy, so its flag is false even though the draft was dirty
    // at that moment.
    EXPECT_EQ(*(*sent)["dirty"], JSONValue(false));

    // Without an edit in between, the saved copy is installed, based on revision 5.
    server.enqueue(reply(R"({"revision":6})"));
    // Attach and the first save were requests 0 and 1, so this one is number 2 in the server's
    // list.
    TestAsync::await(store.save());
    settle();
    const std::optional<JSONValue> next = JSONValue::from(server.requests()[2].body);
    ASSERT_TRUE(next && (*next)["revision"]);
    EXPECT_EQ(*(*next)["revision"], JSONValue(5.0));
    EXPECT_EQ(store.revision(), 6);
    EXPECT_FALSE(store.dirty());
    // One version and not two: the first save's version was in the copy that the newer edit kept
    // from being installed.
    EXPECT_EQ(store.workspace().revisions.size(), 1u);
    EXPECT_EQ(readDraft(draftOf(u"v1"_s))->revision, 6);
}

TEST_F(PerfStoreScriptedTest, ALateReplyForAnotherKeyIsDropped)
{
    const PerfWorkspace account = namedWorkspace(u"Compte"_s);
    const PerfWorkspace second = namedWorkspace(u"Second"_s);
    // Dirty, so attaching v2 keeps this draft whatever the account answers.
    writeDraft(draftOf(u"v2"_s), second, 2, true);
    // Replies are chosen by request and not queued, since the requests overlap. The read of v1 and
    // the saves take five seconds, while the read of v2 is answered at once and so overtakes the
    // one for v1.
    server.setResponder([&](const RecordedRequest &request) {
        if (request.method == "GET" && request.target.contains("/vessels/v1/"))
            return reply(remote(&account, "7"), 5s);
        if (request.method == "GET")
            return reply(remote(nullptr, "2"));
        return reply(R"({"revision":8})", 5s);
    });

    // An attach whose account reply comes after the next attach.
    bool first = false;
    Async::spawn([](PerfWorkspaceStore &s, bool &done) -> QCoro::Task<> {
        co_await s.attach(u"u1"_s, u"v1"_s);
        done = true;
    }(store, first));
    // The reply's delay begins when the server reads the request, so it must have arrived before
    // the clock moves.
    awaitRequests(1);
    // Attaches the second key while the first attach is still waiting for its reply.
    attach(u"v2"_s);
    EXPECT_EQ(store.workspace(), PerfMath::validateWorkspace(second));
    time.advance(5s);
    // The overtaken attach must still finish, or whoever awaits it would wait for good. Its reply
    // just has no effect.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return first; }));
    settle();
    EXPECT_EQ(store.workspace(), PerfMath::validateWorkspace(second)) << "v1's copy is not shown";
    EXPECT_EQ(store.revision(), 2);
    EXPECT_EQ(readDraft(draftOf(u"v2"_s))->workspace, second) << "nor written in v2's draft";
    // The late copy isn't kept for later under its own key either.
    EXPECT_FALSE(QFileInfo::exists(draftOf(u"v1"_s)));

    // A save whose reply comes after the key changed.
    bool saved = false;
    Async::spawn([](PerfWorkspaceStore &s, bool &done) -> QCoro::Task<> {
        co_await s.save();
        done = true;
    }(store, saved));
    // Three requests so far: the read of v1, the read of v2 and this save.
    awaitRequests(3);
    store.reset(); // sign-out
    // The same key is attached again, so comparing keys would not be enough to drop the reply: it
    // belongs to an attachment that reset() ended.
    attach(u"v2"_s);
    time.advance(5s);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return saved; }));
    settle();
    // The dropped reply said 8. Taking it would have raised the revision, cleared the dirty flag
    // or shown the saved notice.
    EXPECT_EQ(store.revision(), 2);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.noticeText(), QString());
    EXPECT_EQ(readDraft(draftOf(u"v2"_s))->revision, 2);
}

struct BadReply
{
    const char *name;
    // The reply's body as it stands, except for the keyword "version 2", which the test replaces
    // with an encoded workspace.
    QByteArray body;
    QString notice;
};

// Keeps GoogleTest's output to the case's name, as for the account failures.
std::ostream &operator<<(std::ostream &out, const BadReply &c)
{
    return out << c.name;
}

class PerfBadReplyTest : public PerfStoreScriptedTest, public testing::WithParamInterface<BadReply>
{
};

// A revision that is text fails the reading of the whole reply, while a number that can't be a
// revision, or none at all, gets the revision notice. 9223372036854775808 is one more than a
// signed 64-bit integer holds.
const BadReply kBadReplies[] = {
    {"RevisionAsText", R"({"workspace":null,"revision":"3"})", PerfWorkspaceStore::kReadFailedText},
    {"FractionalRevision", R"({"workspace":null,"revision":3.5})", PerfWorkspaceStore::kBadRevisionText},
    {"NegativeRevision", R"({"workspace":null,"revision":-1})", PerfWorkspaceStore::kBadRevisionText},
    {"RevisionBeyond64Bits", R"({"workspace":null,"revision":9223372036854775808})", PerfWorkspaceStore::kBadRevisionText},
    {"NoRevision", R"({"workspace":null})", PerfWorkspaceStore::kBadRevisionText},
    {"WorkspaceOfAnotherVersion", "version 2", u"Version d’atelier non prise en charge."_s},
    {"WorkspaceNotAnObject", R"({"workspace":[1,2],"revision":3})", PerfWorkspaceStore::kReadFailedText},
    {"NotJson", "{\"workspace\":", PerfWorkspaceStore::kReadFailedText},
};

TEST_P(PerfBadReplyTest, LeavesTheDraftShownWithItsNotice)
{
    const PerfWorkspace draft = namedWorkspace(u"Brouillon"_s);
    // The draft is clean and at revision 3, so it has no unsaved edit to protect it: what keeps it
    // on screen is the refusal of the reply.
    writeDraft(draftOf(u"v1"_s), draft, 3, false);
    const std::optional<QByteArray> bytes = AtomicFile::read(draftOf(u"v1"_s));
    QByteArray body = GetParam().body;
    if (body == "version 2") {
        PerfWorkspace other = namedWorkspace(u"Compte"_s);
        // The workspace is otherwise well formed, so the version alone causes the refusal.
        other.version = 2;
        body = remote(&other, "3");
    }
    server.enqueue(reply(body));
    attach(u"v1"_s);
    // A bad reply doesn't leave the store waiting: it is ready with the draft and says what went
    // wrong.
    EXPECT_TRUE(store.ready());
    EXPECT_EQ(store.workspace(), PerfMath::validateWorkspace(draft));
    EXPECT_EQ(store.noticeText(), GetParam().notice);
    // The file keeps its exact bytes, so nothing from the refused reply, its revision included,
    // has reached the disk.
    EXPECT_EQ(AtomicFile::read(draftOf(u"v1"_s)), bytes);
}

INSTANTIATE_TEST_SUITE_P(PerfStore, PerfBadReplyTest, testing::ValuesIn(kBadReplies),
                         [](const testing::TestParamInfo<BadReply> &info) { return std::string(info.param.name); });

} // namespace
