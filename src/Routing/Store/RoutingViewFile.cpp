/*
 * Saves the routing screen to a JSON file per account and restores it. persist() copies the state
 * into a PersistedRoutingView and schedules its writing; restore() decodes the file and sets the
 * state from it, with defaults for much of what is absent. restore() has to run first, since
 * persist() does nothing until then. persistKey() condenses much of the same state into one text
 * that can be compared. A member added to the view needs its line in decode(), write(), persist()
 * and restore().
 */
#include "Routing/Store/RoutingViewFile.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONWriter.h"
#include "Routing/RoutingDeparture.h"
#include "Routing/RoutingScreenRules.h"
#include "Routing/Store/RoutingFiles.h"
#include "Shared/CacheFile.h"

#include <QtCore/QStringList>

#include <cmath>
#include <memory>

namespace {

/** The view file counts its departure in seconds from 1 January 2001, 00:00 UTC. */
constexpr qint64 k2001EpochMs = 978'307'200'000;
/** Seconds from 2001 beyond which a departure is no date the program can hold. */
constexpr double kDepartureRange = 2.5e11;

/** What the view file holds; a member left absent is not written, and reads back as absent. */
struct PersistedRoutingView
{
    // Each member is optional so that a file lacking it still decodes; restore() then decides what
    // the absence means.
    std::optional<RouteLocation> origin;
    std::optional<bool> originFollowsBoat;
    std::optional<RouteLocation> destination;
    std::optional<std::vector<RouteWaypoint>> waypoints;
    /** Seconds, with fraction, since 2001. */
    std::optional<double> departure;
    std::optional<RoutingResult> result;
    std::optional<RoutingRequest> currentRequest;
    std::optional<QString> selectedRouteId;
    std::optional<RoutingSheetTab> sheetTab;
    std::optional<bool> routingFormOpen;
    std::optional<bool> showWindVectors;
    std::optional<bool> showCurrentVectors;
    std::optional<bool> showWeather;
    std::optional<std::map<QString, QString>> routeNames;
    std::optional<std::map<QString, QString>> starredRouteIds;
    std::optional<std::map<QString, bool>> visibleSavedRouteIds;
    std::optional<std::vector<QString>> selectedComparisonIds;
    std::optional<std::vector<double>> camera;

    /** Strict: any member of another type, or a tab of another name, fails the whole file. */
    static PersistedRoutingView decode(const JSONDecode::Object &o)
    {
        // The keys must match those of write() letter for letter: one spelt differently would read
        // as absent, not as an error.
        PersistedRoutingView view;
        view.origin = o.optional<RouteLocation>("origin");
        view.originFollowsBoat = o.optional<bool>("originFollowsBoat");
        view.destination = o.optional<RouteLocation>("destination");
        view.waypoints = o.optional<std::vector<RouteWaypoint>>("waypoints");
        view.departure = o.optional<double>("departure");
        view.result = o.optional<RoutingResult>("result");
        view.currentRequest = o.optional<RoutingRequest>("currentRequest");
        view.selectedRouteId = o.optional<QString>("selectedRouteId");
        if (const std::optional<QString> tab = o.optional<QString>("sheetTab")) {
            view.sheetTab = RoutingSheetTabs::from(*tab);
            // Without this test an unknown tab name would pass for an absent one, and restore()
            // would quietly open the default tab.
            if (!view.sheetTab)
                o.fail("sheetTab", QStringLiteral("not a tab of the results sheet"));
        }
        view.routingFormOpen = o.optional<bool>("routingFormOpen");
        view.showWindVectors = o.optional<bool>("showWindVectors");
        view.showCurrentVectors = o.optional<bool>("showCurrentVectors");
        view.showWeather = o.optional<bool>("showWeather");
        view.routeNames = o.optional<std::map<QString, QString>>("routeNames");
        view.starredRouteIds = o.optional<std::map<QString, QString>>("starredRouteIds");
        view.visibleSavedRouteIds = o.optional<std::map<QString, bool>>("visibleSavedRouteIds");
        view.selectedComparisonIds = o.optional<std::vector<QString>>("selectedComparisonIds");
        view.camera = o.optional<std::vector<double>>("camera");
        return view;
    }

