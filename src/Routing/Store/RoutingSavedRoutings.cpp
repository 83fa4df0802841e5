/*
 * Keeps the saved routings in the shared RoutingState in step with the account server and the
 * cache files. User actions edit the state's list and maps, and writeSavedRoutes() then hands a
 * snapshot of the list to the disk. Account work goes through optional service functions that are
 * awaited, and after such a wait the owner and m_life are checked before any member is touched
 * again. The id prefix "local-" decides whether a routing belongs to the device or to the account.
 * The caches should be loaded before loadSavedRoutes(), which carries over the device routings it
 * finds in the list.
 */
#include "Routing/Store/RoutingSavedRoutings.h"

#include "Core/APIError.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONWriter.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Store/RoutingFiles.h"
#include "Shared/CacheFile.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace {

// The prefix is the only mark of where a routing lives; toggleStar() gives it to the records it
// builds itself, and an account record must never carry it.
bool isDeviceRouting(const QString &id)
{
    return id.startsWith(QLatin1String("local-"));
}

bool isLocal(const RtSavedRoute &route)
{
    return isDeviceRouting(route.id);
}

/** The server's own words for a refusal, else `fallback`. */
QString refusalText(const std::exception &failure, const QString &fallback)
{
    // An APIError with an empty text ends in the fallback like any other exception, so the status
    // never shows a blank refusal.
    if (const auto *refused = dynamic_cast<const APIError *>(&failure))
        if (QString text = refused->localizedDescription(); !text.isEmpty())
            return text;
    return fallback;
}

const QString kRemoveRefusedText = QStringLiteral("Suppression du routage impossible");
const QString kRenameRefusedText = QStringLiteral("Renommage du routage impossible");

void eraseId(std::vector<RtSavedRoute> &routes, const QString &id)
{
    std::erase_if(routes, [&id](const RtSavedRoute &route) { return route.id == id; });
}

} // namespace

RoutingSavedRoutings::RoutingSavedRoutings(RoutingState &state, QObject &owner, CancelToken life, Services services)
    : m_state(state)
    , m_owner(owner)
    , m_life(std::move(life))
    , m_services(std::move(services))
{
}

// With no isAuthenticated service the user counts as signed out, and routings then stay on the
// device.
bool RoutingSavedRoutings::canSaveToAccount() const
{
    return m_services.isAuthenticated && m_services.isAuthenticated();
}

