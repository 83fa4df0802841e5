/*
 * Serves the polar tab's editor card, speed table and audit from the current grid, and sends the
 * user's edits to the workspace store. Speeds are indexed by wind, then angle, with the two axes
 * held apart from them, so readers check indices before use. Writes change one speed directly or
 * hand the store an edited copy of the whole workspace. Cell objects sit in one flat list, wind by
 * wind; after a change, the new state is compared with a kept copy and cells that differ get a new
 * revision, or all of them when the grid was reshaped.
 */
#include "Performance/PerfPolarModel.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/PoolWork.h"
#include "Design/Theme.h"
#include "Design/PLSizeClass.h"
#include "Design/PLTone.h"
#include "Design/RtFormNumbers.h"
#include "Performance/PerfFmt.h"
#include "Performance/PerfGrids.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPolarMath.h"
#include "Performance/PerfPolarPlot.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"
#include "Shared/NavText.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtQml/QQmlEngine>

#include <cmath>
#include <limits>

// The polar tab's model: the editor card, the speed table and its audit.

// ---- The editor card ----

QString PerfPolarModel::boatName() const
{
    return m_screen ? m_screen->boatName() : QStringLiteral("Mon bateau");
}

QString PerfPolarModel::adjustedText() const
{
    return QStringLiteral("Ajustée ") + Fmt::decimal(speed(wi(), ai()), 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn");
}

QString PerfPolarModel::referenceText() const
{
    // The reference may have another shape than the edited polar, so the selection is checked
    // against its own rows; outside them the formatter gets no value.
    const PerfPolar &ref = reference();
    const int w = wi();
    const int a = ai();
    const std::optional<double> value = w >= 0 && a >= 0 && size_t(w) < ref.speeds.size() && size_t(a) < ref.speeds[size_t(w)].size()
                                            ? std::optional<double>(ref.speeds[size_t(w)][size_t(a)])
                                            : std::nullopt;
    return QStringLiteral("D’origine ") + Fmt::decimal(value, 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn");
}

QString PerfPolarModel::windAngleText() const
{
    const PerfPolar &p = polar();
    const int w = wi();
    const int a = ai();
    // Only the axes are checked here, so the label can appear for a cell that has no stored speed.
    if (w < 0 || a < 0 || size_t(w) >= p.tws.size() || size_t(a) >= p.twa.size())
        return {};
    return Fmt::number(p.tws[size_t(w)]) + QStringLiteral(" kn de vent · ") + Fmt::measuredAngle(p.twa[size_t(a)]);
}

QColor PerfPolarModel::windColor() const
{
    const int w = wi();
    // Colours repeat every ten winds: index 12 takes colour 2. A negative index takes colour 0,
    // because -1 % 10 is -1 in C++ and would read before the array.
    return PerfFmt::shown(PerfMath::windColors[w < 0 ? 0 : w % 10]);
}

QVariantList PerfPolarModel::viewOptions() const
{
    const size_t issues = m_audit.issues.size();
    auto option = [](const QString &value, const QString &label) {
        return QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    };
    return {option(QStringLiteral("curves"), QStringLiteral("Graphique")), option(QStringLiteral("table"), QStringLiteral("Table")),
            option(QStringLiteral("audit"),
                   issues == 0 ? QStringLiteral("Bilan") : QStringLiteral("Bilan · ") + QString::number(issues))};
}

bool PerfPolarModel::canApplyScale() const
{
    return !disabled() && PerfPolarRules::scaleApplies(m_scale);
}

// ---- The speed table ----

double PerfPolarModel::speed(int w, int a) const
{
    const PerfPolar &p = polar();
    if (w < 0 || a < 0 || size_t(w) >= p.speeds.size() || size_t(a) >= p.speeds[size_t(w)].size())
        return std::nan("");
    return p.speeds[size_t(w)][size_t(a)];
}

// The revision is not read. A QML binding that passes it is evaluated again when it changes, since
// QML cannot see which data a method reads.
QString PerfPolarModel::speedText(int w, int a, int /*revision*/) const
{
    return RtFormNumbers::text(speed(w, a), 0.01);
}

void PerfPolarCell::setRevision(int revision)
{
    // An equal revision emits nothing, so m_gridRevision must have moved on before followCells
    // runs, or a changed cell stays silent.
    if (revision == m_revision)
        return;
    m_revision = revision;
    Q_EMIT revisionChanged();
}

void PerfPolarCell::setProposalRevision(int revision)
{
    if (revision == m_proposalRevision)
        return;
    m_proposalRevision = revision;
    Q_EMIT proposalRevisionChanged();
}

void PerfPolarCell::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    Q_EMIT selectedChanged();
}

// Grows the list but never shrinks it, so pointers already given out stay valid. Going from 60
// cells to 50 keeps 60 objects, and m_cellCount makes cellAt answer null from index 50 on.
void PerfPolarModel::keepCells(size_t cells)
{
    m_cellCount = cells;
    m_cells.reserve(cells);
    while (m_cells.size() < cells) {
        auto *cell = new PerfPolarCell(this);
        // QML reads the cells through a method, which would otherwise hand them to its collector
        QQmlEngine::setObjectOwnership(cell, QQmlEngine::CppOwnership);
        // The new cell is not in the list yet, so the list's size is its index. This gives the
        // selection to a cell created after it was chosen.
        cell->setSelected(m_selectedCell >= 0 && size_t(m_selectedCell) == m_cells.size());
        m_cells.push_back(cell);
    }
}

// Raises the grid revision of cells whose speed or issue mark changed. m_audit must already
// describe the current polar, as the marks are taken from it.
void PerfPolarModel::followCells(bool axesChanged)
{
    const PerfPolar &p = polar();
    const size_t columns = p.twa.size();
    const size_t cells = p.tws.size() * columns;
    // One flag per cell, so several issues on a cell count once. Issues that point at no cell of
    // the grid are skipped here but still listed by auditIssues.
    std::vector<char> issues(cells, 0);
    for (const PolarIssue &issue : m_audit.issues) {
        if (issue.wi >= 0 && issue.ai >= 0 && size_t(issue.wi) < p.tws.size() && size_t(issue.ai) < columns)
            issues[size_t(issue.wi) * columns + size_t(issue.ai)] = 1;
    }
    // Must be worked out before keepCells overwrites m_cellCount. After a grid change this method
    // should run before followProposals, which also stores the new count and could hide the
    // reshape from this test. A reshape also keeps the loop from indexing m_cellIssues, which
    // still has the old size.
    const bool reshaped = axesChanged || m_cellCount != cells || m_shownSpeeds.size() != p.speeds.size();
    keepCells(cells);
    for (size_t w = 0; w < p.tws.size(); ++w) {
        const std::vector<double> *before = w < m_shownSpeeds.size() ? &m_shownSpeeds[w] : nullptr;
        const std::vector<double> *after = w < p.speeds.size() ? &p.speeds[w] : nullptr;
        for (size_t a = 0; a < columns; ++a) {
            const size_t i = w * columns + a;
            // A missing or short row reads as NaN, so a speed that appears or disappears counts as
            // a change.
            const double was = before && a < before->size() ? (*before)[a] : std::nan("");
            const double is = after && a < after->size() ? (*after)[a] : std::nan("");
            // NaN on both sides is no change
            const bool moved = !(was == is || (std::isnan(was) && std::isnan(is)));
            if (reshaped || moved || issues[i] != m_cellIssues[i])
                m_cells[i]->setRevision(m_gridRevision);
        }
    }
    m_cellIssues = std::move(issues);
    m_shownSpeeds = p.speeds;
}

// Compares the texts shown rather than the proposals, so a new review that leads to the same text
// leaves its cell alone. When no review is ready or one is running, the texts stay empty, which
// clears those shown before.
void PerfPolarModel::followProposals()
{
    const PerfPolar &p = polar();
    const size_t columns = p.twa.size();
    const size_t cells = p.tws.size() * columns;
    std::vector<QString> texts(cells);
    if (ready() && !m_reviewing) {
        for (const PolarProposal &proposal : m_review->proposals) {
            // The angle is checked by itself, because one past the last column would fall into the
            // next wind's cells and still pass the total.
            if (proposal.wi >= 0 && proposal.ai >= 0 && size_t(proposal.ai) < columns
                && size_t(proposal.wi) * columns + size_t(proposal.ai) < cells) {
                QString &text = texts[size_t(proposal.wi) * columns + size_t(proposal.ai)];
                if (text.isEmpty()) // the first proposal of a cell is the one it shows
                    text = proposalText(proposal.wi, proposal.ai);
            }
        }
    }
    // followCells may already have stored the new count, so the size of the kept texts is tested
    // too; it also protects the lookup in the loop.
    const bool reshaped = m_cellCount != cells || m_proposalTexts.size() != cells;
    keepCells(cells);
    for (size_t i = 0; i < cells; ++i) {
        if (reshaped || texts[i] != m_proposalTexts[i])
            m_cells[i]->setProposalRevision(m_reviewRevision);
    }
    m_proposalTexts = std::move(texts);
}

PerfPolarCell *PerfPolarModel::cellAt(int w, int a, int /*twaCount*/) const
{
    const size_t columns = polar().twa.size();
    if (w < 0 || a < 0 || size_t(a) >= columns)
        return nullptr;
    // With 10 angles, wind 1 and angle 3 give cell 13. Angle 10 would give 20, the first cell of
    // wind 2, hence the column check above.
    const size_t i = size_t(w) * columns + size_t(a);
    return i < m_cellCount ? m_cells[i] : nullptr;
}

int PerfPolarModel::cellProposalRevision(int w, int a) const
{
    // The revision is -1 when there is no cell at that place.
    const PerfPolarCell *cell = cellAt(w, a);
    return cell ? cell->proposalRevision() : -1;
}

int PerfPolarModel::cellRevision(int w, int a) const
{
    const PerfPolarCell *cell = cellAt(w, a);
    return cell ? cell->revision() : -1;
}

bool PerfPolarModel::cellIssue(int w, int a, int /*revision*/) const
{
    const size_t columns = polar().twa.size();
    if (w < 0 || a < 0 || size_t(a) >= columns)
        return false;
    const size_t i = size_t(w) * columns + size_t(a);
    // Reads the marks left by the last followCells, not the audit itself, so it agrees with the
    // revisions the cells carry.
    return i < m_cellIssues.size() && m_cellIssues[i] != 0;
}

// Returns the first match, as a pointer into the review's own list: it is good only while that
// list is unchanged.
const PolarProposal *PerfPolarModel::proposalAt(int w, int a) const
{
    if (!ready() || m_reviewing)
        return nullptr;
    for (const PolarProposal &proposal : m_review->proposals) {
        if (proposal.wi == w && proposal.ai == a)
            return &proposal;
    }
    return nullptr;
}

QString PerfPolarModel::proposalText(int w, int a, int /*revision*/) const
{
    const PolarProposal *proposal = proposalAt(w, a);
    if (!proposal)
        return {};
    return QStringLiteral("→ ") + Fmt::decimal(proposal->proposed, 2, Fmt::Rounding::AsStored) + QStringLiteral(" ✓");
}

QString PerfPolarModel::cellLabel(int w, int a, int /*revision*/) const
{
    const PerfPolar &p = polar();
    if (w < 0 || a < 0 || size_t(w) >= p.tws.size() || size_t(a) >= p.twa.size())
        return {};
    return QStringLiteral("Vitesse ") + Fmt::number(p.twa[size_t(a)]) + QStringLiteral(" degrés ")
           + Fmt::number(p.tws[size_t(w)]) + QStringLiteral(" nœuds");
}

bool PerfPolarModel::commitCell(int w, int a, const QString &typed)
{
    // This early exit leaves an earlier refusal message as it was; only a typed value that gets
    // parsed below can set or clear it.
    if (disabled() || std::isnan(speed(w, a)))
        return false;
    const std::optional<double> value = PerfPolarRules::cellSpeed(typed);
    const QString refusal = value ? QString() : kCellRefusedText;
    // Signals only when the message changes: two bad entries in a row emit once, and the next good
    // one emits again with an empty text.
    if (m_cellRefusal != refusal) {
        m_cellRefusal = refusal;
        Q_EMIT cellRefusalChanged();
    }
    if (!value)
        return false;
    // The selection moves only for an accepted value, so a refused entry leaves the chosen wind
    // and angle in place.
    setWind(w);
    setAngle(a);
    m_services->workspace.editSpeed(w, a, *value);
    return true;
}

void PerfPolarModel::applyAt(int w, int a)
{
    if (const PolarProposal *proposal = proposalAt(w, a))
        apply(PolarProposal(*proposal));
}

void PerfPolarModel::apply(const PolarProposal &proposal, const QString &place)
{
    if (disabled() || std::isnan(speed(proposal.wi, proposal.ai)))
        return;
    m_services->workspace.editSpeed(proposal.wi, proposal.ai, proposal.proposed);
    // The axes are read without a check: the test above proves the cell has a speed, and this
    // relies on the axes being at least as long as the rows. The old speed in the notice is the
    // one the proposal recorded, not one read back from the grid.
    const PerfPolar &p = polar();
    const QString text = Fmt::number(p.tws[size_t(proposal.wi)]) + QStringLiteral(" kn de vent · ")
                         + Fmt::measuredAngle(p.twa[size_t(proposal.ai)]) + QStringLiteral(" : ")
                         + Fmt::decimal(proposal.current, 2, Fmt::Rounding::AsStored)
                         + QStringLiteral(" → ") + Fmt::decimal(proposal.proposed, 2, Fmt::Rounding::AsStored)
                         + QStringLiteral(" kn. Graphique, table et cibles mis à jour. Enregistrez pour conserver cette version.");
    m_services->workspace.setNotice(PerfNotice{text, false, place});
}

void PerfPolarModel::decide(const QString &day, PerfSuspectReason reason, bool reset)
{
    if (disabled())
        return;
    // The change is made on a copy and handed over whole, so the store sees one complete new
    // workspace.
    PerfWorkspace next = m_services->workspace.workspace();
    next.navigationReview = PerfPolarRules::decided(next.navigationReview, day, reason, reset);
    m_services->workspace.change(std::move(next));
}

void PerfPolarModel::dismiss(const PolarProposal &proposal)
{
    if (disabled())
        return;
    PerfWorkspace next = m_services->workspace.workspace();
    // The dismissal is recorded by the proposal's key, not by its position in the list.
    next.navigationReview = PerfPolarRules::dismissed(next.navigationReview, PolarLearning::proposalKey(proposal));
    m_services->workspace.change(std::move(next));
}

void PerfPolarModel::showCell(int w, int a)
{
    setWind(w);
    setAngle(a);
    setView(QStringLiteral("curves"));
}

void PerfPolarModel::setScaleText(const QString &typed)
{
    // Text that does not parse leaves the scale as it was.
    if (const std::optional<double> value = RtFormNumbers::parse(typed, 0.1))
        setScale(*value);
}

QString PerfPolarModel::scaleText() const
{
    return RtFormNumbers::text(m_scale, 0.1);
}

void PerfPolarModel::applyScale()
{
    if (!canApplyScale())
        return;
    PerfWorkspace next = m_services->workspace.workspace();
    next.polar = PerfPolarRules::scaled(next.polar, m_scale);
    m_services->workspace.change(std::move(next));
    // Reset after use, because the grid now holds the scaled speeds and the old factor would scale
    // them a second time.
    setScale(100);
}

// The index counts in the order of auditIssues, which gives one row per issue and skips none.
void PerfPolarModel::selectIssue(int index)
{
    if (index < 0 || size_t(index) >= m_audit.issues.size())
        return;
    const PolarIssue &issue = m_audit.issues[size_t(index)];
    setWind(int(issue.wi));
    setAngle(int(issue.ai));
    setView(QStringLiteral("table"));
}

// ---- The audit ----

int PerfPolarModel::auditTone() const
{
    return PerfPolarRules::scoreTone(m_audit.score);
}

QString PerfPolarModel::auditTitle() const
{
    return m_audit.issues.empty() ? QStringLiteral("Une grille cohérente") : QStringLiteral("Quelques cases à examiner");
}

QString PerfPolarModel::auditLine() const
{
    const PerfPolar &p = polar();
    const size_t issues = m_audit.issues.size();
    // French takes the singular for 0 as well as 1, so the plural starts at 2. The cell total
    // comes from the axes, not from the speeds stored.
    return QString::number(issues) + (issues > 1 ? QStringLiteral(" signalements sur ") : QStringLiteral(" signalement sur "))
           + QString::number(p.tws.size() * p.twa.size())
           + QStringLiteral(" cases. Le score mesure la cohérence de la grille, pas sa justesse en mer : vos séances s’en chargent.");
}

QString PerfPolarModel::zeroRowsNotice() const
{
    // These rows are angles, as the table shows them, so each index points into twa, whereas a row
    // of speeds belongs to a wind.
    const std::vector<size_t> rows = PerfMath::zeroRows(polar());
    if (rows.empty())
        return {};
    QStringList angles;
    for (const size_t ai : rows)
        angles << Fmt::measuredAngle(polar().twa[ai]);
    if (rows.size() == 1)
        return QStringLiteral("La ligne ") + angles.front()
               + QStringLiteral(" ne contient que des vitesses nulles : les cibles proches de cet angle sont sous-estimées. "
                                "Saisissez ses vitesses.");
    return QStringLiteral("Les lignes ") + angles.join(QStringLiteral(", "))
           + QStringLiteral(" ne contiennent que des vitesses nulles : les cibles proches de ces angles sont sous-estimées. "
                            "Saisissez leurs vitesses.");
}

QList<PerfPolarIssue> PerfPolarModel::auditIssues() const
{
    const PerfPolar &p = polar();
    QList<PerfPolarIssue> rows;
    for (const PolarIssue &issue : m_audit.issues) {
        // Stays empty for an issue with no cell in the grid; the issue is still listed, which
        // keeps the positions selectIssue depends on.
        QString where;
        if (issue.wi >= 0 && issue.ai >= 0 && size_t(issue.wi) < p.tws.size() && size_t(issue.ai) < p.twa.size())
            where = Fmt::number(p.tws[size_t(issue.wi)]) + QStringLiteral(" kn · ") + Fmt::measuredAngle(p.twa[size_t(issue.ai)]);
        rows.append(PerfPolarIssue{issue.title, issue.detail, where});
    }
    return rows;
}
