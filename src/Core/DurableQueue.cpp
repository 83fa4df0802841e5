#include "Core/DurableQueue.h"

#include "Core/AtomicFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>

DurableQueueOptions DurableQueueOptions::inAccountFolder(const QString &root, const std::optional<QString> &account,
                                                         const QString &stem, const QString &refusedStem)
{
    const QString folder = accountFolder(root, account);
    DurableQueueOptions options;
    options.path = folder + u'/' + stem + QStringLiteral(".json");
    options.refusedPath = folder + u'/' + refusedStem + QStringLiteral(".json");
    return options;
}

QString DurableQueueOptions::accountFolder(const QString &root, const std::optional<QString> &account)
{
    return root + u'/' + AtomicFile::safeName(account.value_or(QStringLiteral("anonymous")));
}

DurableQueueFile::DurableQueueFile(QString path, std::function<qint64()> now,
                                   std::function<bool(const QString &, qint64)> moveAside)
    : m_path(std::move(path))
    , m_now(now ? std::move(now) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_moveAside(moveAside ? std::move(moveAside) : [](const QString &file, qint64 ms) {
        return AtomicFile::rename(file, file + QStringLiteral(".unreadable-") + QString::number(ms));
    })
{
}

std::optional<QByteArray> DurableQueueFile::read()
{
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return std::nullopt;
    if (auto bytes = AtomicFile::read(m_path))
        return bytes;
    setUnreadable();
    return std::nullopt;
}

void DurableQueueFile::setUnreadable()
{
    m_problem = m_moveAside(m_path, m_now()) ? Problem::MovedAside : Problem::Blocked;
}

bool DurableQueueFile::store(const QByteArray &bytes, bool empty)
{
    if (m_problem == Problem::Blocked)
        return false; // a file we could not read is never written over: it may hold the only copy
    AtomicFile::WriteError error = AtomicFile::WriteError::None;
    const bool done = empty ? AtomicFile::remove(m_path) || AtomicFile::write(m_path, QByteArrayLiteral("[]"), &error)
                            : AtomicFile::write(m_path, bytes, &error);
    m_dirty = !done;
    if (!done)
        m_problem = error == AtomicFile::WriteError::DiskFull ? Problem::DiskFull : Problem::WriteFailed;
    else if (m_problem == Problem::WriteFailed || m_problem == Problem::DiskFull)
        m_problem = Problem::None;
    return done;
}
