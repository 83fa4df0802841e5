#include "Tracking/PointQueue.h"

#include "Core/AtomicFile.h"
#include "Core/JSONValue.h"
#include "Shared/CacheFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kQueueReadChunk = 262'144;
constexpr qint64 kQueueCopyChunk = 524'288;
/** Reads of the head a peek tries without the lock before it reads under it. */
constexpr int kQueuePeekTries = 3;
constexpr auto kQueueFolderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
/** A writer whose last try failed tries again after this, or at the next append. */
constexpr auto kQueueRetryDelay = std::chrono::seconds(1);

struct QueueHead
{
    qint64 offset = 0;
    quint64 inode = 0;
};

QString queueHeadPath(const QString &folder)
{
    return folder + QStringLiteral("/points.head");
}

bool writeQueueBytes(int fd, const char *data, qint64 size, qint64 offset)
{
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
        offset += written;
    }
    return true;
}

/** Up to `size` bytes from `offset`; fewer at the end of the file or after an error. */
QByteArray readQueueBytes(int fd, qint64 offset, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    while (got < size) {
        const ssize_t read = ::pread(fd, bytes.data() + got, size_t(size - got), off_t(offset + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

std::optional<QueueHead> readQueueHead(const QString &folder)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(queueHeadPath(folder));
    const std::optional<JSONValue> value = bytes ? JSONValue::from(*bytes) : std::nullopt;
    if (!value || !value->asObject())
        return std::nullopt;
    const JSONValue *offset = (*value)[u"offset"];
    const JSONValue *inode = (*value)[u"inode"];
    const double offsetValue = offset ? offset->asDouble().value_or(-1) : -1;
    const std::optional<QString> inodeText = inode ? inode->asString() : std::nullopt;
    bool inodeRead = false;
    const quint64 inodeValue = inodeText ? inodeText->toULongLong(&inodeRead) : 0;
    if (offsetValue < 0 || !inodeRead)
        return std::nullopt;
    return QueueHead{qint64(offsetValue), inodeValue};
}

bool writeQueueHead(const QString &folder, QueueHead head)
{
    // The inode is text: a JSON number would round it past 2^53.
    return AtomicFile::write(queueHeadPath(folder),
                             JSONValue::object({{u"offset", head.offset}, {u"inode", QString::number(head.inode)}}).data());
}

} // namespace

/** What a queue's writer works on; it outlives the queue until its file is closed. */
class PointQueueCore : public std::enable_shared_from_this<PointQueueCore>
{
public:
    using Options = PointQueue::Options;
    using Batch = PointQueue::Batch;

    PointQueueCore(QString folder, Options options);

    /** The queue that shows this core to its users. */

    /** Starts the writer, which reads the file once `predecessor` (if any) has closed it. */
    void adopt(PointQueue *owner);
    void start(std::shared_ptr<PointQueueCore> predecessor);
    /** The owner is gone: the writer stores what waits, then closes the file and ends. */
    void release();
    /** Blocks until the writer closed the file and ended. */
    void waitClosed();

    [[nodiscard]] const QString &folder() const { return m_folder; }
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] qint64 count() const;
    [[nodiscard]] qint64 waitingCount() const;
    [[nodiscard]] qint64 storedSinceOpen() const;
    [[nodiscard]] bool lastWriteFailed() const;
    [[nodiscard]] qint64 totalBytes() const;
    [[nodiscard]] qint64 headOffset() const;
    [[nodiscard]] qint64 droppedCount() const;
    [[nodiscard]] QString setAsidePath() const;
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] bool isSettled() const;
    bool append(const RelayPoint &point);
    [[nodiscard]] Batch peek(qint64 limit);
    void removeSent(const Batch &batch);
    void removeFirst(qint64 n);
    void clear();
    bool waitForDisk();

private:
    struct Scan
    {
        std::vector<RelayPoint> points;
        qint64 leadingInvalid = 0;
        qint64 linesCovered = 0;
    };

    void openFile();
    void scanFromHead(qint64 size);
    void setAsideIfUnreadable();
    void runWriter();
    /** Writes the waiting points once; false when the write or its sync failed. */
    bool writeWaiting(std::unique_lock<std::mutex> &lock);
    /** Empties, compacts and records the head as due; false when a step failed. */
    bool tidyHead(std::unique_lock<std::mutex> &lock);
    bool compact(std::unique_lock<std::mutex> &lock);
    [[nodiscard]] bool headWorkDue() const;
    [[nodiscard]] bool writerIdle() const;
    void dropStoredHead(qint64 n);
    void applyCap();
    /** Tells the owner, if it is still there, that the disk moved; under the lock. */
    void notifyOwner();
    /** Reads up to `limit` points of the stored lines ending at `lineEnds`, from `headOffset` of the file `fd`. */
    template<typename LineEnds>
    [[nodiscard]] static Scan scanLines(int fd, qint64 headOffset, const LineEnds &lineEnds, qint64 limit);
    [[nodiscard]] bool syncFile(int fd) const;

    /** Opens and reads the file, then shows it to the queue's thread; on the writer thread. */
    void openOnWriter();
    /** Closes the file once the writer stopped, and tells whoever waits; on the writer thread. */
    void closeOnWriter();

    const QString m_folder;
    const QString m_path;
    const Options m_options;
    QString m_setAside;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_settled;
    /** The queue shown to its users; none once they all dropped it. */
    PointQueue *m_owner = nullptr;
    int m_fd = -1;
    quint64 m_inode = 0;
    qint64 m_headOffset = 0;
    qint64 m_fileEnd = 0;
    /** End offsets of the stored lines still queued, oldest first. */
    std::deque<qint64> m_lineEnds;
    /** The number, since the queue was opened, of the first stored line still queued. */
    qint64 m_headLine = 0;
    /** Encoded lines waiting to be written; the first `m_inFlight` are being written. */
    std::deque<QByteArray> m_waiting;
    qint64 m_inFlight = 0;
    /** Lines being written that `clear()` removed: they are dropped once they land. */
    qint64 m_clearedInFlight = 0;
    qint64 m_dropped = 0;
    qint64 m_storedSinceOpen = 0;
    qint64 m_failures = 0;
    bool m_lastFailed = false;
    bool m_headFailed = false;
    bool m_retryNow = false;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_closed = false;
    /** Until it is set, only the writer touches the file's state (descriptor, offsets, line ends). */
    bool m_opened = false;
    /** A `clear()` came before the file was read: the lines read go too. */
    bool m_clearOnOpen = false;
    /** The head and inode last written to "points.head"; -1 when it is to be written. */
    qint64 m_recordedHead = -1;
    quint64 m_recordedInode = 0;
};

