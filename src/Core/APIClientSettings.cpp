// The calls of the account and vessel settings: the account export, the vessel identity, the
// tracker configuration and the SIM usage, the position source.

#include "Core/APIClient.h"

namespace {

/** Every reply of the identity calls: the profile object, required. */
struct IdentityEnvelope
{
    VesselIdentity profile;
    static IdentityEnvelope decode(const JSONDecode::Object &o) { return {o.required<VesselIdentity>("profile")}; }
};

QString identityPath(const QString &vesselId)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/logbook/profile");
}

QString vesselPath(const QString &vesselId, const char16_t *resource)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + QString::fromUtf16(resource);
}

} // namespace

QCoro::Task<QByteArray> APIClient::accountExport()
{
    co_return co_await data(QStringLiteral("account/export"), {}, kAccountExportTimeout);
}

QCoro::Task<VesselIdentity> APIClient::vesselIdentity(QString vesselId)
{
    const IdentityEnvelope reply = co_await get<IdentityEnvelope>(identityPath(vesselId));
    co_return reply.profile;
}

QCoro::Task<VesselIdentity> APIClient::putVesselIdentity(QString vesselId, VesselIdentity identity)
{
    JSONValue body = identity.toJSON();
    const IdentityEnvelope reply = co_await post<IdentityEnvelope>(identityPath(vesselId), std::move(body), "PUT");
    co_return reply.profile;
}

QCoro::Task<TrackerConfig> APIClient::trackerConfig(QString vesselId)
{
    co_return co_await get<TrackerConfig>(vesselPath(vesselId, u"/config"));
}

QCoro::Task<TrackerConfig> APIClient::putTrackerConfig(QString vesselId, JSONValue::Object patch)
{
    patch.erase(QStringLiteral("revision")); // the server's alone
    JSONValue body(std::move(patch));
    co_return co_await post<TrackerConfig>(vesselPath(vesselId, u"/config"), std::move(body), "PUT");
}

QCoro::Task<CellularUsage> APIClient::cellularUsage(QString vesselId)
{
    Query query;
    query.append({QStringLiteral("days"), QStringLiteral("31")});
    co_return co_await get<CellularUsage>(vesselPath(vesselId, u"/cellular-usage"), std::move(query));
}

QCoro::Task<VesselPositionConfig> APIClient::positionConfig(QString vesselId)
{
    co_return co_await get<VesselPositionConfig>(vesselPath(vesselId, u"/position-config"));
}

QCoro::Task<VesselPositionConfig> APIClient::putPositionConfig(QString vesselId, std::optional<QString> mmsi,
                                                               QString source, double fallbackAgeSec)
{
    JSONValue body = VesselPositionConfig::writeBody(mmsi, source, fallbackAgeSec);
    co_return co_await post<VesselPositionConfig>(vesselPath(vesselId, u"/position-config"), std::move(body), "PUT");
}

QCoro::Task<> APIClient::primePositionConfig(QString vesselId)
{
    co_await call("POST", vesselPath(vesselId, u"/position-config/prime"), JSONValue(JSONValue::Object{}));
}
