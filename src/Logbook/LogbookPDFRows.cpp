/*
 * Turns journal entries and periodic positions into rows of styled text cells, and draws a page's
 * footer. Both row builders fill five columns in the order `columns()` gives and share the same
 * helpers, so an absent or non-finite reading is left out and a cell with nothing left shows "-".
 * The rows are plain data for `LogbookPDFLayout::table`, while the footer goes straight to the
 * canvas it is given. The layout passed to `entryRow` serves to wrap the event text.
 */
#include "Logbook/LogbookPDFRows.h"

#include "Core/Fmt.h"
#include "Logbook/LogbookCG.h"
#include "Logbook/LogbookRules.h"

#include <QtCore/QCoreApplication>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** The event column's text width: the column less its insets. */
constexpr double kRowsEventWidth = 90;
const QColor kRowsPeriodicFill{248, 250, 252};

// Looks the French source text up in the `LogbookPDF` context; Qt hands the source text back when
// no translation is installed for it.
QString rowsText(const char *french)
{
    return QCoreApplication::translate("LogbookPDF", french);
}

// Bold, italic and strike keep the struct's defaults until the caller sets them. Nothing is
// wrapped here, so each line must already fit its column.
LogbookPDFCell rowsCell(QStringList lines, double size, const QColor &color)
{
    LogbookPDFCell cell;
    cell.lines = std::move(lines);
    cell.size = size;
    cell.color = color;
    return cell;
}

/** A detail that is a finite number; any other value counts as absent. */
std::optional<double> rowsInstrument(const LogbookDetails &details, const QString &key)
{
    const auto it = details.find(key);
    if (it == details.end())
        return std::nullopt;
    const auto number = it->second.asDouble();
    return number && std::isfinite(*number) ? number : std::nullopt;
}

/** Whole degrees rounded half up, written whatever their size. */
QString rowsDegrees(double degrees)
{
    // Adding 0.5 before `floor` takes 122.5 to 123 and 122.4 to 122; the 'f' format keeps large
    // values out of exponent notation.
    return QString::number(std::floor(degrees + 0.5), 'f', 0) + u"°"_s;
}

QString rowsKnots(double knots)
{
    return LogbookPDF::num(knots, 1) + u" kn"_s;
}

// Latitude above longitude, or a single "-" unless both are present and finite: half a position is
// not shown.
QStringList rowsPosition(std::optional<double> lat, std::optional<double> lng)
{
    if (!lat || !lng || !std::isfinite(*lat) || !std::isfinite(*lng))
        return {u"-"_s};
    return {Fmt::latitude(*lat), Fmt::longitude(*lng)};
}

QString rowsOrigin(LogbookEntryOrigin origin)
{
    switch (origin) {
    case LogbookEntryOrigin::manual: return {};
    case LogbookEntryOrigin::replay: return rowsText("Saisie a posteriori");
    case LogbookEntryOrigin::mob_button: return u"Bouton MOB"_s;
    case LogbookEntryOrigin::ais_mob: return rowsText("Balise MOB AIS");
    }
    // Reached by a value outside the enumerators; without a `default` above, compilers can warn
    // about an origin left unhandled.
    return {};
}

// Stacks up to five cells top-down: title, note, details, marks, deletion time. An empty one is
// skipped rather than left blank, because the cells' lines add to the row's height.
std::vector<LogbookPDFCell> rowsEvent(const LogbookPDFLayout &layout, const LogbookEntry &entry,
                                      const LogbookPDFFormatters &fmt, const QColor &base)
{
    const bool deleted = entry.deletedAt.has_value();
    // Measures with the size and weight the cell is drawn in; bold text measured as regular could
    // run past the column.
    const auto wrapped = [&](const QString &text, double size, bool bold, const QColor &color, bool strike) {
        LogbookPDFCell cell = rowsCell(layout.wrap(text, kRowsEventWidth, size, bold), size, color);
        cell.bold = bold;
        cell.strike = strike;
        return cell;
    };
    const LogbookCategoryMeta meta = LogbookCatalog::meta(entry.category);
    std::vector<LogbookPDFCell> cells{wrapped(meta.label + u" · "_s + entry.actionLabel(), 8, true, base, deleted)};
    if (!entry.note.isEmpty())
        cells.push_back(wrapped(entry.note, 8, false, base, deleted));
    QStringList details;
    for (const LogbookDetailLine &line : LogbookRules::describeDetails(entry))
        details << line.label + u" : "_s + line.value;
    if (!details.isEmpty())
        cells.push_back(wrapped(details.join(u" · "_s), 7, false, LogbookPDF::muted, deleted));
    // The marks and the deletion time pass `strike` as false, so they stay readable on a deleted
    // entry whose other event text is struck through.
    QStringList marks;
    for (const QString &mark : {entry.revisionMention(), rowsOrigin(entry.origin)})
        if (!mark.isEmpty())
            marks << mark;
    if (!marks.isEmpty())
        cells.push_back(wrapped(marks.join(u" · "_s), 7, true, LogbookPDF::amber, false));
    if (deleted)
        cells.push_back(wrapped(rowsText("Supprimée le ") + fmt.full(*entry.deletedAt), 7, true, LogbookPDF::red, false));
    return cells;
}

} // namespace

