#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Shared/TelemetryStore.h"

/**
 * What the trend sheet of one KPI shows: the readings of the recent history inside the chosen
 * window (15, 30, 60 or 180 minutes, 30 at first), the chart's value range and the figures.
 * Follows the history. Main thread only.
 */
class KpiTrendModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString kpi READ kpi WRITE setKpi NOTIFY kpiChanged)
    Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    /** The program's store unless set. */
    Q_PROPERTY(TelemetryStore *telemetry READ telemetry WRITE setTelemetry NOTIFY changed)
    /** Whether the sheet is on screen: hidden, it keeps what it shows and reads its data again once shown. */
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /** [{value, label}] in the picker's order. */
    Q_PROPERTY(QVariantList windows READ windows CONSTANT)
    /** The catalogue label, or the key in capitals. */
    Q_PROPERTY(QString title READ title NOTIFY kpiChanged)
    /** The key in capitals, the value axis's name. */
    Q_PROPERTY(QString valueLabel READ valueLabel NOTIFY kpiChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    /** Points (ms since 1970, value) in history order. */
    Q_PROPERTY(QVariantList points READ points NOTIFY changed)
    /** The smallest value − 1 and the largest + 1. */
    Q_PROPERTY(double yMin READ yMin NOTIFY changed)
    Q_PROPERTY(double yMax READ yMax NOTIFY changed)
    Q_PROPERTY(QString minText READ minText NOTIFY changed)
    Q_PROPERTY(QString meanText READ meanText NOTIFY changed)
    Q_PROPERTY(QString maxText READ maxText NOTIFY changed)

public:
    explicit KpiTrendModel(QObject *parent = nullptr);

    [[nodiscard]] QString kpi() const { return m_kpi; }
    void setKpi(const QString &kpi);
    [[nodiscard]] int minutes() const { return m_minutes; }
    void setMinutes(int minutes);
    [[nodiscard]] TelemetryStore *telemetry() const;
    void setTelemetry(TelemetryStore *telemetry);
    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);
    [[nodiscard]] static QVariantList windows();
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString valueLabel() const { return m_kpi.toUpper(); }
    [[nodiscard]] bool empty() const { return m_points.isEmpty(); }
    [[nodiscard]] QVariantList points() const { return m_points; }
    [[nodiscard]] double yMin() const { return m_yMin; }
    [[nodiscard]] double yMax() const { return m_yMax; }
    [[nodiscard]] QString minText() const { return m_min; }
    [[nodiscard]] QString meanText() const { return m_mean; }
    [[nodiscard]] QString maxText() const { return m_max; }

Q_SIGNALS:
    void kpiChanged();
    void minutesChanged();
    void shownChanged();
    void changed();

private:
    void refresh();

    QString m_kpi;
    int m_minutes = 30;
    QPointer<TelemetryStore> m_telemetry;
    bool m_shown = true;
    QMetaObject::Connection m_recentConnection;
    QVariantList m_points;
    double m_yMin = 0;
    double m_yMax = 0;
    QString m_min;
    QString m_mean;
    QString m_max;
};
