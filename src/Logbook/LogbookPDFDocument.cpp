/*
 * Builds the document by running render twice on the same input: on a canvas that serves only to
 * count the pages, then on the writer, with that count for the footers. Within a pass the sections
 * share one layout and follow each other down its cursor. They turn journal data into table rows,
 * then leave the placing and the page breaks to the layout. The placing must not depend on the
 * total, or the two passes could disagree and the build would throw.
 */
#include "Logbook/LogbookPDFDocument.h"

#include "Logbook/LogbookFingerprint.h"
#include "Logbook/LogbookPDFCover.h"
#include "Logbook/LogbookPDFRows.h"
#include "Logbook/LogbookPDFWriter.h"
#include "Logbook/LogbookRules.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** Room a section needs below the cursor to start on the same page. */
constexpr double kDocumentSectionRoom = 30;

QString documentText(const char *french)
{
    return QCoreApplication::translate("LogbookPDF", french);
}

QString documentVessel(const LogbookJournal &journal)
{
    return journal.profile.name.isEmpty() ? u"Navire"_s : journal.profile.name;
}

LogbookPDFCell documentCell(QStringList lines, double size, const QColor &color)
{
    LogbookPDFCell cell;
    cell.lines = std::move(lines);
    cell.size = size;
    cell.color = color;
    return cell;
}

// Entries and periodic positions make one table in time order. Only pending entries are left out:
// those marked as deleted still go through entryRow, although the cover's count omits them.
void documentJournal(LogbookPDFLayout &layout, const LogbookPDFInput &input, const LogbookPDFFormatters &fmt,
                     const QString &zone)
{
    const LogbookJournal &journal = input.journal;
    layout.heading(documentText("Journal"),
                   documentText("Heures en %1 · positions périodiques toutes les %2 h · relevés instrumentaux au "
                                "moment de chaque entrée")
                       .arg(zone)
                       .arg(journal.cadence));
    // The time is kept beside each row as the sort key and dropped once the order is set.
    std::vector<std::pair<qint64, LogbookPDFRow>> rows;
    rows.reserve(journal.entries.size() + journal.periodic.size());
    for (const LogbookEntry &entry : journal.entries)
        if (!entry.pending)
            rows.emplace_back(entry.occurredAt, LogbookPDF::entryRow(layout, entry, fmt));
    for (const LogbookPeriodicPosition &position : journal.periodic)
        rows.emplace_back(position.slotTs, LogbookPDF::periodicRow(position, fmt));
    // Stable: at one time entries come before positions, each in journal order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    if (rows.empty()) {
        layout.text(documentText("Aucune entrée ni position pour cette période."), LogbookPDF::marginMm, layout.y + 4, 9,
                    false, false, LogbookPDF::muted);
        // Steps below the message so that the next section does not draw over it.
        layout.y += 8;
        return;
    }
    std::vector<LogbookPDFRow> table;
    table.reserve(rows.size());
    for (auto &[ts, row] : rows)
        table.push_back(std::move(row));
    layout.table(LogbookPDF::columns(), table);
}

/** "mer. 16/12" of a day key read as year, month and day; the key itself when it does not read. */
QString documentDayLabel(const QString &key, const Fmt::InstantFormat &format)
{
    const auto day = LogbookDates::dayDate(key, 12, 0, 0, 0);
    return day ? format(day->toMSecsSinceEpoch()) : key;
}

void documentDays(LogbookPDFLayout &layout, const LogbookJournal &journal)
{
    layout.ensure(kDocumentSectionRoom);
    layout.heading(documentText("Bilan par journée"),
                   documentText("Distance et temps en mouvement déduits de la trace · heures moteur d'après les "
                                "entrées Moteur"));
    const Fmt::InstantFormat dayFormat("EEEddMM", QTimeZone::systemTimeZone());
    std::vector<LogbookPDFRow> rows;
    for (const LogbookDaySummary &day : journal.days) {
        // In the order of the columns given to the table below, as the two are matched by position
        // alone. An engine time of zero shows as a dash.
        const QStringList texts{documentDayLabel(day.day, dayFormat),
                                LogbookPDF::num(day.distanceNm, 1) + u" NM"_s,
                                LogbookPDF::durationLabel(day.movingMs),
                                LogbookPDF::num(day.maxSog, 1) + u" kn"_s,
                                LogbookPDF::num(day.maxTws, 1) + u" kn"_s,
                                day.engineMs > 0 ? LogbookPDF::durationLabel(day.engineMs) : u"-"_s};
        LogbookPDFRow row;
        for (const QString &text : texts)
            row.cells.push_back({documentCell({text}, 8, LogbookPDF::ink)});
        rows.push_back(std::move(row));
    }
    layout.table({{documentText("Jour"), 36},
                  {documentText("Distance"), 30},
                  {documentText("En mouvement"), 30},
                  {documentText("SOG max"), 30},
                  {documentText("Vent max"), 30},
                  {documentText("Moteur"), 30}},
                 rows);
}

