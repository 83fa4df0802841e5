/*
 * Keeps a cursor y, in millimetres from the top of the page, and moves it down as headings and
 * tables are drawn on the canvas. A page has to be begun before anything is drawn and ended after
 * the last of it; in between, ensure breaks pages when room runs out. Tables measure each row
 * before drawing it, so rowHeight, splitRow and drawRow must agree on how tall a line is.
 */
#include "Logbook/LogbookPDFLayout.h"

#include "Logbook/LogbookCG.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** The height of one line of text at 8 pt, in millimetres. */
constexpr double kLineAt8Pt = 3.4;
// Added once to a row's text height: a single 8 pt line gives 3.4 + 3 = 6.4.
constexpr double kRowPadding = 3.0;
constexpr double kHeaderBand = 6.0;
const QColor kHeaderFill{241, 245, 249};

} // namespace

LogbookPDFLayout::LogbookPDFLayout(LogbookPDFCanvas &canvas, std::function<void(int)> footer)
    : m_canvas(canvas)
    , m_footer(std::move(footer))
{
}

void LogbookPDFLayout::beginPage()
{
    m_canvas.beginPage();
    ++pageCount;
    y = LogbookPDF::marginMm;
}

void LogbookPDFLayout::endPage()
{
    // Drawn first, while its page is still open on the canvas; pageCount is the number of that
    // page.
    if (m_footer)
        m_footer(pageCount);
    m_canvas.endPage();
}

void LogbookPDFLayout::newPage()
{
    endPage();
    beginPage();
}

// Content that ends exactly on the limit stays. At most one page is opened, without checking that
// the height fits there, so table deals with taller rows itself. The callback runs with y at the
// top margin, and what it draws may move y down.
void LogbookPDFLayout::ensure(double height, const std::function<void()> &onNewPage)
{
    if (y + height <= LogbookPDF::bottomLimitMm)
        return;
    newPage();
    if (onNewPage)
        onNewPage();
}

void LogbookPDFLayout::fill(const QRectF &rect, const QColor &color)
{
    // Only the drawing is held back by dry: cursor moves and page breaks still take place.
    if (!dry)
        m_canvas.fill(rect, color);
}

void LogbookPDFLayout::rule(QPointF from, QPointF to, double width, const QColor &color)
{
    if (!dry)
        m_canvas.line(from, to, width, color);
}

void LogbookPDFLayout::text(const QString &text, double x, double baseline, double size, bool bold, bool italic,
                            const QColor &color)
{
    if (!dry)
        m_canvas.text(text, QPointF(x, baseline), size, bold, italic, color);
}

QStringList LogbookPDFLayout::wrap(const QString &text, double width, double size, bool bold) const
{
    return LogbookCG::wrap(text, width, size / LogbookPDF::pointsPerMm, bold);
}

void LogbookPDFLayout::heading(const QString &title, const std::optional<QString> &subtitle)
{
    // Covers the taller form, which moves the cursor by 15; without a subtitle it is 10.
    ensure(16);
    text(title, LogbookPDF::marginMm, y + 6, 14, true, false, LogbookPDF::ink);
    if (subtitle) {
        text(*subtitle, LogbookPDF::marginMm, y + 11, 8, false, false, LogbookPDF::muted);
        y += 15;
    } else {
        y += 10;
    }
}

// Cells of a column stack and the tallest column decides. Two lines at 8 pt over one at 7 pt take
// 6.8 + 2.975, so the row is 12.775 high with its padding.
double LogbookPDFLayout::rowHeight(const LogbookPDFRow &row)
{
    if (row.cells.empty())
        return kLineAt8Pt + kRowPadding;
    double tallest = kLineAt8Pt;
    for (const auto &column : row.cells) {
        double height = 0;
        for (const LogbookPDFCell &cell : column)
            height += cell.size / 8 * double(cell.lines.size()) * kLineAt8Pt;
        tallest = std::max(tallest, height);
    }
    return tallest + kRowPadding;
}

void LogbookPDFLayout::headerBand(const std::vector<LogbookPDFColumn> &columns)
{
    fill(QRectF(LogbookPDF::marginMm, y, LogbookPDF::bodyWidthMm, kHeaderBand), kHeaderFill);
    double x = LogbookPDF::marginMm;
    for (const auto &[title, width] : columns) {
        text(title.toUpper(), x + 1.5, y + 4, 6.5, true, false, LogbookPDF::muted);
        x += width;
    }
    y += kHeaderBand;
}

