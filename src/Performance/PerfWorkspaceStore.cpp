/*
 * Keeps the workspace being edited, its undo and redo steps, its draft on disk and its exchange
 * with the account. The workspace is an immutable shared snapshot: an edit builds a copy and
 * passes through change, which installs it, marks it dirty and writes the draft. attach must come
 * first, since it sets the key of user and vessel that names the draft, then loads that draft and,
 * for a signed-in user, weighs it against the account's copy. Work that waits takes a generation
 * ticket beforehand and drops its result if the key has changed since. Files are read and written
 * off the main thread, and quick edits are merged into few writes.
 */
#include "Performance/PerfWorkspaceStore.h"

#include "Account/AuthStore.h"
#include "Core/APIError.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/PoolWork.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfError.h"
#include "Performance/PerfFiles.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfValidation.h"

#include <QCoro/QCoroFuture>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

PerfWorkspace perfExampleWorkspace()
{
    return PerfMath::newWorkspace(PerfMath::examplePolar());
}

/** Blanks (Unicode space separators) and tabs trimmed from both ends; nothing else. */
bool perfBlankName(const QString &name)
{
    // Only tabs and space separators count, so a line feed makes a name non-blank. An empty name
    // skips the loop and is blank.
    for (const QChar c : name) {
        if (c != u'\t' && c.category() != QChar::Separator_Space)
            return false;
    }
    return true;
}

