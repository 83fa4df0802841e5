#pragma once

#include "Core/SectionedRowsModel.h"
#include "Shared/BoatState.h"
#include "Shared/WaypointLibrary.h"
#include "Waypoints/WaypointLibraryRules.h"

#include <QtCore/QSet>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

/** One line: a list's header, a waypoint, or the line of a list showing none. */
struct WaypointListRow
{
    enum class Kind { header, waypoint, empty };
    Kind kind = Kind::header;
    QString listId;
    /** The list's name, the waypoint's, or the empty line's text. */
    QString title;
    /** "· N": every waypoint of the list, found or not. */
    QString countText;
    bool folded = false;
    bool listVisible = true;
    bool deletable = false;
    QString waypointId;
    /** The coordinates, or why the waypoint is hidden. */
    QString detail;
    bool shown = true;
    bool active = false;
    bool waypointVisible = true;
    WaypointSymbol symbol = WaypointSymbol::Pin;
    bool hasRange = false;
    QString distanceText;
    QString bearingText;
    friend bool operator==(const WaypointListRow &, const WaypointListRow &) = default;
};

/**
 * The rows of the waypoint lists: a header per list of the library, in library order, then
 * the list's found waypoints in the panel's order, or the line saying the list is empty or
 * holds no result. It keeps nothing of the library between two updates but the name keys of
 * the sort; an update that keeps the same rows in the same places only tells what changed in
 * them, so a moving boat keeps the list where the user scrolled it. Main thread only.
 */
// The QML type registrar cannot resolve a template's instance as a base: moc is shown the list
// model that SectionedRowsModel is (it adds no meta-object of its own).
#ifdef Q_MOC_RUN
class WaypointListsModel : public QAbstractListModel
#else
class WaypointListsModel : public SectionedRowsModel<WaypointListRow>
#endif
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the waypoint library panel.")

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        ListIdRole,
        TitleRole,
        CountTextRole,
        FoldedRole,
        ListVisibleRole,
        DeletableRole,
        FoldLabelRole,
        ListMenuLabelRole,
        ListVisibilityLabelRole,
        WaypointIdRole,
        DetailRole,
        ShownRole,
        ActiveRole,
        WaypointVisibleRole,
        SymbolImageRole,
        SymbolColorRole,
        HasRangeRole,
        DistanceTextRole,
        BearingTextRole,
        GotoLabelRole,
        VisibilityLabelRole,
    };

    /** What the rows are made from, besides the library. */
    struct State
    {
        /** The search as typed. */
        QString search;
        WaypointLibraryRules::Sort sort = WaypointLibraryRules::Sort::distance;
        QSet<QString> collapsed;
        BoatState boat;
    };

    using Row = WaypointListRow;

    explicit WaypointListsModel(QObject *parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    /** The found waypoints in the panel's order, all lists together. */
    [[nodiscard]] const std::vector<QString> &orderedIds() const { return m_orderedIds; }

    /** Makes the rows again from `library` and `state`. */
    void update(const WaypointLibrary &library, const State &state);

private:
    /**
     * One waypoint of the library as the rows last saw it, with what its row shows that is dear
     * to write: kept while the waypoint keeps its name and position (and the boat its position,
     * for the distance and bearing), so a keystroke writes none of it again.
     */
    struct Seen
    {
        QString id;
        QString name;
        double lat = 0;
        double lng = 0;
        /** The name lower-cased without accents, as the search matches it; none until a search. */
        std::optional<QString> lowered;
        /** The coordinates' text; null until a row shows it. */
        QString coordinates;
        /** The boat's position the range texts were written for; none until a row shows them. */
        std::optional<std::pair<std::optional<double>, std::optional<double>>> rangeFrom;
        bool hasRange = false;
        QString distanceText;
        QString bearingText;
    };

    /** Takes `waypoints` in: what was seen of them is kept when every waypoint is as it was. */
    void see(const std::vector<SavedWaypoint> &waypoints);
    /** The library's waypoints in the panel's order (as indexes), whatever the search. */
    const std::vector<size_t> &fullOrder(const std::vector<SavedWaypoint> &waypoints, const State &state);

    WaypointLibraryRules::WaypointNameKeys m_keys;
    std::vector<QString> m_orderedIds;
    std::vector<Seen> m_seen;
    /** The order of every waypoint, and what it was made for: the order asked and the boat's
     *  position when ordered by distance. Made again when one of them or a waypoint changes. */
    std::vector<size_t> m_order;
    std::optional<std::tuple<WaypointLibraryRules::Sort, std::optional<double>, std::optional<double>>> m_orderFor;
};