// Cuts each column by itself. Once one is full, all its later lines go to the rest, which keeps
// their order. Both parts get a list for every column, even an empty one, so that the columns stay
// aligned.
std::pair<LogbookPDFRow, std::optional<LogbookPDFRow>> LogbookPDFLayout::splitRow(const LogbookPDFRow &row,
                                                                                   double height)
{
    LogbookPDFRow first{{}, row.fill, row.accent};
    LogbookPDFRow rest{{}, row.fill, row.accent};
    bool cut = false;
    // The tiny extra absorbs rounding: a height of 13.2 leaves 10.2, which must still take three
    // lines of 3.4.
    const double room = height - kRowPadding + 1e-9;
    for (const auto &column : row.cells) {
        auto &head = first.cells.emplace_back();
        auto &tail = rest.cells.emplace_back();
        double used = 0;
        bool full = false;
        for (const LogbookPDFCell &cell : column) {
            LogbookPDFCell kept = cell;
            LogbookPDFCell left = cell;
            kept.lines.clear();
            left.lines.clear();
            const double line = cell.size / 8 * kLineAt8Pt;
            for (const QString &text : cell.lines) {
                // Each part takes a line of every column at least, so that splitting always moves on.
                full = full || (used > 0 && used + line > room);
                (full ? left : kept).lines << text;
                used += full ? 0 : line;
            }
            // A cell without lines stays in the first part unless the column is already full.
            if (!kept.lines.isEmpty() || !full)
                head.push_back(std::move(kept));
            if (!left.lines.isEmpty()) {
                tail.push_back(std::move(left));
                cut = true;
            }
        }
    }
    if (!cut)
        return {row, std::nullopt};
    return {std::move(first), std::move(rest)};
}

// The fill comes first, then the accent strip over it, then the text. The height is the caller's,
// and y ends on the rule under the row.
void LogbookPDFLayout::drawRow(const std::vector<LogbookPDFColumn> &columns, const LogbookPDFRow &row, double height)
{
    if (row.fill)
        fill(QRectF(LogbookPDF::marginMm, y, LogbookPDF::bodyWidthMm, height), *row.fill);
    if (row.accent)
        fill(QRectF(LogbookPDF::marginMm, y, 1, height), *row.accent);
    double x = LogbookPDF::marginMm;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        double baseline = y + 3.6;
        for (const LogbookPDFCell &cell : row.cells[i]) {
            for (const QString &line : cell.lines) {
                text(line, x + 1.5, baseline, cell.size, cell.bold, cell.italic, cell.color);
                if (cell.strike) {
                    // Measured with the size and weight the line was drawn in, so that the stroke
                    // is as long as the text.
                    const double w = LogbookCG::width(line, cell.size / LogbookPDF::pointsPerMm, cell.bold);
                    const double struck = baseline - cell.size * 0.11;
                    rule(QPointF(x + 1.5, struck), QPointF(x + 1.5 + w, struck), 0.2, cell.color);
                }
                // The same step as in rowHeight and splitRow; a change to one alone would make
                // text overrun its row.
                baseline += cell.size / 8 * kLineAt8Pt;
            }
        }
        if (i < columns.size()) // lists past the last column stand at its right end
            x += columns[i].second;
    }
    y += height;
    rule(QPointF(LogbookPDF::marginMm, y), QPointF(LogbookPDF::marginMm + LogbookPDF::bodyWidthMm, y), 0.15,
         LogbookPDF::line);
}

void LogbookPDFLayout::table(const std::vector<LogbookPDFColumn> &columns, const std::vector<LogbookPDFRow> &rows)
{
    ensure(14);
    headerBand(columns);
    const auto band = [&] { headerBand(columns); };
    // The room under the band of a fresh page: a taller row cannot move whole to another page.
    const double freshPage = LogbookPDF::bottomLimitMm - LogbookPDF::marginMm - kHeaderBand;
    for (const LogbookPDFRow &row : rows) {
        const double height = rowHeight(row);
        if (height <= freshPage) {
            ensure(height, band);
            drawRow(columns, row, height);
            continue;
        }
        // A row too tall for any page starts on the current one if a single 8 pt line fits, and is
        // then cut page by page.
        ensure(kLineAt8Pt + kRowPadding, band);
        std::optional<LogbookPDFRow> rest = row;
        while (rest) {
            auto [part, more] = splitRow(*rest, LogbookPDF::bottomLimitMm - y);
            // Measured again, as a part may be shorter than the room it was cut for.
            drawRow(columns, part, rowHeight(part));
            rest = std::move(more);
            if (rest) {
                newPage();
                band();
            }
        }
    }
    y += 4;
}