// Cells are matched to columns by position, so a change of order here must be made in `entryRow`
// and `periodicRow` too. The event column's 93 mm goes with the 90 mm of `kRowsEventWidth`.
std::vector<LogbookPDFColumn> LogbookPDF::columns()
{
    return {{rowsText("Heure"), 20},
            {rowsText("Position"), 31},
            {rowsText("Evénement"), 93},
            {rowsText("Route / vit."), 21},
            {rowsText("Vent"), 21}};
}

LogbookPDFRow LogbookPDF::entryRow(const LogbookPDFLayout &layout, const LogbookEntry &entry,
                                   const LogbookPDFFormatters &fmt)
{
    const bool deleted = entry.deletedAt.has_value();
    const QColor &base = deleted ? muted : ink;
    LogbookPDFCell time = rowsCell({fmt.dateTime(entry.occurredAt)}, 8, base);
    // Deletion strikes the time and the event text; position, course and wind are just muted.
    time.strike = deleted;
    const auto &details = entry.details;
    LogbookPDFRow row;
    // `routeSpeed` takes the course first, `wind` the speed first. Both take two optional doubles,
    // so swapped arguments would still compile.
    row.cells = {{time},
                 {rowsCell(rowsPosition(entry.lat, entry.lng), 7.5, base)},
                 rowsEvent(layout, entry, fmt, base),
                 {rowsCell({routeSpeed(rowsInstrument(details, u"cogDeg"_s), rowsInstrument(details, u"sogKn"_s))}, 7.5, base)},
                 {rowsCell({wind(rowsInstrument(details, u"twsKn"_s), rowsInstrument(details, u"twdDeg"_s))}, 7.5, base)}};
    row.accent = LogbookCG::color(LogbookCatalog::meta(entry.category).colorHex, 1);
    return row;
}

LogbookPDFRow LogbookPDF::periodicRow(const LogbookPeriodicPosition &position, const LogbookPDFFormatters &fmt)
{
    LogbookPDFCell time = rowsCell({fmt.dateTime(position.slotTs)}, 8, muted);
    time.italic = true;
    // This line is not wrapped, so its translation has to fit the event column whole.
    LogbookPDFCell event = rowsCell({rowsText("Position périodique · loch ") + num(position.logNm, 1) + u" NM"_s}, 8, muted);
    event.italic = true;
    LogbookPDFRow row;
    row.cells = {{time},
                 {rowsCell(rowsPosition(position.lat, position.lng), 7.5, muted)},
                 {event},
                 {rowsCell({routeSpeed(position.cog, position.sog)}, 7.5, muted)},
                 {rowsCell({wind(position.tws, position.twd)}, 7.5, muted)}};
    row.fill = kRowsPeriodicFill;
    return row;
}

// Each part is added on its own: 122.5 and 5.7 give "123° 5,7 kn", and without a course "5,7 kn"
// remains. The finite checks matter for `periodicRow`, whose values do not pass through
// `rowsInstrument`.
QString LogbookPDF::routeSpeed(std::optional<double> course, std::optional<double> speed)
{
    QStringList parts;
    if (course && std::isfinite(*course))
        parts << rowsDegrees(*course);
    if (speed && std::isfinite(*speed))
        parts << rowsKnots(*speed);
    return parts.isEmpty() ? u"-"_s : parts.join(u' ');
}

QString LogbookPDF::wind(std::optional<double> speed, std::optional<double> direction)
{
    QStringList parts;
    if (speed && std::isfinite(*speed))
        parts << rowsKnots(*speed);
    if (direction && std::isfinite(*direction))
        parts << rowsDegrees(*direction);
    return parts.isEmpty() ? u"-"_s : parts.join(u' ');
}

void LogbookPDF::footer(LogbookPDFCanvas &canvas, int page, std::optional<int> total, const FooterText &text)
{
    constexpr double baseline = 289;
    canvas.line(QPointF(marginMm, 285), QPointF(marginMm + bodyWidthMm, 285), 0.15, line);
    // The two-argument `arg` replaces both places in one pass, so a "%2" inside the vessel's name
    // is left as it is.
    canvas.text(rowsText("Livre de bord · %1 · généré le %2").arg(text.vessel, text.generated), QPointF(marginMm, baseline),
                6.5, false, false, muted);
    const QString fingerprint = u"SHA-256 "_s + text.fingerprint;
    // The width is asked for with the size in millimetres, hence the division, while `text` takes
    // points. A fingerprint 40 mm wide would start at 117 - 20 = 97 mm.
    const double fingerprintWidth = LogbookCG::width(fingerprint, 5.5 / pointsPerMm, false);
    canvas.text(fingerprint, QPointF(117 - fingerprintWidth / 2, baseline), 5.5, false, false, muted);
    const QString pages = u"%1 / %2"_s.arg(page).arg(total.value_or(page));
    const double pagesWidth = LogbookCG::width(pages, 6.5 / pointsPerMm, false);
    canvas.text(pages, QPointF(marginMm + bodyWidthMm - pagesWidth, baseline), 6.5, false, false, muted);
}