namespace {

/**
 * The queues of the process by folder: the open ones, the newest core of each folder (open
 * or closing, which a new queue of the folder waits for) and the cores still closing. Never
 * destroyed: a writer may still be closing while the program's statics go.
 */
struct PointQueueRegistry
{
    std::mutex mutex;
    std::condition_variable closed;
    std::map<QString, std::weak_ptr<PointQueue>> open;
    std::map<QString, std::weak_ptr<PointQueueCore>> newest;
    std::set<std::shared_ptr<PointQueueCore>> closing;
    QPointer<QCoreApplication> hookedApplication;
};

PointQueueRegistry &pointQueueRegistry()
{
    static auto *registry = new PointQueueRegistry;
    return *registry;
}

QString pointQueueKey(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

std::shared_ptr<PointQueue> PointQueue::open(const QString &folder)
{
    return open(folder, Options{});
}

std::shared_ptr<PointQueue> PointQueue::open(const QString &folder, Options options)
{
    PointQueueRegistry &registry = pointQueueRegistry();
    const QString key = pointQueueKey(folder);
    const std::lock_guard lock(registry.mutex);
    if (std::shared_ptr<PointQueue> queue = registry.open[key].lock())
        return queue;
    // A program that ends normally stores what its queues took, closed ones included.
    if (QCoreApplication *application = QCoreApplication::instance(); application && registry.hookedApplication != application) {
        registry.hookedApplication = application;
        QObject::connect(application, &QCoreApplication::aboutToQuit, application, [] { waitForClosing(); });
    }
    auto core = std::make_shared<PointQueueCore>(folder, std::move(options));
    std::shared_ptr<PointQueue> queue(new PointQueue(core));
    // The previous queue of the folder may still be writing, or be dropped this very moment.
    std::shared_ptr<PointQueueCore> predecessor = registry.newest[key].lock();
    registry.open[key] = queue;
    registry.newest[key] = core;
    core->start(std::move(predecessor));
    return queue;
}

void PointQueue::waitForClosing()
{
    PointQueueRegistry &registry = pointQueueRegistry();
    std::unique_lock lock(registry.mutex);
    registry.closed.wait(lock, [&] { return registry.closing.empty(); });
}

PointQueue::PointQueue(std::shared_ptr<PointQueueCore> core)
    : m_core(std::move(core))
{
    m_core->adopt(this);
    // A program that ends normally stores what it took; a queue owned for the program's
    // whole life is never destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { (void)waitForDisk(); });
}

PointQueue::~PointQueue()
{
    // Nothing waits here: the writer stores and closes on its own.
    PointQueueRegistry &registry = pointQueueRegistry();
    {
        const std::lock_guard lock(registry.mutex);
        registry.closing.insert(m_core);
    }
    m_core->release();
}

QString PointQueue::filePath() const { return m_core->path(); }
qint64 PointQueue::count() const { return m_core->count(); }
qint64 PointQueue::waitingCount() const { return m_core->waitingCount(); }
qint64 PointQueue::storedSinceOpen() const { return m_core->storedSinceOpen(); }
bool PointQueue::lastWriteFailed() const { return m_core->lastWriteFailed(); }
qint64 PointQueue::totalBytes() const { return m_core->totalBytes(); }
qint64 PointQueue::headOffset() const { return m_core->headOffset(); }
qint64 PointQueue::droppedCount() const { return m_core->droppedCount(); }
QString PointQueue::setAsidePath() const { return m_core->setAsidePath(); }
bool PointQueue::isOpen() const { return m_core->isOpen(); }
bool PointQueue::isSettled() const { return m_core->isSettled(); }
bool PointQueue::append(const RelayPoint &point) { return m_core->append(point); }
PointQueue::Batch PointQueue::peek(qint64 limit) { return m_core->peek(limit); }
void PointQueue::removeSent(const Batch &batch) { m_core->removeSent(batch); }
void PointQueue::removeFirst(qint64 n) { m_core->removeFirst(n); }
void PointQueue::clear() { m_core->clear(); }
bool PointQueue::waitForDisk() { return m_core->waitForDisk(); }


PointQueueCore::PointQueueCore(QString folder, Options options)
    : m_folder(std::move(folder))
    , m_path(m_folder + QStringLiteral("/points.jsonl"))
    , m_options(std::move(options))
{
}

void PointQueueCore::adopt(PointQueue *owner)
{
    const std::lock_guard lock(m_mutex);
    m_owner = owner;
}

void PointQueueCore::start(std::shared_ptr<PointQueueCore> predecessor)
{
    // The file may be large: it is read on the writer thread, never on the caller's. Nobody
    // joins the writer: it holds its core until the file is closed.
    std::thread([self = shared_from_this(), predecessor = std::move(predecessor)]() mutable {
        if (predecessor) {
            predecessor->waitClosed(); // its last points are in the file before this one reads it
            predecessor.reset();
        }
        self->openOnWriter();
        self->runWriter();
        self->closeOnWriter();
    }).detach();
}

void PointQueueCore::release()
{
    {
        const std::lock_guard lock(m_mutex);
        m_owner = nullptr;
        m_stopping = true;
    }
    m_wake.notify_all();
}

void PointQueueCore::closeOnWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_closed = true;
    }
    m_settled.notify_all();
    PointQueueRegistry &registry = pointQueueRegistry();
    const std::lock_guard lock(registry.mutex);
    const QString key = pointQueueKey(m_folder);
    if (const auto newest = registry.newest.find(key);
        newest != registry.newest.end() && (newest->second.expired() || newest->second.lock().get() == this)) {
        registry.newest.erase(newest);
        if (const auto open = registry.open.find(key); open != registry.open.end() && open->second.expired())
            registry.open.erase(open);
    }
    // The last reference may be this one: the core goes once the writer's own is dropped.
    registry.closing.erase(shared_from_this());
    registry.closed.notify_all();
}

