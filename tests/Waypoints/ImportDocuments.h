#pragma once

// Documents the waypoint import reads, made at test time: lines of text as a picture, and PDFs
// whose pages hold their lines as text or, scanned, as a picture only.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <vector>

namespace ImportDocuments {

using namespace Qt::StringLiterals;

/** Lines of text drawn black on white at a size the recognition reads well. */
inline QImage textImage(const QStringList &lines, QSize size = {1400, 400})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(40, 90 + i * 90, lines[i]);
    return image;
}

/** A PDF of `pages` pages; each page holds its lines as text, or as a picture when `scanned`. */
inline void writePDF(const QString &path, const std::vector<QStringList> &pages, bool scanned = false)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        if (scanned) {
            painter.drawImage(QRect(20, 20, 560, 160), textImage(pages[i]));
        } else {
            QFont font(u"DejaVu Sans"_s);
            font.setPointSize(12);
            painter.setFont(font);
            for (int line = 0; line < pages[i].size(); ++line)
                painter.drawText(40, 60 + line * 20, pages[i][line]);
        }
    }
}

} // namespace ImportDocuments