    /** Fails (the writer's failed()) on a number that is not finite. */
    void write(JSONWriter &w) const
    {
        w.beginObject();
        // This helper and the two after it skip the key together with the value, since a key with
        // no value would not be valid JSON.
        const auto location = [&w](QStringView key, const std::optional<RouteLocation> &value) {
            if (value) {
                w.key(key);
                w.value(value->toJSON());
            }
        };
        const auto flag = [&w](QStringView key, const std::optional<bool> &value) {
            if (value) {
                w.key(key);
                w.boolean(*value);
            }
        };
        const auto texts = [&w](QStringView key, const std::optional<std::map<QString, QString>> &value) {
            if (!value)
                return;
            w.key(key);
            w.beginObject();
            for (const auto &[id, text] : *value) {
                w.key(id);
                w.string(text);
            }
            w.endObject();
        };
        location(u"origin", origin);
        flag(u"originFollowsBoat", originFollowsBoat);
        location(u"destination", destination);
        // Present but empty differs from absent: an empty list is written as [], an absent one
        // leaves no key.
        if (waypoints) {
            w.key(u"waypoints");
            w.beginArray();
            for (const RouteWaypoint &point : *waypoints)
                w.value(point.toJSON());
            w.endArray();
        }
        if (departure) {
            w.key(u"departure");
            w.number(*departure);
        }
        if (result) {
            w.key(u"result");
            result->write(w);
        }
        if (currentRequest) {
            w.key(u"currentRequest");
            currentRequest->write(w);
        }
        if (selectedRouteId) {
            w.key(u"selectedRouteId");
            w.string(*selectedRouteId);
        }
        if (sheetTab) {
            w.key(u"sheetTab");
            w.string(RoutingSheetTabs::text(*sheetTab));
        }
        flag(u"routingFormOpen", routingFormOpen);
        flag(u"showWindVectors", showWindVectors);
        flag(u"showCurrentVectors", showCurrentVectors);
        flag(u"showWeather", showWeather);
        texts(u"routeNames", routeNames);
        texts(u"starredRouteIds", starredRouteIds);
        if (visibleSavedRouteIds) {
            w.key(u"visibleSavedRouteIds");
            w.beginObject();
            for (const auto &[id, visible] : *visibleSavedRouteIds) {
                w.key(id);
                w.boolean(visible);
            }
            w.endObject();
        }
        if (selectedComparisonIds) {
            w.key(u"selectedComparisonIds");
            w.beginArray();
            for (const QString &id : *selectedComparisonIds)
                w.string(id);
            w.endArray();
        }
        if (camera) {
            w.key(u"camera");
            w.beginArray();
            // A NaN or an infinity here marks the writer as failed, and persist() then hands over
            // no bytes at all.
            for (double number : *camera)
                w.number(number);
            w.endArray();
        }
        w.endObject();
    }
};

// The subtraction is done in whole milliseconds and only then divided, so 1,500 ms after the start
// of 2001 gives 1.5.
double secondsSince2001(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - k2001EpochMs) / 1000.0;
}

/** None for a count of seconds no date can hold. */
std::optional<QDateTime> dateSince2001(std::optional<double> seconds)
{
    // Tested before the conversion, since rounding a value too large for 64 bits has no dependable
    // result; the limit is 2.5e14 ms, well within them. A NaN needs its own test, as it compares
    // false with the limit.
    if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > kDepartureRange)
        return std::nullopt;
    // 0.5 gives 978,307,200,500 ms. Rounding recovers the millisecond when the product falls just
    // under a whole number, where a plain cast would lose it.
    return QDateTime::fromMSecsSinceEpoch(k2001EpochMs + qint64(std::llround(*seconds * 1000.0)), Qt::UTC);
}

QString viewKeyFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The state is held by reference, as RoutingState cannot be copied.
RoutingViewFile::RoutingViewFile(RoutingState &state, Services services)
    : m_state(state)
    , m_services(std::move(services))
{
}

QString RoutingViewFile::viewFile() const
{
    // The userId service may be unset; then, or when it gives no user, the view goes under the
    // name "anonymous".
    const std::optional<QString> user = m_services.userId ? m_services.userId() : std::nullopt;
    return QStringLiteral("view-") + CacheFile::safeName(user.value_or(QStringLiteral("anonymous"))) +
           QStringLiteral(".json");
}

