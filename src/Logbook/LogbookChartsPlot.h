#pragma once

#include "Logbook/LogbookHistoryModel.h"
#include "Logbook/LogbookHistory.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <vector>

class QPainter;

/**
 * One line chart of an outing's page, painted with QPainter: each of its series a line in the
 * series' colour over the elapsed minutes, vertical grid lines with their elapsed labels under
 * the plot, a few values up the trailing side, and a legend when apparent wind is among the
 * lines. Without a point it writes its empty text in the middle. Main thread.
 */
class LogbookChartsPlot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LogbookHistoryModel *history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(QStringList series READ series WRITE setSeries NOTIFY seriesChanged)
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText NOTIFY emptyTextChanged)
    Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY pointsChanged)
    Q_PROPERTY(bool showsLegend READ showsLegend NOTIFY pointsChanged)

public:
    explicit LogbookChartsPlot(QQuickItem *parent = nullptr);

    /** The chart points of the history whose series are this chart's, in their order. */
    [[nodiscard]] static std::vector<LogbookChartPoint> pointsOf(const std::vector<LogbookChartPoint> &chart,
                                                                 const QStringList &series);

    [[nodiscard]] LogbookHistoryModel *history() const { return m_history; }
    /** Follows the model's chart data; none keeps the points it was given. */
    void setHistory(LogbookHistoryModel *history);
    [[nodiscard]] const QStringList &series() const { return m_series; }
    void setSeries(const QStringList &series);
    [[nodiscard]] const QString &emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);

    /** The points drawn, already reduced to this chart's series. */
    void setPoints(std::vector<LogbookChartPoint> points);
    [[nodiscard]] const std::vector<LogbookChartPoint> &points() const { return m_points; }
    [[nodiscard]] bool hasPoints() const { return !m_points.empty(); }
    /** True when an apparent wind point is drawn. */
    [[nodiscard]] bool showsLegend() const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void historyChanged();
    void seriesChanged();
    void emptyTextChanged();
    void pointsChanged();

private:
    void follow();

    QPointer<LogbookHistoryModel> m_history;
    QMetaObject::Connection m_followed;
    QStringList m_series;
    QString m_emptyText;
    std::vector<LogbookChartPoint> m_points;
};
