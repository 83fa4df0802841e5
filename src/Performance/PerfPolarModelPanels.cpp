/*
 * Turns the active polar, its reference and the shared review into the texts and rows of the
 * management panel, the selected-point panel and the curves, and carries out those panels'
 * commands. The texts are worked out at the time of the call from `polar()`, `reference()`,
 * `m_review` and the selection given by `wi()` and `ai()`; only the targets grid is kept between
 * calls. Commands that alter the polar check `disabled()` and then hand the change to the
 * workspace store instead of writing to a grid here. Exports build a `PerfExport` and pass it on
 * through `offer()`. Without services the texts still have a polar to read, while the versions,
 * the account state and the backup fall back to nothing.
 */
#include "Performance/PerfPolarModel.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/PoolWork.h"
#include "Design/Theme.h"
#include "Design/PLSizeClass.h"
#include "Design/PLTone.h"
#include "Design/RtFormNumbers.h"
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

// The polar tab's model: the management panel, the selected point and the curves.

namespace {

PerfTileRow polarTile(const QString &label, const QString &value, const QString &unit, PLTone::Tone tone)
{
    return {label, value, unit, int(tone), QString()};
}

} // namespace

// ---- The management panel ----

QString PerfPolarModel::polarName() const
{
    return polar().name;
}

QString PerfPolarModel::originLine() const
{
    return QStringLiteral("Polaire active · ") + polar().source + QStringLiteral(" · Origine : ") + reference().name;
}

// The score comes from `m_audit`, already worked out, but the drift is calculated from both grids
// at each call. The grid tile puts winds before angles: 8 winds and 12 angles read "8×12".
QList<PerfTileRow> PerfPolarModel::healthTiles() const
{
    const PerfPolar &p = polar();
    return {polarTile(QStringLiteral("Cohérence"), QString::number(m_audit.score), QStringLiteral("/100"), PLTone::Tone(PerfPolarRules::scoreTone(m_audit.score))),
            polarTile(QStringLiteral("Grille"), QString::number(p.tws.size()) + u'×' + QString::number(p.twa.size()), QString(),
                 PLTone::Tone::Neutral),
            polarTile(QStringLiteral("Écart à l’origine"),
                      Fmt::decimal(PerfPolarRules::drift(p, reference()), 1, Fmt::Rounding::AsStored), QStringLiteral("%"),
                 PLTone::Tone::Neutral)};
}

// Rows run from the last stored revision to the first, but each keeps its index in the store's
// list, since `restore()` passes that index straight to the store. Renumbering the rows in display
// order would restore the wrong revision.
QList<PerfPolarVersion> PerfPolarModel::versions() const
{
    QList<PerfPolarVersion> rows;
    if (!m_services)
        return rows;
    const std::vector<PerfPolarRevision> &revisions = m_services->workspace.workspace().revisions;
    const Fmt::InstantFormat &format = Fmt::InstantFormat::current("yMdjmm");
    // The test decrements after comparing, so an unsigned index stops cleanly: three revisions
    // give 2, 1, 0, and an empty list skips the body.
    for (size_t i = revisions.size(); i-- > 0;) {
        rows.append(PerfPolarVersion{int(i), QString(format(qint64(std::floor(revisions[i].at))) + QStringLiteral(" · ")
                                                     + revisions[i].label)});
    }
    return rows;
}

bool PerfPolarModel::demoSessions() const
{
    // Without services the sessions count as demo ones, whereas `signedIn()` answers false in the
    // same state.
    return !m_services || m_services->sessions.demo();
}

bool PerfPolarModel::signedIn() const
{
    return m_services && m_services->workspace.signedIn();
}

QStringList PerfPolarModel::targetCells() const
{
    // Must be emptied whenever the polar changes, otherwise the old targets keep being returned.
    if (m_targetCells)
        return *m_targetCells;
    const PerfPolar &p = polar();
    // The empty list is put in the cache first and filled through this reference, so the loop
    // below writes directly into what later calls return.
    QStringList &cells = m_targetCells.emplace();
    // one table for every wind: its candidate angles and each row's curve are made once
    PerfMath::PolarTargetTable table(p);
    for (const double tws : p.tws) {
        const PolarTargets targets = table.targets(tws);
        // Returns three texts even for a missing target. The flat list depends on it: seven texts
        // a wind, so the row of wind `i` starts at 7 × `i`, and a shorter group would shift all
        // the rows after it.
        auto figures = [](const std::optional<PolarTarget> &target) {
            return QStringList{Fmt::angle(target ? std::optional(target->angle) : std::nullopt),
                               Fmt::decimal(target ? std::optional(target->speed) : std::nullopt, 2, Fmt::Rounding::AsStored),
                               Fmt::decimal(target ? std::optional(target->vmg) : std::nullopt, 2, Fmt::Rounding::AsStored)};
        };
        cells << QString(Fmt::number(tws) + QStringLiteral(" kn")) << figures(targets.up) << figures(targets.down);
    }
    return cells;
}