void RoutingViewFile::persist()
{
    // Until restore() has run the state may still hold its starting values, and saving those would
    // write over the view of the previous session.
    if (!m_restored)
        return;
    // A snapshot shared by the timer and the function that makes the bytes: later edits of the
    // state do not reach a write already asked for.
    auto view = std::make_shared<PersistedRoutingView>();
    view->origin = m_state.origin.peek();
    view->originFollowsBoat = m_state.originFollowsBoat.peek();
    view->destination = m_state.destination.peek();
    view->waypoints = m_state.waypoints.peek();
    view->departure = secondsSince2001(m_state.departure.peek());
    view->result = m_state.result.peek();
    view->currentRequest = m_state.currentRequest.peek();
    view->selectedRouteId = m_state.selectedRouteId.peek();
    view->sheetTab = m_state.sheetTab.peek();
    view->routingFormOpen = m_state.routingFormOpen.peek();
    view->showWindVectors = m_state.showWindVectors.peek();
    view->showCurrentVectors = m_state.showCurrentVectors.peek();
    view->showWeather = m_state.showWeather.peek();
    view->routeNames = m_state.routeNames.peek();
    view->starredRouteIds = m_state.starredRouteIds.peek();
    view->visibleSavedRouteIds = m_state.visibleSavedRouteIds.peek();
    view->selectedComparisonIds = m_state.selectedComparisonIds.peek();
    view->camera = m_state.savedCamera.peek();
    // named now: a write still pending after a sign-out or another sign-in goes to the
    // file of the account whose screen it holds
    const QString file = viewFile();
    // A newer snapshot replaces the pending one: ten calls, each within kPersistDelay of the one
    // before, end in a single write holding the last.
    if (m_persistTimer)
        m_services.clock.cancel(*m_persistTimer);
    m_persistTimer.reset();
    if (!m_services.writeRoutingFile)
        return;
    // not bound to the store: what was asked just before the screen closed is still written
    m_persistTimer = m_services.clock.schedule(kPersistDelay, nullptr, [state = &m_state, alive = std::weak_ptr<int>(m_alive),
                                                                         write = m_services.writeRoutingFile, file, view] {
        // The JSON is built when this function is called, from the snapshot alone, so it needs
        // neither the store nor the state to be alive.
        QCoro::Task<AtomicFile::WriteError> writing = write(file, [view]() -> std::optional<QByteArray> {
            JSONWriter writer;
            view->write(writer);
            // None rather than a half-written document.
            if (writer.failed())
                return std::nullopt;
            return writer.take();
        });
        // What the coroutine needs is passed as parameters, which live in its own frame; captures
        // would belong to the lambda, a temporary gone before the co_await resumes.
        Async::spawn([](QCoro::Task<AtomicFile::WriteError> task, std::weak_ptr<int> store, RoutingState *screen) -> QCoro::Task<> {
            const AtomicFile::WriteError error = co_await std::move(task);
            // `screen` is a plain pointer and proves nothing about its target, so the weak pointer
            // is tested before it is used. A failure that comes after the store is gone is not
            // reported.
            if (error != AtomicFile::WriteError::None && !store.expired())
                screen->setStatus(RoutingFiles::failureText(error));
        }(std::move(writing), alive, state));
    });
}

