#include "Logbook/LogbookCG.h"

#include "Design/Color.h"
#include "Design/PLFont.h"
#include "Design/PLSymbols.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** The pixel size texts are measured at, then scaled to the asked size. */
constexpr int kMeasureSize = 1000;

const QString kFontFolder = u"/usr/share/fonts/truetype/liberation2/"_s;

int cgStyleIndex(bool bold, bool italic)
{
    return (bold ? 1 : 0) + (italic ? 2 : 0);
}

/** The families Qt gave the four files, registered once for the process. */
const std::array<QString, 4> &cgFamilies()
{
    static const std::array<QString, 4> families = [] {
        std::array<QString, 4> names;
        for (const bool italic : {false, true})
            for (const bool bold : {false, true}) {
                const int id = QFontDatabase::addApplicationFont(LogbookCG::fontPath(bold, italic));
                const QStringList found = QFontDatabase::applicationFontFamilies(id);
                names[size_t(cgStyleIndex(bold, italic))] = found.isEmpty() ? u"Liberation Sans"_s : found.first();
            }
        return names;
    }();
    return families;
}

/**
 * The faces a glyph Liberation Sans lacks is taken from, in this order, registered once for the
 * process from their files: DejaVu Sans (Greek, Cyrillic, Arabic, Hebrew, arrows and symbols) and
 * Symbola (emoji and pictographs, in outlines a PDF embeds). Both come from packages the setup
 * installs; a file missing leaves its face out.
 */
const QStringList &cgFallbackFamilies()
{
    static const QStringList families = [] {
        QStringList names;
        for (const QString &path : {u"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"_s,
                                    u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"_s,
                                    u"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"_s}) {
            const QStringList found = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
            if (!found.isEmpty() && !names.contains(found.first()))
                names << found.first();
        }
        return names;
    }();
    return families;
}

/** The symbol font's family, registered once for the process from its file. */
const QString &cgSymbolFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(PLFont::kSymbolFile));
        const QStringList found = QFontDatabase::applicationFontFamilies(id);
        return found.isEmpty() ? QString() : found.first();
    }();
    return family;
}

/** How much of the glyph's size its outline is widened by to draw it bold. */
constexpr double kSymbolBoldStroke = 0.06;

QString cgTrimmed(QStringView line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    while (end > start && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    return line.mid(start, end - start).toString();
}

} // namespace

QColor LogbookCG::rgb(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

QColor LogbookCG::color(const QString &hex, double alpha)
{
    // The logbook's files write colours as numbers, hashes anywhere, an alpha byte first.
    QColor result = Color::fromHex(hex, {Color::HexLayout::Argb, Color::HashesAnywhere}).value_or(QColor(Qt::black));
    result.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return result;
}

QString LogbookCG::fontPath(bool bold, bool italic)
{
    static const std::array<QString, 4> files{u"LiberationSans-Regular.ttf"_s, u"LiberationSans-Bold.ttf"_s,
                                              u"LiberationSans-Italic.ttf"_s, u"LiberationSans-BoldItalic.ttf"_s};
    return kFontFolder + files[size_t(cgStyleIndex(bold, italic))];
}

QFont LogbookCG::font(bool bold, bool italic)
{
    QFont font;
    font.setFamilies(QStringList{cgFamilies()[size_t(cgStyleIndex(bold, italic))]} + cgFallbackFamilies());
    font.setPixelSize(kMeasureSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Merging on: a glyph missing from Liberation Sans comes from the next face of the list.
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

QString LogbookCG::printable(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            shown += u' ';
        else if (u == u'\n' || !(u < 0x20 || (u >= 0x7f && u < 0xa0)))
            shown += c;
    }
    return shown;
}

double LogbookCG::width(const QString &text, double size, bool bold)
{
    if (text.isEmpty() || size <= 0)
        return 0;
    return QFontMetricsF(font(bold, false)).horizontalAdvance(printable(text)) * size / kMeasureSize;
}

QStringList LogbookCG::wrap(const QString &text, double width, double size, bool bold)
{
    QStringList lines;
    const QFont measured = font(bold, false);
    const double scale = size > 0 ? kMeasureSize / size : 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : printable(text).split(u'\n')) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, measured);
        layout.setTextOption(option);
        layout.beginLayout();
        qsizetype offset = 0;
        while (offset < paragraph.size()) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max(0.0, width * scale));
            const qsizetype count = std::max<qsizetype>(line.textLength(), 1);
            lines << cgTrimmed(QStringView(paragraph).mid(offset, count));
            offset = line.textStart() + count;
        }
        layout.endLayout();
    }
    return lines;
}

std::optional<QImage> LogbookCG::symbolImage(const QString &name, double pointSize)
{
    const auto codepoint = PLSymbols::codepoint(name);
    if (!codepoint || !std::isfinite(pointSize) || pointSize <= 0 || cgSymbolFamily().isEmpty())
        return std::nullopt;
    QFont font(cgSymbolFamily());
    font.setPixelSize(kMeasureSize);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::ForceOutline | QFont::NoFontMerging));
    QPainterPath glyph;
    glyph.addText(0, 0, font, QString(QChar(*codepoint)));
    if (glyph.isEmpty())
        return std::nullopt;
    glyph = QTransform::fromScale(pointSize / kMeasureSize, pointSize / kMeasureSize).map(glyph);
    // The symbol font has one weight: its outline is stroked as well as filled to draw it bold.
    const double stroke = pointSize * kSymbolBoldStroke;
    const QRectF bounds = glyph.boundingRect().adjusted(-stroke / 2, -stroke / 2, stroke / 2, stroke / 2);
    QImage image(int(std::ceil(bounds.width())), int(std::ceil(bounds.height())), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-bounds.topLeft());
    painter.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(glyph);
    painter.end();
    return image;
}
