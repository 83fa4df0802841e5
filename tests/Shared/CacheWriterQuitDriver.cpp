// A program that queues cache writes through the shared writer and quits at once, the way the
// application ends: whatever it queued must be on disk when the process is gone.
//
// cache-writer-quit-driver <folder>

#include "Shared/CacheWriter.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: cache-writer-quit-driver <folder>\n", stderr);
        return 2;
    }
    const QString folder = arguments[1];
    QObject context;
    QTimer::singleShot(0, &app, [&] {
        for (int i = 1; i <= 40; ++i) {
            // Large enough that the last writes are still queued when the loop ends.
            const QByteArray bytes = QByteArray::number(i) + ' ' + QByteArray(256 * 1024, char('a' + i % 26));
            CacheWriter::shared().write(folder + u"/file"_qs + QString::number(i % 8) + u".json"_qs, bytes, &context,
                                        [](AtomicFile::WriteError) {});
        }
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
