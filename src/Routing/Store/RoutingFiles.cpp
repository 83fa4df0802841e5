#include "Routing/Store/RoutingFiles.h"

#include "Core/PoolWork.h"
#include "Routing/Store/RoutingSavedRoutings.h"

#include <QtCore/QThreadPool>

namespace {

QThreadPool &writer()
{
    // left to the end of the process: a write under way at quit ends on its own or not at all
    static QThreadPool *pool = [] {
        auto *serial = new QThreadPool;
        serial->setMaxThreadCount(1);
        serial->setExpiryTimeout(-1);
        return serial;
    }();
    return *pool;
}

} // namespace

QCoro::Task<AtomicFile::WriteError> RoutingFiles::write(QString path, Encode encode)
{
    // started here, before the first suspension: the order of the calls is the order on disk
    QCoro::Task<AtomicFile::WriteError> writing = PoolWork::run(
        [path = std::move(path), encode = std::move(encode)] {
            AtomicFile::WriteError error = AtomicFile::WriteError::None;
            if (const std::optional<QByteArray> bytes = encode ? encode() : std::nullopt)
                AtomicFile::write(path, *bytes, &error);
            return error;
        },
        &writer());
    co_return co_await std::move(writing);
}

QCoro::Task<AtomicFile::WriteError> RoutingFiles::writeSavedRoutes(QString folder,
                                                                   std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files)
{
    std::vector<QCoro::Task<AtomicFile::WriteError>> writes;
    for (auto &[name, routes] : files)
        writes.push_back(write(folder + u'/' + name, [routes = std::move(routes)] { return RoutingSavedRoutings::savedRoutesJson(routes); }));
    AtomicFile::WriteError first = AtomicFile::WriteError::None;
    for (QCoro::Task<AtomicFile::WriteError> &writing : writes) {
        const AtomicFile::WriteError error = co_await std::move(writing);
        if (first == AtomicFile::WriteError::None)
            first = error;
    }
    co_return first;
}

QString RoutingFiles::failureText(AtomicFile::WriteError error)
{
    return AtomicFile::failureText(error, kSaveFailedText);
}

void RoutingFiles::waitForWrites()
{
    writer().waitForDone();
}
