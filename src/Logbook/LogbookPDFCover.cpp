/*
 * Sets out the cover as a list of text lines, each with a page and a baseline in millimetres,
 * before any of them is drawn. Cursors run down the page and step over to the next one at the
 * bottom limit; two blocks start level, and the lower of their two ends carries the rest.
 * coverPage runs coverContent twice, first with the layout's dry set, to learn where the text ends
 * and size the card, then to draw over that card. Both runs need the same arguments, or the card
 * no longer matches its text.
 */
#include "Logbook/LogbookPDFCover.h"

#include "Logbook/LogbookCG.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** Baseline of the first line carried over to the next page. */
constexpr double kCoverCarriedTop = 18;
/** How far below its baseline a line of text reaches, as a share of its size. */
constexpr double kCoverDescent = 0.25;
const QColor kCoverKicker{3, 105, 161};
const QColor kCoverGround{233, 238, 242};

// Looks up in the same "LogbookPDF" context as the rest of the document. Qt gives back the French
// source when no translation is installed.
QString coverText(const char *french)
{
    return QCoreApplication::translate("LogbookPDF", french);
}

double coverDescent(double sizePt)
{
    return sizePt / LogbookPDF::pointsPerMm * kCoverDescent;
}

/** A place in the cover's flow: its page, counted from the cover page, and a baseline on it. */
struct CoverCursor
{
    int page = 0;
    double y = 0;
};

struct CoverLine
{
    int page;
    QPointF at;
    QString text;
    double size;
    bool bold;
    QColor color;
};

/** The cover's lines, placed before any is drawn: both blocks may go on over the next page. */
class CoverFlow
{
public:
    /** Moves `at` to the top of the next page when `extent` below it would pass the bottom limit. */
    static void fit(CoverCursor &at, double extent)
    {
        // A line that ends exactly on the limit stays. Only the cursor moves here: the layout
        // opens the page later, in coverDraw.
        if (at.y + extent <= LogbookPDF::bottomLimitMm)
            return;
        ++at.page;
        at.y = kCoverCarriedTop;
    }

    void put(const CoverCursor &at, double x, const QString &text, double size, bool bold, const QColor &color)
    {
        lines.push_back({at.page, QPointF(x, at.y), text, size, bold, color});
    }

    // In the order of the calls to put, which is not page order once the left block has run over,
    // so coverDraw sorts them.
    std::vector<CoverLine> lines;
};

using CoverField = std::pair<QString, QString>;

/** A titled block of labels and values; returns the cursor below its last row. */
CoverCursor coverBlock(CoverFlow &flow, const LogbookPDFLayout &layout, const QString &title,
                       const std::vector<CoverField> &fields, double x, CoverCursor at)
{
    // From x = 20 this ends at 101, eight short of the second block at 109, which itself ends at
    // 190. Values start 32 in, which leaves them 49 to wrap in.
    constexpr double width = 81;
    CoverFlow::fit(at, 5 + coverDescent(9)); // a title is never left without its first row
    flow.put(at, x, title.toUpper(), 7, true, LogbookPDF::muted);
    at.y += 5;
    for (const auto &[label, value] : fields) {
        // The dash stands in for an empty value so that the row still shows: the label is placed
        // only together with a first value line.
        const QStringList lines = layout.wrap(value.isEmpty() ? u"-"_s : value, width - 32, 9, true);
        for (qsizetype j = 0; j < lines.size(); ++j) {
            if (j > 0)
                at.y += 4;
            // Checked line by line, so a long value may go on over the page while its label stays
            // beside the first line.
            CoverFlow::fit(at, coverDescent(9));
            if (j == 0)
                flow.put(at, x, label, 8, false, LogbookPDF::muted);
            flow.put(at, x + 32, lines[j], 9, true, LogbookPDF::ink);
        }
        at.y += 4 + 1.6;
    }
    return at;
}

// Missing details stay empty strings here and coverBlock turns them into dashes. The length gets
// its unit only when there is one, so that no lone " m" is printed.
std::vector<CoverField> coverIdentity(const LogbookVesselProfile &profile)
{
    return {{coverText("Immatriculation"), profile.registration},
            {u"Indicatif"_s, profile.callSign},
            {u"MMSI"_s, profile.mmsi.value_or(QString())},
            {coverText("Port d'attache"), profile.homePort},
            {coverText("Pavillon"), profile.flag},
            {coverText("Type"), profile.vesselType},
            {u"Longueur"_s, profile.lengthM.isEmpty() ? QString() : profile.lengthM + u" m"_s}};
}

std::vector<CoverField> coverVoyage(const std::optional<LogbookVoyageState> &voyage)
{
    const LogbookVoyageSheet sheet = voyage ? voyage->sheet : LogbookVoyageSheet{};
    QStringList crew;
    for (const LogbookCrewMember &member : sheet.crew)
        crew << (member.role.isEmpty() ? member.name : member.name + u" ("_s + member.role + u')');
    return {{coverText("Départ"), sheet.departurePort},
            {coverText("Destination"), sheet.destination},
            {coverText("Chef de bord"), sheet.skipper},
            {u"Equipage"_s, crew.join(u", "_s)},
            {coverText("Remarques"), sheet.notes}};
}

std::vector<CoverField> coverTotals(const LogbookJournal &journal)
{
    const auto kept = std::count_if(journal.entries.begin(), journal.entries.end(),
                                    [](const LogbookEntry &entry) { return !entry.deletedAt; });
    const double engine = journal.totals.engineMs;
    return {{coverText("Distance"), LogbookPDF::num(journal.totals.distanceNm, 1) + u" NM"_s},
            {coverText("En mouvement"), LogbookPDF::durationLabel(journal.totals.movingMs)},
            {coverText("Moteur"), engine > 0 ? LogbookPDF::durationLabel(engine) : u"-"_s},
            {coverText("Entrées"), QString::number(kept)}};
}