void RoutingViewFile::restore()
{
    // Set ahead of the early returns: with no file yet, or one that cannot be read, persist() must
    // still be able to save from now on.
    m_restored = true;
    if (!m_services.readRoutingFile)
        return;
    const QString file = viewFile();
    const std::optional<QByteArray> bytes = m_services.readRoutingFile(file);
    // With no file the state keeps its present values; nothing is reset.
    if (!bytes)
        return;
    std::optional<PersistedRoutingView> read;
    // A file over the limit is not parsed: `read` stays empty and the file is set aside like one
    // that fails to decode.
    if (bytes->size() <= kViewFileLimit) {
        try {
            // An exception also leaves `read` empty. The state is not touched until the whole file
            // has decoded, so a bad member cannot leave it half restored.
            read = JSONDecode::decode<PersistedRoutingView>(*bytes);
        } catch (const std::exception &) {
        }
    }
    if (!read) {
        // kept aside rather than written over by the next save
        if (m_services.setAsideRoutingFile)
            m_services.setAsideRoutingFile(file);
        return;
    }
    PersistedRoutingView &view = *read;
    m_state.originFollowsBoat.set(view.originFollowsBoat.value_or(true));
    // An absent origin leaves the one in place, whereas an absent originFollowsBoat becomes true
    // and absent waypoints become an empty list.
    if (view.origin)
        m_state.origin.set(*view.origin);
    // The file's own destination comes first, then that of its request, then none. This has to
    // stay above the line that moves currentRequest into the state, after which the request here
    // can no longer be relied on.
    if (view.destination)
        m_state.destination.set(view.destination);
    else if (view.currentRequest)
        m_state.destination.set(view.currentRequest->destination);
    else
        m_state.destination.set(std::nullopt);
    m_state.waypoints.set(view.waypoints.value_or(std::vector<RouteWaypoint>{}));
    // An absent, non-finite or out-of-range departure arrives as none; restored() gets the clock
    // with it to settle the date.
    m_state.departure.set(RoutingDeparture::restored(dateSince2001(view.departure), m_services.clock));
    m_state.result.set(std::move(view.result));
    m_state.currentRequest.set(std::move(view.currentRequest));
    // Not checked against the routes: an id that is no longer displayed makes
    // RoutingState::selected() fall back to the earliest arrival.
    m_state.selectedRouteId.set(std::move(view.selectedRouteId));
    // The defaults from here to showWeather repeat the starting values declared in RoutingState,
    // so a change there needs the same change here.
    m_state.sheetTab.set(view.sheetTab.value_or(RoutingSheetTab::forecast));
    m_state.routingFormOpen.set(view.routingFormOpen.value_or(true));
    m_state.showWindVectors.set(view.showWindVectors.value_or(true));
    m_state.showCurrentVectors.set(view.showCurrentVectors.value_or(false));
    m_state.showWeather.set(view.showWeather.value_or(true));
    m_state.routeNames.set(view.routeNames.value_or(std::map<QString, QString>{}));
    m_state.starredRouteIds.set(view.starredRouteIds.value_or(std::map<QString, QString>{}));
    m_state.visibleSavedRouteIds.set(view.visibleSavedRouteIds.value_or(std::map<QString, bool>{}));
    m_state.selectedComparisonIds.set(view.selectedComparisonIds.value_or(std::vector<QString>{}));
    m_state.savedCamera.set(std::move(view.camera));
}

// Reads through get(), so whoever evaluates the key is tracked on each property it uses. The
// result enters by its route ids, far shorter than its full contents.
QString RoutingViewFile::persistKey(const RoutingState &state)
{
    QStringList parts;
    QString routes;
    if (const std::optional<RoutingResult> &result = state.result.get()) {
        for (const RtOptimizedRoute &route : result->routes)
            routes += route.id;
    }
    parts << routes;
    parts << state.selectedRouteId.get().value_or(QString());
    const RouteLocation &origin = state.origin.get();
    parts << RoutingScreenRules::keyNumber(origin.lat) + u',' + RoutingScreenRules::keyNumber(origin.lon);
    const std::optional<RouteLocation> &destination = state.destination.get();
    parts << RoutingScreenRules::keyNumber(destination ? destination->lat : 0) + u',' + RoutingScreenRules::keyNumber(destination ? destination->lon : 0);
    // Each point gives latitude, longitude, kind and radius separated by commas, and the points
    // are joined by semicolons in their order of passage.
    QStringList points;
    for (const RouteWaypoint &point : state.waypoints.get())
        points << RoutingScreenRules::keyNumber(point.lat) + u',' + RoutingScreenRules::keyNumber(point.lon) + u',' + point.kind.value_or(QString()) + u',' +
                      RoutingScreenRules::keyNumber(point.radiusNm.value_or(0));
    parts << points.join(u';');
    // Counted from 1970, whereas the file counts from 2001: the two numbers are not
    // interchangeable.
    parts << RoutingScreenRules::keyNumber(double(state.departure.get().toMSecsSinceEpoch()) / 1000.0);
    parts << viewKeyFlag(state.routingFormOpen.get()) + RoutingSheetTabs::text(state.sheetTab.get()) + viewKeyFlag(state.showWindVectors.get()) +
                 viewKeyFlag(state.showCurrentVectors.get()) + viewKeyFlag(state.showWeather.get());
    // std::map keeps its keys in order: equal contents give equal text
    QString names;
    for (const auto &[key, value] : state.routeNames.get())
        names += key + value;
    parts << names;
    QString stars;
    for (const auto &[key, value] : state.starredRouteIds.get())
        stars += key + value;
    parts << stars;
    QString visible;
    // With a shown and b hidden this gives "atruebfalse", so hiding a changes the text although
    // its id stays in the map.
    for (const auto &[key, value] : state.visibleSavedRouteIds.get())
        visible += key + viewKeyFlag(value);
    parts << visible;
    QString compared;
    // Kept in the order of ticking: a then b gives "ab", b then a gives "ba", so the same ticks in
    // another order make another key.
    for (const QString &id : state.selectedComparisonIds.get())
        compared += id;
    parts << compared;
    return parts.join(u'|');
}