void PerfPolarModel::rename(const QString &typed)
{
    // The services are dereferenced below with no other check, so `disabled()` has to be true
    // while there are none.
    if (disabled())
        return;
    // The typed text goes through the naming rule before the comparison, so text that comes out as
    // the current name makes no workspace change.
    const QString name = PerfPolarRules::polarName(typed);
    if (name == polar().name)
        return;
    // Works on a copy of the whole workspace and hands it over in one `change()`, so the store's
    // own workspace is not touched before that call.
    PerfWorkspace next = m_services->workspace.workspace();
    next.polar.name = name;
    m_services->workspace.change(std::move(next));
}

void PerfPolarModel::importPolar()
{
    if (disabled())
        return;
    // The callback may run after the view, and this model with it, has gone; the guarded pointer
    // turns null then and nothing is written.
    const QPointer<PerfPolarModel> self(this);
    m_services->workspace.chooseImport([self](bool imported) {
        if (!self)
            return;
        // A new grid may have other axes, so the selection returns to the model's starting cell. A
        // cancelled or failed import leaves it alone.
        if (imported) {
            self->setWind(3);
            self->setAngle(7);
        }
        // Done whatever the outcome, so that a failure is told beside the import button as well.
        self->m_services->workspace.placeNotice(kImportPlace);
    });
}

QString PerfPolarModel::placedNotice(const QString &place) const
{
    return m_services && m_services->workspace.noticePlace() == place ? m_services->workspace.noticeText() : QString();
}

bool PerfPolarModel::importNoticeError() const
{
    // The place is checked too, so an error told elsewhere does not mark the import notice as one.
    return m_services && m_services->workspace.noticePlace() == kImportPlace && m_services->workspace.noticeError();
}

// `path` is taken by value because the coroutine can outlive the caller's string. After the await
// the model may be gone: members are touched only while `self` holds, and the result is returned
// from a local either way.
QCoro::Task<bool> PerfPolarModel::importFile(QString path)
{
    const QPointer<PerfPolarModel> self(this);
    const bool imported = co_await m_services->workspace.importFile(std::move(path));
    if (self && imported) {
        setWind(3);
        setAngle(7);
    }
    if (self)
        m_services->workspace.placeNotice(kImportPlace);
    co_return imported;
}

void PerfPolarModel::offer(PerfExport file)
{
    m_exporter->offer(std::move(file));
}

void PerfPolarModel::exportGrid()
{
    PerfExport file;
    file.name = polar().name + QStringLiteral(".pol");
    file.data = PerfMath::exportPolar(polar()).toUtf8();
    offer(std::move(file));
}

// Uses the built-in example workspace, so it needs neither services nor a polar of the user's.
void PerfPolarModel::exportExample()
{
    PerfExport file;
    file.name = QStringLiteral("exemple-polaire.pol");
    file.data = PerfMath::exportPolar(exampleWorkspace().polar).toUtf8();
    offer(std::move(file));
}

void PerfPolarModel::exportBackup()
{
    if (!m_services)
        return;
    PerfExport file;
    file.name = polar().name + QStringLiteral("-atelier.json");
    file.data = m_services->workspace.backupData();
    file.type = QStringLiteral("application/json");
    offer(std::move(file));
}

void PerfPolarModel::restore(int index)
{
    if (!disabled())
        m_services->workspace.restore(index);
}

void PerfPolarModel::reloadAccount()
{
    // The reload is started and not awaited; this call returns before it has ended.
    if (!disabled() && signedIn())
        Async::spawn(m_services->workspace.reloadAccount());
}

// ---- The selected point ----

namespace {

// A missing target goes through the same formatting as a present one, so the line keeps its shape.
// `part` takes a pointer to member to share that handling between speed and VMG.
QString polarTargetText(const std::optional<PolarTarget> &target)
{
    auto part = [&target](double PolarTarget::*field, int decimals) {
        return Fmt::decimal(target ? std::optional<double>((*target).*field) : std::nullopt, decimals, Fmt::Rounding::AsStored);
    };
    return Fmt::angle(target ? std::optional(target->angle) : std::nullopt, 0, Fmt::Missing::DashAndUnit) + QStringLiteral(" · ")
           + part(&PolarTarget::speed, 2) + QStringLiteral(" kn · VMG ")
           + part(&PolarTarget::vmg, 2);
}

} // namespace

