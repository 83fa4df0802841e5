#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <optional>
#include <utility>
#include <vector>

/**
 * The playback's evolution chart: a value line, a dashed compare line (1.5 wide, 5 drawn and
 * 4 blank), a fixed value domain, about four "HH:mm" marks on the time axis, and a rule with a
 * point mark at the playback instant. Lines are lists of QPointF(epoch ms, value); the domains
 * are the caller's. `instantAt` turns a pointer's x back into an instant for seeking.
 *
 * The comparison charts draw several series over another axis with the same item: `lines`
 * holds the series, each {color, points}, drawn under the value line, and `xMarks`, when not
 * empty, holds the marks of the x axis, each {value, label}, in place of the time marks.
 */
class RtEvolutionChartItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList values MEMBER m_values NOTIFY changed)
    Q_PROPERTY(QVariantList compare MEMBER m_compare NOTIFY changed)
    Q_PROPERTY(QVariantList lines MEMBER m_lines NOTIFY changed)
    Q_PROPERTY(QVariantList xMarks MEMBER m_xMarks NOTIFY changed)
    Q_PROPERTY(double yMin MEMBER m_yMin NOTIFY changed)
    Q_PROPERTY(double yMax MEMBER m_yMax NOTIFY changed)
    Q_PROPERTY(double tMin MEMBER m_tMin NOTIFY changed)
    Q_PROPERTY(double tMax MEMBER m_tMax NOTIFY changed)
    /** The playback instant in epoch ms, or null for no rule. */
    Q_PROPERTY(QVariant cursor MEMBER m_cursor NOTIFY changed)
    /** The chosen metric's value there, or null for no point mark. */
    Q_PROPERTY(QVariant mark MEMBER m_mark NOTIFY changed)
    Q_PROPERTY(QColor lineColor MEMBER m_lineColor NOTIFY changed)
    /** The dashed line's and the playback instant's colours ("#d39541", "#f43f5e" by day). */
    Q_PROPERTY(QColor compareColor MEMBER m_compareColor NOTIFY changed)
    Q_PROPERTY(QColor cursorColor MEMBER m_cursorColor NOTIFY changed)
    Q_PROPERTY(QColor axisColor MEMBER m_axisColor NOTIFY changed)
    Q_PROPERTY(QColor textColor MEMBER m_textColor NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)

public:
    /** An axis mark: where its grid line runs (y for a value, x for the x axis) and its text's box. */
    struct AxisLabel
    {
        double at = 0;
        QRectF rect;
        QString text;
    };
    struct AxisLabels
    {
        std::vector<AxisLabel> values;
        std::vector<AxisLabel> marks;
    };

    /** Where the lines are drawn in an item of that size. */
    [[nodiscard]] static QRectF plotArea(const QSizeF &size, const QFont &font);
    /** The instant at x of a plot spanning t0…t1; none outside a usable plot. */
    [[nodiscard]] static std::optional<double> instantAt(double x, const QRectF &plot, double t0, double t1);
    /** The x of an instant on that plot. */
    [[nodiscard]] static double xOf(double ms, const QRectF &plot, double t0, double t1);
    /** About four round instants in t0…t1 for the time marks. */
    [[nodiscard]] static std::vector<double> timeMarks(double t0, double t1);
    /**
     * The value marks of y0…y1 on the left and the x marks (position, text) under the plot of an
     * item of that size, each text's box as wide as the text; marks off the plot are left out.
     */
    [[nodiscard]] static AxisLabels axisLabels(const QSizeF &size, const QFont &font, double y0, double y1,
                                               const std::vector<std::pair<double, QString>> &xMarks, double x0, double x1);

    explicit RtEvolutionChartItem(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    /** The instant under x in this item, or null when there is no plot yet. */
    Q_INVOKABLE QVariant instantAtX(double x) const;
    /** The x of an instant in this item. */
    Q_INVOKABLE double xOfInstant(double ms) const;

Q_SIGNALS:
    void changed();

private:
    QVariantList m_values;
    QVariantList m_compare;
    QVariantList m_lines;
    QVariantList m_xMarks;
    double m_yMin = 0;
    double m_yMax = 1;
    double m_tMin = 0;
    double m_tMax = 1000;
    QVariant m_cursor;
    QVariant m_mark;
    QColor m_lineColor;
    QColor m_compareColor{0xd3, 0x95, 0x41};
    QColor m_cursorColor{0xf4, 0x3f, 0x5e};
    QColor m_axisColor;
    QColor m_textColor;
    QFont m_font;
};
