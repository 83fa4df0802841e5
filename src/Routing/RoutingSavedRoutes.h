#pragma once

#include "Core/APIClient.h"
#include "Core/CancelToken.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The routings saved on the account, the collection "account/routes": list, read one, create,
 * rename, remove. Each request goes through the API client within its own time limit and
 * passes every APIError on unchanged; nothing is kept or retried. A record's id goes
 * into the path as one segment only (APIClient::segment): an id of "", "." or ".." is refused
 * with APIError::transport before anything is sent. Main thread.
 */
namespace RoutingService {

inline constexpr double kSavedRoutesTimeout = 20;
inline constexpr double kCreateSavedRouteTimeout = 60;
inline constexpr double kRenameSavedRouteTimeout = 20;
inline constexpr double kRemoveSavedRouteTimeout = 20;

/** What the list says of one record: its body is read by its id. */
struct SavedRouteSummary
{
    QString id;
    QString name;
    double createdAt = 0;
    double updatedAt = 0;

    static SavedRouteSummary decode(const JSONDecode::Object &o);
};

/**
 * One page of the list, newest first; `nextCursor` names the next page, none on the last.
 * Strict: one summary that cannot be read fails the whole page.
 */
struct SavedRoutesPage
{
    std::vector<SavedRouteSummary> routes;
    std::optional<QString> nextCursor;

    static SavedRoutesPage decode(const JSONDecode::Object &o);
};

/** The reply of create and rename: the record as the server stored it. Strict. */
struct SavedRouteResponse
{
    RtSavedRoute route;

    static SavedRouteResponse decode(const JSONDecode::Object &o);
};

/** The body of create, in its writing order: `name` (left out when absent), `request`, `result`. */
[[nodiscard]] QByteArray savedRouteBody(const std::optional<QString> &name, const RoutingRequest &request,
                                        const RoutingResult &result);

/**
 * The account's saved routings, in the server's order: the list's pages one after the other,
 * then the body of each record, one request at a time. A record of `held` with the same id and
 * `updatedAt` (the device's cache) is taken as it is instead of being fetched again, under the
 * list's name; a record removed between the list and its body is left out.
 */
[[nodiscard]] QCoro::Task<std::vector<RtSavedRoute>> savedRoutes(APIClient &api, std::vector<RtSavedRoute> held,
                                                                 CancelToken cancel = {});
[[nodiscard]] QCoro::Task<std::vector<RtSavedRoute>> savedRoutes(APIClient &api, CancelToken cancel = {});
/** One record with its request and result, "account/routes/<id>". */
[[nodiscard]] QCoro::Task<RtSavedRoute> savedRoute(APIClient &api, QString id, CancelToken cancel = {});
/**
 * Saves a routing under an optional name; the result is sent compacted (compact()), the
 * request unchanged. The server gives the record its id and times.
 */
[[nodiscard]] QCoro::Task<RtSavedRoute> createSavedRoute(APIClient &api, std::optional<QString> name,
                                                         RoutingRequest request, RoutingResult result,
                                                         CancelToken cancel = {});
/** Gives the record a new name, sent unchanged, and returns the record as updated. */
[[nodiscard]] QCoro::Task<RtSavedRoute> renameSavedRoute(APIClient &api, QString id, QString name,
                                                         CancelToken cancel = {});
/** Removes the record; any successful status will do, whatever its body. */
[[nodiscard]] QCoro::Task<> removeSavedRoute(APIClient &api, QString id, CancelToken cancel = {});

} // namespace RoutingService