// A starred route is removed, an unstarred one is saved on the device or on the account. The route
// is taken by value because the coroutine goes on using it after its waits, when a caller's
// reference could be gone.
QCoro::Task<> RoutingSavedRoutings::toggleStar(RtOptimizedRoute route)
{
    if (!m_state.currentRequest.peek() || !m_state.result.peek())
        co_return;
    // Taken before the first wait: it turns null when the owner is destroyed, which is how the
    // code after the wait knows not to touch members.
    const QPointer<QObject> self(&m_owner);
    const auto star = m_state.starredRouteIds.peek().find(route.id);
    if (star != m_state.starredRouteIds.peek().end()) {
        // Copied out of the map, since an edit of the map during the wait could invalidate the
        // iterator.
        const QString savedId = star->second;
        auto removal = removeFromAccount(savedId);
        if (!co_await std::move(removal))
            co_return;
        // Reached only once the removal is granted; a refusal leaves the list, the star and the
        // cache files as they were.
        m_state.savedRoutes.edit([&savedId](std::vector<RtSavedRoute> &routes) { eraseId(routes, savedId); });
        writeSavedRoutes();
        m_state.starredRouteIds.edit([&route](std::map<QString, QString> &stars) { stars.erase(route.id); });
        if (isDeviceRouting(savedId))
            m_state.visibleSavedRouteIds.edit([&savedId](std::map<QString, bool> &visible) { visible.erase(savedId); });
        co_return;
    }
    // a drawn saved routing is saved already, and a save under way gets no twin
    if (route.id.startsWith(QLatin1String("saved:")) || m_starsUnderWay.contains(route.id))
        co_return;

    // The saved copy stands on its own: its request carries this route's weather model,
    // "best_match" when it has none, and its result holds this one route.
    RoutingRequest request = *m_state.currentRequest.peek();
    request.options.weatherModel = route.weatherModel.value_or(QStringLiteral("best_match"));
    RoutingResult saved = *m_state.result.peek();
    saved.routes = {route};
    const auto named = m_state.routeNames.peek().find(route.id);
    const std::optional<QString> name =
        named == m_state.routeNames.peek().end() ? std::nullopt : std::optional(named->second);

    // This branch never waits, so it needs no entry in m_starsUnderWay.
    if (!canSaveToAccount()) {
        const double savedAt = double(m_services.clock.epochMs());
        RtSavedRoute record;
        // At clock time 1700000000000 a route "r2" becomes "local-1700000000000-r2". The cast to
        // qint64 matters: QString::number on a double would print it in short exponent form and
        // lose digits.
        record.id = QStringLiteral("local-") + QString::number(qint64(savedAt)) + u'-' + route.id;
        record.name = name.value_or(RoutingCatalog::profileLabel(route.profile));
        record.request = std::move(request);
        record.result = std::move(saved);
        record.createdAt = savedAt;
        record.updatedAt = savedAt;
        adoptSaved(record, route);
        m_state.setStatus(QStringLiteral("Routage enregistré sur cet appareil"));
        co_return;
    }
    if (!m_services.createRoute)
        co_return;
    m_state.setStatus(QStringLiteral("Enregistrement…"));
    // Noted before the wait, to be compared with the account signed in when the answer comes.
    const std::optional<QString> account = m_services.userId ? m_services.userId() : std::nullopt;
    // Marked before the wait, so that a second toggle of the same route returns early; the mark
    // goes again whether the save succeeds or fails.
    m_starsUnderWay.insert(route.id);
    std::optional<RtSavedRoute> record;
    QString failure = QStringLiteral("Enregistrement impossible");
    try {
        // Any exception leaves `record` empty, which is what tells failure from success below; the
        // handlers only choose the text.
        record = co_await m_services.createRoute(name, std::move(request), std::move(saved));
    } catch (const APIError &refused) {
        if (const QString text = refused.localizedDescription(); !text.isEmpty())
            failure = text;
    } catch (const std::exception &) {
    }
    if (!self || m_life.isCancelled())
        co_return;
    m_starsUnderWay.erase(route.id);
    // the record belongs to the account that saved it: another one signed in meanwhile keeps its list
    if (record && canSaveToAccount() && (m_services.userId ? m_services.userId() : std::nullopt) == account) {
        adoptSaved(*record, route);
        m_state.setStatus(QStringLiteral("Routage ajouté aux favoris"));
    } else if (!record) {
        m_state.setStatus(failure);
    }
}

// Turns a route of the current result into a saved one. The star stays filed under the route's old
// id, so a later toggle with that id finds the saved routing to remove. Taking the route out of
// the result keeps it from being there twice, and the selection follows it to its saved display
// id.
void RoutingSavedRoutings::adoptSaved(const RtSavedRoute &saved, const RtOptimizedRoute &route)
{
    m_state.savedRoutes.edit([&saved](std::vector<RtSavedRoute> &routes) { routes.insert(routes.begin(), saved); });
    writeSavedRoutes();
    m_state.starredRouteIds.edit([&](std::map<QString, QString> &stars) { stars[route.id] = saved.id; });
    m_state.visibleSavedRouteIds.edit([&saved](std::map<QString, bool> &visible) { visible[saved.id] = true; });
    // The result may have been cleared while the account save was under way, and the edit below
    // dereferences it.
    if (m_state.result.peek())
        m_state.result.edit([&route](std::optional<RoutingResult> &current) {
            std::erase_if(current->routes, [&route](const RtOptimizedRoute &r) { return r.id == route.id; });
        });
    m_state.selectedRouteId.set(RoutingState::savedDisplayId(saved.id, route.id));
}

void RoutingSavedRoutings::showSavedRoute(const RtSavedRoute &saved, const QString &routeId)
{
    // Made visible first, so that the selection and the fit request name a route that is shown.
    m_state.visibleSavedRouteIds.edit([&saved](std::map<QString, bool> &visible) { visible[saved.id] = true; });
    const QString id = RoutingState::savedDisplayId(saved.id, routeId);
    m_state.selectedRouteId.set(id);
    m_state.requestRouteFit(id);
}

void RoutingSavedRoutings::toggleSavedVisibility(const RtSavedRoute &saved)
{
    const auto found = m_state.visibleSavedRouteIds.peek().find(saved.id);
    // An id missing from the map counts as hidden, so its first toggle shows it.
    const bool visible = found != m_state.visibleSavedRouteIds.peek().end() && found->second;
    if (visible) {
        const std::optional<RtOptimizedRoute> current = m_state.selected();
        // The closing colon keeps ids apart: hiding routing "12" must not clear a selection that
        // starts with "saved:123:".
        if (current && current->id.startsWith(QStringLiteral("saved:") + saved.id + u':'))
            m_state.selectedRouteId.set(std::nullopt);
    }
    m_state.visibleSavedRouteIds.edit([&](std::map<QString, bool> &shown) { shown[saved.id] = !visible; });
}

