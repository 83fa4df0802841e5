/*
 * Splits a request's target into path and query, looks up its headers, and gives one way to read
 * its body whether that sits in memory or in a file. A received body grows through append, whose
 * m_size marks both the next write position and the end that readers stop at. Appending must
 * therefore be over before reading starts, as nothing here locks. Reads pass their own offset to
 * pread, so the descriptor's position is never used and several devices can read one file at once.
 */
#include "Engine/EngineRequest.h"

#include "Core/AtomicFile.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

std::optional<QByteArray> EngineRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

QByteArray EngineRequest::encodedPath() const
{
    // The first "?" splits the target: "/a?b?c" gives the path "/a" here and the query "b?c" in
    // encodedQuery.
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.first(question);
}

std::optional<QByteArray> EngineRequest::encodedQuery() const
{
    const qsizetype question = target.indexOf('?');
    if (question < 0)
        return std::nullopt;
    // A target ending in "?" gives an empty array, which is still a value, unlike the nullopt
    // above.
    return target.sliced(question + 1);
}

namespace {

/** Bytes of a received body moved at a time. */
constexpr qint64 kBodyChunk = 64 * 1024;

/** Reads a body file from its start through its own offset, so that readers never share one. */
class BodyFileDevice final : public QIODevice
{
public:
    BodyFileDevice(std::shared_ptr<const EngineBodyFile> file, QObject *parent)
        : QIODevice(parent)
        , m_file(std::move(file))
    {
        // Unbuffered keeps m_at in step with the device's position: with read-ahead, a seek inside
        // Qt's buffer would move m_at back behind bytes already fetched, and they would be read
        // twice.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] qint64 size() const override { return m_file->size(); }
    bool seek(qint64 pos) override
    {
        if (pos < 0 || pos > m_file->size() || !QIODevice::seek(pos))
            return false;
        m_at = pos;
        return true;
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 read = m_file->readAt(m_at, data, std::min(maxSize, m_file->size() - m_at));
        if (read > 0)
            m_at += read;
        return read;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<const EngineBodyFile> m_file;
    qint64 m_at = 0;
};

} // namespace

std::shared_ptr<EngineBodyFile> EngineBodyFile::create(const QString &folder)
{
    if (!AtomicFile::makeFolder(folder))
        return nullptr;
    const QByteArray native = QFile::encodeName(folder);
    int fd = ::open(native.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A file system without unnamed files: a named one, unlinked at once.
        QByteArray pattern = native + "/body-XXXXXX";
        // mkostemp writes the name it chose into pattern, so the unlink below removes that very
        // file.
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        ::unlink(pattern.constData());
    }
    return std::shared_ptr<EngineBodyFile>(new EngineBodyFile(fd));
}

EngineBodyFile::~EngineBodyFile()
{
    ::close(m_fd);
}

bool EngineBodyFile::append(const char *data, qint64 length)
{
    while (length > 0) {
        // pwrite may take fewer bytes than asked, so the loop goes on from there; after a failure
        // m_size still counts what was written.
        const ssize_t written = ::pwrite(m_fd, data, size_t(length), off_t(m_size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= written;
        m_size += written;
    }
    return true;
}

qint64 EngineBodyFile::readAt(qint64 offset, char *into, qint64 length) const
{
    qint64 total = 0;
    while (total < length) {
        const ssize_t read = ::pread(m_fd, into + total, size_t(length - total), off_t(offset + total));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        total += read;
    }
    return total;
}

QIODevice *EngineBodyFile::device(std::shared_ptr<const EngineBodyFile> file, QObject *parent)
{
    return new BodyFileDevice(std::move(file), parent);
}

qint64 EngineRequest::bodySize() const
{
    return bodyFile ? bodyFile->size() : body.size();
}

bool EngineRequest::copyBody(QIODevice &to) const
{
    if (!bodyFile)
        return to.write(body) == body.size();
    // A body of 150,000 bytes goes out as 65,536, 65,536 and 18,928; an empty file skips the loop
    // and succeeds.
    QByteArray chunk(qsizetype(std::min(kBodyChunk, bodyFile->size())), Qt::Uninitialized);
    for (qint64 offset = 0; offset < bodyFile->size();) {
        const qint64 read = bodyFile->readAt(offset, chunk.data(), std::min<qint64>(chunk.size(), bodyFile->size() - offset));
        // A read of 0 before the known size counts as failure, otherwise offset would stand still
        // and the loop never end.
        if (read <= 0 || to.write(chunk.constData(), read) != read)
            return false;
        offset += read;
    }
    return true;
}

QIODevice *EngineRequest::bodyDevice(QObject *parent) const
{
    if (bodyFile)
        return EngineBodyFile::device(bodyFile, parent);
    auto *buffer = new QBuffer(parent);
    // The data must be set before open, since QBuffer refuses setData while it is open.
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}
