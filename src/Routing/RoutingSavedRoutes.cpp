/*
 * Lists, reads, creates, renames and removes the account's saved routings through the API client.
 * Listing runs in two phases: it collects the summaries of all pages, then obtains each body, from
 * the records the caller already holds or by a single read. The operations on one record build
 * their path through the same helper, which refuses unusable ids before any request. The APIClient
 * is held by reference, so it must outlive the tasks; the other arguments are taken by value and
 * survive suspension.
 */
#include "Routing/RoutingSavedRoutes.h"

#include "Core/JSONWriter.h"
#include "Routing/RoutingCompaction.h"
#include "Routing/Wire/RoutingWire.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

const QString kSavedRoutesPath = u"account/routes"_s;

/** The body of create, written straight to text: a result runs to hundreds of thousands of numbers. */
struct SavedRouteCreation
{
    // References only, so an instance must not outlive the call that encodes it.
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
    // An empty id would address the collection itself, and dot segments are resolved away in URLs:
    // "account/routes/.." would mean "account/". For a removal that would be a different target
    // altogether.
    if (id.isEmpty() || id == u"." || id == u"..")
        throw APIError::transport(u"Adresse du serveur invalide."_s);
    return kSavedRoutesPath + u'/' + APIClient::segment(id);
}

} // namespace

namespace RoutingService {

SavedRouteSummary SavedRouteSummary::decode(const JSONDecode::Object &o)
{
    // The values follow the declaration order of the fields; swapping the two strings or the two
    // times would still compile.
    return {o.required<QString>("id"), o.required<QString>("name"), o.required<double>("createdAt"),
            o.required<double>("updatedAt")};
}

SavedRoutesPage SavedRoutesPage::decode(const JSONDecode::Object &o)
{
    return {o.required<std::vector<SavedRouteSummary>>("routes"), o.optional<QString>("nextCursor")};
}

SavedRouteResponse SavedRouteResponse::decode(const JSONDecode::Object &o)
{
    return {o.required<RtSavedRoute>("route")};
}

QByteArray savedRouteBody(const std::optional<QString> &name, const RoutingRequest &request, const RoutingResult &result)
{
    return RoutingWire::encode(SavedRouteCreation{name, request, result});
}

QCoro::Task<std::vector<RtSavedRoute>> savedRoutes(APIClient &api, std::vector<RtSavedRoute> held, CancelToken cancel)
{
    std::vector<SavedRouteSummary> summaries;
    std::optional<QString> cursor;
    // The first request carries no cursor; each later one sends the previous page's cursor as
    // `after`, until a page brings none.
    do {
        APIClient::Query query;
        if (cursor)
            query.append({u"after"_s, *cursor});
        // `cancel` is copied, not moved, since later pages and bodies need it too.
        SavedRoutesPage page = co_await api.get<SavedRoutesPage>(kSavedRoutesPath, query, kSavedRoutesTimeout, cancel);
        // a cursor that does not move on would ask for the same page for ever
        if (page.nextCursor && page.nextCursor == cursor)
            throw APIError::decoding(u"the saved routings' next page is the same page"_s);
        std::move(page.routes.begin(), page.routes.end(), std::back_inserter(summaries));
        cursor = std::move(page.nextCursor);
    } while (cursor);

    std::vector<RtSavedRoute> routes;
    // An upper bound: records that have vanished are skipped below.
    routes.reserve(summaries.size());
    for (SavedRouteSummary &summary : summaries) {
        // Both id and time must match exactly. With A at time 10 held and A at 15 listed, A is
        // fetched again. Held records that the list does not name are dropped.
        const auto kept = std::find_if(held.begin(), held.end(), [&summary](const RtSavedRoute &route) {
            return route.id == summary.id && route.updatedAt == summary.updatedAt;
        });
        if (kept != held.end()) {
            // Moved out to avoid copying a large result; `held` belongs to this coroutine.
            RtSavedRoute route = std::move(*kept);
            route.name = std::move(summary.name);
            route.createdAt = summary.createdAt;
            routes.push_back(std::move(route));
            continue;
        }
        // Only a missing record is skipped. Any other error ends the whole listing, so a partial
        // list is never returned as if complete.
        try {
            routes.push_back(co_await savedRoute(api, summary.id, cancel));
        } catch (const APIError &error) {
            // removed by another device since the list was read
            if (error.kind() != APIError::Kind::NotFound && error.status() != 404)
                throw;
        }
    }
    co_return routes;
}

// Holds nothing, so every body is fetched.
QCoro::Task<std::vector<RtSavedRoute>> savedRoutes(APIClient &api, CancelToken cancel)
{
    co_return co_await savedRoutes(api, {}, std::move(cancel));
}

QCoro::Task<RtSavedRoute> savedRoute(APIClient &api, QString id, CancelToken cancel)
{
    // Inside a coroutine, a refused id is reported when the task is awaited, not at the call.
    const QString path = savedRoutePath(id);
    SavedRouteResponse reply = co_await api.get<SavedRouteResponse>(path, {}, kSavedRoutesTimeout, std::move(cancel));
    co_return std::move(reply.route);
}

QCoro::Task<RtSavedRoute> createSavedRoute(APIClient &api, std::optional<QString> name, RoutingRequest request,
                                           RoutingResult result, CancelToken cancel)
{
    APIClient::SendOptions options;
    // The compacted temporary lives until the end of this statement, by which time the body is
    // complete text.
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
    // The reply is not decoded, so an empty body is fine.
    co_await api.call(QByteArrayLiteral("DELETE"), path, std::nullopt, {}, {}, kRemoveSavedRouteTimeout,
                      std::move(cancel));
}

} // namespace RoutingService
