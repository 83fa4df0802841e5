/*
 * Paints logbook pages through a `QPainter` on a `QPdfWriter` that fills a byte array in memory.
 * The first `beginPage()` starts the painter, the drawing calls convert millimetres to device
 * units, and `finish()` ends the painter before the bytes are post-processed. Drawing while the
 * painter is inactive does nothing. A failure is remembered in `m_failed` and shows at the end, as
 * an empty result.
 */
#include "Logbook/LogbookPDFWriter.h"

#include "Logbook/LogbookCG.h"
#include "Logbook/LogbookPDFFinish.h"

#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>

namespace {

/** Device units per inch: a tenth of a point, fine enough for every measure of the page. */
constexpr int kPDFResolution = 720;
/** Qt writes A4 as 842 points high and places everything from that top. */
constexpr double kWrittenPageHeight = 842;

} // namespace

// Buffer, resolution and page layout are set before painting starts so that they hold from the
// first page. The margins are zero so that the painter's origin is the corner of the paper.
LogbookPDFWriter::LogbookPDFWriter(LogbookPDFInformation information)
    : m_information(std::move(information))
{
    m_buffer.open(QIODevice::WriteOnly);
    m_writer.setResolution(kPDFResolution);
    m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

// Ends a document abandoned without `finish()` while the writer and its buffer still exist.
LogbookPDFWriter::~LogbookPDFWriter()
{
    if (m_painter.isActive())
        m_painter.end();
}

// 25.4 mm, one inch, gives 720 units.
double LogbookPDFWriter::device(double mm) const
{
    return mm * kPDFResolution / 25.4;
}

QRectF LogbookPDFWriter::device(const QRectF &mm) const
{
    return QRectF(device(mm.x()), device(mm.y()), device(mm.width()), device(mm.height()));
}

void LogbookPDFWriter::beginPage()
{
    if (m_finished) {
        m_failed = true;
    } else if (m_pages > 0) {
        // Starting the painter already opens the first page, so `newPage()` is for the later ones.
        // After a failure the short circuit asks for no more pages.
        m_failed = m_failed || !m_writer.newPage();
    } else if (!m_painter.begin(&m_writer)) {
        m_failed = true;
    }
    ++m_pages;
}

void LogbookPDFWriter::endPage()
{
    // QPdfWriter closes a page when the next begins or the document ends.
}

void LogbookPDFWriter::fill(const QRectF &rect, const QColor &color)
{
    if (m_painter.isActive())
        m_painter.fillRect(device(rect), color);
}

void LogbookPDFWriter::line(QPointF from, QPointF to, double width, const QColor &color)
{
    if (!m_painter.isActive())
        return;
    QPen pen(color);
    pen.setWidthF(device(width));
    // Qt's default square cap would lengthen the line by half its width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(QPointF(device(from.x()), device(from.y())), QPointF(device(to.x()), device(to.y())));
}

void LogbookPDFWriter::text(const QString &text, QPointF baseline, double size, bool bold, bool italic,
                            const QColor &color)
{
    if (!m_painter.isActive() || text.isEmpty())
        return;
    QFont font = LogbookCG::font(bold, italic);
    font.setPointSizeF(size); // the writer's points: its resolution is its logical one
    m_painter.setFont(font);
    m_painter.setPen(color);
    m_painter.drawText(QPointF(device(baseline.x()), device(baseline.y())), LogbookCG::printable(text));
}

void LogbookPDFWriter::image(const QRectF &rect, const QImage &image)
{
    if (!m_painter.isActive())
        return;
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    m_painter.drawImage(device(rect), image);
}

void LogbookPDFWriter::roundedRect(const QRectF &rect, double radius, const QColor &color)
{
    if (!m_painter.isActive())
        return;
    // Without this the shape would be outlined with the pen of the last line or text. Those calls
    // set their own pen, so it is not restored.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(color);
    m_painter.drawRoundedRect(device(rect), device(radius), device(radius));
    m_painter.setBrush(Qt::NoBrush);
}

QByteArray LogbookPDFWriter::finish()
{
    if (m_finished)
        return {};
    m_finished = true;
    // `end()` stands first in the expression so that it runs even after an earlier failure. It
    // writes the closing part of the PDF, so it must come before the buffer is closed and
    // `m_bytes` is read.
    if (m_painter.isActive())
        m_failed = !m_painter.end() || m_failed;
    m_buffer.close();
    if (m_failed || m_pages == 0)
        return {};
    return LogbookPDFFinish::finished(m_bytes, LogbookPDFFinishing{m_information.title, m_information.subject,
                                                                   m_information.creator, LogbookPDF::pageWidthPt,
                                                                   LogbookPDF::pageHeightPt, kWrittenPageHeight});
}
