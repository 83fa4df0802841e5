#pragma once

#include "Analytics/AnalyticsScreenModel.h"
#include "Analytics/AnalyticsSeries.h"
#include "Design/PLPalette.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPolygonF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>
#include <span>
#include <vector>

class QPainter;

/**
 * One chart panel of the analysis screen, painted with QPainter on the dashboard's series
 * geometry: the selected series of one kind (speeds in knots, angles in degrees) as lines over
 * the time of day, one line per segment of a series (an angle that crosses north starts a new
 * one), on a fixed value range from 0 (the speed ceiling, or 360 with marks every 90), with grid
 * lines and value labels on the leading side and times of day underneath. Long series are
 * reduced to the lowest and highest value of each pixel column. Main thread.
 */
class AnalyticsChartPlot : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AnalyticsScreenModel *screen READ screen WRITE setScreen NOTIFY screenChanged)
    Q_PROPERTY(QString kind READ kindName WRITE setKindName NOTIFY kindChanged)

public:
    /** What one panel draws. */
    struct Panel
    {
        AnalyticsSeries::Kind kind = AnalyticsSeries::Kind::Speed;
        std::vector<AnalyticsSeries::Plot> plots;
        /** Series key to colour; a key without one draws in `fallback`. */
        QHash<QString, QColor> colors;
        QColor fallback;
    };

    /** A panel as it is drawn: each line's (ms after `from`, value) points and colour, the value ceiling, the times. */
    struct Prepared
    {
        AnalyticsSeries::Kind kind = AnalyticsSeries::Kind::Speed;
        double top = 1.1;
        qint64 from = 0;
        qint64 to = 0;
        struct Line
        {
            QColor color;
            std::vector<QPointF> points;
        };
        /** One per segment of each series, in the panel's order; empty without a point. */
        std::vector<Line> lines;
    };

    explicit AnalyticsChartPlot(QQuickItem *parent = nullptr);

    [[nodiscard]] AnalyticsScreenModel *screen() const { return m_screen; }
    void setScreen(AnalyticsScreenModel *screen);
    /** "speed" or "angle". */
    [[nodiscard]] QString kindName() const;
    void setKindName(const QString &kind);
    [[nodiscard]] const Panel &panel() const { return m_panel; }

    /** The top of the value range: 360 for angles; for speeds 1.1 × the largest value, at least 1, 1.1 without one. */
    [[nodiscard]] static double ceiling(const Panel &panel);
    /** The value marks: every 90 for angles, about five round values for speeds. */
    [[nodiscard]] static std::vector<double> valueMarks(const Panel &panel);
    /** The plot area of a panel in `bounds`: room for the value labels on the left and the times below. */
    [[nodiscard]] static QRectF plotArea(const Panel &panel, const QRectF &bounds);
    /**
     * The placed vertices of one line (points of one segment, in order) kept per pixel column:
     * both points of a column of one or two, else its lowest and highest point in their order.
     */
    [[nodiscard]] static QPolygonF decimated(std::span<const QPointF> placed);
    /** The lines of a panel, its ceiling and time span, worked out once per change of its points. */
    [[nodiscard]] static Prepared prepare(const Panel &panel);
    /** The lines of a prepared panel placed in its plot area and reduced per pixel column, for one size. */
    struct Placed
    {
        QRectF bounds;
        /** One per line of the panel, in its order. */
        std::vector<QPolygonF> lines;
    };
    /** Paints a panel in `bounds`, nothing outside them. */
    static void paintPanel(QPainter &painter, const QRectF &bounds, const Panel &panel, const PLPalette &palette);
    /**
     * The same for a prepared panel; `placed` keeps its lines as placed in `bounds` for the next
     * paint, and is placed again when it was for other bounds.
     */
    static void paintPanel(QPainter &painter, const QRectF &bounds, const Prepared &panel, const PLPalette &palette,
                           std::optional<Placed> &placed);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void screenChanged();
    void kindChanged();

private:
    [[nodiscard]] static std::vector<double> marksOf(AnalyticsSeries::Kind kind, double top);
    [[nodiscard]] static QRectF plotAreaOf(const std::vector<double> &marks, const QRectF &bounds);
    void follow();

    QPointer<AnalyticsScreenModel> m_screen;
    QMetaObject::Connection m_followed;
    Panel m_panel;
    Prepared m_prepared;
    /** The prepared lines as last painted: until the points or the size change. */
    std::optional<Placed> m_placed;
};
