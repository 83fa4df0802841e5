/*
 * Opens a picked document, refuses it or loads it, and offers that blocking work in two
 * asynchronous forms. Both the coroutine and the callback version run the same `read` on a pool
 * thread, so the outcomes are identical; they differ only in how the result comes back.
 */
#include "Maintenance/MaintDocumentFile.h"

#include "Core/PoolWork.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

namespace MaintDocumentFile {

using MaintFormRules::kDocumentLimit;

Read read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, MaintFormRules::kUnreadableFileText};
    // `peek` leaves the position at 0, so the full read below still starts at the first byte. An
    // empty file gives an empty head without an error and is refused as the wrong kind.
    const QByteArray head = file.peek(16);
    if (head.isEmpty() && file.error() != QFileDevice::NoError)
        return {std::nullopt, MaintFormRules::kUnreadableFileText};
    const std::optional<QString> kind = MaintFormRules::documentKind(head);
    if (!kind)
        return {std::nullopt, MaintFormRules::kWrongKindText};

    MaintFormRules::PickedDocument document{QFileInfo(path).fileName(), file.size(), *kind, {}};
    if (document.size > kDocumentLimit)
        return {std::move(document), MaintFormRules::kTooLargeText};
    // The extra byte tells a file of exactly 12,582,912 bytes, which is accepted, from a longer
    // one.
    QByteArray bytes = file.read(kDocumentLimit + 1);
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, MaintFormRules::kUnreadableFileText};
    document.size = bytes.size();
    if (bytes.size() > kDocumentLimit) // grew after it was measured
        return {std::move(document), MaintFormRules::kTooLargeText};
    if (MaintFormRules::documentKind(bytes) != kind) // replaced after its first bytes were read
        return {std::nullopt, MaintFormRules::kWrongKindText};
    document.data = std::move(bytes);
    return {std::move(document), {}};
}

QCoro::Task<Read> load(QString path, QThreadPool *pool)
{
    QCoro::Task<Read> reading = PoolWork::run([path] { return read(path); }, pool);
    co_return co_await std::move(reading);
}

void read(QString path, QThreadPool &pool, QObject *context, std::function<void(Read)> done)
{
    PoolWork::start(
        [path = std::move(path), guard = QPointer<QObject>(context), done = std::move(done)]() mutable {
            Read outcome = read(path);
            if (!guard)
                return;
            // Queued, so `done` runs from the event loop of `context`'s thread, not inside this
            // worker.
            QMetaObject::invokeMethod(
                guard.data(), [outcome = std::move(outcome), done = std::move(done)]() mutable { done(std::move(outcome)); },
                Qt::QueuedConnection);
        },
        &pool);
}

} // namespace MaintDocumentFile
