#pragma once

#include "Routing/UI/RtFormRows.h"
#include "Routing/UI/RtStoreLink.h"
#include "Core/Async.h"
#include "Core/CancelToken.h"
#include "Routing/Wire/RoutingCatalogReplies.h"
#include "Shared/RouteLocation.h"
#include "Shared/SavedWaypoint.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

class RoutingModel;

/**
 * One end of the route in the form (`end` "origin" or "destination"): the typed text, the
 * library waypoints suggested while typing, the places of a search on Return, and the choice,
 * written into the store as that end with the map asked to frame the route. The text follows
 * the end's name whenever that name changes.
 *
 * A new search supersedes the one under way (its call cancelled, its answer dropped), so
 * `searching` ends with the latest search only and an older answer never replaces newer
 * places; the search under way ends when the field goes. Main thread only.
 */
class RtLocationSearch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString end READ end WRITE setEnd NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    /** The suggestions: maps "name", "position". */
    Q_PROPERTY(QList<RtPlaceMatch> matches READ matches NOTIFY matchesChanged)
    /** The places found: maps "name", "subtitle". */
    Q_PROPERTY(QList<RtPlaceResult> results READ results NOTIFY resultsChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(QString searchError READ searchError NOTIFY searchErrorChanged)
    /** The latest search ended without error and found no place; false again at the next search or choice. */
    Q_PROPERTY(bool nothingFound READ nothingFound NOTIFY nothingFoundChanged)
    Q_PROPERTY(QString nothingFoundText READ nothingFoundText CONSTANT)
    /**
     * The row the keyboard is on, over the suggestions then the places found (-1: none); it
     * goes back to none whenever the rows change.
     */
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    /** The current location for the library picker: a list of none or one map. */
    Q_PROPERTY(QVariantList added READ added NOTIFY valueChanged)

public:
    /** Shown when the places sent back cannot be read. */
    static inline const QString kUnreadableText = QStringLiteral("Les lieux trouvés n’ont pas pu être lus.");
    /** Shown under the field when a search found nothing. */
    static inline const QString kNothingFoundText = QStringLiteral("Aucun lieu");

    explicit RtLocationSearch(QObject *parent = nullptr);
    ~RtLocationSearch() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);
    [[nodiscard]] QString end() const { return m_destination ? QStringLiteral("destination") : QStringLiteral("origin"); }
    void setEnd(const QString &end);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] bool focused() const { return m_focused; }
    void setFocused(bool focused);
    [[nodiscard]] QList<RtPlaceMatch> matches() const { return m_matchRows; }
    [[nodiscard]] QList<RtPlaceResult> results() const { return m_resultRows; }
    [[nodiscard]] const std::vector<RtGeocodingResult> &places() const { return m_results; }
    [[nodiscard]] bool searching() const { return m_searching; }
    [[nodiscard]] QString searchError() const { return m_searchError; }
    [[nodiscard]] bool nothingFound() const { return m_nothingFound; }
    [[nodiscard]] static QString nothingFoundText() { return kNothingFoundText; }
    [[nodiscard]] QVariantList added() const;
    [[nodiscard]] int current() const { return m_current; }
    [[nodiscard]] int rowCount() const { return int(m_matchRows.size() + m_resultRows.size()); }

    /** Searches the trimmed text from two characters on; nothing changes below. */
    Q_INVOKABLE void search();
    Q_INVOKABLE void chooseMatch(int index);
    Q_INVOKABLE void choosePlace(int index);
    /** Moves the keyboard's row by `by` (Down 1, Up -1), from none to the last row and back. */
    Q_INVOKABLE void step(int by);
    /** Return: chooses the keyboard's row, or searches when it is on none. */
    Q_INVOKABLE void accept();
    /** Escape: the rows go, the text stays; the suggestions come back with the next edit. */
    Q_INVOKABLE void dismiss();
    /** A location ("lat", "lon", "name") chosen in the library picker. */
    Q_INVOKABLE void chooseLocation(const QVariantMap &location);

    /** Reads the store again now, as the observer does on its next turn. */
    void refresh();

Q_SIGNALS:
    void storeChanged();
    void queryChanged();
    void focusedChanged();
    void matchesChanged();
    void resultsChanged();
    void searchingChanged();
    void searchErrorChanged();
    void nothingFoundChanged();
    void valueChanged();
    void currentChanged();
    /** A location was chosen: the field lets go of the keyboard. */
    void chosen();

private:
    QCoro::Task<> run(QString text, Generation::Ticket ticket, CancelToken cancel);
    void select(double lat, double lon, const QString &name);
    void updateMatches();
    void setResults(std::vector<RtGeocodingResult> results);
    void setSearching(bool searching);
    void setNothingFound(bool nothing);
    void setSearchError(const QString &text);
    void setCurrent(int current);

    RtStoreLink m_store{[this] { refresh(); }};
    bool m_destination = false;
    /** The end's name has been read since the store or the end was set. */
    bool m_valueRead = false;
    std::optional<QString> m_valueName;
    std::optional<RouteLocation> m_value;
    std::vector<SavedWaypoint> m_waypoints;
    std::vector<QString> m_lowerNames;
    std::vector<int> m_matches;
    QList<RtPlaceMatch> m_matchRows;
    QString m_query;
    bool m_focused = false;
    /** Escape closed the suggestions; the next edit of the text opens them again. */
    bool m_dismissed = false;
    int m_current = -1;
    std::vector<RtGeocodingResult> m_results;
    QList<RtPlaceResult> m_resultRows;
    bool m_searching = false;
    bool m_nothingFound = false;
    QString m_searchError;
    Generation m_searches;
    std::optional<CancelToken> m_searchCancel;
};
