#include "Tracking/PointQueue.h"

#include "Shared/CacheFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QSaveFile>

#include <unistd.h>

namespace {

constexpr qint64 kQueueReadChunk = 262'144;
constexpr qint64 kQueueCopyChunk = 524'288;
constexpr auto kQueueFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kQueueFolderPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

/**
 * Flushes Qt's buffer and the kernel's to stable storage. The data and the file's length,
 * which is all a reader needs, and not the times: that is fdatasync, twice as fast as fsync
 * on ext4 for an append.
 */
bool syncQueueFile(QFile &file)
{
    return file.flush() && ::fdatasync(file.handle()) == 0;
}

} // namespace

PointQueue::PointQueue(QString folder)
    : PointQueue(std::move(folder), Options{})
{
}

PointQueue::PointQueue(QString folder, Options options)
    : m_folder(std::move(folder))
    , m_options(options)
{
    m_file.setFileName(m_folder + QStringLiteral("/points.jsonl"));
    open();
}

QString PointQueue::folderFor(const QString &vesselId)
{
    return CacheFile::dataFolder(QStringLiteral("tracking/") + CacheFile::safeName(vesselId));
}

void PointQueue::open()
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
    // Scratch files of a head removal that a crash interrupted.
    const QDir folder(m_folder);
    for (const QString &leftover : folder.entryList({QStringLiteral("points.jsonl.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(leftover));
    if (m_file.open(QIODevice::ReadWrite))
        m_file.setPermissions(kQueueFilePermissions);
    recount(false);
    setAsideIfUnreadable();
    recount(true);
}

void PointQueue::reopen()
{
    m_file.close();
    open();
}

void PointQueue::recount(bool cutTornTail)
{
    m_lineCount = 0;
    m_byteCount = 0;
    if (!m_file.isOpen() || !m_file.seek(0))
        return;
    qint64 lines = 0, afterLastLF = 0, offset = 0;
    for (;;) {
        const QByteArray chunk = m_file.read(kQueueReadChunk);
        if (chunk.isEmpty())
            break;
        for (qsizetype i = chunk.indexOf('\n'); i >= 0; i = chunk.indexOf('\n', i + 1)) {
            ++lines;
            afterLastLF = offset + i + 1;
        }
        offset += chunk.size();
    }
    // Bytes after the last line feed are a line whose append never returned.
    if (cutTornTail && offset > afterLastLF && (!m_file.resize(afterLastLF) || !syncQueueFile(m_file)))
        return;
    if (!m_file.seek(afterLastLF))
        return;
    m_lineCount = lines;
    m_byteCount = afterLastLF;
}

void PointQueue::setAsideIfUnreadable()
{
    if (m_lineCount < 1)
        return;
    const Scan scan = scanHead(1);
    if (!scan.points.empty())
        return;
    // Not one line reads as a point: whatever this file is, it is kept for a person to look
    // at rather than emptied by the head cleaning.
    m_file.close();
    const QString aside = m_folder + QStringLiteral("/points-unreadable-%1.jsonl").arg(QDateTime::currentMSecsSinceEpoch());
    if (QFile::rename(m_file.fileName(), aside))
        m_setAside = aside;
    if (m_file.open(QIODevice::ReadWrite))
        m_file.setPermissions(kQueueFilePermissions);
}

bool PointQueue::append(const RelayPoint &point)
{
    std::optional<QByteArray> line = point.encoded();
    if (!line)
        return false;
    line->append('\n');
    if (!write(*line))
        return false;
    if (m_lineCount > m_options.cap) {
        const qint64 drop = std::min(m_lineCount - m_options.cap + std::max<qint64>(m_options.capChunk, 1) - 1,
                                     m_lineCount - 1);
        m_dropped += drop;
        removeHead(drop);
    }
    return true;
}

bool PointQueue::write(const QByteArray &line)
{
    if (!m_file.isOpen()) {
        reopen();
        return false;
    }
    if (!m_file.seek(m_byteCount) || m_file.write(line) != line.size() || !syncQueueFile(m_file)) {
        reopen(); // cuts off a partly written line
        return false;
    }
    ++m_lineCount;
    m_byteCount += line.size();
    return true;
}

void PointQueue::removeHead(qint64 n)
{
    if (n < 1 || m_lineCount < 1)
        return;
    if (n >= m_lineCount) {
        truncateAll();
        return;
    }
    if (!m_file.isOpen()) {
        reopen();
        return;
    }
    const std::optional<qint64> offset = offsetAfterLines(n);
    if (!offset || !m_file.seek(*offset)) {
        reopen();
        return;
    }
    QSaveFile rest(m_file.fileName());
    if (!rest.open(QIODevice::WriteOnly)) {
        m_file.seek(m_byteCount);
        return;
    }
    rest.setPermissions(kQueueFilePermissions);
    qint64 copied = 0;
    for (;;) {
        const QByteArray chunk = m_file.read(std::min(kQueueCopyChunk, m_byteCount - *offset - copied));
        if (chunk.isEmpty() || rest.write(chunk) != chunk.size())
            break;
        copied += chunk.size();
    }
    if (copied != m_byteCount - *offset || !rest.commit()) {
        rest.cancelWriting();
        m_file.seek(m_byteCount);
        return;
    }
    // The handle still reads the replaced file: open the new one.
    m_file.close();
    m_headLine += n;
    const qint64 lines = m_lineCount - n;
    if (!m_file.open(QIODevice::ReadWrite) || !m_file.seek(copied)) {
        reopen();
        return;
    }
    m_lineCount = lines;
    m_byteCount = copied;
}

void PointQueue::truncateAll()
{
    if (!m_file.isOpen())
        return;
    if (!m_file.resize(0) || !syncQueueFile(m_file) || !m_file.seek(0)) {
        reopen();
        return;
    }
    m_headLine += m_lineCount;
    m_lineCount = 0;
    m_byteCount = 0;
}

std::optional<qint64> PointQueue::offsetAfterLines(qint64 n)
{
    if (!m_file.isOpen())
        return std::nullopt;
    if (n <= 0)
        return 0;
    if (!m_file.seek(0))
        return std::nullopt;
    qint64 found = 0, offset = 0;
    for (;;) {
        const QByteArray chunk = m_file.read(kQueueReadChunk);
        if (chunk.isEmpty())
            return std::nullopt;
        for (qsizetype i = chunk.indexOf('\n'); i >= 0; i = chunk.indexOf('\n', i + 1))
            if (++found == n)
                return offset + i + 1;
        offset += chunk.size();
    }
}

PointQueue::Scan PointQueue::scanHead(qint64 limit)
{
    Scan scan;
    if (limit < 1 || m_lineCount < 1 || !m_file.isOpen())
        return scan;
    if (!m_file.seek(0)) {
        reopen();
        return scan;
    }
    scan.points.reserve(size_t(std::min(limit, m_lineCount)));
    QByteArray buffer;
    qsizetype cursor = 0;
    qint64 line = 0, read = 0;
    while (qint64(scan.points.size()) < limit && line < m_lineCount) {
        qsizetype lf = buffer.indexOf('\n', cursor);
        while (lf < 0 && read < m_byteCount) {
            buffer.remove(0, cursor);
            cursor = 0;
            const QByteArray chunk = m_file.read(std::min(kQueueReadChunk, m_byteCount - read));
            if (chunk.isEmpty())
                break;
            read += chunk.size();
            buffer.append(chunk);
            lf = buffer.indexOf('\n', cursor);
        }
        if (lf < 0)
            break;
        // A view of the line: the parser copies what it reads into its own padded buffer.
        const QByteArray text = QByteArray::fromRawData(buffer.constData() + cursor, lf - cursor);
        cursor = lf + 1;
        ++line;
        if (std::optional<RelayPoint> point = RelayPoint::fromLine(text)) {
            scan.points.push_back(*std::move(point));
            scan.linesCovered = line;
        } else if (scan.points.empty()) {
            ++scan.leadingInvalid;
        }
    }
    if (!m_file.seek(m_byteCount))
        reopen();
    return scan;
}

PointQueue::Batch PointQueue::peek(qint64 limit)
{
    Scan scan = scanHead(limit);
    if (scan.leadingInvalid > 0) {
        m_dropped += scan.leadingInvalid;
        removeHead(scan.leadingInvalid);
        scan = scanHead(limit);
    }
    return {std::move(scan.points), m_headLine, scan.linesCovered};
}

void PointQueue::removeSent(const Batch &batch)
{
    const qint64 stillHere = batch.firstLine + batch.lineCount - m_headLine;
    removeHead(std::min(stillHere, m_lineCount));
}

void PointQueue::removeFirst(qint64 n)
{
    removeHead(n);
}

void PointQueue::clear()
{
    truncateAll();
}
