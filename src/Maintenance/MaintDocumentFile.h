#pragma once

#include "Maintenance/MaintFormRules.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <functional>
#include <optional>

class QThreadPool;

/**
 * The reading of a document picked for an invoice: its kind told from its first bytes (PDF,
 * PNG or JPEG, whatever its name says), its size checked against the 12 MiB limit before the
 * file is read whole, and at most one byte past the limit read, so a file that grows meanwhile
 * is caught too. A file over the limit is kept by name and size only, with the size message.
 */
namespace MaintDocumentFile {

struct Read
{
    /** The document, also when it is too large (then without its bytes); none when refused. */
    std::optional<MaintFormRules::PickedDocument> document;
    /** The French message to show; empty for a document within the limit. */
    QString error;
};

/** Blocking; any thread. */
[[nodiscard]] Read read(const QString &path);
/** `read` on a worker of `pool` (the global pool when none), never on the calling thread. */
[[nodiscard]] QCoro::Task<Read> load(QString path, QThreadPool *pool = nullptr);
/**
 * `read` on a worker of `pool`, its outcome handed to `done` on `context`'s thread; nothing is
 * handed once `context` is gone.
 */
void read(QString path, QThreadPool &pool, QObject *context, std::function<void(Read)> done);

} // namespace MaintDocumentFile
