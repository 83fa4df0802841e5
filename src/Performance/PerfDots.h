#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <vector>

class QPainter;

/**
 * Many small discs of a few colours, as the scatter and the polar plot draw their readings: one
 * antialiased disc drawn per colour, then copied at each point on the painter's pixel grid
 * (half a pixel at most from the point). Tens of thousands of antialiased ellipses took a tenth
 * of a second on the main thread; their copies take a few milliseconds. Into a premultiplied or
 * opaque 32-bit image painted over plainly (source over, full opacity, a translation or the
 * image's own pixel ratio, a clip of one rectangle at most) a copy is blended straight into its
 * pixels, which costs a fraction of a painter's image draw; any other painter draws each copy.
 * One paint, the painter's state unchanged meanwhile.
 */
class PerfDots
{
public:
    PerfDots(QPainter &painter, double diameter);

    /** A disc of `colour` centred on `at`; nothing for a point that is not finite. */
    void draw(QPointF at, const QColor &colour);
    /** The disc of `colour`, made once, for draw() by its number, which many colours of one paint save looking up. */
    [[nodiscard]] size_t stamp(const QColor &colour);
    void draw(QPointF at, size_t stamp);

private:
    /** One covered pixel of a disc: its place in the disc's square and its premultiplied colour. */
    struct Texel
    {
        int dx;
        int dy;
        QRgb rgba;
    };
    struct Dot
    {
        QRgb key;
        QImage image;
        std::vector<Texel> texels; // the covered pixels only, row by row
    };

    /** Blends `dot` with its top-left pixel at device pixel (x, y), inside the clip. */
    void blend(const Dot &dot, int x, int y);

    QPainter &m_painter;
    double m_diameter;
    qreal m_ratio;
    int m_side;
    std::vector<Dot> m_dots;
    QRgb m_lastKey = 0;
    size_t m_last = 0;
    /** The image blended into directly, or none. */
    QImage *m_target = nullptr;
    QPointF m_offset;
    qreal m_scale = 1;
    QRect m_clip;
};
