// The race calls of the API client, over the race records of this area.

#include "Core/APIClient.h"

#include "Core/AppConfig.h"
#include "Core/JSONEncode.h"
#include "Regatta/RaceModels.h"

#include <limits>

namespace {

/** The path of a race resource; an empty id, which would name another resource, goes nowhere. */
QString racePath(const QString &id, const QString &resource = {})
{
    if (id.isEmpty())
        throw APIError::transport(QStringLiteral("Adresse du serveur invalide."));
    QString path = QStringLiteral("account/regattas/") + APIClient::segment(id);
    if (!resource.isEmpty())
        path += u'/' + resource;
    return path;
}

} // namespace

// Paths, methods and bodies are locals before each co_await: GCC 12 cannot take a string
// literal into an awaited call of a coroutine ("array used as initializer").

QString APIClient::raceSince(double epochMs)
{
    // 2^63 is the first double past the 64-bit range; anything at or above it is written as the largest.
    constexpr double kPastRange = 9223372036854775808.0;
    if (!(epochMs > 0))
        return QStringLiteral("0");
    if (epochMs >= kPastRange)
        return QString::number(std::numeric_limits<qint64>::max());
    return QString::number(qint64(epochMs));
}

QCoro::Task<RaceSummary> APIClient::updateRace(QString id, RaceEdit edit)
{
    const QByteArray method("PATCH");
    const RaceEnvelope reply = co_await post<RaceEnvelope>(racePath(id), edit.toJSON(), method);
    co_return reply.regatta;
}

QCoro::Task<RaceSummary> APIClient::joinRace(QString code, QString vesselId)
{
    const JSONValue body = JSONEncode::object({{"code", code}, {"vesselId", vesselId}});
    const RaceEnvelope reply = co_await post<RaceEnvelope>(QStringLiteral("account/regattas/join"), body);
    co_return reply.regatta;
}

QCoro::Task<RaceState> APIClient::raceState(QString id, CancelToken cancel)
{
    const QString path = racePath(id, QStringLiteral("state"));
    co_return co_await get<RaceState>(path, {}, kDefaultTimeout, cancel);
}

QCoro::Task<std::vector<RaceTrack>> APIClient::raceTracks(QString id, double since, CancelToken cancel)
{
    const QString path = racePath(id, QStringLiteral("tracks"));
    const Query query{{QStringLiteral("since"), raceSince(since)}};
    const QByteArray body = co_await data(path, query, kRaceTracksTimeout, cancel, kRaceTracksBodyLimit);
    co_return decode<RaceTracksEnvelope>(body).tracks;
}

QCoro::Task<> APIClient::leaveRace(QString id)
{
    const QString path = racePath(id, QStringLiteral("membership"));
    const QByteArray method("DELETE");
    co_await call(method, path);
}

QCoro::Task<RaceSummary> APIClient::closeRace(QString id)
{
    // No body at all: the server reads none.
    const QString path = racePath(id, QStringLiteral("close"));
    const QByteArray method("POST");
    const QByteArray body = co_await send(method, path, {});
    co_return decode<RaceEnvelope>(body).regatta;
}

QCoro::Task<QUrl> APIClient::createRaceLink(QString id)
{
    const QString path = racePath(id, QStringLiteral("share"));
    const RaceShareEnvelope reply = co_await post<RaceShareEnvelope>(path, EmptyBody().toJSON());
    // Only a web address is ever handed on to be copied or opened.
    if (auto link = AppConfig::shareLink(reply.path))
        co_return *link;
    throw APIError::decoding(QStringLiteral("path: not an http or https address with a host"));
}

QCoro::Task<> APIClient::deleteRaceLink(QString id)
{
    const QString path = racePath(id, QStringLiteral("share"));
    const QByteArray method("DELETE");
    co_await call(method, path);
}
