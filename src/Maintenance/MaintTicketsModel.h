#pragma once

#include "Core/Clock.h"
#include "Maintenance/MaintLogic.h"
#include "Maintenance/MaintVocabulary.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class MaintStore;

/** One filter chip of the tickets tab and how many tickets it holds. */
struct MaintFilterChip
{
    Q_GADGET
    QML_VALUE_TYPE(maintFilterChip)
    /** "all" or a status's wire word. */
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int count MEMBER count)

public:
    QString key;
    QString label;
    int count = 0;

    friend bool operator==(const MaintFilterChip &, const MaintFilterChip &) = default;
};

/** One choice of the tickets' sort menu. */
struct MaintSortOption
{
    Q_GADGET
    QML_VALUE_TYPE(maintSortOption)
    /** The sort's wire word. */
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString key;
    QString label;

    friend bool operator==(const MaintSortOption &, const MaintSortOption &) = default;
};

/**
 * The tickets tab over the maintenance store: the tickets shown (status filter, search, sort),
 * the counts and indicators, and the one cell whose inline editor is open. The sort key and
 * direction are kept in the settings; the filter, the search and the editor live as long as the
 * tab. The rows are the visible tickets in order, their texts made when the view asks for them.
 * Every change goes to the store; the tab shows the store's snapshot only. Main thread.
 */
class MaintTicketListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the maintenance screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(QString sort READ sort NOTIFY sortChanged)
    Q_PROPERTY(bool ascending READ ascending NOTIFY sortChanged)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY sortChanged)
    Q_PROPERTY(QList<MaintSortOption> sortOptions READ sortOptions CONSTANT)
    /** "all" or a status's wire word. */
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /** "all" ("Tous", the open tickets) then the four statuses. */
    Q_PROPERTY(QList<MaintFilterChip> filterChips READ filterChips NOTIFY summaryChanged)
    Q_PROPERTY(QString countsText READ countsText NOTIFY summaryChanged)
    Q_PROPERTY(QString openTickets READ openTickets NOTIFY summaryChanged)
    Q_PROPERTY(QString completion READ completion NOTIFY summaryChanged)
    Q_PROPERTY(QString remainingHours READ remainingHours NOTIFY summaryChanged)
    Q_PROPERTY(QString requiredBudget READ requiredBudget NOTIFY summaryChanged)
    /** The open inline editor: its ticket's id and field ("due", "effort", "budget"); "" for none. */
    Q_PROPERTY(QString inlineTicketId READ inlineTicketId NOTIFY inlineChanged)
    Q_PROPERTY(QString inlineField READ inlineField NOTIFY inlineChanged)
    /** The tab's own width, set by the view: from the regular width on, the table; below, the cards. */
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY wideChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)

public:
    static inline const QString kSortKey = QStringLiteral("maintenance.ticketSort");
    static inline const QString kAscendingKey = QStringLiteral("maintenance.ticketAscending");
    static inline const QString kUnreadableText = QStringLiteral("Saisissez un nombre, par exemple 2,5.");

    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        DescriptionRole,     ///< the row's line: "Aucune description renseignée" when empty
        CardDescriptionRole, ///< the card's: empty stays empty
        PriorityRole,
        PriorityLabelRole,
        StatusRole,
        StatusLabelRole,
        CategoryRole,
        CategoryLabelRole,
        CategoryImageRole,
        DueTextRole,
        OverdueRole,
        EffortTextRole,     ///< row: "À estimer" without estimate
        CardEffortTextRole, ///< card: "Temps à estimer"
        BudgetTextRole,
        SpentTextRole, ///< "" when nothing is invoiced
        CardMoneyTextRole,
        ItemsTextRole, ///< "" without required items
        ItemsReadyRole,
        NextStatusTextRole, ///< "Passer à « … »"
    };

    explicit MaintTicketListModel(MaintStore &store, Clock &clock, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The sort key shown; the item model's own sort(column, order) stays callable beside it.
    using QAbstractListModel::sort;
    [[nodiscard]] QString sort() const { return MaintVocabulary::rawValue(m_sort); }
    [[nodiscard]] bool ascending() const { return m_ascending; }
    [[nodiscard]] QString sortLabel() const { return MaintVocabulary::label(m_sort); }
    [[nodiscard]] static QList<MaintSortOption> sortOptions();
    [[nodiscard]] QString filter() const;
    void setFilter(const QString &key);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] QList<MaintFilterChip> filterChips() const;
    [[nodiscard]] QString countsText() const;
    [[nodiscard]] QString openTickets() const;
    [[nodiscard]] QString completion() const;
    [[nodiscard]] QString remainingHours() const;
    [[nodiscard]] QString requiredBudget() const;
    [[nodiscard]] QString inlineTicketId() const { return m_inline ? m_inline->first : QString(); }
    [[nodiscard]] QString inlineField() const { return m_inline ? m_inline->second : QString(); }

    [[nodiscard]] double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    [[nodiscard]] bool wide() const;

    /** Another key with its own direction; the current key reverses the direction. */
    Q_INVOKABLE void select(const QString &sortKey);
    Q_INVOKABLE void reverse();

    /** The ticket shown at `row` (none beyond the list). */
    [[nodiscard]] const MaintTicket *ticketAt(int row) const;
    /** The ticket of the log by id; none when it is gone. */
    [[nodiscard]] std::optional<MaintTicket> ticket(const QString &id) const;

    // Quick edits: nothing is sent for the current value or a ticket gone.
    Q_INVOKABLE void setPriority(const QString &ticketId, const QString &priority);
    Q_INVOKABLE void setStatus(const QString &ticketId, const QString &status);
    Q_INVOKABLE void setCategory(const QString &ticketId, const QString &category);
    Q_INVOKABLE void advance(const QString &ticketId);

    /** Opens the editor of one cell, closing any other. */
    Q_INVOKABLE void openInline(const QString &ticketId, const QString &field);
    Q_INVOKABLE void closeInline();
    /** What the editor starts from: {day} (the due day, or today) or {text} (the amount's field text, "" for 0 or less). */
    [[nodiscard]] Q_INVOKABLE QVariantMap inlineStart() const;
    /** Saves the due day ("yyyy-MM-dd", or "" for none) when it changed, and closes the editor. */
    Q_INVOKABLE void commitDue(const QString &day);
    /**
     * Saves the typed amount when it changed and closes the editor; an empty field is 0. A text
     * that is no number saves nothing and keeps the editor open: its error text is returned.
     */
    [[nodiscard]] Q_INVOKABLE QString commitNumber(const QString &text);

Q_SIGNALS:
    void countChanged();
    void sortChanged();
    void filterChanged();
    void queryChanged();
    void summaryChanged();
    void inlineChanged();
    void wideChanged();

private:
    void rebuild();
    void snapshotChanged();
    void setInline(std::optional<std::pair<QString, QString>> key);
    void update(const MaintTicket &ticket, const QString &key, JSONValue value);

    MaintStore &m_store;
    Clock &m_clock;
    MaintLogic::MaintTextKeys m_keys;
    std::vector<const MaintTicket *> m_visible;
    MaintTicketSort m_sort = MaintTicketSort::priority;
    bool m_ascending = false;
    MaintTicketFilter m_filter;
    QString m_query;
    std::optional<std::pair<QString, QString>> m_inline;
    double m_width = 0;
};
