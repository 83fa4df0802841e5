#include "Performance/PerfProgressStore.h"

#include "Core/AtomicFile.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONWriter.h"
#include "Core/PoolWork.h"
#include "Engine/OfflineStore.h"
#include "Performance/PerfFiles.h"
#include "Performance/PerfSessionAnalysis.h"
#include "Performance/PerfSessions.h"
#include "Performance/PerfSessionsStore.h"

#include <QCoro/QCoroFuture>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

/** The analyses of past sessions: one at a time, on a thread of low priority, beside the program's pool. */
QThreadPool *progressPool()
{
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        made->setThreadPriority(QThread::LowPriority);
        return made;
    }();
    return pool;
}

/**
 * The pool's thread yields to the others: Linux schedules threads of the normal policy alike
 * whatever their Qt priority, so it takes a niceness of its own once.
 */
void progressYield()
{
    thread_local const bool niced = [] { return setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10) == 0; }();
    (void)niced;
}

/** The record of one session's readings: split at pauses, joined, analysed and condensed. Any thread. */
PerfProgressEntry progressAnalyse(const PerfSessionItem &item, const std::vector<PerfPoint> &points,
                                  const PerfPolar &polar, double now, bool whole)
{
    progressYield();
    PerfSessionAnalysis analysis;
    if (whole) {
        analysis = PerfAnalysis::analyzeSession(points, polar);
    } else {
        const std::vector<PerfSessionSlice> slices =
            PerfAnalysis::splitSessions(points, PerfProgressStore::kGapMinutes,
                                        item.isLive ? 0 : PerfProgressStore::kMinMovingMinutes, true);
        const std::optional<PerfSessionSlice> merged = PerfAnalysis::combineSessionSlices(slices);
        analysis = PerfAnalysis::analyzeSession(merged ? std::span<const PerfPoint>(merged->points)
                                                       : std::span<const PerfPoint>(),
                                                polar);
    }
    PerfProgressEntry entry = PerfProgress::toProgressEntry(item.id, item.title, analysis, polar, now);
    if (!whole) {
        entry.sourceStart = item.start;
        entry.sourceEnd = item.end;
        entry.sourceRevision = item.revision;
    }
    return entry;
}

bool sameEntries(const std::vector<PerfProgressStore::Entry> &a, const std::vector<PerfProgressStore::Entry> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PerfProgressStore::Entry &x, const PerfProgressStore::Entry &y) {
                          return x == y || (x && y && *x == *y);
                      });
}

} // namespace

struct PerfProgressStore::FileRead
{
    std::vector<Entry> entries;
    bool adopted = false;
};

/** What one run owns: its tickets, the session list, the polar and the sessions store. */
struct PerfProgressStore::Job
{
    Generation::Ticket run = 0;
    Generation::Ticket file = 0;
    std::shared_ptr<FileRead> read;
    QFuture<void> reading;
    PerfPolar polar;
    QString sig;
    std::vector<PerfSessionItem> sessions;
    QPointer<PerfSessionsStore> store;
};

