/*
 * Takes an export from the save panel to the finished file. saveAndWrite() asks for a path and
 * passes it to start(), which launches the coroutine writeBytes(); that one makes and writes the
 * bytes on the pool, then reports back. The owner is held through a QPointer across both waits, so
 * its deletion silences `done`.
 */
#include "Design/FileExport.h"

#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Core/PoolWork.h"

#include <QtCore/QPointer>

namespace {

// Parameters are taken by value because the coroutine outlives the call that started it;
// references would dangle after the first suspension.
QCoro::Task<> writeBytes(QPointer<QObject> owner, QString path, std::function<QByteArray()> make,
                         FileExport::Writer write, std::function<void(bool)> done)
{
    // a document of megabytes is neither made nor written on the GUI thread
    QCoro::Task<bool> writing = PoolWork::run([path = std::move(path), make = std::move(make), write = std::move(write)] {
        // The test comes first, so without a writer `make` isn't run either.
        return write && write(path, make());
    });
    const bool written = co_await std::move(writing);
    // Checked after the wait, as the owner may have been deleted meanwhile; the file is written
    // all the same.
    if (owner)
        done(written);
}

} // namespace

FileExport::Writer FileExport::userFile()
{
    return [](const QString &path, const QByteArray &bytes) { return AtomicFile::writeUserFile(path, bytes); };
}

void FileExport::start(QObject *owner, const QString &path, std::function<QByteArray()> make, Writer write,
                       std::function<void(bool written)> done)
{
    Async::spawn(writeBytes(owner, path, std::move(make), std::move(write), std::move(done)));
}

void FileExport::saveAndWrite(QObject *owner, const FileDialogs::SaveOne &save, const QString &title,
                              const QString &name, const QStringList &filters, std::function<QByteArray()> make,
                              Writer write, std::function<void(std::optional<bool>)> done)
{
    const QPointer<QObject> self(owner);
    save(title, name, filters,
         [self, make = std::move(make), write = std::move(write), done = std::move(done)](const std::optional<QString> &path) {
             if (!self)
                 return;
             if (!path) {
                 // None means no choice was made, which callers can tell from false, a failed
                 // write.
                 done(std::nullopt);
                 return;
             }
             start(self, *path, make, write, [done](bool written) { done(written); });
         });
}
