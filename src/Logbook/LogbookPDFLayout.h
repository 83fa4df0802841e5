#pragma once

#include "Logbook/LogbookPDF.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

/**
 * What a logbook page is drawn on: pages, fills, rules and single text lines, in millimetres
 * from the top-left corner of an A4 page, y downwards; text sizes in points.
 */
class LogbookPDFCanvas
{
public:
    virtual ~LogbookPDFCanvas() = default;
    virtual void beginPage() = 0;
    virtual void endPage() = 0;
    virtual void fill(const QRectF &rect, const QColor &color) = 0;
    virtual void line(QPointF from, QPointF to, double width, const QColor &color) = 0;
    /** One line of text whose baseline starts at `baseline`. */
    virtual void text(const QString &text, QPointF baseline, double size, bool bold, bool italic,
                      const QColor &color) = 0;
    /** The image stretched over `rect`, smoothly scaled, its top row at the top. */
    virtual void image(const QRectF &rect, const QImage &image) = 0;
    /** A rectangle with rounded corners filled with `color`, its alpha included. */
    virtual void roundedRect(const QRectF &rect, double radius, const QColor &color) = 0;
};

/** A canvas that draws nothing: pages are laid out and counted as when drawing. */
class LogbookPDFNullCanvas final : public LogbookPDFCanvas
{
public:
    void beginPage() override {}
    void endPage() override {}
    void fill(const QRectF &, const QColor &) override {}
    void line(QPointF, QPointF, double, const QColor &) override {}
    void text(const QString &, QPointF, double, bool, bool, const QColor &) override {}
    void image(const QRectF &, const QImage &) override {}
    void roundedRect(const QRectF &, double, const QColor &) override {}
};

/** One block of lines inside a table column, already wrapped to the column. */
struct LogbookPDFCell
{
    QStringList lines;
    bool bold = false;
    bool italic = false;
    QColor color = LogbookPDF::ink;
    /** Every line struck through in the text's colour. */
    bool strike = false;
    /** Points; also scales the line height. */
    double size = 8;
};

/** One row of a table: a list of cells per column, stacked top-down. */
struct LogbookPDFRow
{
    std::vector<std::vector<LogbookPDFCell>> cells;
    /** Background over the whole body width. */
    std::optional<QColor> fill;
    /** A 1 mm bar along the row's left edge. */
    std::optional<QColor> accent;
};

/** A table column: its title and its width in millimetres. */
using LogbookPDFColumn = std::pair<QString, double>;

/**
 * The page cursor of one rendering pass: lays headings and tables out top-down, opens a new
 * page when the next block would pass the bottom limit, and repeats a table's header band on
 * every page it spans. The owner begins the first page and ends the last; every page ends with
 * one call of `footer` with its number, 1, 2, 3… One thread at a time.
 */
class LogbookPDFLayout
{
public:
    LogbookPDFLayout(LogbookPDFCanvas &canvas, std::function<void(int)> footer);

    /** What the pages are drawn on, for what is drawn beside the cursor (backgrounds, footers). */
    [[nodiscard]] LogbookPDFCanvas &canvas() const { return m_canvas; }

    /** Top of the next thing to draw, in millimetres. */
    double y = LogbookPDF::marginMm;
    /** Measuring mode: nothing is drawn, the cursor and the pages move as when drawing. */
    bool dry = false;
    /** Pages begun so far: the number of the current page. */
    int pageCount = 0;

    void beginPage();
    void endPage();
    void newPage();
    /** A new page (then `onNewPage`) when `height` more millimetres would pass the bottom limit. */
    void ensure(double height, const std::function<void()> &onNewPage = {});
    /** One text line, baseline at (x, baseline), size in points; nothing while `dry`. */
    void text(const QString &text, double x, double baseline, double size, bool bold = false,
              bool italic = false, const QColor &color = LogbookPDF::ink);
    /** The text's lines fitting `width` millimetres at `size` points. */
    [[nodiscard]] QStringList wrap(const QString &text, double width, double size, bool bold = false) const;
    /** A section title, with a muted subtitle line when one is given (the empty text included). */
    void heading(const QString &title, const std::optional<QString> &subtitle = std::nullopt);
    /**
     * A table whose header band comes again on each new page. A row that does not fit under
     * the cursor moves whole to the next page; one taller than a fresh page under its band is
     * split between lines and goes on under the band of the pages that follow, so that no
     * line passes the bottom limit.
     */
    void table(const std::vector<LogbookPDFColumn> &columns, const std::vector<LogbookPDFRow> &rows);

    /** The height a row takes: its tallest column of lines plus its padding. */
    [[nodiscard]] static double rowHeight(const LogbookPDFRow &row);
    /**
     * The row cut between lines so that its first part is at most `height` millimetres high
     * (one line of each column at least); the rest, with the same fill and accent, or none
     * when the whole row fits.
     */
    [[nodiscard]] static std::pair<LogbookPDFRow, std::optional<LogbookPDFRow>> splitRow(const LogbookPDFRow &row,
                                                                                        double height);

private:
    void headerBand(const std::vector<LogbookPDFColumn> &columns);
    void drawRow(const std::vector<LogbookPDFColumn> &columns, const LogbookPDFRow &row, double height);
    void fill(const QRectF &rect, const QColor &color);
    void rule(QPointF from, QPointF to, double width, const QColor &color);

    LogbookPDFCanvas &m_canvas;
    std::function<void(int)> m_footer;
};
