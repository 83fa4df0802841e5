#pragma once

#include "Logbook/LogbookPDFLayout.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <utility>

/** The information of a document: its only entries, each left out when empty. */
struct LogbookPDFInformation
{
    QString title;
    QString subject;
    QString creator = QStringLiteral("Pelorin");
};

/**
 * A logbook canvas that writes a PDF into memory (never a file): A4 pages of exactly 210 ×
 * 297 mm, millimetres from the top-left corner, text in Liberation Sans embedded so that it
 * can be extracted. One thread at a time; `finish()` closes the document and gives its bytes,
 * empty when the writer failed.
 */
class LogbookPDFWriter final : public LogbookPDFCanvas
{
public:
    explicit LogbookPDFWriter(LogbookPDFInformation information = {});
    ~LogbookPDFWriter() override;

    /** The entries `finish()` gives the document. */
    void setInformation(LogbookPDFInformation information) { m_information = std::move(information); }

    void beginPage() override;
    void endPage() override;
    void fill(const QRectF &rect, const QColor &color) override;
    void line(QPointF from, QPointF to, double width, const QColor &color) override;
    void text(const QString &text, QPointF baseline, double size, bool bold, bool italic,
              const QColor &color) override;
    void image(const QRectF &rect, const QImage &image) override;
    void roundedRect(const QRectF &rect, double radius, const QColor &color) override;

    /**
     * Ends the document and returns it, its information dictionary holding only the given
     * entries; empty when no page was drawn or the writer failed. A finished writer draws no
     * other document: pages begun after this fail it.
     */
    [[nodiscard]] QByteArray finish();

private:
    [[nodiscard]] double device(double mm) const;
    [[nodiscard]] QRectF device(const QRectF &mm) const;

    LogbookPDFInformation m_information;
    QByteArray m_bytes;
    QBuffer m_buffer{&m_bytes};
    QPdfWriter m_writer{&m_buffer};
    QPainter m_painter;
    int m_pages = 0;
    bool m_failed = false;
    bool m_finished = false;
};
