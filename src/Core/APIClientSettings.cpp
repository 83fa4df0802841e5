// The calls of the account and vessel settings: the account export and the vessel identity.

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