// Touches only the current result and what is filed under its route id; a saved routing made from
// the route stays in the list and on disk.
void RoutingSavedRoutings::discardCurrentRoute(const QString &id)
{
    if (!m_state.result.peek())
        return;
    std::vector<RtOptimizedRoute> remaining;
    for (const RtOptimizedRoute &route : m_state.result.peek()->routes)
        if (route.id != id)
            remaining.push_back(route);
    // No route left means no result at all, rather than a result with an empty list.
    if (remaining.empty())
        m_state.result.set(std::nullopt);
    else
        m_state.result.edit([&remaining](std::optional<RoutingResult> &current) { current->routes = remaining; });
    m_state.routeNames.edit([&id](std::map<QString, QString> &names) { names.erase(id); });
    m_state.starredRouteIds.edit([&id](std::map<QString, QString> &stars) { stars.erase(id); });
    if (m_state.selectedRouteId.peek() == id) {
        // The selection moves to the first route, in sortByArrival() order, among the remaining
        // ones and the visible saved ones, or to none when nothing is shown.
        std::vector<RtOptimizedRoute> shown = remaining;
        for (RtOptimizedRoute &route : m_state.visibleSavedRoutes())
            shown.push_back(std::move(route));
        RoutingState::sortByArrival(shown);
        m_state.selectedRouteId.set(shown.empty() ? std::nullopt : std::optional(shown.front().id));
    }
    m_state.setStatus(QStringLiteral("Résultat retiré de la carte"));
}

QCoro::Task<bool> RoutingSavedRoutings::removeFromAccount(QString savedId)
{
    // Answered before the service is looked at, so a device routing can be deleted even when
    // removeRoute is not set.
    if (isDeviceRouting(savedId))
        co_return true;
    if (!m_services.removeRoute)
        co_return false;
    const QPointer<QObject> self(&m_owner);
    // Kept until after the life check, so that a refusal arriving after the owner's end writes
    // nothing to the state.
    std::optional<QString> refusal;
    try {
        co_await m_services.removeRoute(savedId);
    } catch (const std::exception &failure) {
        refusal = refusalText(failure, kRemoveRefusedText);
    }
    if (!self || m_life.isCancelled())
        co_return false;
    // the routing stays listed, and the user learns why
    if (refusal) {
        m_state.setStatus(*refusal);
        co_return false;
    }
    co_return true;
}

QCoro::Task<> RoutingSavedRoutings::forgetSavedRoute(QString id)
{
    auto removal = removeFromAccount(id);
    if (!co_await std::move(removal))
        co_return;
    m_state.savedRoutes.edit([&id](std::vector<RtSavedRoute> &routes) { eraseId(routes, id); });
    writeSavedRoutes();
    m_state.starredRouteIds.edit([&id](std::map<QString, QString> &stars) {
        // The map leads from route id to saved id, so the stars of this routing have to be found
        // by value.
        std::erase_if(stars, [&id](const auto &star) { return star.second == id; });
    });
    m_state.visibleSavedRouteIds.edit([&id](std::map<QString, bool> &visible) { visible.erase(id); });
}

