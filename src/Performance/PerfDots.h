#pragma once

#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <vector>

class QPainter;

/**
 * Many small discs of a few colours, as the scatter and the polar plot draw their readings: one
 * antialiased disc drawn per colour, then copied at each point on the painter's pixel grid
 * (half a pixel at most from the point). Tens of thousands of antialiased ellipses took a tenth
 * of a second on the main thread; their copies take a few milliseconds. One paint.
 */
class PerfDots
{
public:
    PerfDots(QPainter &painter, double diameter);

    /** A disc of `colour` centred on `at`; nothing for a point that is not finite. */
    void draw(QPointF at, const QColor &colour);

private:
    const QImage &dot(const QColor &colour);

    QPainter &m_painter;
    double m_diameter;
    qreal m_ratio;
    int m_side;
    std::vector<std::pair<QRgb, QImage>> m_dots;
};