void PointQueueCore::waitClosed()
{
    std::unique_lock lock(m_mutex);
    m_settled.wait(lock, [this] { return m_closed; });
}

void PointQueueCore::notifyOwner()
{
    if (PointQueue *owner = m_owner)
        QMetaObject::invokeMethod(owner, [owner] { Q_EMIT owner->diskUpdated(); }, Qt::QueuedConnection);
}

QString PointQueue::folderFor(const QString &vesselId)
{
    return CacheFile::dataFolder(QStringLiteral("tracking/") + CacheFile::safeName(vesselId));
}

void PointQueueCore::openOnWriter()
{
    openFile(); // nobody else reads the file's state before m_opened
    {
        const std::lock_guard lock(m_mutex);
        if (m_clearOnOpen)
            dropStoredHead(qint64(m_lineEnds.size()));
        m_opened = true;
        notifyOwner();
    }
    m_settled.notify_all();
}

bool PointQueueCore::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened;
}

QString PointQueueCore::setAsidePath() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened ? m_setAside : QString();
}

qint64 PointQueueCore::count() const
{
    const std::lock_guard lock(m_mutex);
    return qint64((m_opened ? m_lineEnds.size() : 0) + m_waiting.size()) - m_clearedInFlight;
}

qint64 PointQueueCore::waitingCount() const
{
    const std::lock_guard lock(m_mutex);
    return qint64(m_waiting.size()) - m_clearedInFlight;
}