// The new name shows at once, before the server answers; its record then replaces the row, or
// `saved` is put back whole. The caller must therefore pass the row as it stood before the rename.
QCoro::Task<> RoutingSavedRoutings::renameSaved(RtSavedRoute saved, QString name)
{
    QString clean = name.trimmed();
    if (clean.isEmpty())
        clean = QStringLiteral("Routage sans titre");
    // Looks the row up by id each time: the list can be reloaded, reordered or shortened during
    // the wait, so an index from before it must not be used after it.
    const auto indexOf = [this](const QString &id) -> std::optional<size_t> {
        const std::vector<RtSavedRoute> &routes = m_state.savedRoutes.peek();
        const auto found = std::find_if(routes.begin(), routes.end(), [&id](const RtSavedRoute &r) { return r.id == id; });
        return found == routes.end() ? std::nullopt : std::optional(size_t(found - routes.begin()));
    };
    const std::optional<size_t> at = indexOf(saved.id);
    if (!at)
        co_return;
    m_state.savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*at].name = clean; });
    if (isDeviceRouting(saved.id)) {
        // No server stamps a device routing, so its update time is set here and the rename is
        // complete without a wait.
        const double now = double(m_services.clock.epochMs());
        m_state.savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*at].updatedAt = now; });
        writeSavedRoutes();
        co_return;
    }
    std::optional<RtSavedRoute> renamed;
    QString refusal = kRenameRefusedText;
    const QPointer<QObject> self(&m_owner);
    // Without the service `renamed` stays empty, and the rename is undone like a refused one, with
    // the general text.
    if (m_services.renameRoute) {
        try {
            renamed = co_await m_services.renameRoute(saved.id, clean);
        } catch (const std::exception &failure) {
            refusal = refusalText(failure, kRenameRefusedText);
        }
    }
    if (!self || m_life.isCancelled())
        co_return;
    const std::optional<size_t> again = indexOf(saved.id);
    if (renamed) {
        // The whole row is replaced, not just its name, so the server's other fields are taken
        // too; a routing deleted meanwhile is not brought back.
        if (again)
            m_state.savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*again] = *renamed; });
        writeSavedRoutes();
    } else {
        // the row goes back to the name the account still holds
        if (again)
            m_state.savedRoutes.edit([&](std::vector<RtSavedRoute> &routes) { routes[*again] = saved; });
        m_state.setStatus(refusal);
    }
}

QCoro::Task<> RoutingSavedRoutings::renameCurrent(QString routeId, QString name)
{
    // Kept as typed, even for a route without a star: toggleStar() reads this map to name a
    // routing it saves later.
    m_state.routeNames.edit([&](std::map<QString, QString> &names) { names[routeId] = name; });
    const auto star = m_state.starredRouteIds.peek().find(routeId);
    if (star == m_state.starredRouteIds.peek().end())
        co_return;
    const QString savedId = star->second;
    for (const RtSavedRoute &saved : m_state.savedRoutes.peek())
        if (saved.id == savedId) {
            // renameSaved() edits the very list this loop walks, so it gets a copy, and the loop
            // is left right after the wait.
            const RtSavedRoute copy = saved;
            co_await renameSaved(copy, name);
            co_return;
        }
}

QString RoutingSavedRoutings::savedRoutesFile() const
{
    // Without a user id the scope is "account"; safeName() is applied to either before it enters
    // the file name.
    const std::optional<QString> user = m_services.userId ? m_services.userId() : std::nullopt;
    return QStringLiteral("saved-routes-") + CacheFile::safeName(user.value_or(QStringLiteral("account"))) +
           QStringLiteral(".json");
}

std::optional<std::vector<RtSavedRoute>> RoutingSavedRoutings::readSavedRoutesCache(const QString &fileName)
{
    // The caller must have checked that readRoutingFile is set; only the set-aside service is
    // checked here.
    const std::optional<QByteArray> bytes = m_services.readRoutingFile(fileName);
    if (!bytes)
        return std::nullopt;
    try {
        return JSONDecode::decode<std::vector<RtSavedRoute>>(*bytes);
    } catch (const std::exception &) {
        // kept aside, so that the next write does not destroy what may still be recovered
        if (m_services.setAsideRoutingFile)
            m_services.setAsideRoutingFile(fileName);
        return std::nullopt;
    }
}

void RoutingSavedRoutings::loadLocalSavedRoutesCache()
{
    if (!m_services.readRoutingFile)
        return;
    if (!canSaveToAccount()) {
        // A missing or unreadable cache leaves the list as it is, while a file with an empty array
        // empties it.
        if (std::optional<std::vector<RtSavedRoute>> cached = readSavedRoutesCache(kLocalSavedRoutesFile))
            m_state.savedRoutes.set(std::move(*cached));
        return;
    }
    std::optional<std::vector<RtSavedRoute>> cached = readSavedRoutesCache(savedRoutesFile());
    // routings saved on this device while signed out join the account's list instead of being
    // dropped by its next write
    const std::optional<std::vector<RtSavedRoute>> device = readSavedRoutesCache(kLocalSavedRoutesFile);
    if (!cached && !device)
        return;
    // The account's cached rows come first. A write made while signed out puts the whole list in
    // the device file, so that file can hold account rows too; only "local-" rows whose id is not
    // yet held are taken from it.
    std::vector<RtSavedRoute> merged = cached.value_or(std::vector<RtSavedRoute>{});
    for (const RtSavedRoute &route : device.value_or(std::vector<RtSavedRoute>{}))
        if (isLocal(route) && std::none_of(merged.begin(), merged.end(), [&route](const RtSavedRoute &held) { return held.id == route.id; }))
            merged.push_back(route);
    m_state.savedRoutes.set(std::move(merged));
}