QString PerfPolarModel::pointReferenceText() const
{
    return Fmt::decimal(PerfPolarRules::cellOf(reference(), wi(), ai()), 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn");
}

QString PerfPolarModel::pointGapText() const
{
    const std::optional<double> base = PerfPolarRules::cellOf(reference(), wi(), ai());
    const std::optional<double> current = PerfPolarRules::cellOf(polar(), wi(), ai());
    // Written as a negated comparison so that a NaN reference is turned away along with zero and
    // negatives, before the division.
    if (!base || !current || !(*base > 0))
        return QStringLiteral("—");
    // The ratio is already multiplied by 100 here: a reference of 6.00 and a current speed of 6.30
    // give 5.0.
    return Fmt::percentScaled((*current / *base - 1) * 100, 1, Fmt::Rounding::AsStored);
}

bool PerfPolarModel::canRevertPoint() const
{
    const std::optional<double> base = PerfPolarRules::cellOf(reference(), wi(), ai());
    // Compares the stored values exactly, not their two-decimal texts, so a difference too small
    // to show still allows a revert.
    return !disabled() && base && PerfPolarRules::cellOf(polar(), wi(), ai()) != base;
}

QString PerfPolarModel::pointProposalText() const
{
    const PolarProposal *proposal = proposalAt(wi(), ai());
    return proposal ? proposalLine(*proposal) : QString();
}

// Outings are counted as the proposal's days: three days on a ready proposal read "confirmé sur 3
// sorties". One that is not ready shows no count.
QString PerfPolarModel::proposalLine(const PolarProposal &proposal)
{
    const QString confirmed = proposal.ready
                                  ? QStringLiteral("confirmé sur ")
                                        + Fmt::count(qint64(proposal.days.size()), QStringLiteral("sortie"), QStringLiteral("sorties"))
                                  : QStringLiteral("à confirmer");
    return QStringLiteral("Correction proposée : ") + Fmt::decimal(proposal.proposed, 2, Fmt::Rounding::AsStored)
           + QStringLiteral(" kn · votre bateau a tenu ") + Fmt::decimal(proposal.observed, 2, Fmt::Rounding::AsStored)
           + QStringLiteral(" kn · ") + confirmed;
}

QString PerfPolarModel::pointTargetsTitle() const
{
    const int w = wi();
    // The sign is tested before the cast, since a negative index would become a huge `size_t`.
    if (w < 0 || size_t(w) >= polar().tws.size())
        return QStringLiteral("Cibles");
    return QStringLiteral("Cibles à ") + Fmt::number(polar().tws[size_t(w)]) + QStringLiteral(" kn");
}

QString PerfPolarModel::pointUpwindText() const
{
    const int w = wi();
    // The grid must pass `valid()` before targets are computed from it; otherwise the placeholder
    // line is shown. `pointDownwindText()` keeps the same guard, and the two should change
    // together.
    if (w < 0 || size_t(w) >= polar().tws.size() || !PerfPolarGeometry::valid(polar()))
        return polarTargetText(std::nullopt);
    return polarTargetText(PerfMath::polarTargets(polar(), polar().tws[size_t(w)]).up);
}

QString PerfPolarModel::pointDownwindText() const
{
    const int w = wi();
    if (w < 0 || size_t(w) >= polar().tws.size() || !PerfPolarGeometry::valid(polar()))
        return polarTargetText(std::nullopt);
    return polarTargetText(PerfMath::polarTargets(polar(), polar().tws[size_t(w)]).down);
}

QString PerfPolarModel::pointWindText() const
{
    const int w = wi();
    return w >= 0 && size_t(w) < polar().tws.size() ? Fmt::number(polar().tws[size_t(w)]) + QStringLiteral(" kn") : QString();
}

QString PerfPolarModel::pointAngleText() const
{
    const int a = ai();
    return a >= 0 && size_t(a) < polar().twa.size() ? Fmt::measuredAngle(polar().twa[size_t(a)]) : QString();
}

void PerfPolarModel::revertPoint()
{
    const std::optional<double> base = PerfPolarRules::cellOf(reference(), wi(), ai());
    // `canRevertPoint()` brings in the `disabled()` check, and `base` is tested again because it
    // is dereferenced here from its own read.
    if (canRevertPoint() && base)
        m_services->workspace.editSpeed(wi(), ai(), *base);
}

void PerfPolarModel::applyPoint()
{
    applyAt(wi(), ai());
}

void PerfPolarModel::stepWind(int step)
{
    // The inner `max` keeps the upper bound at 0 for an empty grid, as `std::clamp` is undefined
    // when its bounds are reversed. With 8 winds, a step of 1 from index 7 stays at 7.
    setWind(std::clamp(wi() + step, 0, std::max(0, twsCount() - 1)));
}

void PerfPolarModel::stepAngle(int step)
{
    setAngle(std::clamp(ai() + step, 0, std::max(0, twaCount() - 1)));
}

QString PerfPolarModel::plotLabel() const
{
    return QStringLiteral("Polaire à ") + pointWindText();
}

QString PerfPolarModel::plotValue() const
{
    QStringList items;
    const PerfPolar &p = polar();
    const int w = wi();
    for (size_t k = 0; k < p.twa.size(); ++k) {
        const std::optional<double> speed = PerfPolarRules::cellOf(p, w, int(k));
        items << Fmt::measuredAngle(p.twa[k]) + u' ' + Fmt::decimal(speed, 2, Fmt::Rounding::AsStored) + QStringLiteral(" kn");
    }
    return items.join(QStringLiteral(", "));
}

// ---- The curves ----

std::vector<PolarPlotObservation> PerfPolarModel::curveObservations() const
{
    if (!m_showSamples)
        return {};
    if (m_allWinds)
        return m_review->plot;
    std::vector<PolarPlotObservation> shown;
    for (const PolarPlotObservation &observation : m_review->plot) {
        // A reading belongs to the grid wind closest to its own: with winds 8, 10 and 12, one
        // taken at 10.4 shows under index 1. Readings between two grid winds are therefore not
        // lost.
        if (PerfPolarGeometry::nearest(polar().tws, observation.wind) == wi())
            shown.push_back(observation);
    }
    return shown;
}

std::vector<PolarProposal> PerfPolarModel::curveProposals() const
{
    std::vector<PolarProposal> shown;
    // Starts from `shownProposals()`, not from the review itself, so the curves offer nothing
    // while a newer review is under way.
    for (const PolarProposal &proposal : shownProposals()) {
        if (proposal.wi == wi())
            shown.push_back(proposal);
    }
    return shown;
}

QList<PerfWindChip> PerfPolarModel::windChips() const
{
    QList<PerfWindChip> chips;
    const std::vector<double> &tws = polar().tws;
    for (size_t i = 0; i < tws.size(); ++i) {
        // The palette index wraps at ten, so an eleventh wind takes the first colour again.
        chips.append(PerfWindChip{int(i), QString(Fmt::number(tws[i]) + QStringLiteral(" kn")),
                                  QString::fromLatin1(PerfMath::windColors[i % 10])});
    }
    return chips;
}

QString PerfPolarModel::curvesCaption() const
{
    // Counts the list the curves draw, so the number follows the wind selection and drops to 0
    // while the readings are hidden.
    const QString count = QString::number(curveObservations().size());
    if (m_allWinds)
        return QStringLiteral("Tous les relevés · couleur = force du vent (") + count + u')';
    const int w = wi();
    const QString wind = w >= 0 && size_t(w) < polar().tws.size() ? Fmt::number(polar().tws[size_t(w)]) : QStringLiteral("—");
    return QStringLiteral("Relevés associés à ") + wind + QStringLiteral(" kn (") + count + u')';
}

QString PerfPolarModel::curvesNote() const
{
    const std::vector<PolarPlotObservation> shown = curveObservations();
    if (shown.empty())
        return m_allWinds ? QStringLiteral("Aucun relevé exploitable sur cette période. La polaire ajustée et celle d’origine restent visibles.")
                          : QStringLiteral("Aucun relevé exploitable pour ce palier de vent. La polaire ajustée et celle d’origine restent visibles.");
    // Any state other than "used" counts as suspect, and one such reading among those shown is
    // enough to bring up the legend.
    const bool suspect = std::any_of(shown.begin(), shown.end(),
                                     [](const PolarPlotObservation &o) { return o.state != u"used"; });
    if (!suspect)
        return {};
    // the colours the plot gives them: orange and grey by day, at night their red stand-ins
    return Theme::shared().palette().theme == PLPalette::Theme::NightRed
               ? QStringLiteral("Points rose pâle ou rouge sombre : moments suspects, non comptés")
               : QStringLiteral("Points orange ou gris : moments suspects, non comptés");
}

bool PerfPolarModel::regular(double width) const
{
    return PLSizeClass::regular(width);
}
