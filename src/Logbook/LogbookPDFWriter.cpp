#include "Logbook/LogbookPDFWriter.h"

#include "Logbook/LogbookCG.h"

#include <QtCore/QCryptographicHash>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace {

/** Device units per inch: a tenth of a point, fine enough for every measure of the page. */
constexpr int kPDFResolution = 720;
/** Qt writes A4 as 842 points high and places everything from that top. */
constexpr double kWrittenPageHeight = 842;

/**
 * Names every embedded font as the subset of its face it is: a tag of six capital letters and
 * "+" before its name ("KDHSAE+LiberationSans"), on the font, its descriptor and, for a
 * composite font, the font over it. The tag comes from the name and the font's object, so that
 * one document gives the same bytes again while two subsets of it never share a tag.
 */
void writerTagSubsets(QPDF &pdf)
{
    for (QPDFObjectHandle font : pdf.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/Type").isNameAndEquals("/Font"))
            continue;
        QPDFObjectHandle face = font; // the font whose descriptor holds the embedded file
        if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            if (!descendants.isArray() || descendants.getArrayNItems() < 1)
                continue;
            face = descendants.getArrayItem(0);
        }
        QPDFObjectHandle descriptor = face.getKey("/FontDescriptor");
        if (!descriptor.isDictionary()
            || !(descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile3")))
            continue;
        QPDFObjectHandle base = face.getKey("/BaseFont");
        if (!base.isName())
            continue;
        const std::string name = base.getName().substr(1);
        if (name.empty() || (name.size() > 7 && name[6] == '+'))
            continue; // tagged already
        const QByteArray digest = QCryptographicHash::hash(
            QByteArray::fromStdString(name + ' ' + face.getObjGen().unparse(' ')), QCryptographicHash::Sha256);
        std::string tag;
        for (int i = 0; i < 6; ++i)
            tag += char('A' + quint8(digest[i]) % 26);
        QPDFObjectHandle tagged = QPDFObjectHandle::newName("/" + tag + "+" + name);
        face.replaceKey("/BaseFont", tagged);
        descriptor.replaceKey("/FontName", tagged);
        if (font.getKey("/Subtype").isNameAndEquals("/Type0") && font.getKey("/BaseFont").isName())
            font.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + tag + "+" + font.getKey("/BaseFont").getName().substr(1)));
    }
}

/**
 * The document with exactly the given information entries, its fonts tagged as subsets, and A4 pages of their exact size:
 * Qt adds its own producer and date, and rounds A4 to whole points; the pages' content is
 * moved down by that rounding so that it keeps its place from the top. Empty on failure.
 */
QByteArray writerFinished(const QByteArray &written, const LogbookPDFInformation &information)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("logbook", written.constData(), size_t(written.size()));
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        const auto entry = [&info](const char *key, const QString &value) {
            if (!value.isEmpty())
                info.replaceKey(key, QPDFObjectHandle::newUnicodeString(value.toStdString()));
        };
        entry("/Title", information.title);
        entry("/Subject", information.subject);
        entry("/Creator", information.creator);
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
        pdf.getRoot().removeKey("/Metadata");
        writerTagSubsets(pdf);
        const double shift = LogbookPDF::pageHeightPt - kWrittenPageHeight;
        QPDFObjectHandle a4 = QPDFObjectHandle::newArray(
            {QPDFObjectHandle::newInteger(0), QPDFObjectHandle::newInteger(0),
             QPDFObjectHandle::newReal(LogbookPDF::pageWidthPt, 10), QPDFObjectHandle::newReal(LogbookPDF::pageHeightPt, 10)});
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            page.getObjectHandle().replaceKey("/MediaBox", a4.shallowCopy());
            page.addPageContents(QPDFObjectHandle::newStream(
                                     &pdf, "1 0 0 1 0 " + QByteArray::number(shift, 'f', 10).toStdString() + " cm\n"),
                                 true);
        }
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const auto buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

LogbookPDFWriter::LogbookPDFWriter(LogbookPDFInformation information)
    : m_information(std::move(information))
{
    m_buffer.open(QIODevice::WriteOnly);
    m_writer.setResolution(kPDFResolution);
    m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

LogbookPDFWriter::~LogbookPDFWriter()
{
    if (m_painter.isActive())
        m_painter.end();
}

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
    if (m_painter.isActive())
        m_failed = !m_painter.end() || m_failed;
    m_buffer.close();
    if (m_failed || m_pages == 0)
        return {};
    return writerFinished(m_bytes, m_information);
}
