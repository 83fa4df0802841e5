/*
 * Decides whether polars, sail charts and whole workspaces may be used, and audits a polar for
 * implausible speeds. validateWorkspace leads: it sends both polars through validatePolar, checks
 * the sail chart against the polar just validated, then filters and shortens the evidence,
 * revisions and review entries into a fresh copy. A broken rule surfaces as a PerfError with a
 * French text for the user, while the optional lists are mostly trimmed without complaint. The
 * audit stands apart: it throws nothing itself and accepts grids that were not validated. Nothing
 * here keeps state beyond three regular expressions, each built on first use.
 */
#include "Performance/PerfValidation.h"

#include "Core/IcuRegex.h"

#include <QtCore/QSet>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace {

const IcuRegex &perfSailIdRule()
{
    static const IcuRegex rule(QStringLiteral(R"(^[\p{L}\p{N} _-]{1,20}$)"));
    return rule;
}

const IcuRegex &perfDayRule()
{
    // Checks the layout of the digits only; the calendar is not consulted.
    static const IcuRegex rule(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    return rule;
}

const IcuRegex &perfColorRule()
{
    static const IcuRegex rule(QStringLiteral("^#[a-fA-F0-9]{6}$"));
    return rule;
}

QString perfAxesText()
{
    return QStringLiteral("Les axes doivent contenir 2 à 40 valeurs croissantes, sans doublon (TWS 0–80 kn, TWA 0–180°).");
}

QString perfGridText()
{
    return QStringLiteral("La grille doit être complète, avec des vitesses entre 0 et 60 kn. Une case vide n’est pas un zéro.");
}

/** The last `count` elements of `items`, in order. */
template<typename T>
std::vector<T> perfLast(std::vector<T> items, size_t count)
{
    // The oldest entries sit at the front and go first: with 1203 items and a count of 1200, the
    // first 3 are erased.
    if (items.size() > count)
        items.erase(items.begin(), items.end() - std::ptrdiff_t(count));
    return items;
}

bool perfSailChartSound(const PerfSailChart &chart, const PerfPolar &polar)
{
    if (chart.sails.size() > 12)
        return false;
    // Collects the ids as they are checked, which serves twice: a repeated id is refused here, and
    // the cells below may only name ids found in this set.
    QSet<QString> ids;
    for (const PerfSail &sail : chart.sails) {
        if (!PerfMath::validSailId(sail.id) || PerfMath::characterCount(sail.name) > 100
            || !perfColorRule().matchesWhole(sail.color) || ids.contains(sail.id))
            return false;
        ids.insert(sail.id);
    }
    // One row per wind and one column per angle, so the chart can be indexed with the polar's own
    // wi and ai.
    if (chart.cells.size() != polar.tws.size())
        return false;
    for (const auto &row : chart.cells) {
        if (row.size() != polar.twa.size())
            return false;
        for (const auto &cell : row) {
            if (cell.size() > 3)
                return false;
            for (const QString &code : cell) {
                if (!ids.contains(code))
                    return false;
            }
        }
    }
    return true;
}

bool perfEvidenceUsable(const PerfEvidence &entry)
{
    // An absent source is accepted; a present one must be one of these two words.
    if (entry.source && *entry.source != u"gps" && *entry.source != u"weather")
        return false;
    // Wind and angle need only be finite, whereas a speed must also lie above 0 and at most at 60,
    // so a zero speed is dropped as evidence.
    if (!std::isfinite(entry.wind) || !std::isfinite(entry.angle) || !std::isfinite(entry.speed))
        return false;
    return entry.speed > 0 && entry.speed <= 60 && perfDayRule().matchesWhole(entry.session);
}

PerfNavigationReview perfCleanReview(const PerfNavigationReview &review)
{
    PerfNavigationReview clean;
    for (const PerfReviewDecision &decision : review.decisions) {
        // A decision that fails a test is left out without failing the workspace. The limit of
        // 1000 is applied after this filter, so unusable entries take no place among those kept.
        if (perfDayRule().matchesWhole(decision.day) && PerfSuspectReasons::fromRawValue(decision.reason)
            && (decision.action == u"exclude" || decision.action == u"keep"))
            clean.decisions.push_back(decision);
    }
    clean.decisions = perfLast(std::move(clean.decisions), 1000);
    for (const QString &entry : review.dismissed) {
        if (PerfMath::characterCount(entry) <= 1000)
            clean.dismissed.push_back(entry);
    }
    clean.dismissed = perfLast(std::move(clean.dismissed), 200);
    return clean;
}

} // namespace

