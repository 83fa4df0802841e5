#pragma once

#include "Navigation/NavViewRows.h"
#include "Navigation/NavWindStation.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <optional>

class NavigationModel;

/**
 * The sheet of one wind station: its readings, and its history over the span chosen, loaded
 * through the navigation model when the sheet opens and at each change of span or station. Only
 * the answer to the sheet's latest ask is taken, so the history shown is always that of the
 * station and span on screen; another station starts again at 12 h with nothing loaded.
 */
class StationSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NavigationModel *model READ model WRITE setModel NOTIFY modelChanged)
    /** The station (opaque, as NavigationModel.selectedStation gives it); null for none. */
    Q_PROPERTY(QVariant station READ station WRITE setStation NOTIFY stationChanged)
    Q_PROPERTY(QString title READ title NOTIFY stationChanged)
    /** [{label, value}] of the readings. */
    Q_PROPERTY(QList<NavLabelValue> rows READ rows NOTIFY rowsChanged)
    /** [{value, label}] of the spans: 6 h, 12 h, 24 h, 48 h. */
    Q_PROPERTY(QVariantList spans READ spans CONSTANT)
    Q_PROPERTY(int hours READ hours WRITE setHours NOTIFY hoursChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY historyChanged)
    /** A history with points is held: the chart shows. */
    Q_PROPERTY(bool hasChart READ hasChart NOTIFY historyChanged)
    /** No history with points and nothing loading: "Pas d’historique pour cette station." */
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY historyChanged)
    /** [QPointF(epoch ms, knots)] of the wind and of the gusts where given. */
    Q_PROPERTY(QVariantList windPoints READ windPoints NOTIFY historyChanged)
    Q_PROPERTY(QVariantList gustPoints READ gustPoints NOTIFY historyChanged)

public:
    explicit StationSheetModel(QObject *parent = nullptr);

    [[nodiscard]] NavigationModel *model() const { return m_model; }
    void setModel(NavigationModel *model);
    [[nodiscard]] QVariant station() const;
    /** Another station (by provider and id) starts again at 12 h with no history. */
    void setStation(const QVariant &station);
    void setStation(const std::optional<NavWindStation> &station);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QList<NavLabelValue> rows() const;
    [[nodiscard]] QVariantList spans() const;
    [[nodiscard]] int hours() const { return m_hours; }
    /** Every change of span asks the history again. */
    void setHours(int hours);
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool hasChart() const;
    [[nodiscard]] bool showEmpty() const;
    [[nodiscard]] QVariantList windPoints() const;
    [[nodiscard]] QVariantList gustPoints() const;
    [[nodiscard]] const std::optional<NavWindStationHistory> &history() const { return m_history; }

Q_SIGNALS:
    void modelChanged();
    void stationChanged();
    void rowsChanged();
    void hoursChanged();
    void historyChanged();

private:
    void load();
    QCoro::Task<> runLoad(quint64 ticket, NavWindStation station, int hours);

    QPointer<NavigationModel> m_model;
    QMetaObject::Connection m_providers;
    std::optional<NavWindStation> m_station;
    int m_hours;
    std::optional<NavWindStationHistory> m_history;
    bool m_loading = false;
    quint64 m_loads = 0;
};
