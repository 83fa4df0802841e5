#pragma once

#include "Dashboard/DashboardInstrument.h"
#include "Dashboard/DashboardSeries.h"
#include "Dashboard/EngineLink.h"
#include "Dashboard/SeriesPlot.h"

#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>


/**
 * The series and header of a chart instrument: the KPI's history over the instrument's
 * window (at most 240 points, its smoothing), plotted across that window so that a short
 * history sits at the right, with the value axis unless compact; and the header's texts and
 * colour. Made again each time the engine's data, the theme or the instrument changes. Main
 * thread.
 */
class KpiChart : public SeriesPlot
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap instrument READ instrument WRITE setInstrument NOTIFY instrumentChanged)
    Q_PROPERTY(KpiEngine *engine READ engineOrNull WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY readingsChanged)
    Q_PROPERTY(QString label READ label NOTIFY readingsChanged)
    Q_PROPERTY(QString windowChip READ windowChip NOTIFY readingsChanged)
    Q_PROPERTY(QString valueText READ valueText NOTIFY readingsChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY readingsChanged)
    Q_PROPERTY(QString tooLittleDataText READ tooLittleDataText NOTIFY readingsChanged)

public:
    static constexpr int kMaxPoints = 240;

    explicit KpiChart(QQuickItem *parent = nullptr);

    [[nodiscard]] QVariantMap instrument() const { return m_map; }
    void setInstrument(const QVariantMap &map);
    [[nodiscard]] KpiEngine *engineOrNull() const { return m_engine.given(); }
    void setEngine(KpiEngine *engine);
    [[nodiscard]] bool compact() const { return m_compact; }
    void setCompact(bool compact);

    [[nodiscard]] bool drawn() const { return m_drawn; }
    [[nodiscard]] QString label() const { return m_label; }
    [[nodiscard]] QString windowChip() const { return m_windowChip; }
    [[nodiscard]] QString valueText() const { return m_valueText; }
    [[nodiscard]] QString unit() const { return m_unit; }
    [[nodiscard]] QString tooLittleDataText() const { return m_tooLittleDataText; }

    /** The instrument with the next window, as stored fields. */
    Q_INVOKABLE QVariantMap withNextWindow() const;
    /** Reads the series and the header again. */
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void instrumentChanged();
    void engineChanged();
    void compactChanged();
    void readingsChanged();

protected:
    void componentComplete() override;

private:
    QVariantMap m_map;
    DashboardInstrument m_item;
    EngineLink m_engine;
    /** What the last build read of the engine's history. */
    DashboardSeries::SeriesReadings m_readings;
    bool m_compact = false;
    bool m_complete = false;
    bool m_drawn = false;
    QString m_label;
    QString m_windowChip;
    QString m_valueText;
    QString m_unit;
    QString m_tooLittleDataText;
};
