#pragma once

#include "Performance/PerfProgress.h"
#include "Performance/PerfProgressModel.h"

#include <QtCore/QPointer>
#include <QtGui/QPen>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickPaintedItem>

#include <span>
#include <vector>

class PLPalette;

/**
 * The progress tab's daily chart on the program's chart kit: per point of sail, one line with
 * its points through the days' percentages of the polar, a legend of the four bands in their
 * order, a percent axis and the days under it. Paints again when its model's figures or the
 * theme change. Main thread.
 */
class PerfProgressChart : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PerfProgressModel *model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit PerfProgressChart(QQuickItem *parent = nullptr);

    [[nodiscard]] PerfProgressModel *model() const { return m_model; }
    void setModel(PerfProgressModel *model);
    [[nodiscard]] int paintCount() const { return m_paints; }

    /** The pens of the first `count` bands as `palette` draws them (PerfSeriesPens). */
    [[nodiscard]] static std::vector<QPen> seriesPens(const PLPalette &palette, size_t count);
    /** Paints the chart of `rows` in a `size` view. */
    static void paintChart(QPainter &painter, QSizeF size, std::span<const PerfAllureRow> rows);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void modelChanged();

private:
    QPointer<PerfProgressModel> m_model;
    QMetaObject::Connection m_followed;
    int m_paints = 0;
};
