#pragma once

#include <QtCore/QString>

#include <functional>

class QObject;

/** Writing an exported document once the save panel has closed, off the GUI thread. */
namespace RtTextExport {

/** Writes a saved document whole; false when it could not be written. Called on the thread pool. */
using Writer = std::function<bool(const QString &path, const QString &text)>;

/**
 * Makes the text with `make` and writes it to `path` through `write`, both on the thread pool,
 * then calls `done` on the calling thread with whether it was written, only while `owner` is
 * still alive. Without a writer nothing is written and `done` hears false.
 */
void start(QObject *owner, const QString &path, std::function<QString()> make, Writer write,
           std::function<void(bool written)> done);

} // namespace RtTextExport