QCoro::Task<> RoutingSavedRoutings::loadSavedRoutes(CancelToken cancel)
{
    if (!canSaveToAccount())
        co_return;
    const QPointer<QObject> self(&m_owner);
    const std::optional<QString> asked = m_services.userId ? m_services.userId() : std::nullopt;
    std::optional<std::vector<RtSavedRoute>> account;
    if (m_services.accountRoutes) {
        try {
            // Device routings are left out, since the server does not know their ids.
            std::vector<RtSavedRoute> held;
            for (const RtSavedRoute &route : m_state.savedRoutes.peek())
                if (!isLocal(route))
                    held.push_back(route);
            account = co_await m_services.accountRoutes(std::move(held), cancel);
        } catch (const std::exception &) {
            // the cached routings stay and the cache is left as it is
        }
    }
    if (!self || m_life.isCancelled())
        co_return;
    // a list that comes back after a sign-out or another sign-in belongs to nobody here now
    if (account && (!canSaveToAccount() || (m_services.userId ? m_services.userId() : std::nullopt) != asked))
        account.reset();
    if (account) {
        // The device rows are read from the list as it is now, not as it was before the wait, so a
        // routing saved on the device in between is kept.
        std::vector<RtSavedRoute> merged = std::move(*account);
        for (const RtSavedRoute &held : m_state.savedRoutes.peek())
            if (isLocal(held))
                merged.push_back(held);
        m_state.savedRoutes.set(std::move(merged));
        writeSavedRoutes();
    }
    // Also runs when the account list failed to load, working then from the cached routings.
    prefillFromSavedRoutes();
}

void RoutingSavedRoutings::prefillFromSavedRoutes()
{
    const std::vector<RtSavedRoute> &saved = m_state.savedRoutes.peek();
    // A destination or a request already there means the form is in use, and it is left alone.
    if (m_state.destination.peek() || m_state.currentRequest.peek() || saved.empty())
        return;
    const RoutingRequest &request = saved.front().request;
    const RouteLocation &start = m_state.origin.peek();
    // The start is replaced only while it equals this exact pair; any other start is kept, and
    // only the destination is filled in.
    if (start.lat == 43.2941 && start.lon == 5.3723)
        m_state.origin.set(request.origin);
    m_state.destination.set(request.destination);
}

void RoutingSavedRoutings::writeSavedRoutes()
{
    if (!m_services.writeSavedRoutesFiles)
        return;
    // A snapshot: edits made while the files are being written go into the next write.
    std::vector<RtSavedRoute> all = m_state.savedRoutes.peek();
    std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files;
    // Signed in, a list of "a1" and "local-5-r2" puts both in the account's file and only the
    // second in the device file. Signed out, the whole list goes to the device file.
    if (canSaveToAccount()) {
        std::vector<RtSavedRoute> local;
        for (const RtSavedRoute &route : all)
            if (isLocal(route))
                local.push_back(route);
        // `all` is moved away here, so the device rows must be gathered before this line.
        files.emplace_back(savedRoutesFile(), std::move(all));
        files.emplace_back(kLocalSavedRoutesFile, std::move(local));
    } else {
        files.emplace_back(kLocalSavedRoutesFile, std::move(all));
    }
    // a save the disk refused replaces the status that announced it: the routing is not kept
    Async::spawn([](QCoro::Task<AtomicFile::WriteError> task, QPointer<QObject> owner, RoutingState *state) -> QCoro::Task<> {
        // The lambda gets everything as parameters, which the coroutine keeps for itself; captures
        // would die with the temporary lambda at the first suspension. The state pointer is used
        // only while the owner lives.
        const AtomicFile::WriteError error = co_await std::move(task);
        if (error != AtomicFile::WriteError::None && owner)
            state->setStatus(RoutingFiles::failureText(error));
    }(m_services.writeSavedRoutesFiles(std::move(files)), QPointer<QObject>(&m_owner), &m_state));
}

std::optional<QByteArray> RoutingSavedRoutings::savedRoutesJson(const std::vector<RtSavedRoute> &routes)
{
    JSONWriter writer;
    writer.beginArray();
    for (const RtSavedRoute &route : routes)
        route.write(writer);
    writer.endArray();
    // Checked once at the end: one routing that cannot be written voids the whole array, so no
    // partial list is returned.
    if (writer.failed())
        return std::nullopt;
    return writer.take();
}