qint64 PointQueueCore::storedSinceOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_storedSinceOpen;
}

bool PointQueueCore::lastWriteFailed() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastFailed;
}

qint64 PointQueueCore::totalBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened ? m_fileEnd - m_headOffset : 0;
}

qint64 PointQueueCore::headOffset() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened ? m_headOffset : 0;
}

qint64 PointQueueCore::droppedCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_dropped;
}

bool PointQueueCore::isSettled() const
{
    const std::lock_guard lock(m_mutex);
    return m_opened && writerIdle();
}

bool PointQueueCore::syncFile(int fd) const
{
    return m_options.sync ? m_options.sync(fd) : ::fdatasync(fd) == 0;
}

void PointQueueCore::openFile()
{
    // Every folder created here is the user's alone; folders that were already there are not ours to change.
    QStringList created;
    for (QString path = QFileInfo(m_folder).absoluteFilePath(); !QFileInfo::exists(path);
         path = QFileInfo(path).absolutePath())
        created.prepend(path);
    QDir().mkpath(m_folder);
    for (const QString &path : created)
        QFile::setPermissions(path, kQueueFolderPermissions);
    QFile::setPermissions(m_folder, kQueueFolderPermissions);
    // Scratch files of a copy or a head record that a crash interrupted.
    const QDir folder(m_folder);
    for (const QString &leftover :
         folder.entryList({QStringLiteral("points.jsonl.*"), QStringLiteral("points.head.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(leftover));

    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    ::fchmod(m_fd, 0600);
    struct stat info{};
    if (::fstat(m_fd, &info) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_inode = quint64(info.st_ino);
    const qint64 size = qint64(info.st_size);
    m_headOffset = 0;
    const std::optional<QueueHead> head = readQueueHead(m_folder);
    // An offset counts only in the file it was taken in, and only at a line's start: any
    // other is from a copy a crash cut short or an emptied file, and the whole file is read.
    if (head && head->inode == m_inode && head->offset > 0 && head->offset <= size
        && readQueueBytes(m_fd, head->offset - 1, 1) == "\n")
        m_headOffset = head->offset;
    const bool headFileAgrees = !head || (head->inode == m_inode && head->offset == m_headOffset);
    m_recordedHead = headFileAgrees ? m_headOffset : -1;
    m_recordedInode = m_inode;
    scanFromHead(size);
    setAsideIfUnreadable();
    // Bytes after the last line feed are a group whose sync never returned.
    const qint64 end = m_lineEnds.empty() ? m_headOffset : m_lineEnds.back();
    if (::fstat(m_fd, &info) == 0 && qint64(info.st_size) > end && ::ftruncate(m_fd, end) == 0)
        (void)syncFile(m_fd);
    m_fileEnd = end;
}

void PointQueueCore::scanFromHead(qint64 size)
{
    m_lineEnds.clear();
    for (qint64 offset = m_headOffset; offset < size;) {
        const QByteArray chunk = readQueueBytes(m_fd, offset, std::min(kQueueReadChunk, size - offset));
        if (chunk.isEmpty())
            break;
        for (qsizetype i = chunk.indexOf('\n'); i >= 0; i = chunk.indexOf('\n', i + 1))
            m_lineEnds.push_back(offset + i + 1);
        offset += chunk.size();
    }
}

void PointQueueCore::setAsideIfUnreadable()
{
    if (m_lineEnds.empty() || !scanLines(m_fd, m_headOffset, m_lineEnds, 1).points.empty())
        return;
    // Not one line reads as a point: whatever this file is, it is kept for a person to look
    // at rather than emptied by the head cleaning.
    ::close(m_fd);
    m_fd = -1;
    const QString aside = m_folder + QStringLiteral("/points-unreadable-%1.jsonl").arg(QDateTime::currentMSecsSinceEpoch());
    if (QFile::rename(m_path, aside))
        m_setAside = aside;
    QFile::remove(queueHeadPath(m_folder));
    m_lineEnds.clear();
    m_headOffset = 0;
    m_recordedHead = 0;
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat info{};
    if (m_fd >= 0 && ::fstat(m_fd, &info) == 0)
        m_inode = quint64(info.st_ino);
    m_recordedInode = m_inode;
}

bool PointQueueCore::append(const RelayPoint &point)
{
    std::optional<QByteArray> line = point.encoded();
    if (!line)
        return false;
    line->append('\n');
    {
        const std::lock_guard lock(m_mutex);
        m_waiting.push_back(*std::move(line));
        m_retryNow = m_retryNow || m_lastFailed;
    }
    m_wake.notify_one();
    return true;
}

bool PointQueueCore::headWorkDue() const
{
    if (m_fd < 0)
        return false;
    const bool emptyable = m_lineEnds.empty() && m_waiting.empty() && m_fileEnd > 0;
    const bool compactable = !m_lineEnds.empty() && m_headOffset >= m_options.compactFrom
                             && m_headOffset >= m_fileEnd - m_headOffset;
    return emptyable || compactable || m_recordedHead != m_headOffset || m_recordedInode != m_inode;
}

bool PointQueueCore::writerIdle() const
{
    return !m_busy && m_waiting.empty() && (!headWorkDue() || m_headFailed);
}

void PointQueueCore::runWriter()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_waiting.empty() && (!m_lastFailed || m_retryNow || m_stopping)) {
            m_retryNow = false;
            m_busy = true;
            const bool written = writeWaiting(lock);
            m_busy = false;
            if (!written)
                ++m_failures;
            m_settled.notify_all();
            notifyOwner();
            if (!written && m_stopping)
                return;
            continue;
        }
        if (headWorkDue() && (!m_headFailed || m_retryNow || m_stopping)) {
            m_retryNow = false;
            m_busy = true;
            m_headFailed = !tidyHead(lock);
            m_busy = false;
            if (m_headFailed)
                ++m_failures;
            m_settled.notify_all();
            if (m_headFailed && m_stopping)
                return;
            continue;
        }
        if (m_stopping)
            return;
        m_retryNow = false;
        m_settled.notify_all();
        const auto ready = [this] {
            return m_stopping || m_retryNow || (!m_waiting.empty() && !m_lastFailed) || (headWorkDue() && !m_headFailed);
        };
        if (m_lastFailed || m_headFailed) {
            if (!m_wake.wait_for(lock, kQueueRetryDelay, ready))
                m_retryNow = true;
        } else {
            m_wake.wait(lock, ready);
        }
    }
}

bool PointQueueCore::writeWaiting(std::unique_lock<std::mutex> &lock)
{
    if (m_fd < 0)
        openFile();
    if (m_fd < 0) {
        m_lastFailed = true;
        return false;
    }
    const qint64 count = qint64(m_waiting.size());
    QByteArray group;
    for (const QByteArray &line : m_waiting)
        group += line;
    const qint64 offset = m_fileEnd;
    const int fd = m_fd;
    m_inFlight = count;
    lock.unlock();
    const bool written = writeQueueBytes(fd, group.constData(), group.size(), offset) && syncFile(fd);
    if (!written)
        (void)::ftruncate(fd, offset); // what got through is written again whole
    lock.lock();
    m_inFlight = 0;
    if (!written) {
        // The points stay in memory for the next try; those cleared meanwhile go now.
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + m_clearedInFlight);
        m_clearedInFlight = 0;
        m_lastFailed = true;
        return false;
    }
    m_lastFailed = false;
    qint64 end = offset;
    for (qint64 i = 0; i < count; ++i) {
        end += m_waiting.front().size();
        m_waiting.pop_front();
        if (m_clearedInFlight > 0) {
            --m_clearedInFlight;
            m_headOffset = end; // cleared while it was written: stored, and already gone
        } else {
            m_lineEnds.push_back(end);
        }
    }
    m_fileEnd = end;
    m_storedSinceOpen += count;
    applyCap();
    return true;
}

void PointQueueCore::applyCap()
{
    const auto stored = qint64(m_lineEnds.size());
    if (stored <= m_options.cap)
        return;
    const qint64 drop = std::min(stored - m_options.cap + std::max<qint64>(m_options.capChunk, 1) - 1, stored - 1);
    m_dropped += drop;
    dropStoredHead(drop);
}

void PointQueueCore::dropStoredHead(qint64 n)
{
    n = std::min(n, qint64(m_lineEnds.size()));
    if (n < 1)
        return;
    m_headOffset = m_lineEnds[size_t(n - 1)];
    m_lineEnds.erase(m_lineEnds.begin(), m_lineEnds.begin() + n);
    m_headLine += n;
}

bool PointQueueCore::tidyHead(std::unique_lock<std::mutex> &lock)
{
    if (m_lineEnds.empty() && m_waiting.empty() && m_fileEnd > 0) {
        // The head goes back to 0 before the file is cut: a crash between the two sends the
        // old lines again, where the other order could skip lines stored after the cut.
        const quint64 inode = m_inode;
        const int fd = m_fd;
        lock.unlock();
        const bool emptied = writeQueueHead(m_folder, {0, inode}) && ::ftruncate(fd, 0) == 0 && syncFile(fd);
        lock.lock();
        if (!emptied)
            return false;
        m_recordedHead = 0;
        m_recordedInode = inode;
        // Nothing was stored meanwhile: only this thread stores.
        m_fileEnd = 0;
        m_headOffset = 0;
    }
    if (!m_lineEnds.empty() && m_headOffset >= m_options.compactFrom && m_headOffset >= m_fileEnd - m_headOffset
        && !compact(lock))
        return false;
    if (m_recordedHead != m_headOffset || m_recordedInode != m_inode) {
        const QueueHead head{m_headOffset, m_inode};
        lock.unlock();
        const bool recorded = writeQueueHead(m_folder, head);
        lock.lock();
        if (!recorded)
            return false;
        m_recordedHead = head.offset;
        m_recordedInode = head.inode;
    }
    return true;
}

bool PointQueueCore::compact(std::unique_lock<std::mutex> &lock)
{
    // The stored lines do not change and only this thread writes: they are copied unlocked.
    const qint64 from = m_headOffset;
    const qint64 to = m_fileEnd;
    const int fd = m_fd;
    const QString scratch = m_path + QStringLiteral(".compact");
    const QByteArray scratchName = QFile::encodeName(scratch);
    lock.unlock();
    const int copy = ::open(scratchName.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool copied = copy >= 0;
    for (qint64 at = from; copied && at < to;) {
        const QByteArray chunk = readQueueBytes(fd, at, std::min(kQueueCopyChunk, to - at));
        copied = !chunk.isEmpty() && writeQueueBytes(copy, chunk.constData(), chunk.size(), at - from);
        at += chunk.size();
    }
    struct stat info{};
    copied = copied && syncFile(copy) && ::fstat(copy, &info) == 0;
    lock.lock();
    // Swapped under the lock, so that a peek never reads one file with the other's offsets.
    if (!copied || ::rename(scratchName.constData(), QFile::encodeName(m_path).constData()) != 0) {
        if (copy >= 0)
            ::close(copy);
        ::unlink(scratchName.constData());
        return false;
    }
    ::close(m_fd);
    m_fd = copy;
    m_inode = quint64(info.st_ino);
    for (qint64 &end : m_lineEnds)
        end -= from;
    m_headOffset -= from;
    m_fileEnd -= from;
    lock.unlock();
    // Until the folder is synced a crash may bring the old file back with its own head.
    const bool synced = AtomicFile::syncFolder(m_folder);
    lock.lock();
    return synced;
}

template<typename LineEnds>
PointQueueCore::Scan PointQueueCore::scanLines(int fd, qint64 headOffset, const LineEnds &lineEnds, qint64 limit)
{
    Scan scan;
    if (limit < 1 || lineEnds.empty() || fd < 0)
        return scan;
    scan.points.reserve(size_t(std::min(limit, qint64(lineEnds.size()))));
    const qint64 storedEnd = lineEnds.back();
    QByteArray buffer;
    qint64 bufferStart = headOffset, readTo = headOffset, lineStart = headOffset;
    for (size_t i = 0; i < lineEnds.size() && qint64(scan.points.size()) < limit; ++i) {
        const qint64 end = lineEnds[i];
        if (end > readTo) {
            buffer.remove(0, lineStart - bufferStart);
            bufferStart = lineStart;
            const qint64 want = std::min(std::max(kQueueReadChunk, end - readTo), storedEnd - readTo);
            const QByteArray chunk = readQueueBytes(fd, readTo, want);
            if (chunk.size() < end - readTo)
                break;
            buffer.append(chunk);
            readTo += chunk.size();
        }
        // A view of the line: the parser copies what it reads into its own padded buffer.
        const QByteArray text = QByteArray::fromRawData(buffer.constData() + (lineStart - bufferStart), end - 1 - lineStart);
        lineStart = end;
        if (std::optional<RelayPoint> point = RelayPoint::fromLine(text)) {
            scan.points.push_back(*std::move(point));
            scan.linesCovered = qint64(i) + 1;
        } else if (scan.points.empty()) {
            ++scan.leadingInvalid;
        }
    }
    return scan;
}

PointQueue::Batch PointQueueCore::peek(qint64 limit)
{
    std::unique_lock lock(m_mutex);
    // The file is read without the lock, so that appends and the writer go on meanwhile: from a
    // copy of the line ends and a descriptor of its own, which stays on the file read even
    // when the writer swaps in a compacted one. Lines that left meanwhile mean another read.
    Scan scan;
    for (int tries = 0;; ++tries) {
        if (!m_opened)
            return {{}, m_headLine, 0};
        const int fd = tries < kQueuePeekTries && m_fd >= 0 ? ::dup(m_fd) : -1;
        if (fd < 0) {
            scan = scanLines(m_fd, m_headOffset, m_lineEnds, limit);
            break;
        }
        const qint64 headLine = m_headLine;
        const qint64 headOffset = m_headOffset;
        const std::vector<qint64> lineEnds(m_lineEnds.begin(), m_lineEnds.end());
        lock.unlock();
        scan = scanLines(fd, headOffset, lineEnds, limit);
        ::close(fd);
        lock.lock();
        if (m_headLine == headLine)
            break;
    }
    if (scan.leadingInvalid > 0) {
        m_dropped += scan.leadingInvalid;
        dropStoredHead(scan.leadingInvalid);
        scan.linesCovered = scan.points.empty() ? 0 : scan.linesCovered - scan.leadingInvalid;
        lock.unlock();
        m_wake.notify_one();
        lock.lock();
    }
    return {std::move(scan.points), m_headLine, scan.linesCovered};
}

void PointQueueCore::removeSent(const Batch &batch)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_opened)
            dropStoredHead(batch.firstLine + batch.lineCount - m_headLine);
    }
    m_wake.notify_one();
}

void PointQueueCore::removeFirst(qint64 n)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_opened)
            dropStoredHead(n);
    }
    m_wake.notify_one();
}

void PointQueueCore::clear()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_opened)
            dropStoredHead(qint64(m_lineEnds.size()));
        else
            m_clearOnOpen = true;
        m_waiting.erase(m_waiting.begin() + m_inFlight, m_waiting.end());
        m_clearedInFlight = m_inFlight;
    }
    m_wake.notify_one();
}

bool PointQueueCore::waitForDisk()
{
    std::unique_lock lock(m_mutex);
    const qint64 failures = m_failures;
    m_retryNow = true;
    m_wake.notify_one();
    m_settled.wait(lock, [&] { return m_failures != failures || (m_opened && writerIdle()); });
    return m_failures == failures;
}
