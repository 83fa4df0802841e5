/*
 * Joins three flows for one end of the route: the store's value read by refresh(), the suggestions
 * recomputed by updateMatches(), and the geocoder search run as a coroutine. A choice from any
 * list goes through select(), which writes the store and then reads it back. Suggestions are kept
 * as indexes into m_waypoints, while the keyboard's row counts over the suggestions and then the
 * places. A ticket from m_searches decides whether an answer may still touch the state.
 */
#include "Routing/UI/RtLocationSearch.h"

#include "Core/JSONDecode.h"
#include "Engine/MapEngine.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RtPlacesTexts.h"

#include <QtCore/QPointer>

#include <algorithm>

RtLocationSearch::RtLocationSearch(QObject *parent)
    : QObject(parent)
{
}

RtLocationSearch::~RtLocationSearch()
{
    // the field is gone: its search under way ends and answers no one
    m_searches.bump();
    if (m_searchCancel)
        m_searchCancel->cancel();
}

QObject *RtLocationSearch::store() const
{
    return m_store.model();
}

void RtLocationSearch::setStore(QObject *store)
{
    setModel(qobject_cast<RoutingModel *>(store));
}

void RtLocationSearch::setModel(RoutingModel *model)
{
    if (model == m_store.model())
        return;
    // Forgotten before the link is set, because the link's callback is refresh(): the next read
    // then takes the end's name into the field even if it equals the former one.
    m_valueRead = false;
    m_value.reset();
    m_store.set(model);
    Q_EMIT storeChanged();
}

void RtLocationSearch::setEnd(const QString &end)
{
    // Any text other than "destination" means the origin.
    const bool destination = end == u"destination";
    if (destination == m_destination)
        return;
    m_destination = destination;
    m_valueRead = false;
    Q_EMIT storeChanged();
    refresh();
}

void RtLocationSearch::refresh()
{
    if (!m_store.model())
        return;
    // both ends are read, so the observer follows the end shown whichever it is
    const std::optional<RouteLocation> &arrival = m_store.model()->destination.get();
    const RouteLocation &start = m_store.model()->origin.get();
    const std::optional<RouteLocation> value = m_destination ? arrival : std::optional<RouteLocation>(start);
    const WaypointLibrary library = m_store.model()->library();
    // The lower-case names are kept beside the waypoints, index for index, so typing does not
    // convert the whole library at each key. Both lists must be replaced together.
    if (library.waypoints != m_waypoints) {
        m_waypoints = library.waypoints;
        m_lowerNames.clear();
        m_lowerNames.reserve(m_waypoints.size());
        for (const SavedWaypoint &waypoint : m_waypoints)
            m_lowerNames.push_back(waypoint.name.toLower());
    }
    const std::optional<QString> name = value ? std::optional<QString>(value->name) : std::nullopt;
    if (value != m_value) {
        m_value = value;
        Q_EMIT valueChanged();
    }
    // Only a change of name replaces the typed text. If the end is "Brest" and the user has typed
    // "Bre", a new position under the same name emits valueChanged and leaves "Bre" alone.
    if (!m_valueRead || name != m_valueName) {
        m_valueRead = true;
        // Stored before setQuery(), whose updateMatches() compares the text with this name.
        m_valueName = name;
        setQuery(name.value_or(QString()));
    }
    // Needed even after setQuery(), which returns early on an unchanged text although the library
    // or the name may have changed.
    updateMatches();
}

void RtLocationSearch::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_dismissed = false;
    Q_EMIT queryChanged();
    updateMatches();
}

void RtLocationSearch::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
    updateMatches();
}

void RtLocationSearch::updateMatches()
{
    std::vector<int> found =
        RtPlacesTexts::suggestions(m_lowerNames, m_waypoints, m_query, m_valueName.value_or(QString()), m_focused);
    if (m_dismissed)
        found.clear();
    if (found == m_matches)
        return;
    m_matches = std::move(found);
    QList<RtPlaceMatch> rows;
    for (int i : m_matches) {
        const SavedWaypoint &waypoint = m_waypoints[size_t(i)];
        rows.append({.name = waypoint.name, .position = RtPlacesTexts::position(waypoint.lat, waypoint.lng)});
    }
    m_matchRows = rows;
    // The rows are already replaced, so the old row number would point at something else; it is
    // cleared before matchesChanged lets the view read it.
    setCurrent(-1);
    Q_EMIT matchesChanged();
}

void RtLocationSearch::setCurrent(int current)
{
    if (m_current == current)
        return;
    m_current = current;
    Q_EMIT currentChanged();
}

void RtLocationSearch::step(int by)
{
    // With 3 suggestions and 2 places the range is -1 to 4, and a step past either end stays
    // there. With no rows both bounds are -1.
    setCurrent(std::clamp(m_current + by, -1, rowCount() - 1));
}

void RtLocationSearch::accept()
{
    // Places are numbered after the suggestions: with 3 suggestions, row 4 is place 1.
    const int matches = int(m_matchRows.size());
    if (m_current < 0 || m_current >= rowCount())
        search();
    else if (m_current < matches)
        chooseMatch(m_current);
    else
        choosePlace(m_current - matches);
}

