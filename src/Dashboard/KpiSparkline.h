#pragma once

#include "Dashboard/DashboardSeries.h"
#include "Dashboard/EngineLink.h"
#include "Dashboard/SeriesPlot.h"

#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>


/**
 * The faint series behind a value tile: the last ten minutes of a KPI's history, up to the
 * newest sample, at most 60 points, without smoothing, made again each time the engine's
 * data changes. `drawn` says whether two points or more have a value, the least it paints.
 * Main thread.
 */
class KpiSparkline : public SeriesPlot
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KpiEngine *engine READ engineOrNull WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(QString kpiId READ kpiId WRITE setKpiId NOTIFY kpiIdChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)

public:
    static constexpr double kWindowMinutes = 10;
    static constexpr int kMaxPoints = 60;

    explicit KpiSparkline(QQuickItem *parent = nullptr);

    /** The engine read; the program's engine when none is given. */
    [[nodiscard]] KpiEngine *engineOrNull() const { return m_engine.given(); }
    void setEngine(KpiEngine *engine);
    [[nodiscard]] QString kpiId() const { return m_kpiId; }
    void setKpiId(const QString &id);
    [[nodiscard]] bool drawn() const { return m_drawn; }

    /** Builds the series again from the engine's history. */
    Q_INVOKABLE void refresh();

protected:
    void componentComplete() override;

Q_SIGNALS:
    void engineChanged();
    void kpiIdChanged();
    void drawnChanged();

private:
    EngineLink m_engine;
    /** What the last build read of the engine's history. */
    DashboardSeries::SeriesReadings m_readings;
    QString m_kpiId;
    bool m_drawn = false;
    bool m_complete = false;
};