qsizetype PerfMath::characterCount(const QString &text)
{
    // Counts boundaries after the start: the finder gives each cluster's end, then -1, so an empty
    // text counts 0 and a letter with its combining accent counts 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString PerfMath::leftCharacters(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text; // never more characters than code units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // Walks to the end of the last cluster kept, so a cut never splits one. With count 2 and the
    // four code units "e", combining accent, "b", "c", the boundaries are 2 then 3, and the first
    // three units are returned.
    for (qsizetype kept = 0; kept < count; ++kept) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

bool PerfMath::validAxis(std::span<const double> values, double min, double max)
{
    if (values.size() < 2 || values.size() > 40)
        return false;
    for (size_t i = 0; i < values.size(); ++i) {
        // Writing the order test as "not greater" refuses equal neighbours as well as falling
        // ones; the limits themselves are allowed.
        const double value = values[i];
        if (!std::isfinite(value) || value < min || value > max || (i > 0 && !(value > values[i - 1])))
            return false;
    }
    return true;
}

PerfPolar PerfMath::validatePolar(const PerfPolar &polar)
{
    if (polar.name.trimmed().isEmpty() || characterCount(polar.name) > 100)
        throw PerfError(QStringLiteral("Nom de polaire invalide."));
    // The axes come before the grid because the grid's dimensions are measured against them.
    if (!validAxis(polar.tws, 0, 80) || !validAxis(polar.twa, 0, 180))
        throw PerfError(perfAxesText());
    if (polar.speeds.size() != polar.tws.size())
        throw PerfError(perfGridText());
    for (const std::vector<double> &row : polar.speeds) {
        if (row.size() != polar.twa.size())
            throw PerfError(perfGridText());
        // Zero is a valid speed here; auditPolar and zeroRows are what point out doubtful zeros.
        for (const double speed : row) {
            if (!std::isfinite(speed) || speed < 0 || speed > 60)
                throw PerfError(perfGridText());
        }
    }
    PerfPolar valid = polar;
    valid.source = leftCharacters(polar.source, 160);
    return valid;
}

bool PerfMath::validSailId(const QString &id)
{
    return perfSailIdRule().matchesWhole(id);
}

PerfWorkspace PerfMath::validateWorkspace(const PerfWorkspace &workspace)
{
    if (workspace.version != 1)
        throw PerfError(QStringLiteral("Version d’atelier non prise en charge."));
    PerfWorkspace valid;
    valid.version = 1;
    valid.polar = validatePolar(workspace.polar);
    valid.reference = validatePolar(workspace.reference);
    // Compared value by value without tolerance, so that one pair of indexes means the same wind
    // and angle in both polars.
    if (valid.reference.tws != valid.polar.tws || valid.reference.twa != valid.polar.twa)
        throw PerfError(QStringLiteral("La référence doit utiliser les mêmes axes."));
    if (!perfSailChartSound(workspace.sailchart, valid.polar))
        throw PerfError(QStringLiteral("Sailchart invalide."));

    // Filtered before it is cut, so the 1200 places go to usable entries.
    std::vector<PerfEvidence> evidence;
    for (const PerfEvidence &entry : workspace.evidence) {
        if (perfEvidenceUsable(entry))
            evidence.push_back(entry);
    }
    valid.evidence = perfLast(std::move(evidence), 1200);

    // Cut to six first, so an older revision cannot cause a failure. Among the six, a bad polar is
    // not skipped: validatePolar throws and the workspace is refused.
    for (const PerfPolarRevision &revision : perfLast(workspace.revisions, 6)) {
        valid.revisions.push_back({std::isfinite(revision.at) ? revision.at : 0, leftCharacters(revision.label, 100),
                                   validatePolar(revision.polar)});
    }
    if (workspace.navigationReview)
        valid.navigationReview = perfCleanReview(*workspace.navigationReview);

    // The chart was checked above and is copied whole; only its name and source are then
    // rewritten.
    valid.sailchart = workspace.sailchart;
    const QString name = workspace.sailchart.name.value_or(QString()).trimmed();
    valid.sailchart.name = leftCharacters(name.isEmpty() ? QStringLiteral("Jeu de voiles") : name, 100);
    valid.sailchart.source = leftCharacters(workspace.sailchart.source, 160);
    valid.savedAt = std::isfinite(workspace.savedAt) ? workspace.savedAt : 0;
    return valid; // no top-level unknown keys
}

PolarAudit PerfMath::auditPolar(const PerfPolar &polar)
{
    PolarAudit audit;
    qsizetype flagged = 0;
    // Both loops stop at the shorter of grid and axis, so an incomplete polar can be audited
    // without reading past an end.
    for (size_t wi = 0; wi < polar.speeds.size() && wi < polar.tws.size(); ++wi) {
        const std::vector<double> &row = polar.speeds[wi];
        for (size_t ai = 0; ai < row.size() && ai < polar.twa.size(); ++ai) {
            const double v = row[ai];
            // Remembers the number of findings so that a cell with several of them counts once in
            // the score.
            const size_t before = audit.issues.size();
            const auto add = [&](const char *kind, const QString &title, const QString &detail) {
                audit.issues.push_back({QString::fromLatin1(kind), qsizetype(wi), qsizetype(ai), title, detail});
            };
            if (v == 0 && polar.tws[wi] >= 4 && polar.twa[ai] >= 40 && polar.twa[ai] <= 170)
                add("gap", QStringLiteral("Vitesse nulle à vérifier"),
                    QStringLiteral("Zone non navigable ou valeur manquante ? Confirmez cette case."));
            // Compares the cell with the mean of its two neighbours, so the first and last angles
            // are exempt. Neighbours of 6 and 8 kn give 7: a cell at 5.4 is 1.6 away and is
            // reported.
            if (ai > 0 && ai + 1 < row.size() && std::fabs(v - (row[ai - 1] + row[ai + 1]) / 2) > 1.5)
                add("jump", QStringLiteral("Rupture de courbe"),
                    QStringLiteral("Écart de plus de 1,5 kn avec les angles voisins. Vérifiez la transition."));
            // Looks at the same angle one wind lower: 7.0 kn followed by 6.1 is a fall of 0.9 and
            // is reported.
            if (wi > 0 && ai < polar.speeds[wi - 1].size() && polar.speeds[wi - 1][ai] - v > 0.8)
                add("wind", QStringLiteral("Baisse avec le vent"),
                    QStringLiteral("La vitesse baisse de plus de 0,8 kn. Réduction de toile ou saisie à vérifier."));
            if (audit.issues.size() > before)
                ++flagged;
        }
    }
    // With 100 cells and 3 flagged the score is 97. Without cells the division is skipped and the
    // score stays at its default of 100.
    const double cells = double(polar.tws.size() * polar.twa.size());
    if (cells > 0)
        audit.score = int(std::max(0.0, std::round((1 - double(flagged) / cells) * 100)));
    return audit;
}

std::vector<size_t> PerfMath::zeroRows(const PerfPolar &polar)
{
    // Without this early return, all_of over no rows would be true and every angle would be
    // listed.
    std::vector<size_t> rows;
    if (polar.speeds.empty())
        return rows;
    for (size_t ai = 0; ai < polar.twa.size(); ++ai) {
        // A row too short to hold this angle counts as not zero, so a missing value keeps the
        // angle out of the list.
        const bool zero = std::all_of(polar.speeds.begin(), polar.speeds.end(),
                                      [ai](const std::vector<double> &row) { return ai < row.size() && row[ai] == 0; });
        if (zero)
            rows.push_back(ai);
    }
    return rows;
}

size_t qHash(const PolarIssue &value, size_t seed)
{
    // Covers the same fields as the equality operator, so equal findings hash alike.
    return PerfCoding::hashOf(seed, value.kind, qint64(value.wi), qint64(value.ai), value.title, value.detail);
}
