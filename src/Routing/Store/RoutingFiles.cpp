#include "Routing/Store/RoutingFiles.h"

#include "Core/AtomicFile.h"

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

void RoutingFiles::writeLater(QString path, Encode encode)
{
    writer().start([path = std::move(path), encode = std::move(encode)] {
        if (const std::optional<QByteArray> bytes = encode ? encode() : std::nullopt)
            AtomicFile::write(path, *bytes);
    });
}

void RoutingFiles::waitForWrites()
{
    writer().waitForDone();
}
