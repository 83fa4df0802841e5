#include "Engine/ChartDisk.h"

#include "Core/AtomicFile.h"
#include "Core/JSONValue.h"
#include "Engine/ChartRecords.h"
#include "Shared/CacheFile.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

/** Arrival of the closed part file: its size against the announced one and its own header. */
ChartDisk::Arrival partArrival(const QString &path, qint64 expected)
{
    // Qt can end a reply cut after its headers without an error: only the count of bytes and
    // the archive's own header tell a whole file from a part of one.
    QFile part(path);
    if (!part.open(QIODevice::ReadOnly))
        return ChartDisk::Arrival::NotSaved;
    const qint64 received = part.size();
    if (expected >= 0 && received < expected)
        return ChartDisk::Arrival::Short;
    if (expected >= 0 && received > expected)
        return ChartDisk::Arrival::Damaged;
    const auto end = ChartFiles::wholeArchiveEnd(part.read(ChartFiles::kArchiveHeaderBytes));
    if (!end)
        return ChartDisk::Arrival::Damaged;
    if (quint64(received) < *end)
        return ChartDisk::Arrival::Short;
    // A body that announced no length ends where the connection closed: bytes past the
    // archive's end came from something else, and the file is not the archive.
    if (expected < 0 && quint64(received) > *end)
        return ChartDisk::Arrival::Damaged;
    return ChartDisk::Arrival::Whole;
}

} // namespace

ChartDisk::Scan ChartDisk::scan(const QString &chartsFolder, const QString &filesFolder)
{
    AtomicFile::makeFolder(filesFolder);
    Scan found;
    for (const QString &name : QDir(filesFolder).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (name.endsWith(u".pmtiles"))
            found.archives.insert(name);
    }
    for (const QString &name : QDir(chartsFolder).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (name.endsWith(u".pmtiles.resume"))
            found.resumable.insert(name.chopped(7));
    }
    return found;
}

ChartDisk::Resume ChartDisk::takeResume(const QString &resumePath, const QString &partPath, const QString &filesFolder)
{
    AtomicFile::makeFolder(filesFolder);
    Resume resume;
    const auto saved = CacheFile::read(resumePath);
    if (!saved)
        return resume;
    const auto state = JSONValue::from(*saved);
    const JSONValue *validator = state ? (*state)["validator"] : nullptr;
    const JSONValue *policy = state ? (*state)["wifiOnly"] : nullptr;
    const QFileInfo part(partPath);
    if (validator && validator->asString() && !validator->asString()->isEmpty() && part.isFile()) {
        resume.validator = validator->asString()->toUtf8();
        resume.offset = part.size();
        if (policy && policy->asBool())
            resume.wifiOnly = *policy->asBool();
    }
    CacheFile::remove(resumePath);
    return resume;
}

bool ChartDisk::PartFile::open(bool append)
{
    // 0600 as every offline file: a part made new is created so, one continued is set so (older
    // parts were made under the umask), and the rename installs the archive with it
    constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    m_failed = !m_file.open(append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate, owner)
        || !m_file.setPermissions(owner);
    return !m_failed;
}

bool ChartDisk::PartFile::write(const QByteArray &chunk)
{
    if (!m_failed)
        m_failed = !m_file.isOpen() || m_file.write(chunk) != chunk.size();
    return !m_failed;
}

ChartDisk::Finished ChartDisk::finish(const Finish &finish)
{
    Finished finished;
    finish.part->close();
    const QString partPath = finish.part->path();
    bool keep = finish.keepResume;
    if (!finish.target.isEmpty()) {
        keep = false;
        finished.arrival = finish.part->failed() ? Arrival::NotSaved : partArrival(partPath, finish.expected);
        if (finished.arrival == Arrival::Short)
            keep = finish.canResume;
        else if (finished.arrival == Arrival::Whole && !finish.move(partPath, finish.target))
            finished.arrival = Arrival::NotSaved;
    }
    if (keep && QFileInfo(partPath).size() > 0 && CacheFile::write(finish.resumePath, finish.resumeState))
        finished.paused = true;
    else
        QFile::remove(partPath);
    return finished;
}
