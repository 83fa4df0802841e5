#pragma once

#include "Core/CancelToken.h"
#include "Routing/Results/RoutingErrorNoticeModel.h"
#include "Routing/Wire/RtBestStart.h"

#include <QtCore/QAbstractListModel>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

class RoutingModel;

/** The tested departures of a best start answer, one row each in the service's order. */
class RtBestStartRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { TimeRole = Qt::UserRole + 1, DepartureRole, FractionRole, ColourRole, StatusRole, UsableRole, BestRole, TooltipRole };

    using QAbstractListModel::QAbstractListModel;

    void show(const std::optional<RtBestStartResult> &result);
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Row
    {
        QString time;
        QString departure;
        /** -1 without a passage time. */
        double fraction = -1;
        QString colour;
        QString status;
        bool usable = false;
        bool best = false;
        QString tooltip;
    };
    std::vector<Row> m_rows;
};

/**
 * The best start card of the planner form: a window of departures, a step and an objective,
 * the sweep of the routing service over them, and its answer, whose departures the user can
 * apply to the form. Its state is its own and lives as long as the card: a search still
 * running when the card goes is cancelled with the router's work, and its answer dropped.
 * Times are epoch milliseconds; none may be set before the clock's now, as for the form's
 * departure. Main thread only.
 */
class RtBestStartPanel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(double windowStart READ windowStart WRITE setWindowStart NOTIFY windowChanged)
    Q_PROPERTY(double windowEnd READ windowEnd WRITE setWindowEnd NOTIFY windowChanged)
    Q_PROPERTY(double arriveBy READ arriveBy WRITE setArriveBy NOTIFY windowChanged)
    Q_PROPERTY(int stepMinutes READ stepMinutes WRITE setStepMinutes NOTIFY windowChanged)
    /** "shortest" or "arrive_by". */
    Q_PROPERTY(QString objective READ objective WRITE setObjective NOTIFY windowChanged)
    Q_PROPERTY(bool windowValid READ windowValid NOTIFY windowChanged)
    Q_PROPERTY(int candidateCount READ candidateCount NOTIFY windowChanged)
    Q_PROPERTY(QVariantList stepOptions READ stepOptions CONSTANT)
    Q_PROPERTY(QVariantList objectiveOptions READ objectiveOptions CONSTANT)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    /** The store is calculating a route. */
    Q_PROPERTY(bool storeLoading READ isStoreLoading NOTIFY storeLoadingChanged)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY canSearchChanged)
    Q_PROPERTY(QString searchLabel READ searchLabel NOTIFY searchLabelChanged)
    /** The departures of the running search done so far; 0 before the first and between searches. */
    Q_PROPERTY(int departuresDone READ departuresDone NOTIFY searchLabelChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY resultChanged)
    /** The last failure, for the routing error notice (a RoutingErrorNoticeModel). */
    Q_PROPERTY(RoutingErrorNoticeModel *errorNotice READ errorNotice CONSTANT)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(RtBestStartRows *rows READ rows CONSTANT)
    /** The recommended card: "shown", "title", "times", "figures", "quickest" (empty when not shown). */
    Q_PROPERTY(QVariantMap bestCard READ bestCard NOTIFY resultChanged)
    Q_PROPERTY(QStringList summary READ summary NOTIFY resultChanged)
    /** The card's accent as the theme draws it. */
    Q_PROPERTY(QString violet READ violet NOTIFY tintsChanged)

public:
    explicit RtBestStartPanel(QObject *parent = nullptr);
    ~RtBestStartPanel() override;

    [[nodiscard]] QObject *store() const;
    void setStore(QObject *store);
    void setModel(RoutingModel *model);

    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] double windowStart() const { return double(m_windowStart); }
    void setWindowStart(double epochMs);
    [[nodiscard]] double windowEnd() const { return double(m_windowEnd); }
    void setWindowEnd(double epochMs);
    [[nodiscard]] double arriveBy() const { return double(m_arriveBy); }
    void setArriveBy(double epochMs);
    [[nodiscard]] int stepMinutes() const { return m_stepMinutes; }
    void setStepMinutes(int minutes);
    [[nodiscard]] QString objective() const;
    void setObjective(const QString &raw);
    [[nodiscard]] bool windowValid() const;
    [[nodiscard]] int candidateCount() const;
    [[nodiscard]] QVariantList stepOptions() const;
    [[nodiscard]] QVariantList objectiveOptions() const;
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] bool isStoreLoading() const;
    [[nodiscard]] bool canSearch() const;
    [[nodiscard]] QString searchLabel() const;
    [[nodiscard]] int departuresDone() const { return m_done; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] RoutingErrorNoticeModel *errorNotice() { return &m_error; }
    /** The last failure as the notice shows it; none after a search that answered. */
    [[nodiscard]] const std::optional<RoutingErrorDescription> &error() const { return m_error.error(); }
    [[nodiscard]] bool hasResult() const { return m_result.has_value(); }
    [[nodiscard]] RtBestStartRows *rows() { return &m_rows; }
    [[nodiscard]] QVariantMap bestCard() const;
    [[nodiscard]] QStringList summary() const;
    [[nodiscard]] QString violet() const;
    [[nodiscard]] const std::optional<RtBestStartResult> &result() const { return m_result; }
    /** Shows an answer (none clears it), as a search does when it ends. */
    void showResult(std::optional<RtBestStartResult> result);
    /** The query the next search sends. */
    [[nodiscard]] RtBestStartQuery query() const;

    /** Opens or closes the card; the first opening, and any before a result, takes the form's departure. */
    Q_INVOKABLE void toggle();
    /** Starts the sweep of the window; see searching(). */
    Q_INVOKABLE void search();
    /** Applies the departure of a usable row to the form and calculates it. */
    Q_INVOKABLE void apply(int row);
    Q_INVOKABLE void applyBest();

    /** The sweep search() starts, for those that await it. */
    QCoro::Task<> searching();

Q_SIGNALS:
    void storeChanged();
    void openChanged();
    void windowChanged();
    void loadingChanged();
    void storeLoadingChanged();
    void canSearchChanged();
    void searchLabelChanged();
    void resultChanged();
    void tintsChanged();

private:
    void setError(std::exception_ptr error);
    void setLoading(bool loading);
    [[nodiscard]] qint64 notBeforeNow(double epochMs) const;

    QPointer<RoutingModel> m_model;
    QMetaObject::Connection m_storeLoading;
    bool m_open = false;
    qint64 m_windowStart = 0;
    qint64 m_windowEnd = 0;
    qint64 m_arriveBy = 0;
    int m_stepMinutes = 60;
    RtBestStartObjective m_objective = RtBestStartObjective::shortest;
    bool m_loading = false;
    /** Departures of the running search done, and how many it sweeps. */
    int m_done = 0;
    int m_total = 0;
    std::optional<RtBestStartResult> m_result;
    RoutingErrorNoticeModel m_error;
    RtBestStartRows m_rows;
    /** The running search's: cancelled when the card goes. */
    CancelToken m_search;
};
