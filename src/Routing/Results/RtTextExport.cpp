#include "Routing/Results/RtTextExport.h"

#include "Core/Async.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QPointer>

#include <QCoro/QCoroFuture>

namespace {

QCoro::Task<> writeText(QPointer<QObject> owner, QString path, std::function<QString()> make, RtTextExport::Writer write,
                        std::function<void(bool)> done)
{
    // a route of many points makes a text of megabytes: neither made nor written on the GUI thread
    QFuture<bool> writing = QtConcurrent::run([path = std::move(path), make = std::move(make), write = std::move(write)] {
        return write && write(path, make());
    });
    const bool written = co_await writing;
    if (owner)
        done(written);
}

} // namespace

void RtTextExport::start(QObject *owner, const QString &path, std::function<QString()> make, Writer write,
                         std::function<void(bool written)> done)
{
    Async::spawn(writeText(owner, path, std::move(make), std::move(write), std::move(done)));
}