/** Draws the placed lines page after page, opening the pages the flow went on to. */
void coverDraw(LogbookPDFLayout &layout, std::vector<CoverLine> lines, int lastPage)
{
    // The layout only goes forward through its pages. When the left block has run over, the pages
    // may read 0, 1, 0, and unsorted the right block's line would land on page 1. The sort is
    // stable, so lines of one page keep the order they were put in.
    std::stable_sort(lines.begin(), lines.end(), [](const CoverLine &a, const CoverLine &b) { return a.page < b.page; });
    int page = 0;
    for (const CoverLine &line : lines) {
        for (; page < line.page; ++page)
            layout.newPage();
        layout.text(line.text, line.at.x(), line.at.y(), line.size, line.bold, false, line.color);
    }
    for (; page < lastPage; ++page)
        layout.newPage();
}

} // namespace

LogbookPDFCoverEnd LogbookPDF::coverContent(LogbookPDFLayout &layout, const LogbookPDFInput &input,
                                            const QString &fingerprint, const LogbookPDFFormatters &fmt,
                                            const QString &zone)
{
    const LogbookJournal &journal = input.journal;
    CoverFlow flow;
    flow.put({0, 28}, 20, coverText("LIVRE DE BORD"), 9, true, kCoverKicker);
    flow.put({0, 37}, 20, journal.profile.name.isEmpty() ? u"Navire"_s : journal.profile.name, 22, true, ink);
    CoverCursor at{0, 45};
    const QStringList title = layout.wrap(input.title, 170, 11);
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (i > 0)
            at.y += 4.6;
        CoverFlow::fit(at, coverDescent(11));
        flow.put(at, 20, title[i], 11, false, muted);
    }
    at.y += 6;
    CoverFlow::fit(at, coverDescent(8.5));
    flow.put(at, 20,
             coverText("Du %1 au %2 · heures en %3").arg(fmt.bound(journal.start), fmt.bound(journal.end), zone),
             8.5, false, muted);
    at.y += 12;
    // Both blocks get a copy of the same cursor, so they start level and neither moves the other.
    const CoverCursor identity =
        coverBlock(flow, layout, coverText("Identité du navire"), coverIdentity(journal.profile), 20, at);
    const CoverCursor voyage = coverBlock(flow, layout, coverText("Voyage & équipage"), coverVoyage(journal.voyage), 109, at);
    // Pairs compare the page first: an end at 20 on page 1 is lower than one at 250 on page 0.
    const bool voyageLower = std::pair(voyage.page, voyage.y) > std::pair(identity.page, identity.y);
    CoverCursor totals = voyageLower ? voyage : identity;
    totals.y += 6;
    CoverFlow::fit(totals, 7 + coverDescent(15)); // labels stay with their values
    const std::vector<CoverField> figures = coverTotals(journal);
    for (size_t i = 0; i < figures.size(); ++i) {
        // The four columns stand at 20, 62.5, 105 and 147.5 and share the 170 of text width.
        const double x = 20 + 42.5 * double(i);
        flow.put(totals, x, figures[i].first.toUpper(), 7, true, muted);
        flow.put({totals.page, totals.y + 7}, x, figures[i].second, 15, true, ink);
    }
    // Nine below the figures, which stand 7 under their labels. This may already pass the limit;
    // the check in the loop then moves the first line over.
    CoverCursor paragraph{totals.page, totals.y + 16};
    const QStringList lines = layout.wrap(
        coverText("Empreinte SHA-256 du contenu : %1. Calculée sur les fiches, les entrées, leurs révisions, les "
                  "positions et les bilans de ce journal, de %2 à %3 (millisecondes Unix), cadence %4 h : un "
                  "nouvel export du même contenu donne la même empreinte, toute modification la change.")
            .arg(fingerprint, QString::number(journal.start), QString::number(journal.end),
                 QString::number(journal.cadence)),
        170, 7);
    for (qsizetype j = 0; j < lines.size(); ++j) {
        if (j > 0)
            paragraph.y += 3.2;
        CoverFlow::fit(paragraph, coverDescent(7));
        flow.put(paragraph, 20, lines[j], 7, false, muted);
    }
    paragraph.y += 3.2;
    // The dry flag holds back the layout's drawing but not newPage, so coverDraw has to be skipped
    // while measuring, or the cover's extra pages would be opened twice.
    if (!layout.dry)
        coverDraw(layout, std::move(flow.lines), paragraph.page);
    return {paragraph.page, paragraph.y};
}

void LogbookPDF::coverPage(LogbookPDFLayout &layout, const LogbookPDFInput &input, const QString &fingerprint,
                           const LogbookPDFFormatters &fmt, const QString &zone)
{
    LogbookPDFCanvas &canvas = layout.canvas();
    const QRectF page(0, 0, 210, 297);
    if (input.mapImage && !input.mapImage->isNull())
        canvas.image(page, *input.mapImage);
    else
        canvas.fill(page, kCoverGround);
    layout.dry = true;
    const LogbookPDFCoverEnd end = coverContent(layout, input, fingerprint, fmt, zone);
    layout.dry = false;
    // A cover that goes on over the next page has its card down to the bottom limit.
    const double bottom = end.page == 0 ? end.y + 6 : bottomLimitMm;
    QColor card(Qt::white);
    card.setAlphaF(0.88f);
    // Painted after the map and before the text, since later drawing covers earlier. Content that
    // ends at 150 on the cover page gives a bottom of 156 and a card 140 high.
    canvas.roundedRect(QRectF(marginMm, 16, bodyWidthMm, bottom - 16), 3, card);
    coverContent(layout, input, fingerprint, fmt, zone);
}