// The content is the entry as it stood in that version, struck through, with the reason, if there
// is one, left unstruck below it. A change other than "delete" counts as a replacement.
LogbookPDFRow documentRevisionRow(const LogbookPDFLayout &layout, const LogbookEntryRevision &version,
                                  const LogbookPDFFormatters &fmt)
{
    const bool deleted = version.change == u"delete";
    LogbookPDFCell number = documentCell({documentText("Rév. ") + QString::number(version.revision)}, 8, LogbookPDF::ink);
    number.bold = true;
    const LogbookPDFCell status =
        documentCell({deleted ? documentText("Supprimée") : documentText("Remplacée"), fmt.dateTime(version.archivedAt)},
                     7.5, deleted ? LogbookPDF::red : LogbookPDF::amber);
    const LogbookEntry &archived = version.entry;
    QString summary = LogbookCatalog::meta(archived.category).label + u" · "_s + archived.actionLabel() + u" · "_s
                      + fmt.dateTime(archived.occurredAt);
    if (!archived.note.isEmpty())
        summary += u" · "_s + archived.note;
    // The column is 123 wide and drawRow starts its text 1.5 in, which leaves 121.5 for lines
    // wrapped to 120.
    LogbookPDFCell content = documentCell(layout.wrap(summary, 120, 8), 8, LogbookPDF::muted);
    content.strike = true;
    // Filled by push_back: GCC 12 sees a one-cell initializer list overrun when inlined here.
    std::vector<LogbookPDFCell> contents;
    contents.push_back(std::move(content));
    if (!version.reason.isEmpty())
        contents.push_back(documentCell(layout.wrap(u"Motif : "_s + version.reason, 120, 7), 7, LogbookPDF::muted));
    LogbookPDFRow row;
    row.cells.resize(3);
    row.cells[0].push_back(std::move(number));
    row.cells[1].push_back(status);
    row.cells[2] = std::move(contents);
    return row;
}

// Takes the entries in journal order and looks up the versions of each by id, so versions whose
// entry is not in the journal do not appear. The rows come first: with none, the section leaves
// neither a heading nor a page break.
void documentCorrections(LogbookPDFLayout &layout, const LogbookJournal &journal, const LogbookPDFFormatters &fmt)
{
    std::vector<LogbookPDFRow> rows;
    for (const LogbookEntry &entry : journal.entries) {
        const auto versions = journal.revisions.find(entry.id);
        if (versions == journal.revisions.end())
            continue;
        for (const LogbookEntryRevision &version : versions->second)
            rows.push_back(documentRevisionRow(layout, version, fmt));
    }
    if (rows.empty())
        return;
    layout.ensure(kDocumentSectionRoom);
    layout.heading(documentText("Historique des corrections"),
                   documentText("Chaque version remplacée ou supprimée est conservée telle qu'elle avait été "
                                "consignée"));
    layout.table({{documentText("Version"), 16}, {documentText("Statut"), 47}, {documentText("Contenu archivé"), 123}},
                 rows);
}

} // namespace

QString LogbookPDF::documentTitle(const LogbookPDFInput &input)
{
    // Both values go in through one call to arg, so a "%2" in the vessel's name is printed as it
    // is and not replaced by the title.
    return documentText("Livre de bord - %1 - %2").arg(documentVessel(input.journal), input.title);
}

int LogbookPDF::render(LogbookPDFCanvas &canvas, const LogbookPDFInput &input, const QString &fingerprint,
                       std::optional<int> totalPages)
{
    const LogbookJournal &journal = input.journal;
    const LogbookPDFFormatters fmt(input.timeZone);
    // Taken at the journal's start: one label serves the whole document, even if the zone's offset
    // changes within the period.
    const QString zone = utcOffsetLabel(input.timeZone, journal.start);
    // An invalid date is printed as 0, the Unix epoch. The text must outlive the layout's last
    // endPage, as the footer callback refers to it.
    const FooterText footerText{documentVessel(journal),
                                fmt.full(input.generatedAt.isValid() ? input.generatedAt.toMSecsSinceEpoch() : 0),
                                fingerprint};
    LogbookPDFLayout layout(canvas, [&](int page) { footer(canvas, page, totalPages, footerText); });
    // coverPage draws straight on the canvas, so a page has to be open before it.
    layout.beginPage();
    coverPage(layout, input, fingerprint, fmt, zone);
    layout.newPage();
    documentJournal(layout, input, fmt, zone);
    // documentDays does not check for an empty list itself and would print a heading over a table
    // without rows.
    if (!journal.days.empty())
        documentDays(layout, journal);
    documentCorrections(layout, journal, fmt);
    // The last page gets its footer here; the earlier ones got theirs when newPage closed them.
    layout.endPage();
    return layout.pageCount;
}

LogbookPDFDocument LogbookPDF::build(const LogbookPDFInput &input)
{
    LogbookPDFWriter writer;
    return build(input, writer);
}

LogbookPDFDocument LogbookPDF::build(const LogbookPDFInput &input, LogbookPDFWriter &writer)
{
    LogbookPDFDocument document;
    document.fingerprint = LogbookFingerprint::fingerprint(input.title, input.journal);
    LogbookPDFNullCanvas counting; // the first pass only counts the pages
    const int pages = render(counting, input, document.fingerprint, std::nullopt);
    writer.setInformation({documentTitle(input), u"Empreinte SHA-256 : "_s + document.fingerprint, u"Pelorin"_s});
    // The footers just drawn already carry the first pass's total. Had it counted 7 pages and this
    // pass drawn 8, they would all print the wrong total, so the document is given up.
    if (render(writer, input, document.fingerprint, pages) != pages)
        throw LogbookPDFError("the pages changed between the two passes");
    document.data = writer.finish();
    if (document.data.isEmpty())
        throw LogbookPDFError("the PDF writer produced no document");
    return document;
}
