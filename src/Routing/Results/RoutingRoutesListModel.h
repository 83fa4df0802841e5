#pragma once

#include "Routing/Results/RoutingResultTexts.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

/**
 * The routes list of the routing results: one row per route of the latest calculation and one
 * per saved routing holding a route, earliest arrival first, rebuilt from the store whenever
 * what it read changes. It keeps the list's own state (the name being edited, the routing
 * waiting for the delete confirmation) and hands every action to the store; the operations
 * that wait run as tasks the view does not wait for, and a task that ends after the list has
 * gone touches nothing of it. A delete or rename the account refuses shows the store's words
 * in `notice`. Main thread only.
 */
class RoutingRoutesListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the routing screen over its store.")
    Q_PROPERTY(bool compareMode READ compareMode NOTIFY headerChanged)
    Q_PROPERTY(QString compareLabel READ compareLabel NOTIFY headerChanged)
    Q_PROPERTY(bool compareEnabled READ compareEnabled NOTIFY headerChanged)
    Q_PROPERTY(QString compareHelp READ compareHelp NOTIFY headerChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY headerChanged)
    Q_PROPERTY(QString editingId READ editingId NOTIFY editingChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY editingChanged)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY confirmChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool comparisonOpen READ comparisonOpen WRITE setComparisonOpen NOTIFY comparisonOpenChanged)

public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        CurrentRole,
        EditIdRole,
        ColorRole,
        NameRole,
        StoredNameRole,
        ActiveRole,
        VisibleRole,
        TickedRole,
        RecalculatingRole,
        NewerWeatherRole,
        StarredRole,
        PivotRole,
        EngineRole,
        PartialRole,
        ArrivalRole,
        RefreshHelpRole,
        RefreshLabelRole,
        ActionLabelsRole,
    };

    /** One row as the view shows it; actions find its routing in the store again by id. */
    struct Row
    {
        bool current = true;
        /** The saved routing's id; empty for a route of the latest calculation. */
        QString savedId;
        QString routeId;
        /** The saved routing's name as stored; the shown name for a current route. */
        QString storedName;
        QString rowId;
        QString colorId;
        QString comparisonId;
        QString indicator;
        QString editId;
        QString color;
        QString name;
        bool active = false;
        bool visible = false;
        bool ticked = false;
        bool recalculating = false;
        bool newerWeather = false;
        bool starred = false;
        RoutingResultTexts::Subtitle subtitle;
    };

    explicit RoutingRoutesListModel(RoutingModel &store, QObject *parent = nullptr);
    ~RoutingRoutesListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<Row> &rows() const { return m_rows; }
    /** Texts read once per arrival, reused from one rebuild to the next. */
    struct ArrivalCache
    {
        QHash<QString, double> keys;
        QHash<QString, std::optional<qint64>> runs;
    };
    /**
     * The rows the store holds now, in the store's list order (earliest arrival first, current
     * routes first on a tie); what the list shows after the next turn of the event loop.
     */
    [[nodiscard]] static std::vector<Row> buildRows(const RoutingModel &store, ArrivalCache &cache);

    [[nodiscard]] bool compareMode() const { return m_compareMode; }
    [[nodiscard]] QString compareLabel() const { return m_compare.label; }
    [[nodiscard]] bool compareEnabled() const { return m_compare.enabled; }
    [[nodiscard]] QString compareHelp() const { return m_compare.help; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString editingId() const { return m_editing.value_or(QString()); }
    [[nodiscard]] QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    [[nodiscard]] bool confirmingDelete() const { return m_confirmDelete.has_value(); }
    [[nodiscard]] QString confirmMessage() const { return m_dialogRouting ? m_dialogRouting->name : QString(); }
    [[nodiscard]] std::optional<RtSavedRoute> pendingDelete() const { return m_confirmDelete; }
    [[nodiscard]] QString notice() const { return m_notice; }
    /** The screen shows the comparison of the ticked routes while this is on. */
    [[nodiscard]] bool comparisonOpen() const { return m_comparisonOpen; }
    void setComparisonOpen(bool open);

    /** A tap on a row's name column: selects its route and tells the screen. */
    Q_INVOKABLE void tap(int row);
    /** Starts the rename of a row: a long press on the shown name, or the menu's "Renommer" with the stored one. */
    Q_INVOKABLE void startRename(int row, bool fromMenu);
    /** The field was submitted: its text goes to the store as it is. */
    Q_INVOKABLE void commitRename();
    Q_INVOKABLE void toggleStar(int row);
    Q_INVOKABLE void discard(int row);
    Q_INVOKABLE void toggleVisibility(int row);
    Q_INVOKABLE void askDelete(int row);
    /** The confirmation's two answers; confirming deletes the routing it named. */
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void refresh(int row);
    Q_INVOKABLE void toggleComparison(int row);
    Q_INVOKABLE void pressCompare();
    Q_INVOKABLE void cancelCompare();
    Q_INVOKABLE void applySettings(int row);
    Q_INVOKABLE void dismissNotice();

Q_SIGNALS:
    void headerChanged();
    void editingChanged();
    void confirmChanged();
    void noticeChanged();
    void comparisonOpenChanged();
    /** A row was tapped and its route selected. */
    void shown();

private:
    void rebuild();
    [[nodiscard]] const Row *at(int row) const;
    void setNotice(const QString &text);
    /** Runs a store operation without waiting; `after` runs when it ends, while the list lives. */
    void run(QCoro::Task<> task, std::function<void()> after);
    /** The saved routing and the route of a row as the store holds them now; none when gone. */
    [[nodiscard]] const RtSavedRoute *savedOf(const Row &row) const;
    [[nodiscard]] const RtOptimizedRoute *routeOf(const Row &row) const;

    RoutingModel &m_store;
    std::vector<Row> m_rows;
    RoutingResultTexts::CompareButton m_compare;
    bool m_compareMode = false;
    bool m_loading = false;
    std::optional<QString> m_editing;
    QString m_draft;
    std::optional<RtSavedRoute> m_confirmDelete;
    /** The routing the confirmation names: kept when the dialog clears itself before confirming. */
    std::optional<RtSavedRoute> m_dialogRouting;
    QString m_notice;
    bool m_comparisonOpen = false;
    ArrivalCache m_cache;
    std::unique_ptr<RtObserver> m_observer;
};
