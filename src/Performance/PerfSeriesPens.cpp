#include "Performance/PerfSeriesPens.h"

#include "Design/Color.h"
#include "Design/PLPalette.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QPainter>

#include <array>

namespace {

constexpr double kSwatch = 8;
constexpr double kStroke = 14;
constexpr double kKeyWidth = 2;

/** The night strokes in pen widths, the first solid; a fifth series starts them again. */
const std::array<QList<qreal>, 4> kNightDashes{{{}, {4, 3}, {1, 2}, {5, 2, 1, 2}}};

} // namespace

std::vector<QPen> PerfSeriesPens::pens(std::span<const char *const> hexes, double width, const PLPalette &palette)
{
    const std::array<QColor, 4> standIns{palette.ink, palette.inkMuted, palette.warn, palette.ink};
    std::vector<QPen> list;
    list.reserve(hexes.size());
    const bool night = palette.theme == PLPalette::Theme::NightRed;
    for (size_t s = 0; s < hexes.size(); ++s) {
        QPen pen(palette.ownColorOr(Color::fromHex(QString::fromLatin1(hexes[s])), standIns[s % standIns.size()]), width);
        const QList<qreal> &dashes = kNightDashes[s % kNightDashes.size()];
        if (night && !dashes.isEmpty()) {
            pen.setDashPattern(dashes);
            // a flat cap keeps a dashed pen off the chart kit's solid outline fill
            pen.setCapStyle(Qt::FlatCap);
        }
        list.push_back(pen);
    }
    return list;
}

double PerfSeriesPens::drawKey(QPainter &painter, const QPen &pen, double x, double height)
{
    if (pen.style() == Qt::SolidLine) {
        painter.fillRect(QRectF(x, (height - kSwatch) / 2, kSwatch, kSwatch), pen.color());
        return kSwatch;
    }
    // a patterned series shows its pattern in the legend too
    QPen sample = pen;
    sample.setWidthF(kKeyWidth);
    painter.setPen(sample);
    painter.drawLine(QPointF(x, height / 2), QPointF(x + kStroke, height / 2));
    return kStroke;
}