PerfProgressStore::PerfProgressStore(Clock &clock, QString folder, FileThread fileThread, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_folder(std::move(folder))
    , m_fileThread(std::move(fileThread))
{
}

PerfProgressStore::~PerfProgressStore()
{
    m_gone->store(true);
    m_runs.bump();
    m_files.bump();
}

PerfProgressStore *PerfProgressStore::create(QObject *parent)
{
    OfflineStore &offline = OfflineStore::shared();
    return new PerfProgressStore(Clock::shared(), offline.directory(u"performance"_s),
                                 [&offline](std::function<void()> work) { return offline.onFileThread(std::move(work)); },
                                 parent);
}

// ---- Observed fields ----

void PerfProgressStore::setEntries(std::vector<Entry> entries)
{
    if (sameEntries(entries, m_entries))
        return;
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
}

void PerfProgressStore::setLive(std::optional<PerfProgressEntry> live)
{
    if (live == m_live)
        return;
    m_live = std::move(live);
    Q_EMIT liveChanged();
}

void PerfProgressStore::setAnalyzing(std::optional<PerfProgressCount> analyzing)
{
    m_analyzing = analyzing;
    Q_EMIT analyzingChanged();
}

void PerfProgressStore::setFailedCount(int count)
{
    if (count == m_failedCount)
        return;
    m_failedCount = count;
    Q_EMIT failedCountChanged();
}

// ---- Records ----

bool PerfProgressStore::upToDate(const PerfProgressEntry &entry, const PerfSessionItem &item, const QString &sig)
{
    return entry.id == item.id && entry.polarSig == sig && entry.scope == u"period"_s && entry.timeline
           && entry.sourceStart && *entry.sourceStart == item.start && entry.sourceEnd && *entry.sourceEnd == item.end
           && entry.sourceRevision == item.revision;
}

void PerfProgressStore::upsert(std::vector<Entry> &entries, Entry entry)
{
    std::erase_if(entries, [&entry](const Entry &e) { return e->id == entry->id; });
    const auto at = std::upper_bound(entries.begin(), entries.end(), entry->start,
                                     [](double start, const Entry &e) { return start < e->start; });
    entries.insert(at, std::move(entry));
}

std::vector<PerfProgressStore::Entry> PerfProgressStore::decodeFile(const QByteArray &bytes)
{
    std::vector<PerfProgressEntry> decoded;
    try {
        decoded = JSONDecode::list<PerfProgressEntry>(bytes);
    } catch (const std::exception &) {
        return {}; // one record of another shape fails the file as a whole
    }
    std::vector<Entry> entries;
    entries.reserve(decoded.size());
    QHash<QString, size_t> at;
    for (PerfProgressEntry &record : decoded) {
        auto shared = std::make_shared<const PerfProgressEntry>(std::move(record));
        const auto found = at.constFind(shared->id);
        if (found != at.constEnd()) {
            entries[*found] = std::move(shared); // a repeated id: the later record stands
        } else {
            at.insert(shared->id, entries.size());
            entries.push_back(std::move(shared));
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &x, const Entry &y) { return x->start < y->start; });
    return entries;
}

std::vector<PerfProgressEntry> PerfProgressStore::visible(const PerfPolar &polar,
                                                          const std::vector<PerfSessionItem> &sessions) const
{
    const QString sig = PerfProgress::polarSignature(polar);
    QHash<QString, const PerfSessionItem *> items;
    for (const PerfSessionItem &item : sessions)
        if (item.kind != PerfSessionKind::live && !items.contains(item.id))
            items.insert(item.id, &item);
    std::vector<PerfProgressEntry> shown;
    for (const Entry &entry : m_entries) {
        const PerfSessionItem *item = items.value(entry->id);
        if (!item || entry->polarSig != sig || entry->scope != u"period"_s || !entry->timeline || !entry->sourceStart
            || *entry->sourceStart != item->start)
            continue;
        if (item->isLive) {
            if (entry->sourceEnd.value_or(std::numeric_limits<double>::infinity()) > item->end)
                continue;
        } else if (!entry->sourceEnd || *entry->sourceEnd != item->end || entry->sourceRevision != item->revision) {
            continue;
        }
        shown.push_back(*entry);
    }
    if (!m_live || m_live->polarSig != sig || !m_live->timeline)
        return shown;
    std::vector<PerfProgressMinute> kept;
    for (const PerfProgressMinute &minute : *m_live->timeline) {
        const bool covered = std::any_of(shown.begin(), shown.end(), [&minute](const PerfProgressEntry &e) {
            const double from = std::floor(e.sourceStart.value_or(e.start) / 60'000) * 60'000;
            const double to = e.sourceEnd ? *e.sourceEnd : e.end.value_or(-std::numeric_limits<double>::infinity());
            return from <= minute.t && minute.t <= to;
        });
        if (!covered)
            kept.push_back(minute);
    }
    if (kept.empty())
        return shown;
    PerfProgressEntry copy = *m_live;
    copy.cells.clear();
    for (const PerfProgressMinute &minute : kept)
        copy.cells.insert(copy.cells.end(), minute.cells.begin(), minute.cells.end());
    std::vector<PerfProgressCell> cells;
    for (const PerfCoverageCell &cell : PerfProgress::aggregateCoverage(std::span(&copy, 1)))
        cells.push_back(PerfProgressCell{cell.w, cell.a, cell.seconds, cell.pct});
    copy.cells = std::move(cells);
    copy.timeline = std::move(kept);
    shown.push_back(std::move(copy));
    return shown;
}

// ---- Runs ----

void PerfProgressStore::run(std::optional<QString> user, QString vessel, PerfPolar polar,
                            std::vector<PerfSessionItem> sessions, PerfSessionsStore &store)
{
    const QString path = PerfFiles::progressPath(m_folder, user, vessel);
    if (path != m_path || !m_read) {
        // Another user or vessel: its own file, and the records of the previous one leave memory unwritten.
        m_files.bump();
        m_user = std::move(user);
        m_vessel = std::move(vessel);
        m_path = path;
        m_unsaved = false;
        setEntries({});
        auto read = std::make_shared<FileRead>();
        m_read = read;
        m_reading = m_fileThread([path, read] {
            const QFileInfo info(path);
            if (!info.isFile() || info.size() > kFileLimit)
                return;
            const std::optional<QByteArray> bytes = AtomicFile::read(path);
            if (bytes && bytes->size() <= kFileLimit)
                read->entries = decodeFile(*bytes);
        });
    }
    // The run under way stops before its next session; what it still shows is this run's to say.
    m_runs.bump();
    setFailedCount(0);
    if (m_analyzing)
        setAnalyzing(std::nullopt);
    m_running = true;

    auto job = std::make_shared<Job>();
    job->run = m_runs.ticket();
    job->file = m_files.ticket();
    job->read = m_read;
    job->reading = m_reading;
    job->sig = PerfProgress::polarSignature(polar);
    job->polar = std::move(polar);
    job->sessions = std::move(sessions);
    job->store = &store;
    Async::spawn(work(std::move(job)));
}

QCoro::Task<> PerfProgressStore::work(std::shared_ptr<Job> job)
{
    const QPointer<PerfProgressStore> self(this);
    const std::shared_ptr<std::atomic<bool>> gone = m_gone;
    QThreadPool *pool = progressPool();
    const auto current = [&] { return self && m_runs.isCurrent(job->run); };

    QFuture<void> reading = job->reading;
    co_await reading;
    if (!self || !m_files.isCurrent(job->file))
        co_return;
    if (!job->read->adopted) {
        job->read->adopted = true;
        setEntries(std::move(job->read->entries));
    }
    if (!current())
        co_return;

    // The sessions without an up-to-date record, in the list's order.
    std::vector<PerfSessionItem> todo;
    {
        QHash<QString, const PerfProgressEntry *> byId; // at most one record per id
        byId.reserve(qsizetype(m_entries.size()));
        for (const Entry &e : m_entries)
            byId.insert(e->id, e.get());
        for (const PerfSessionItem &item : job->sessions) {
            if (item.kind == PerfSessionKind::live)
                continue;
            const PerfProgressEntry *record = byId.value(item.id);
            if (!record || !upToDate(*record, item, job->sig))
                todo.push_back(item);
        }
    }

    // The live session's record, recomputed by every run.
    const auto liveItem = std::find_if(job->sessions.begin(), job->sessions.end(),
                                       [](const PerfSessionItem &item) { return item.kind == PerfSessionKind::live; });
    if (liveItem == job->sessions.end()) {
        setLive(std::nullopt);
    } else {
        std::optional<PerfProgressEntry> live;
        if (job->store) {
            try {
                QCoro::Task<std::vector<PerfPoint>> loading = job->store->loadPoints(*liveItem);
                std::vector<PerfPoint> points = co_await std::move(loading);
                const PerfSessionItem item = *liveItem;
                const PerfPolar polar = job->polar;
                const double now = double(m_clock.epochMs());
                // Six hours of readings would hold the window: the live session is analysed on the pool too.
                QCoro::Task<Entry> analysing = PoolWork::run(
                    [item, points = std::move(points), polar, now] {
                        return Entry(std::make_shared<const PerfProgressEntry>(progressAnalyse(item, points, polar, now, true)));
                    },
                    pool);
                const Entry made = co_await std::move(analysing);
                live = *made;
            } catch (...) {
                live.reset();
            }
        }
        if (!current())
            co_return;
        setLive(std::move(live));
    }

    const int total = int(todo.size());
    if (total > 0) {
        setAnalyzing(PerfProgressCount{0, total});
        int failures = 0;
        for (int i = 0; i < total; ++i) {
            if (!current())
                co_return;
            if (!job->store)
                break;
            const PerfSessionItem &item = todo[size_t(i)];
            std::optional<Entry> made;
            try {
                QCoro::Task<std::vector<PerfPoint>> loading = job->store->loadPoints(item);
                std::vector<PerfPoint> points = co_await std::move(loading);
                if (!points.empty() && !gone->load()) {
                    const PerfPolar polar = job->polar;
                    const double now = double(m_clock.epochMs());
                    // The record comes back shared: a result handed by value would be copied here.
                    QCoro::Task<Entry> analysing = PoolWork::run(
                        [item, points = std::move(points), polar, now, gone]() -> Entry {
                            if (gone->load())
                                return nullptr; // nobody is left to keep it
                            return std::make_shared<const PerfProgressEntry>(progressAnalyse(item, points, polar, now, false));
                        },
                        pool);
                    Entry entry = co_await std::move(analysing);
                    if (entry)
                        made = std::move(entry);
                }
            } catch (...) {
                made.reset();
            }
            if (!self || !m_files.isCurrent(job->file))
                co_return; // another user's or vessel's records: this one's stay out of them
            if (made) {
                std::vector<Entry> entries = m_entries;
                upsert(entries, std::move(*made));
                if (!sameEntries(entries, m_entries))
                    m_unsaved = true;
                setEntries(std::move(entries));
            } else if (current()) {
                ++failures;
            }
            if (!current())
                co_return; // cancelled meanwhile: the record is kept, the counts are the next run's
            setFailedCount(failures);
            setAnalyzing(PerfProgressCount{i + 1, total});
        }
        if (!current())
            co_return;
        setAnalyzing(std::nullopt);
        m_unsaved = true; // the file is written at the end of every run that analysed something
    }
    if (m_unsaved)
        persist();
    m_running = false;
    Q_EMIT runEnded();
}

void PerfProgressStore::persist()
{
    if (m_path.isEmpty())
        return;
    m_unsaved = false;
    const QString folder = PerfFiles::accountFolder(m_folder, m_user);
    const QString path = m_path;
    // Only the pointers are copied here: the records are encoded on the file thread.
    auto snapshot = std::make_shared<const std::vector<Entry>>(m_entries);
    QFuture<void> writing = m_fileThread([folder, path, snapshot] {
        if (!AtomicFile::makeFolder(folder))
            return;
        JSONWriter writer;
        writer.beginArray();
        for (const Entry &entry : *snapshot)
            entry->write(writer);
        writer.endArray();
        if (writer.failed())
            return; // the previous file stays whole
        (void)AtomicFile::write(path, writer.take());
    });
    const QPointer<PerfProgressStore> self(this);
    QCoro::Task<> told = [](QFuture<void> done, QPointer<PerfProgressStore> store) -> QCoro::Task<> {
        co_await done;
        if (store)
            Q_EMIT store->written();
    }(std::move(writing), self);
    Async::spawn(std::move(told));
}
