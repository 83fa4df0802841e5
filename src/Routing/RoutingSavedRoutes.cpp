#include "Routing/RoutingSavedRoutes.h"

#include "Core/JSONWriter.h"
#include "Routing/RoutingCompaction.h"
#include "Routing/RoutingWire.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSavedRoutesPath = u"account/routes"_s;

/** The body of create, written straight to text: a result runs to hundreds of thousands of numbers. */
struct SavedRouteCreation
{
    const std::optional<QString> &name;
    const RoutingRequest &request;
    const RoutingResult &result;

    void write(JSONWriter &writer) const
    {
        writer.beginObject();
        RoutingWire::member(writer, u"name", name);
        RoutingWire::member(writer, u"request", request);
        RoutingWire::member(writer, u"result", result);
        writer.endObject();
    }
};

/** "account/routes/<id>", the id as one segment; an id that cannot be one never leaves. */
QString savedRoutePath(const QString &id)
{
    if (id.isEmpty() || id == u"." || id == u"..")
        throw APIError::transport(u"Adresse du serveur invalide."_s);
    return kSavedRoutesPath + u'/' + APIClient::segment(id);
}

} // namespace

namespace RoutingService {

SavedRoutesResponse SavedRoutesResponse::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<RtSavedRoute>>("routes")};
}

SavedRouteResponse SavedRouteResponse::decode(const JSONDecode::Object &o)
{
    return {o.required<RtSavedRoute>("route")};
}

QByteArray savedRouteBody(const std::optional<QString> &name, const RoutingRequest &request, const RoutingResult &result)
{
    return RoutingWire::encode(SavedRouteCreation{name, request, result});
}

QCoro::Task<std::vector<RtSavedRoute>> savedRoutes(APIClient &api, CancelToken cancel)
{
    SavedRoutesResponse reply =
        co_await api.get<SavedRoutesResponse>(kSavedRoutesPath, {}, kSavedRoutesTimeout, std::move(cancel));
    co_return std::move(reply.routes);
}

QCoro::Task<RtSavedRoute> createSavedRoute(APIClient &api, std::optional<QString> name, RoutingRequest request,
                                           RoutingResult result, CancelToken cancel)
{
    APIClient::SendOptions options;
    options.raw = savedRouteBody(name, request, compact(result));
    options.contentType = QByteArrayLiteral("application/json");
    options.timeout = kCreateSavedRouteTimeout;
    options.cancel = std::move(cancel);
    const QByteArray reply = co_await api.send(QByteArrayLiteral("POST"), kSavedRoutesPath, std::move(options));
    co_return APIClient::decode<SavedRouteResponse>(reply).route;
}

QCoro::Task<RtSavedRoute> renameSavedRoute(APIClient &api, QString id, QString name, CancelToken cancel)
{
    const QString path = savedRoutePath(id);
    const JSONValue body = JSONValue::object({{"name", name}});
    SavedRouteResponse reply = co_await api.post<SavedRouteResponse>(path, body, QByteArrayLiteral("PATCH"), {},
                                                                     kRenameSavedRouteTimeout, std::move(cancel));
    co_return std::move(reply.route);
}

QCoro::Task<> removeSavedRoute(APIClient &api, QString id, CancelToken cancel)
{
    const QString path = savedRoutePath(id);
    co_await api.call(QByteArrayLiteral("DELETE"), path, std::nullopt, {}, {}, kRemoveSavedRouteTimeout,
                      std::move(cancel));
}

} // namespace RoutingService
