#pragma once

#include "Design/FileDialogs.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class QObject;

/**
 * Writing an exported document once the save panel (FileDialogs::saveOne) has closed, off the
 * GUI thread: the bytes are made and written on the thread pool, and the owner hears the
 * outcome on its own thread.
 */
namespace FileExport {

/** Writes a saved document whole; false when it could not be written. Called on the thread pool. */
using Writer = std::function<bool(const QString &path, const QByteArray &bytes)>;

/** The program's writer: the file replaced whole or not at all (AtomicFile::writeUserFile). */
[[nodiscard]] Writer userFile();

/**
 * Makes the bytes with `make` and writes them to `path` through `write`, both on the thread
 * pool, then calls `done` on the calling thread with whether they were written, only while
 * `owner` is still alive. Without a writer nothing is written and `done` hears false.
 */
void start(QObject *owner, const QString &path, std::function<QByteArray()> make, Writer write,
           std::function<void(bool written)> done);

/**
 * Asks where to save through `save` (the panel, or a test's own), then makes and writes the
 * bytes there as start() does. `done` is called on the calling thread, only while `owner` is
 * alive: with none when the panel was closed without a choice (nothing written), else with
 * whether the document was written.
 */
void saveAndWrite(QObject *owner, const FileDialogs::SaveOne &save, const QString &title, const QString &name,
                  const QStringList &filters, std::function<QByteArray()> make, Writer write,
                  std::function<void(std::optional<bool> written)> done);

} // namespace FileExport