void RtLocationSearch::dismiss()
{
    m_dismissed = true;
    updateMatches();
    setResults({});
    setNothingFound(false);
    setCurrent(-1);
}

QVariantList RtLocationSearch::added() const
{
    if (!m_value)
        return {};
    return {QVariantMap{{QStringLiteral("lat"), m_value->lat}, {QStringLiteral("lon"), m_value->lon},
                        {QStringLiteral("name"), m_value->name}}};
}

void RtLocationSearch::search()
{
    // A text too short returns before anything is touched, so a search under way goes on.
    const QString text = RtPlacesTexts::trimmedHorizontal(m_query);
    if (text.size() < 2)
        return;
    // The ticket moves on before the cancel, so the older run is already out of date however it
    // ends.
    m_searches.bump();
    if (m_searchCancel)
        m_searchCancel->cancel();
    CancelToken cancel;
    m_searchCancel = cancel;
    // The flags are set before the coroutine starts, so that its answer, however soon it comes,
    // has the last word. The places already listed stay until then.
    setSearching(true);
    setSearchError(QString());
    setNothingFound(false);
    Async::spawn(run(text, m_searches.ticket(), cancel));
}

// The parameters are taken by value because the coroutine outlives the call to search();
// references could dangle after the first suspension.
QCoro::Task<> RtLocationSearch::run(QString text, Generation::Ticket ticket, CancelToken cancel)
{
    const QPointer<RtLocationSearch> self(this);
    std::optional<std::vector<RtGeocodingResult>> found;
    QString failure;
    try {
        found = co_await RoutingService::geocode(text, cancel);
    } catch (const CancelledError &) {
        // Leaves `searching` as it is: when a newer search took over, the flag belongs to that
        // one.
        co_return; // superseded, or the field went
    } catch (const RoutingFailure &error) {
        failure = error.message;
    } catch (const EngineError &error) {
        failure = error.message();
    } catch (const JSONDecodeError &) {
        failure = kUnreadableText;
    } catch (...) {
        failure = QString();
    }
    // The field may have been destroyed during the wait, so `self` is tested before any member is
    // read.
    if (!self || !m_searches.isCurrent(ticket))
        co_return;
    // A failed search also clears the places of the one before.
    setResults(found.value_or(std::vector<RtGeocodingResult>{}));
    if (!found)
        setSearchError(failure);
    // An empty answer counts as nothing found; a failure leaves `found` without a value and so
    // does not.
    setNothingFound(found && found->empty());
    // The ticket is current, so the token dropped is this run's own and not a newer search's.
    m_searchCancel.reset();
    setSearching(false);
}

void RtLocationSearch::setResults(std::vector<RtGeocodingResult> results)
{
    if (results == m_results)
        return;
    m_results = std::move(results);
    QList<RtPlaceResult> rows;
    for (const RtGeocodingResult &place : m_results)
        rows.append({.name = place.name, .subtitle = RtPlacesTexts::placeSubtitle(place)});
    m_resultRows = rows;
    setCurrent(-1);
    Q_EMIT resultsChanged();
}

void RtLocationSearch::setNothingFound(bool nothing)
{
    if (m_nothingFound == nothing)
        return;
    m_nothingFound = nothing;
    Q_EMIT nothingFoundChanged();
}

void RtLocationSearch::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    Q_EMIT searchingChanged();
}

void RtLocationSearch::setSearchError(const QString &text)
{
    if (m_searchError == text)
        return;
    m_searchError = text;
    Q_EMIT searchErrorChanged();
}

void RtLocationSearch::chooseMatch(int index)
{
    if (index < 0 || index >= int(m_matches.size()))
        return;
    // A copy, because select() reads the name after writing to the store, and refresh() may
    // replace m_waypoints.
    const SavedWaypoint waypoint = m_waypoints[size_t(m_matches[size_t(index)])];
    select(waypoint.lat, waypoint.lng, waypoint.name);
}

void RtLocationSearch::choosePlace(int index)
{
    if (index < 0 || index >= int(m_results.size()))
        return;
    // Copied for the same reason: select() empties m_results.
    const RtGeocodingResult place = m_results[size_t(index)];
    select(place.lat, place.lon, RtPlacesTexts::placeName(place));
}

void RtLocationSearch::chooseLocation(const QVariantMap &location)
{
    select(location.value(QStringLiteral("lat")).toDouble(), location.value(QStringLiteral("lon")).toDouble(),
           location.value(QStringLiteral("name")).toString());
}

void RtLocationSearch::select(double lat, double lon, const QString &name)
{
    // Without a store, or for a position that cannot be offered, the choice is ignored: text and
    // rows stay and `chosen` is not emitted.
    if (!m_store.model() || !RtPlacesTexts::isOfferable(lat, lon))
        return;
    const RouteLocation location{lat, lon, name};
    if (m_destination)
        m_store.model()->setDestination(location, true);
    else
        m_store.model()->setOrigin(location, true);
    // Set here because refresh() changes the text only with the name: choosing "Brest" again after
    // typing "Bre" would otherwise leave "Bre".
    setQuery(name);
    setResults({});
    setNothingFound(false);
    setFocused(false);
    // Read back at once, so value and suggestions match the choice before `chosen` is emitted.
    refresh();
    Q_EMIT chosen();
}