/** Compact JSON text laid out with two-space indents, one member or element a line. */
QByteArray perfIndented(const QByteArray &compact)
{
    // Expects text without spaces between tokens, since any found outside a string would be copied
    // as they are. For {"a":[1,2]} the depth goes 0, 1, 2 and back, which puts "a" at two spaces
    // and the numbers at four.
    QByteArray out;
    out.reserve(compact.size() + compact.size() / 2);
    int depth = 0;
    bool inString = false;
    const auto newline = [&] {
        out += '\n';
        out += QByteArray(depth * 2, ' ');
    };
    for (qsizetype i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (inString) {
            out += c;
            // An escape is copied together with the character after it, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < compact.size())
                out += compact[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            out += c;
            break;
        case '{':
        case '[': {
            const char close = c == '{' ? '}' : ']';
            // An empty object or array stays on one line and leaves the depth alone.
            if (i + 1 < compact.size() && compact[i + 1] == close) {
                out += c;
                out += close;
                ++i;
                break;
            }
            out += c;
            ++depth;
            newline();
            break;
        }
        case '}':
        case ']':
            --depth;
            newline();
            out += c;
            break;
        case ',':
            out += c;
            newline();
            break;
        case ':':
            out += ": ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

/** Waits for file work, then runs `then` on the main thread. */
QCoro::Task<> perfAfter(QFuture<void> work, std::function<void()> then)
{
    co_await work;
    then();
}

/** What the file thread found at the draft's place. */
struct PerfDraftRead
{
    // With neither field set there is simply no draft; unreadable means that something is there
    // but cannot be used.
    std::optional<PerfStored> stored;
    bool unreadable = false;
};

/** Reads and checks a draft; one that does not read is moved aside whole. File thread. */
PerfDraftRead perfReadDraft(const QString &path, qint64 nowMs)
{
    PerfDraftRead read;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return read; // no draft
    if (!S_ISREG(info.st_mode)) {
        read.unreadable = true; // something else sits there; it is left as it is
        return read;
    }
    bool good = false;
    // A file over the limit is not read at all; good stays false and it is moved aside like a
    // damaged one.
    if (info.st_size <= PerfWorkspaceStore::kDraftLimit) {
        const std::optional<QByteArray> bytes = AtomicFile::read(path);
        if (!bytes)
            return read; // a file that cannot be opened counts as none
        try {
            PerfStored stored = JSONDecode::record<PerfStored>(*bytes);
            // Thrown into the catch below, which turns any failure in this block into an
            // unreadable draft.
            if (stored.revision < 0)
                throw PerfError(PerfWorkspaceStore::kBadLocalRevisionText);
            stored.workspace = PerfMath::validateWorkspace(stored.workspace);
            // A draft that does not say whether it was saved counts as unsaved, so attach will not
            // replace it with the account's copy.
            stored.dirty = stored.dirty.value_or(true);
            read.stored = std::move(stored);
            good = true;
        } catch (...) {
        }
    }
    if (!good) {
        read.unreadable = true;
        // Kept for good beside the next draft, which may then be written.
        AtomicFile::rename(path, PerfFiles::unreadablePath(path, nowMs));
    }
    return read;
}

/** What the worker made of a file to import. */
struct PerfImportRead
{
    // Set on success only; otherwise failure holds the text to show.
    std::optional<PerfWorkspace> workspace;
    QString failure;
};

PerfImportRead perfReadImport(const QString &path)
{
    PerfImportRead read;
    struct stat info {};
    // Only a plain file is opened: a folder, a pipe or a device would block or mean nothing.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        read.failure = PerfWorkspaceStore::kImportUnreadableText;
        return read;
    }
    // Turns a large file away before any of it is loaded into memory.
    if (info.st_size > PerfWorkspaceStore::kImportLimit) {
        read.failure = PerfWorkspaceStore::kImportTooLargeText;
        return read;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        read.failure = PerfWorkspaceStore::kImportUnreadableText;
        return read;
    }
    // The file may have grown since it was measured: one byte past the limit tells.
    const QByteArray bytes = file.read(PerfWorkspaceStore::kImportLimit + 1);
    if (bytes.size() > PerfWorkspaceStore::kImportLimit) {
        read.failure = PerfWorkspaceStore::kImportTooLargeText;
        return read;
    }
    const QFileInfo name(path);
    try {
        // The extension alone decides, in any case: .json is read as a full backup, anything else
        // as a polar table that becomes a new workspace.
        if (name.suffix().toLower() == u"json"_s) {
            PerfWorkspace workspace;
            // The inner catch covers decoding alone. A backup that decodes but breaks a rule keeps
            // the more precise text from validateWorkspace, picked up by the outer catch.
            try {
                workspace = JSONDecode::record<PerfWorkspace>(bytes);
            } catch (const JSONDecodeError &) {
                throw PerfError(PerfWorkspaceStore::kImportNotBackupText);
            }
            read.workspace = PerfMath::validateWorkspace(workspace);
        } else {
            const PerfPolar polar = PerfMath::parsePolar(QString::fromUtf8(bytes), name.fileName());
            read.workspace = PerfMath::validateWorkspace(PerfMath::newWorkspace(polar));
        }
    } catch (const PerfError &error) {
        read.failure = error.message();
    } catch (...) {
        read.failure = PerfWorkspaceStore::kImportUnreadableText;
    }
    return read;
}

} // namespace

// Starts on the example workspace so that m_workspace is never null; install, the edits and the
// save dereference it without a test.
PerfWorkspaceStore::PerfWorkspaceStore(APIClient &api, Clock &clock, QString folder, FileThread fileThread, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
    , m_folder(std::move(folder))
    , m_fileThread(std::move(fileThread))
    , m_writeFile([](const QString &path, const QByteArray &bytes, AtomicFile::WriteError *error) {
        return AtomicFile::write(path, bytes, error);
    })
    , m_workspace(std::make_shared<const PerfWorkspace>(perfExampleWorkspace()))
{
}

// Writes still waiting exist only in memory, so they are given to the file thread now. Their jobs
// hold copies and shared pointers rather than the store, and can finish after it is gone.
PerfWorkspaceStore::~PerfWorkspaceStore()
{
    m_generation.bump();
    handOverQueuedDrafts();
}

PerfWorkspaceStore &PerfWorkspaceStore::shared()
{
    static PerfWorkspaceStore *instance = [] {
        OfflineStore &offline = OfflineStore::shared();
        auto *created = new PerfWorkspaceStore(APIClient::shared(), Clock::shared(), offline.directory(u"performance"_s),
                                               [&offline](std::function<void()> work) { return offline.onFileThread(std::move(work)); });
        // The callbacks below hold a weak pointer and do nothing once the store is destroyed.
        QPointer<PerfWorkspaceStore> weak(created);
        AuthStore::shared().onReset([weak] {
            if (weak)
                weak->reset();
        });
        // At quit the waiting drafts are handed over, or the latest edits would stay in memory.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created, [weak] {
            if (weak)
                weak->handOverQueuedDrafts();
        });
        return created;
    }();
    return *instance;
}

QString PerfWorkspaceStore::draftPath() const
{
    // Empty until a key is attached, and again after reset.
    return m_key ? PerfFiles::workspacePath(m_folder, m_key->user, m_key->vessel) : QString();
}

// ---- Observed fields ----

void PerfWorkspaceStore::setNotice(std::optional<PerfNotice> notice)
{
    if (m_notice == notice)
        return;
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}

void PerfWorkspaceStore::placeNotice(const QString &place)
{
    // Moves the existing notice only; without one there is nothing to place.
    if (!m_notice || m_notice->place == place)
        return;
    m_notice->place = place;
    Q_EMIT noticeChanged();
}

void PerfWorkspaceStore::forgetDoneNotice()
{
    // "applied", "imported", "restored": said of the workspace an undo or redo just replaced
    if (m_notice && !m_notice->error)
        setNotice(std::nullopt);
}

void PerfWorkspaceStore::announce(const QString &text, bool error)
{
    setNotice(PerfNotice{text, error});
}

// Counts every installation, even of an equal workspace, because save compares m_edits before and
// after its request. The comparison must precede the move, and the signal follows it so that
// listeners read the new workspace. Neither the draft nor the dirty flag is touched: callers see
// to both.
void PerfWorkspaceStore::install(Shared workspace)
{
    ++m_edits;
    const bool same = *workspace == *m_workspace;
    m_workspace = std::move(workspace);
    if (!same)
        Q_EMIT workspaceChanged();
}

void PerfWorkspaceStore::setRevision(qint64 revision)
{
    if (m_revision == revision)
        return;
    m_revision = revision;
    Q_EMIT revisionChanged();
}

void PerfWorkspaceStore::setReady(bool ready)
{
    if (m_ready == ready)
        return;
    m_ready = ready;
    Q_EMIT readyChanged();
}

void PerfWorkspaceStore::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

void PerfWorkspaceStore::setDirty(bool dirty)
{
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    Q_EMIT dirtyChanged();
}

void PerfWorkspaceStore::clearStacks()
{
    if (m_undo.empty() && m_redo.empty())
        return;
    m_undo.clear();
    m_redo.clear();
    Q_EMIT stacksChanged();
}

// ---- The draft ----

QCoro::Task<std::optional<PerfStored>> PerfWorkspaceStore::readLocal()
{
    if (!m_key)
        co_return std::nullopt;
    handOverQueuedDrafts(); // a draft read must find the latest edit written
    const QString path = draftPath();
    const qint64 now = m_clock.epochMs();
    // Shared between the job and this coroutine, so the job has somewhere valid to write even if
    // the coroutine is gone by then.
    auto read = std::make_shared<PerfDraftRead>();
    QFuture<void> reading = m_fileThread([path, now, read] { *read = perfReadDraft(path, now); });
    co_await reading;
    // Raised as an error so that attach can tell a damaged draft from an absent one.
    if (read->unreadable)
        throw PerfError(kUnreadableDraftText);
    co_return std::move(read->stored);
}

void PerfWorkspaceStore::writeLocal(Shared workspace, qint64 revision, bool dirty)
{
    if (!m_key)
        return;
    // Path, folder and workspace are fixed now. A write that waits therefore still goes to its own
    // account's file after the key has changed. The growing order number later tells whether this
    // was the newest request.
    DraftWrite write{PerfFiles::accountFolder(m_folder, m_key->user), draftPath(), m_writeFile, std::move(workspace), revision,
                     dirty, ++m_writes, m_generation.ticket()};
    if (m_draftsInFlight == 0) {
        startDraft(std::move(write));
        return;
    }
    // A write is on the file thread: this one waits, and replaces the one of its file that waited
    // before it, so quick edits cost one write each time the disk is free rather than one each.
    const auto same = std::find_if(m_queuedDrafts.begin(), m_queuedDrafts.end(),
                                   [&write](const DraftWrite &queued) { return queued.path == write.path; });
    // If edits 2 and 3 arrive while edit 1 is being written, 3 takes the place of 2 and the disk
    // sees two writes. Drafts of different files keep separate places in the queue.
    if (same != m_queuedDrafts.end())
        *same = std::move(write);
    else
        m_queuedDrafts.push_back(std::move(write));
}

void PerfWorkspaceStore::startDraft(DraftWrite write)
{
    // Begins as Failed, so the early returns for a folder that cannot be made or a workspace that
    // cannot be encoded are reported without further code.
    auto outcome = std::make_shared<AtomicFile::WriteError>(AtomicFile::WriteError::Failed);
    // Only a pointer is copied here: the encoding happens on the file thread.
    QFuture<void> writing = m_fileThread([folder = write.folder, path = write.path, writer = write.writer,
                                          workspace = write.workspace, revision = write.revision, dirty = write.dirty, outcome] {
        if (!AtomicFile::makeFolder(folder))
            return;
        QByteArray bytes;
        try {
            bytes = PerfCoding::encode(PerfPutBody{workspace.get(), revision, dirty});
        } catch (const PerfEncodeError &) {
            return;
        }
        AtomicFile::WriteError error = AtomicFile::WriteError::None;
        if (writer(path, bytes, &error))
            *outcome = AtomicFile::WriteError::None;
        else
            *outcome = error == AtomicFile::WriteError::None ? AtomicFile::WriteError::Failed : error;
    });
    // Raised before the wait is spawned, so the decrement in the continuation cannot come first.
    ++m_draftsInFlight;
    const QPointer<PerfWorkspaceStore> self(this);
    Async::spawn(perfAfter(std::move(writing), [self, order = write.order, ticket = write.ticket, outcome] {
        if (!self)
            return;
        // Lowered whatever the outcome or the current key; otherwise later drafts would queue for
        // ever.
        --self->m_draftsInFlight;
        // A later write replaced this one; another key's notice is not this one's.
        if (order == self->m_writes && self->m_generation.isCurrent(ticket) && *outcome != AtomicFile::WriteError::None)
            self->announce(AtomicFile::failureText(*outcome, kStorageText), true);
        // Waits for zero because handOverQueuedDrafts can put several writes in flight at once.
        // One queued draft is started here, and its own completion starts the next.
        if (self->m_draftsInFlight == 0 && !self->m_queuedDrafts.empty()) {
            DraftWrite next = std::move(self->m_queuedDrafts.front());
            self->m_queuedDrafts.erase(self->m_queuedDrafts.begin());
            self->startDraft(std::move(next));
        }
        // Sent after failed writes too: it says that the attempt ended.
        Q_EMIT self->draftWritten();
    }));
}

void PerfWorkspaceStore::handOverQueuedDrafts()
{
    // The file thread runs its jobs in order: what it is handed now lands before what comes after.
    std::vector<DraftWrite> queued = std::move(m_queuedDrafts);
    m_queuedDrafts.clear();
    // Starts them all without waiting for the write in flight, relying on the order kept by the
    // file thread.
    for (DraftWrite &write : queued)
        startDraft(std::move(write));
}

void PerfWorkspaceStore::persistDraft()
{
    // Nothing is written before attach has finished, for a clean workspace, or after an unreadable
    // draft until an edit allows it again. A blank polar name is held back because validatePolar
    // would refuse it at the next read and the draft would be moved aside.
    if (!m_ready || !m_dirty || !m_localWritesEnabled || perfBlankName(m_workspace->polar.name))
        return;
    writeLocal(m_workspace, m_revision, true);
}

// ---- Attach and the account's copy ----

QCoro::Task<PerfWorkspaceStore::Remote> PerfWorkspaceStore::fetchRemote(QString vessel)
{
    const PerfRemote remote =
        co_await m_api.get<PerfRemote>(u"vessels/"_s + APIClient::segment(vessel) + u"/performance"_s, {}, kFetchTimeout);
    const std::optional<double> revision = remote.revision;
    // The revision arrives as a double and must be a whole number that fits qint64. The negated
    // comparison also catches NaN, and the bound of 2 to the 63rd keeps the conversion below
    // defined.
    if (!revision || !(*revision >= 0) || std::round(*revision) != *revision || *revision >= 0x1p63)
        throw PerfError(kBadRevisionText);
    Remote result;
    result.revision = qint64(*revision);
    // An account may have a revision but no workspace; the result then carries the revision alone.
    if (remote.workspace && !remote.workspace->isNull()) {
        PerfWorkspace read;
        try {
            read = JSONDecode::record<PerfWorkspace>(*remote.workspace);
        } catch (const JSONDecodeError &error) {
            // Becomes a decoding error so that accountError shows its general text; a rule broken
            // in validateWorkspace keeps its own message.
            throw APIError::decoding(QString::fromUtf8(error.what()));
        }
        result.workspace = PerfMath::validateWorkspace(read);
    }
    co_return result;
}

QCoro::Task<> PerfWorkspaceStore::attach(std::optional<QString> user, QString vessel)
{
    // Attaching the current key again does nothing, which preserves the edits and undo steps in
    // progress.
    const PerfWorkspaceKey key{std::move(user), std::move(vessel)};
    if (m_key && *m_key == key)
        co_return;
    const QPointer<PerfWorkspaceStore> self(this);
    // Makes older tickets stale before anything else changes, so replies still under way for the
    // previous key are ignored.
    m_generation.bump();
    const Generation::Ticket ticket = m_generation.ticket();
    // Set before the first wait because readLocal takes the draft's path from it.
    m_key = key;
    // A save or reload of the previous key still running is dropped with its key.
    m_busy = false;
    setSaving(false);
    setReady(false);
    clearStacks();
    setNotice(std::nullopt);

    std::optional<PerfStored> draft;
    bool unreadable = false;
    try {
        draft = co_await readLocal();
    } catch (const PerfError &) {
        unreadable = true;
    }
    // Repeated after each wait: the store may have been destroyed, or a newer attach may have
    // taken over and will set the state itself.
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    // After an unreadable draft, writing stays off until the user edits or the account's copy
    // arrives.
    m_localWritesEnabled = !unreadable;
    if (unreadable)
        announce(kUnreadableDraftText, true);
    // The draft, or the example without one, is shown before the account answers, so a slow or
    // failed request still leaves something to work on.
    install(draft ? std::make_shared<const PerfWorkspace>(draft->workspace) : std::make_shared<const PerfWorkspace>(perfExampleWorkspace()));
    setRevision(draft ? draft->revision : 0);
    setDirty(draft ? draft->dirty.value_or(true) : false);
    // Without a user there is no account to ask; the draft is the only copy.
    if (!key.user) {
        setReady(true);
        co_return;
    }

    std::optional<Remote> remote;
    std::exception_ptr failure;
    try {
        remote = co_await fetchRemote(key.vessel);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    if (failure) {
        // The local workspace stays in place and the store still becomes ready, so work can go on
        // offline.
        announce(accountError(failure, false), true);
    } else if (remote->workspace && (!draft || !draft->dirty.value_or(true))) {
        // The account's copy wins when there is no draft or the draft has no unsaved edits. It is
        // also written as a clean draft for the next attach.
        auto account = std::make_shared<const PerfWorkspace>(std::move(*remote->workspace));
        install(account);
        setRevision(remote->revision);
        setDirty(false);
        m_localWritesEnabled = true;
        writeLocal(account, remote->revision, false);
    } else if (draft && draft->revision != remote->revision) {
        // Unsaved edits made on revision 4 while the account is at 6 end here. The draft stays,
        // and so does its revision 4, which the next save sends as its base.
        announce(kConflictText, true);
    } else if (!draft) {
        // Neither side has a workspace: the example remains and takes the account's revision as
        // the base of the first save.
        setRevision(remote->revision);
    }
    setReady(true);
}

QString PerfWorkspaceStore::accountError(std::exception_ptr error, bool saving)
{
    // A PerfError already carries a text meant for the user; everything else is mapped to an
    // APIError and chosen by kind.
    try {
        std::rethrow_exception(error);
    } catch (const PerfError &perf) {
        return perf.message();
    } catch (...) {
    }
    const APIError mapped = APIClient::mapped(error);
    const QString generic = saving ? kSaveFailedText : kReadFailedText;
    switch (mapped.kind()) {
    case APIError::Kind::Server:
        // The server's own words are shown only for a save and only when it sent some; a failed
        // read gets the general text.
        return saving && !mapped.payload().isEmpty() ? mapped.payload() : generic;
    case APIError::Kind::Unauthorized: return kExpiredText;
    case APIError::Kind::Forbidden: return kForbiddenText;
    case APIError::Kind::NotFound: return kMissingRouteText;
    case APIError::Kind::Decoding:
    case APIError::Kind::Transport:
    case APIError::Kind::Offline:
    case APIError::Kind::DeviceKeyRejected:
    case APIError::Kind::Cancelled: break;
    }
    return generic;
}

// ---- Edits ----

void PerfWorkspaceStore::pushUndo(Shared previous)
{
    m_undo.push_back(std::move(previous));
    // Drops the oldest steps from the front. A step is a shared pointer to an earlier snapshot,
    // not a copy of it.
    if (m_undo.size() > size_t(kUndoLimit))
        m_undo.erase(m_undo.begin(), m_undo.end() - kUndoLimit);
}

void PerfWorkspaceStore::change(PerfWorkspace next)
{
    // A deliberate edit lifts the block left by an unreadable draft.
    m_localWritesEnabled = true;
    // The old snapshot must be kept before install replaces it. Redo steps are dropped because
    // they led on from a state that no longer comes next.
    pushUndo(m_workspace);
    m_redo.clear();
    Q_EMIT stacksChanged();
    install(std::make_shared<const PerfWorkspace>(std::move(next)));
    // Comes before persistDraft, which writes nothing for a clean workspace.
    setDirty(true);
    persistDraft();
}

void PerfWorkspaceStore::undo()
{
    if (m_undo.empty())
        return;
    Shared previous = std::move(m_undo.back());
    m_undo.pop_back();
    // The current snapshot moves to the other stack, so redo can bring it back.
    m_redo.push_back(m_workspace);
    Q_EMIT stacksChanged();
    forgetDoneNotice();
    install(std::move(previous));
    // Marked unsaved even if this snapshot equals the one last saved; no comparison is made.
    setDirty(true);
    persistDraft();
}

void PerfWorkspaceStore::redo()
{
    if (m_redo.empty())
        return;
    Shared next = std::move(m_redo.back());
    m_redo.pop_back();
    // Needs no trimming as in pushUndo: undo and redo only move steps between the stacks, so
    // together they stay within the limit.
    m_undo.push_back(m_workspace);
    Q_EMIT stacksChanged();
    forgetDoneNotice();
    install(std::move(next));
    setDirty(true);
    persistDraft();
}

void PerfWorkspaceStore::editSpeed(int wi, int ai, double value)
{
    const auto &speeds = m_workspace->polar.speeds;
    // Indexes outside the grid are ignored, including a column missing from a shorter row.
    if (wi < 0 || size_t(wi) >= speeds.size() || ai < 0 || size_t(ai) >= speeds[size_t(wi)].size())
        return;
    if (std::isnan(value))
        return; // no speed at all: nothing to set
    // Holds the speed to 0–60 kn and two decimals: 7.126 becomes 7.13, -2 becomes 0, and infinity
    // becomes 60 by the first test.
    double speed = value >= 60 ? 60 : std::round(std::max(value, 0.0) * 100) / 100;
    // Compared after rounding, so retyping the same speed creates no undo step and no write.
    if (speed == speeds[size_t(wi)][size_t(ai)])
        return;
    PerfWorkspace next = *m_workspace;
    next.polar.speeds[size_t(wi)][size_t(ai)] = speed;
    change(std::move(next));
}

void PerfWorkspaceStore::restore(int index)
{
    const PerfWorkspace &current = *m_workspace;
    if (index < 0 || size_t(index) >= current.revisions.size())
        return;
    const PerfPolar &polar = current.revisions[size_t(index)].polar;
    PerfWorkspace next;
    // On the same axes only the polar is swapped, and the chart, reference and evidence stay. On
    // other axes the reference and chart cells would no longer match the grid, so a new workspace
    // is built and just the revisions are carried over.
    if (polar.tws == current.polar.tws && polar.twa == current.polar.twa) {
        next = current;
        next.polar = polar;
    } else {
        next = PerfMath::newWorkspace(polar);
        next.revisions = current.revisions;
    }
    // Going through change makes a restoration undoable. The announcement follows it and stays
    // until an undo or redo removes it.
    change(std::move(next));
    announce(kRestoredText, false);
}

QByteArray PerfWorkspaceStore::backupData() const
{
    try {
        return perfIndented(PerfCoding::encode(*m_workspace));
    } catch (const PerfEncodeError &) {
        // Empty bytes tell the caller that the workspace could not be encoded.
        return {};
    }
}

// ---- Import ----

QCoro::Task<bool> PerfWorkspaceStore::importFile(QString path)
{
    const QPointer<PerfWorkspaceStore> self(this);
    // Taken before the file is read, so that an import begun under one key cannot land in
    // another's workspace.
    const Generation::Ticket ticket = m_generation.ticket();
    QCoro::Task<PerfImportRead> reading = PoolWork::run([path] { return perfReadImport(path); });
    PerfImportRead read = co_await std::move(reading);
    if (!self || !m_generation.isCurrent(ticket))
        co_return false; // the key changed meanwhile: the file is not this workspace's
    if (!read.workspace) {
        announce(read.failure, true);
        co_return false;
    }
    // The replaced workspace goes on the undo stack, so an import can be taken back.
    change(std::move(*read.workspace));
    announce(kImportedText, false);
    co_return true;
}

void PerfWorkspaceStore::chooseImport(std::function<void(bool)> done)
{
    const QPointer<PerfWorkspaceStore> self(this);
    const QStringList filters{u"Polaires et sauvegardes (*.pol *.csv *.txt *.json)"_s, u"Tous les fichiers (*)"_s};
    m_openOne(kImportTitle, QString(), filters, [self, done](const std::optional<QString> &path) {
        // Cancelling the dialog reports false, as a failed import does.
        if (!self || !path) {
            if (done)
                done(false);
            return;
        }
        // The lambda receives everything as parameters because a coroutine keeps those in its own
        // frame, whereas captures would vanish with the temporary lambda at the first wait.
        Async::spawn([](QPointer<PerfWorkspaceStore> store, QString chosen, std::function<void(bool)> then) -> QCoro::Task<> {
            const bool imported = store ? co_await store->importFile(chosen) : false;
            if (then)
                then(imported);
        }(self, *path, done));
    });
}

// ---- Save and reload ----

QCoro::Task<> PerfWorkspaceStore::save()
{
    if (m_busy)
        co_return; // one save or reload at a time
    const QPointer<PerfWorkspaceStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    m_busy = true;
    setSaving(true);
    // Captures the store directly, so after a wait it may be called only once self has been
    // checked.
    const auto finish = [this] {
        m_busy = false;
        setSaving(false);
    };

    Shared saved;
    try {
        // The cleaned copy is the one sent and kept.
        saved = std::make_shared<const PerfWorkspace>(PerfSave::nextVersion(*m_workspace, double(m_clock.epochMs())));
    } catch (const PerfError &error) {
        announce(error.message(), true);
        finish();
        co_return;
    }
    // Remembered to find out, once the reply is in, whether the workspace was edited in the
    // meantime.
    const quint64 edits = m_edits;
    const qint64 base = m_revision;

    // Signed out, the save ends on the device: the draft is written as clean and the revision
    // stays as it was.
    if (!signedIn()) {
        writeLocal(saved, base, false);
        install(saved);
        setDirty(false);
        announce(kSavedDeviceText, false);
        finish();
        co_return;
    }

    // Copied because m_key may change or be cleared during the request.
    const QString vessel = m_key->vessel;
    std::optional<qint64> revision;
    std::exception_ptr failure;
    try {
        APIClient::SendOptions options;
        // Sends the revision these edits were based on along with the workspace.
        options.raw = PerfCoding::encode(PerfPutBody{saved.get(), base, m_dirty});
        options.contentType = QByteArrayLiteral("application/json");
        options.timeout = kSaveTimeout;
        const QByteArray reply =
            co_await m_api.send(QByteArrayLiteral("PUT"), u"vessels/"_s + APIClient::segment(vessel) + u"/performance"_s,
                                std::move(options));
        const PerfRevisionResponse response = APIClient::decode<PerfRevisionResponse>(reply);
        // A reply without a revision counts as the next one: base 4 gives 5.
        revision = response.revision.value_or(base + 1);
        if (*revision < 0)
            throw PerfError(kBadRevisionText);
    } catch (...) {
        failure = std::current_exception();
    }
    // Leaves without calling finish: the busy flag now belongs to whatever replaced this key, and
    // attach and reset clear it themselves.
    if (!self || !m_generation.isCurrent(ticket))
        co_return; // signed out or another key: that account's reply is not this workspace's
    if (failure) {
        announce(accountError(failure, true), true);
        finish();
        co_return;
    }
    // No edit came in between, so the cleaned copy that was sent replaces the current one. It is
    // installed directly rather than through change, so saving adds no undo step.
    if (m_edits == edits) {
        writeLocal(saved, *revision, false);
        install(saved);
        setRevision(*revision);
        setDirty(false);
    } else {
        // Edits came while the save ran: they stay, dirty, on top of the revision just made.
        setRevision(*revision);
        setDirty(true);
        writeLocal(m_workspace, *revision, true);
    }
    announce(kSavedAccountText, false);
    finish();
}

QCoro::Task<> PerfWorkspaceStore::reloadAccount()
{
    if (!m_key || m_busy)
        co_return;
    const QPointer<PerfWorkspaceStore> self(this);
    const Generation::Ticket ticket = m_generation.ticket();
    // Shares the flag with save, so the two cannot overlap and overwrite each other's revision.
    m_busy = true;
    setSaving(true);
    std::optional<Remote> remote;
    std::exception_ptr failure;
    try {
        remote = co_await fetchRemote(m_key->vessel);
        // An account without a workspace is treated as a failure, which leaves the current one
        // untouched.
        if (!remote->workspace)
            throw PerfError(kNoAccountWorkspaceText);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !m_generation.isCurrent(ticket))
        co_return;
    if (failure) {
        announce(accountError(failure, false), true);
    } else {
        // The draft takes the account's revision, so the next attach sees no conflict.
        setRevision(remote->revision);
        // Must follow setRevision, because change writes the draft with the current revision. The
        // workspace replaced can be brought back with undo, and the reloaded one counts as
        // unsaved.
        change(std::move(*remote->workspace));
        announce(kReloadedText, false);
    }
    m_busy = false;
    setSaving(false);
}

// ---- Sign-out ----

void PerfWorkspaceStore::reset()
{
    // Bumped first so that replies and reads still under way for the account are ignored when they
    // return.
    m_generation.bump();
    m_key.reset();
    m_busy = false;
    // Back to the example in memory only: install writes nothing, and the account's draft file is
    // not touched.
    install(std::make_shared<const PerfWorkspace>(perfExampleWorkspace()));
    setRevision(0);
    clearStacks();
}
