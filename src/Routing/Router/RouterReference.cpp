/*
 * Hashes a request's wire encoding, with the query's appended for a sweep, into a short prefixed
 * id, so equal encodings give equal references.
 */
#include "Routing/Router/RouterReference.h"

#include "Routing/Wire/RoutingWire.h"

#include <QtCore/QCryptographicHash>

#include <functional>

namespace {

QString routerReferenceOf(const char *prefix, const std::function<QByteArray()> &asked)
{
    // The encoding runs in here, as a callback, so that a std::exception it throws ends as an
    // empty string.
    try {
        const QByteArray digest = QCryptographicHash::hash(asked(), QCryptographicHash::Sha1);
        // Keeps the first 8 of the digest's 20 bytes: 16 hex digits, 19 characters with the
        // prefix.
        return QString::fromLatin1(prefix) + QString::fromLatin1(digest.toHex().left(16));
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QString routerReference(const RoutingRequest &request)
{
    return routerReferenceOf("rt-", [&request] { return RoutingWire::encode(request); });
}

QString routerSweepReference(const RoutingRequest &request, const RtBestStartQuery &query)
{
    // a QByteArray, not the builder of one over the two temporaries
    return routerReferenceOf("bs-", [&]() -> QByteArray { return RoutingWire::encode(request) + RoutingWire::encode(query); });
}

