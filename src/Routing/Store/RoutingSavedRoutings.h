#pragma once

#include "Core/AtomicFile.h"
#include "Core/CancelToken.h"
#include "Routing/Store/RoutingState.h"
#include "Routing/Wire/RoutingRequest.h"
#include "Routing/Wire/RoutingResult.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class Clock;
class QObject;

/**
 * The saved routings of the routing screen: starred routes saved on the account when signed in
 * (else on this device under a "local-" id), renamed, shown, hidden and deleted, and their cache
 * files ("saved-routes-<account>.json", "local-saved-routes.json"), rewritten at each change of
 * the list. It writes the shared RoutingState; its waits end quietly once `life` is cancelled.
 * Main thread only.
 */
class RoutingSavedRoutings
{
public:
    struct Services
    {
        Clock &clock;
        /** Whether a user is signed in through the account server's client. */
        std::function<bool()> isAuthenticated;
        /** The signed-in account's id; none while nobody is signed in. */
        std::function<std::optional<QString>()> userId;
        /**
         * The account's saved routings, in the server's order; `held` are the account routings
         * the store already has, whose bodies need not travel again when unchanged.
         */
        std::function<QCoro::Task<std::vector<RtSavedRoute>>(std::vector<RtSavedRoute> held, CancelToken cancel)>
            accountRoutes;
        /** The bytes of a file of the routing folder; none when missing or unreadable. */
        std::function<std::optional<QByteArray>(const QString &fileName)> readRoutingFile;
        /**
         * Replaces files of the routing folder with the routings given, each encoded as one
         * JSON array, off the main thread, in the order asked; a file that fails keeps its content,
         * and the first failure comes back.
         */
        std::function<QCoro::Task<AtomicFile::WriteError>(std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files)>
            writeSavedRoutesFiles;
        /** Moves a file of the routing folder that cannot be read out of the way of the next write. */
        std::function<void(const QString &fileName)> setAsideRoutingFile;
        /** Saves a routing on the account under an optional name; the server's record comes back. */
        std::function<QCoro::Task<RtSavedRoute>(std::optional<QString> name, RoutingRequest request, RoutingResult result)>
            createRoute;
        /** Renames an account routing; the record as the server updated it comes back. */
        std::function<QCoro::Task<RtSavedRoute>(QString id, QString name)> renameRoute;
        std::function<QCoro::Task<>(QString id)> removeRoute;
    };

    static inline const QString kLocalSavedRoutesFile = QStringLiteral("local-saved-routes.json");

    /** `owner` is the store whose life bounds the waits, `life` cancelled when it goes. */
    RoutingSavedRoutings(RoutingState &state, QObject &owner, CancelToken life, Services services);
    RoutingSavedRoutings(const RoutingSavedRoutings &) = delete;
    RoutingSavedRoutings &operator=(const RoutingSavedRoutings &) = delete;

    /** A saved routing goes to the account rather than stay on this device. */
    [[nodiscard]] bool canSaveToAccount() const;
    /**
     * Saves a current route as a saved routing (on the account when signed in, else on this
     * device) or, when it is starred, deletes that routing. A route whose save is under way,
     * or a drawn saved route, is never saved twice.
     */
    QCoro::Task<> toggleStar(RtOptimizedRoute route);
    void showSavedRoute(const RtSavedRoute &saved, const QString &routeId);
    void toggleSavedVisibility(const RtSavedRoute &saved);
    void discardCurrentRoute(const QString &id);
    /** An account routing the server refuses to delete stays, and the status says why. */
    QCoro::Task<> forgetSavedRoute(QString id);
    /**
     * Trimmed, "Routage sans titre" when blank; an account routing keeps its old name if the
     * server refuses, and the status says why.
     */
    QCoro::Task<> renameSaved(RtSavedRoute saved, QString name);
    QCoro::Task<> renameCurrent(QString routeId, QString name);

    /** The cached routings of this device (and of the account signed in) into the list. */
    void loadLocalSavedRoutesCache();
    /** The account's routings, then this device's; an empty form takes the first one's endpoints. */
    QCoro::Task<> loadSavedRoutes(CancelToken cancel = {});
    /** "saved-routes-" and the signed-in account's scope, ".json". */
    [[nodiscard]] QString savedRoutesFile() const;
    /** The routings as the cache files hold them, one JSON array; none when one cannot be written. */
    [[nodiscard]] static std::optional<QByteArray> savedRoutesJson(const std::vector<RtSavedRoute> &routes);

private:
    /**
     * Removes a saved routing from the account (a device's own routing has nothing to remove
     * there): false when it may not go, refused (the status then says why), without the
     * service, or overtaken by the owner's end.
     */
    QCoro::Task<bool> removeFromAccount(QString savedId);
    /** The routings of a cache file; none when missing or unreadable (then set aside). */
    std::optional<std::vector<RtSavedRoute>> readSavedRoutesCache(const QString &fileName);
    /** Writes the caches of the saved routings as they stand now, off the main thread. */
    void writeSavedRoutes();
    void prefillFromSavedRoutes();
    void adoptSaved(const RtSavedRoute &saved, const RtOptimizedRoute &route);

    RoutingState &m_state;
    QObject &m_owner;
    CancelToken m_life;
    Services m_services;
    /** Route ids whose account save has not answered yet. */
    std::set<QString> m_starsUnderWay;
};
